/*
 * Checks the readers and writers of the BOP defaults file and the body-template file, as well as
 * the conversions between editor text and lines. Every file lives in a fresh temporary folder.
 */
#include "email/BodyTemplate.h"
#include "email/BopEmailDef.h"

#include "TestEnv.h"

#include <gtest/gtest.h>

namespace {

QString WriteIni(const char *name, const QByteArray &text)
{
  // Each call writes to a new folder, so no two checks share a file.
  const QString path = dxtest::MakeTempFolder() + QString::fromLatin1(name);
  dxtest::WriteFileBytes(path, text);
  return path;
}

} // namespace

TEST(BopEmailDefTest, ReadsDefaultsAndNumberedBodyLines)
{
  const TBopEmailDef defaults =
      ReadBopEmailDef(WriteIni("bopEmail.def", "[Defaults]\r\n"
                                               "SendToAddress=bop@example.com;ops@example.com\r\n"
                                               "Subject=BOP Submission\r\n"
                                               "[Body]\r\nLines=3\r\n0=First\r\n2=Third\r\n"));
  // The SendTo text is returned as written, including its ';' and without splitting.
  EXPECT_EQ(defaults.SendTo, "bop@example.com;ops@example.com");
  EXPECT_EQ(defaults.Subject, "BOP Submission");
  // Body lines are keyed by number up to Lines. The missing key 1 gives an empty line in its
  // place.
  EXPECT_EQ(defaults.BodyText, QStringList({"First", "", "Third"}));
  EXPECT_TRUE(defaults.Attachment.isEmpty());

  // A missing file gives empty defaults rather than failing.
  const TBopEmailDef missing = ReadBopEmailDef(dxtest::MakeTempFolder() + "bopEmail.def");
  EXPECT_TRUE(missing.SendTo.isEmpty() && missing.Subject.isEmpty() && missing.BodyText.isEmpty());
  // A damaged count neither loops for ever nor fails.
  EXPECT_EQ(ReadBopEmailDef(WriteIni("big.def", "[Body]\r\nLines=2147483647\r\n")).BodyText.size(), 10000);
  EXPECT_TRUE(ReadBopEmailDef(WriteIni("neg.def", "[Body]\r\nLines=-4\r\n")).BodyText.isEmpty());
}

TEST(BodyTemplateTest, ReadsLinesWithTheDefaultCountOfFive)
{
  const QString path =
      WriteIni("templates.ini", "[New]\r\nLine0=Hello\r\nLine3=Four\r\n"
                                "[Renew]\r\nLines=0\r\nLine0=never read\r\n"
                                "[Custom]\r\nLines=2\r\nLine0=  padded  \r\nLine1=         \r\n");
  // Without a Lines key the count is five, so Line3 is read and the other four lines are empty.
  EXPECT_EQ(ReadBodyTemplate(path, "New"), QStringList({"Hello", "", "", "Four", ""}));
  // The result is no lines rather than five empty ones, which shows that "renew" finds [Renew] and
  // its Lines=0 is honoured.
  EXPECT_EQ(ReadBodyTemplate(path, "renew"), QStringList());
  // Values are trimmed, so a line of nine blanks reads back as empty.
  EXPECT_EQ(ReadBodyTemplate(path, "Custom"), QStringList({"padded", ""}));
  // A missing file gives the default five empty lines.
  EXPECT_EQ(ReadBodyTemplate(dxtest::MakeTempFolder() + "none.ini", "Custom"), QStringList(5, QString()));
}

TEST(BodyTemplateTest, WritesEmptyLinesAsNineBlanksAndCreatesTheFile)
{
  const QString path = dxtest::MakeTempFolder() + "created.ini";
  WriteBodyTemplate(path, "Renew", {"Thank you for your renewal.", "", "Regards"});
  const QByteArray text = dxtest::ReadFileBytes(path);
  EXPECT_TRUE(text.contains("[Renew]\r\nLines=3\r\nLine0=Thank you for your renewal.\r\nLine1=         \r\n"
                            "Line2=Regards\r\n"))
      << text.constData();
  EXPECT_EQ(ReadBodyTemplate(path, "Renew"), QStringList({"Thank you for your renewal.", "", "Regards"}));
  // Writing no lines stores Lines=0, which then reads back as an empty list.
  WriteBodyTemplate(path, "Renew", {});
  EXPECT_EQ(ReadBodyTemplate(path, "Renew"), QStringList());
}

TEST(BodyTemplateTest, EditorTextAndLinesKeepAFinalEmptyLine)
{
  const struct {
    QStringList lines;
    QString text;
  } cases[] = {{{}, ""}, {{"a"}, "a\n"}, {{"a", ""}, "a\n\n"}, {{"", "", ""}, "\n\n\n"}, {{" "}, " \n"}};
  for (const auto &c : cases) {
    EXPECT_EQ(LinesText(c.lines), c.text);
    EXPECT_EQ(TextLines(c.text), c.lines);
  }
  // Text whose last line has no newline still yields that line.
  EXPECT_EQ(TextLines("typed\nwithout end"), QStringList({"typed", "without end"}));
}
