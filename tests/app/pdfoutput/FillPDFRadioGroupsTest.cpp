// Radio groups selected by option name ("group_option" lines): which line wins, and a form of many groups
// with many lines, whose every group is matched against the lines.
#include "app/pdfoutput/FillPDFFields.h"

#include "LargeForms.h"
#include "TestEnv.h"
#include "platform/pdfform/PdfFormLines.h"

#include <QString>
#include <QStringList>
#include <gtest/gtest.h>
#include <qpdf/QPDF.hh>

#include <map>
#include <optional>
#include <string>
#include <vector>

using dxp::PdfFormLines;

namespace {

TEST(FillPDFRadioGroupsTest, TheFirstLineNamingAnOptionOfTheGroupSelectsIt)
{
  const struct {
    const char *title;
    std::vector<std::string> lines;
    std::string group;
    std::vector<std::string> options;
    std::optional<int> expected;
  } cases[] = {
      {"a blank value is skipped for the next line",
       {"COVERAGE_FULL= ", "COVERAGE_PART=X"},
       "COVERAGE",
       {"FULL", "PART", "NONE"},
       1},
      {"the first line wins, whatever the order of the options", {"G_B=X", "G_A=X"}, "G", {"A", "B"}, 1},
      {"an option the group lacks is skipped for the next line", {"G_C=X", "G_A=X"}, "G", {"A", "B"}, 0},
      {"names are trimmed and upper-cased", {"g_a=X"}, " g ", {"A", "B"}, 0},
      {"options with lower-case letters never match", {"g_b=X"}, "G", {"a", "b"}, std::nullopt},
      {"the option is the text after the line name's first \"_\"", {"A_B_C=X"}, "A_B", {"C", "B_C"}, 1},
      {"a group's name must be followed by \"_\"", {"G1_A=X", "GG_A=X"}, "G", {"A"}, std::nullopt},
      {"an option there twice is selected at its first position", {"G_A=X"}, "G", {"B", "A", "A"}, 1},
      {"the value is that of the first line of the trimmed name",
       {"g_a= ", "G_A=X"},
       "G",
       {"A"},
       std::nullopt},
      {"a name with blanks around it finds no value of its own", {" G_A =X"}, "G", {"A"}, std::nullopt},
      {"a line without \"=\" has no name", {"G_A"}, "G", {"A"}, std::nullopt},
      {"a group without a name takes lines that begin with \"_\"", {"_A=X"}, "", {"A"}, 0},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.title);
    const PdfFormLines lines(c.lines);
    const PdfFormLines::OptionsByName byName(lines);
    EXPECT_EQ(byName.Selected(c.group, c.options), c.expected);
  }
}

// The value of each group of the form, by name.
std::map<std::string, std::string> GroupValues(const QString &pdf)
{
  QPDF document;
  document.processFile(pdf.toStdString().c_str());
  std::map<std::string, std::string> values;
  for (QPDFObjectHandle field : document.getRoot().getKey("/AcroForm").getKey("/Fields").aitems()) {
    QPDFObjectHandle value = field.getKey("/V");
    values[field.getKey("/T").getUTF8Value()] = value.isName() ? value.getName() : std::string();
  }
  return values;
}

// The form's size leaves three quarters of the job's limits unused, so that a busy machine still fills it;
// bench/bench_pdffill.cpp fills ten times as many groups from ten times as many lines.
TEST(FillPDFRadioGroupsTest, ManyGroupsAndLinesSelectTheOptionsTheLinesName)
{
  // Every 30th group has the options A and B; the lines name an option of every 15th group, so half of
  // them name a group without options.
  constexpr int kGroups = 3000;
  constexpr int kDrawnEvery = 30;
  const QString folder = dxtest::MakeTempFolder(QStringLiteral("radio"));
  const QString input = folder + QStringLiteral("radio.pdf");
  const QString output = folder + QStringLiteral("out.pdf");
  dxtest::WriteManyRadioGroups(input.toStdString(), kGroups, kDrawnEvery);
  // Before them: a blank line and a missing option, both passed over, and a line in lower case that
  // selects A.
  QStringList lines = {QStringLiteral("G0_A= "), QStringLiteral("G30_C=X"), QStringLiteral("g60_a=X")};
  for (int group = 0; group < kGroups; group += 15)
    lines << QStringLiteral("G%1_B=X").arg(group);
  ASSERT_EQ(lines.size(), 203);

  ASSERT_TRUE(StuffPDFFields2(input, output, lines, false, false, true));
  const std::map<std::string, std::string> values = GroupValues(output);
  ASSERT_EQ(values.size(), size_t(kGroups));
  int selected = 0;
  for (int group = 0; group < kGroups; ++group) {
    const std::string expected = group % kDrawnEvery != 0 ? "" : group == 60 ? "/A" : "/B";
    const auto value = values.find("G" + std::to_string(group));
    ASSERT_NE(value, values.end()) << group;
    EXPECT_EQ(value->second, expected) << "G" << group;
    selected += !value->second.empty();
  }
  EXPECT_EQ(selected, kGroups / kDrawnEvery);
}

} // namespace
