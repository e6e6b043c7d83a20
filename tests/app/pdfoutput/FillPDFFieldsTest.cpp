/*
 * Checks StuffPDFFields2, which fills a PDF form's fields from "name=value" lines and saves the
 * result. As called here, its arguments are the input, the output, the lines, open after saving,
 * flatten, and whether the lines name fields or give their numbers. Results are read back with
 * qpdf, and also with pdftk where text values are expected. The tests cover the matching rules for
 * text, check box and radio fields, flattening, the NeedAppearances flag, failures that return
 * false with a message, the output's mode and links, bad input that raises and leaves the old
 * output, and opening the saved file.
 */
#include "app/pdfoutput/FillPDFFields.h"

#include "FormFixtures.h"
#include "OtherUser.h"
#include "PdfReaders.h"
#include "StandInOpener.h"
#include "TestEnv.h"
#include "common/Messages.h"
#include "common/ShellLaunch.h"
#include "platform/Exception.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <qpdf/QPDF.hh>

#include <algorithm>
#include <sys/stat.h>

using namespace dxtest;

namespace {

// Non-ASCII text, read back by both tools to check that it is kept unchanged.
const QString kUnicodeValue = QStringLiteral("Zoë Müller – 5 €");

// One run: the lines given, whether they name fields (true) or number them (false), and the values
// expected afterwards.
struct FillCase {
  const char *title;
  QStringList lines;
  bool byName;
  // Field name to the value qpdf reads back afterwards.
  QMap<QString, QString> expected;
};

// The folder from MakeTempFolder is joined as is, so it already ends in a separator.
QString OutputIn(const QString &folder)
{
  return folder + QStringLiteral("out.pdf");
}

class FillPDFFieldsTest : public ::testing::Test {
protected:
  QString fInput = SampleForm();
  QString fFolder = MakeTempFolder(QStringLiteral("out"));
  QString fOutput = OutputIn(fFolder);
};

TEST_F(FillPDFFieldsTest, FillsFieldsAsTheLinesSay)
{
  // In the _RADIO_ case, "Coverage_radio_ 2 =X" upper-cases to group COVERAGE at position 2, its
  // third option /NONE, just as _RADIO_0 gives /FULL and a bare COVERAGE line gives /PART;
  // "Payment" keeps its mixed case and stays /Off. In the numbered case, 1 and 12 are the first
  // and last fields, so 0 and 13 fall outside, and field 5 is the COVERAGE group, whose option 0
  // is /FULL.
  const QList<FillCase> cases = {
      {"text, named kid, two widgets, combo box; a push button takes nothing",
       {QStringLiteral("Name=") + kUnicodeValue, QStringLiteral("addr.city=Springfield"),
        QStringLiteral("Phone=555-0100"), QStringLiteral("State=CA"), QStringLiteral("Print=X")},
       true,
       {{"Name", kUnicodeValue}, {"addr.city", "Springfield"}, {"Phone", "555-0100"}, {"State", "CA"}}},
      {"a check box is checked with its own on-state and never cleared",
       {QStringLiteral("Smoker=X"), QStringLiteral("Married= ")},
       true,
       {{"Smoker", "/Ja"}, {"Married", "/1"}}},
      {"names are exact: a name in other case and an unknown name are skipped",
       {QStringLiteral("name=lower"), QStringLiteral("Nobody=x"), QStringLiteral("Remarks=kept")},
       true,
       {{"Name", ""}, {"Remarks", "kept"}}},
      {"_RADIO_ upper-cases the group; a mixed-case group is not found",
       {QStringLiteral("Coverage_radio_ 2 =X"), QStringLiteral("Payment_RADIO_0=X")},
       true,
       {{"COVERAGE", "/NONE"}, {"Payment", "/Off"}}},
      {"a radio line without the marker selects position 1",
       {QStringLiteral("COVERAGE=X")},
       true,
       {{"COVERAGE", "/PART"}}},
      {"two names differing in case both take the first line's blank value",
       {QStringLiteral("coverage_RADIO_2= "), QStringLiteral("COVERAGE_RADIO_2=X")},
       true,
       {{"COVERAGE", "/Off"}}},
      {"group_option lines select capital options only",
       {QStringLiteral("coverage_full=X"), QStringLiteral("PAYMENT_MONTHLY=X"),
        QStringLiteral("Payment_Yearly=X")},
       true,
       {{"COVERAGE", "/FULL"}, {"Payment", "/Off"}}},
      {"group_option with a blank value is skipped for the next line",
       {QStringLiteral("COVERAGE_FULL= "), QStringLiteral("COVERAGE_PART=X")},
       true,
       {{"COVERAGE", "/PART"}}},
      {"numbers count from 1 in the walk order; numbers outside are skipped",
       {QStringLiteral("1=First"), QStringLiteral("12=Last"), QStringLiteral("7=Street"),
        QStringLiteral("0=x"), QStringLiteral("13=x"), QStringLiteral("5_RADIO_0=X")},
       false,
       {{"Name", "First"}, {"Remarks", "Last"}, {"addr.street", "Street"}, {"COVERAGE", "/FULL"}}},
  };
  // Each case writes the same output from the untouched input, so no case sees another case's
  // values.
  for (const FillCase &c : cases) {
    SCOPED_TRACE(c.title);
    ASSERT_TRUE(StuffPDFFields2(fInput, fOutput, c.lines, false, false, c.byName));
    const PdfFormState state = ReadWithQpdf(fOutput);
    // pdftk (a Java program) is slow to start: asked only where a text value is expected.
    const bool hasText = std::any_of(c.expected.begin(), c.expected.end(),
                                     [](const QString &value) { return !value.startsWith(u'/'); });
    const QMap<QString, QString> pdftk = hasText ? ReadWithPdftk(fOutput) : QMap<QString, QString>();
    for (auto it = c.expected.begin(); it != c.expected.end(); ++it) {
      // Values are compared as std::string so that a mismatch prints readable text.
      EXPECT_EQ(state.fields.value(it.key()).value.toStdString(), it.value().toStdString())
          << it.key().toStdString();
      if (!it.value().startsWith(u'/')) {
        EXPECT_EQ(pdftk.value(it.key()).toStdString(), it.value().toStdString()) << it.key().toStdString();
      }
    }
    // After every fill the Policy field is still read-only, and NeedAppearances is still unset, as
    // this input does not set it.
    EXPECT_TRUE(state.fields.value(QStringLiteral("Policy")).ReadOnly());
    EXPECT_FALSE(state.needAppearances);
  }
}

TEST_F(FillPDFFieldsTest, SelectedRadioButtonsShowTheCross)
{
  ASSERT_TRUE(StuffPDFFields2(fInput, fOutput, {QStringLiteral("COVERAGE_RADIO_0=X")}, false, false, true));
  const PdfFormState state = ReadWithQpdf(fOutput);
  // Option 0 selects the first widget; the other two kids show /Off.
  EXPECT_EQ(state.fields.value(QStringLiteral("COVERAGE")).appearanceStates,
            QStringList({QStringLiteral("/FULL"), QStringLiteral("/Off"), QStringLiteral("/Off")}));
  QPDF pdf;
  pdf.processFile(fOutput.toStdString().c_str());
  for (QPDFObjectHandle field : pdf.getRoot().getKey("/AcroForm").getKey("/Fields").aitems())
    if (field.getKey("/Ff").isInteger() && (field.getKey("/Ff").getIntValue() & (1 << 15))) {
      for (QPDFObjectHandle kid : field.getKey("/Kids").aitems())
        EXPECT_EQ(kid.getKey("/MK").getKey("/CA").getUTF8Value(), "8");
    }
}

TEST_F(FillPDFFieldsTest, FlatteningDrawsTheValuesIntoEveryPage)
{
  // Flattening is checked for inputs with NeedAppearances both off and on.
  for (const bool needAppearances : {false, true}) {
    SCOPED_TRACE(needAppearances ? "NeedAppearances on" : "NeedAppearances off");
    const QString input = SampleForm(needAppearances);
    ASSERT_TRUE(StuffPDFFields2(input, fOutput,
                                {QStringLiteral("Name=") + kUnicodeValue, QStringLiteral("Phone=555-0100"),
                                 QStringLiteral("Remarks=On page three")},
                                false, true, true));
    const QString text = ReadText(fOutput);
    EXPECT_TRUE(text.contains(kUnicodeValue)) << text.toStdString();
    // Phone has two widgets, so its value is drawn twice. P-0001 is not in the lines, so it comes
    // from the input, and page three's own text must remain.
    EXPECT_EQ(text.count(QStringLiteral("555-0100")), 2) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("P-0001")));
    EXPECT_TRUE(text.contains(QStringLiteral("On page three")));
    EXPECT_TRUE(text.contains(QStringLiteral("Sample form page 3")));
    // Flattening removes the AcroForm, so neither reader finds any field.
    EXPECT_FALSE(ReadWithQpdf(fOutput).hasAcroForm);
    EXPECT_TRUE(ReadWithPdftk(fOutput).isEmpty());
  }
}

TEST_F(FillPDFFieldsTest, NeedAppearancesStaysAsTheInputHadIt)
{
  const QString input = SampleForm(true);
  ASSERT_TRUE(StuffPDFFields2(input, fOutput, {QStringLiteral("Name=x")}, false, false, true));
  // The flag set in the input is kept when the form is not flattened.
  EXPECT_TRUE(ReadWithQpdf(fOutput).needAppearances);
}

TEST_F(FillPDFFieldsTest, MissingInputAndFailedSaveShowTheirMessagesAndReturnFalse)
{
  TScopedMessageHandler messages;
  const QString missing = fFolder + QStringLiteral("missing.pdf");
  // The first call's input is missing; the second call's output folder does not exist.
  EXPECT_FALSE(StuffPDFFields2(missing, fOutput, {QStringLiteral("Name=x")}, false, false, true));
  const QString unwritable = fFolder + QStringLiteral("no-such-folder/out.pdf");
  EXPECT_FALSE(StuffPDFFields2(fInput, unwritable, {QStringLiteral("Name=x")}, false, false, true));
  EXPECT_EQ(messages.Texts(),
            QStringList(
                {QStringLiteral("The PDF Integration failed because the Input File (") + missing +
                     QStringLiteral(") was not found"),
                 QStringLiteral("The Output File could not be created.  Make sure it's not already open: ") +
                     unwritable + QStringLiteral("\nNo such file or directory")}));
  // Neither failure leaves a file, not even a hidden one, in the output folder.
  EXPECT_EQ(QDir(fFolder).entryList(QDir::Files | QDir::Hidden), QStringList());
}

// A filled form holds personal data: an output only the user could read stays so, and an output that is
// the user's own link to a file elsewhere fills that file and stays a link.
TEST_F(FillPDFFieldsTest, TheOutputKeepsItsModeAndTheUsersOwnLink)
{
  // With umask 022 a newly created file would get mode 0644, so finding 0600 afterwards shows the
  // old mode was kept.
  const mode_t savedMask = ::umask(022); // a new file would be readable by all
  const QString real = fFolder + QStringLiteral("real.pdf");
  const QString link = fFolder + QStringLiteral("link.pdf");
  WriteFileBytes(real, "old output");
  ASSERT_TRUE(QFile::setPermissions(real, QFile::ReadOwner | QFile::WriteOwner));
  // A relative link in the same folder, owned by the user, pointing at real.pdf.
  ASSERT_TRUE(QFile::link(QStringLiteral("real.pdf"), link));
  const struct {
    const char *title;
    QString output;
    QString value;
  } cases[] = {{"the file itself", real, QStringLiteral("First")},
               {"the user's link to it", link, QStringLiteral("Second")}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.title);
    // The second case writes through the link, so real.pdf must then hold "Second".
    EXPECT_TRUE(StuffPDFFields2(fInput, c.output, {QStringLiteral("Name=") + c.value}, false, false, true));
    EXPECT_EQ(ReadWithQpdf(real).fields.value(QStringLiteral("Name")).value, c.value);
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(real).constData(), &st), 0);
    // The mask 07777 keeps the permission, setuid, setgid and sticky bits and drops the file type.
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    EXPECT_TRUE(QFileInfo(link).isSymLink());
  }
  ::umask(savedMask);
  // Only the file and the link remain; no temp file is left beside them.
  EXPECT_EQ(QDir(fFolder).entryList(QDir::Files | QDir::Hidden),
            QStringList({QStringLiteral("link.pdf"), QStringLiteral("real.pdf")}));
}

// A link planted where others can write is refused, and the box says so under its usual first line.
TEST_F(FillPDFFieldsTest, ALinkPlantedInAFolderOthersCanWriteIsRefusedNamingIt)
{
  DX_SKIP_UNLESS_FOLDERS_CAN_BE_SHARED();
  const QString shared = MakeSharedFolder();
  const QString victim = fFolder + QStringLiteral("victim.pdf");
  const QString planted = shared + QStringLiteral("out.pdf");
  WriteFileBytes(victim, "the user's own file");
  // PlantLink returns 0 on success; the link in the shared folder points at the user's own file.
  ASSERT_EQ(PlantLink(victim, planted), 0);
  const TScopedMessageHandler messages;
  EXPECT_FALSE(StuffPDFFields2(fInput, planted, {QStringLiteral("Name=x")}, false, false, true));
  EXPECT_EQ(messages.Texts(),
            QStringList(
                {QStringLiteral("The Output File could not be created.  Make sure it's not already open: ") +
                 planted + QStringLiteral("\nit is a link in a folder that other users can write.")}));
  // The file behind the link is untouched, the link stays, and nothing else appears in the shared
  // folder.
  EXPECT_EQ(ReadFileBytes(victim), QByteArray("the user's own file"));
  EXPECT_TRUE(QFileInfo(planted).isSymLink());
  EXPECT_EQ(QDir(shared).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
            QStringList({QStringLiteral("out.pdf")}));
}

TEST_F(FillPDFFieldsTest, BadInputRaisesNamingTheFileOrFieldAndKeepsTheOldOutput)
{
  const QByteArray sample = ReadFileBytes(fInput);
  struct BadCase {
    const char *title;
    QByteArray input;
    QStringList lines;
    bool byName;
    QString expected;
  };
  const QString protectedForm = fFolder + QStringLiteral("protected.pdf");
  WritePasswordProtectedForm(protectedForm.toStdString());
  // The expected piece is the file name for unreadable input, "password" for the protected form,
  // and the line name for a position that is not a number. It is the quoted name when a name is
  // given where a number is expected, and the group when position 3 is asked of its three options.
  const QList<BadCase> cases = {
      {"not a PDF", "plain text, not a PDF\n", {}, true, QStringLiteral("input.pdf")},
      {"truncated", sample.left(sample.size() / 3), {}, true, QStringLiteral("input.pdf")},
      {"password-protected", ReadFileBytes(protectedForm), {}, true, QStringLiteral("password")},
      {"option position not a number",
       sample,
       {QStringLiteral("COVERAGE_RADIO_x=X")},
       true,
       QStringLiteral("COVERAGE_RADIO_x")},
      {"field number not a number", sample, {QStringLiteral("Name=x")}, false, QStringLiteral("\"Name\"")},
      {"option position outside the group",
       sample,
       {QStringLiteral("COVERAGE_RADIO_3=X")},
       true,
       QStringLiteral("COVERAGE")},
  };
  const QString input = fFolder + QStringLiteral("input.pdf");
  for (const BadCase &c : cases) {
    SCOPED_TRACE(c.title);
    WriteFileBytes(input, c.input);
    // The output holds known bytes before each call, so the test can show that a raise leaves it
    // as it was.
    WriteFileBytes(fOutput, "old output");
    try {
      // A return instead of a raise counts as a failure.
      StuffPDFFields2(input, fOutput, c.lines, false, true, c.byName);
      ADD_FAILURE() << "no exception";
    } catch (const Exception &error) {
      EXPECT_TRUE(error.Message().contains(c.expected)) << error.what();
    }
    EXPECT_EQ(ReadFileBytes(fOutput), QByteArray("old output"));
  }
  QFile::remove(protectedForm);
  // After the protected form is removed, only the input and the old output remain, with no temp
  // file.
  EXPECT_EQ(QDir(fFolder).entryList(QDir::Files | QDir::Hidden),
            QStringList({QStringLiteral("input.pdf"), QStringLiteral("out.pdf")}));
}

TEST_F(FillPDFFieldsTest, OpenAfterSaveOpensTheWrittenFile)
{
  QStringList started;
  SetProcessStarter([&](const QString &program, const QStringList &arguments, const QString &) {
    started << program << arguments;
    return true;
  });
  // Open after saving is on and there are no lines; the output must be handed to xdg-open.
  EXPECT_TRUE(StuffPDFFields2(fInput, fOutput, {}, true, false, true));
  SetProcessStarter({});
  EXPECT_EQ(started, QStringList({QStringLiteral("xdg-open"), fOutput}));
}

// The written file goes to the desktop's opener and the routine does not wait for it; when the opener
// opens nothing, the box naming the file comes, once, as the routine's other failures do.
TEST_F(FillPDFFieldsTest, OpenAfterSaveDoesNotWaitAndAFailedOpenerIsReported)
{
  const TStandInOpener opener;
  const TScopedMessageHandler messages;
  EXPECT_TRUE(StuffPDFFields2(fInput, fOutput, {}, true, false, true));
  ASSERT_TRUE(PumpUntil([&opener] { return opener.HasSeen(); }));
  EXPECT_EQ(opener.Seen(), fOutput);
  EXPECT_TRUE(messages.Texts().isEmpty()) << "the opener still works";
  opener.LetEnd(3);
  EXPECT_TRUE(PumpUntil([&messages] { return !messages.Texts().isEmpty(); }));
  PumpAWhile();
  // Once the opener is let end, exactly one message follows, and it is shown as an error.
  ASSERT_EQ(messages.Texts(), QStringList{"No program opened the file " + fOutput + "."});
  EXPECT_EQ(messages.Requests().first().kind, TMsgDlgType::mtError);
}

} // namespace
