/*
 * Tests the form-filling library through its C++ wrapper, whose calls throw fieldpress::Error with
 * a status and a message, and through its C exports, which return a status and leave the message
 * in FieldpressLastError. Each test gets a new fixture, so it has a fresh sample form and its own
 * temporary folder whose "out.pdf" is the default output. Results are read back with both the qpdf
 * and the pdftk readers. Some tests change process-wide state (umask, current folder, PATH, a file
 * size limit, the message handler) and set it back themselves before they end.
 */
#include "fieldpress.hpp"

#include "FileSizeLimit.h"
#include "FormFixtures.h"
#include "OtherUser.h"
#include "PdfReaders.h"
#include "TestEnv.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <gtest/gtest.h>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <cstdlib>
#include <dlfcn.h>
#include <fcntl.h>
#include <functional>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace dxtest;

namespace {

// Holds characters outside ASCII, so a value that is stored or read back in the wrong encoding
// fails the comparison in both readers.
const std::string kUnicodeValue = "Zoë Müller – 5 €";

// Maps onto the last two arguments of StuffPDFFields2; the defaults fill by number and leave
// read-only flags alone.
struct Switches {
  bool readOnly = false;
  bool byName = false;
};

// A value as qpdf reports it: text for text fields, a name such as "/Ja" for buttons.
struct Expected {
  QString field;
  QString value;
  bool readOnly;
};

struct FillCase {
  const char *title;
  std::vector<std::string> lines;
  Switches switches;
  QList<Expected> expected;
};

// gtest makes a new fixture for each test, so these members are set up again every time; paths are
// built by appending names directly to fFolder.
class FieldpressTest : public ::testing::Test {
protected:
  QString fInput = SampleForm();
  QString fFolder = MakeTempFolder(QStringLiteral("out"));
  QString fOutput = fFolder + QStringLiteral("out.pdf");

  // The first false turns off opening the result after saving;
  // OpenAfterSaveStartsXdgOpenOnTheWrittenFile passes true there.
  void Fill(const std::vector<std::string> &lines, const Switches &switches, const QString &output)
  {
    fieldpress::StuffPDFFields2(fInput.toStdString(), output.toStdString(), lines, false, switches.readOnly,
                                switches.byName);
  }
  // Hidden files are listed too, so a leftover ".out.pdf.dxtmp-..." temporary makes the listing
  // differ from what a test expects.
  QStringList FilesLeft() const { return QDir(fFolder).entryList(QDir::Files | QDir::Hidden); }
};

// The callback given to FieldpressSetMessageHandler; context is the vector passed along with it,
// and each message is appended to it.
void RecordMessage(const char *message, void *context)
{
  static_cast<std::vector<std::string> *>(context)->push_back(message);
}

// The first line of every message about an output that was not written; the reason follows after a
// newline.
const std::string kOutputNotCreated =
    "The Output File could not be created.  Make sure it's not already open: ";

// The permission, setuid, setgid and sticky bits (07777), or 0 when stat fails; stat follows
// links, so a link yields its target's mode.
mode_t ModeOf(const QString &path)
{
  struct stat st {};
  return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// The status and message of a fill that failed, or nothing when it did not.
std::pair<int, std::string> FailureOf(const std::function<void()> &fill)
{
  try {
    fill();
  } catch (const fieldpress::Error &error) {
    // Only fieldpress::Error is caught; any other exception leaves the test.
    return {error.Status(), error.what()};
  }
  // FIELDPRESS_DONE with an empty message means the fill went through.
  return {FIELDPRESS_DONE, {}};
}

TEST_F(FieldpressTest, FillsFieldsAndSetsReadOnlyFlagsAsTheLinesSay)
{
  // Numbers count the terminal fields in /Fields order: Name 0, Policy 1, Smoker 2, Married 3,
  // COVERAGE 4, Payment 5, addr.street 6, addr.city 7, Phone 8, State 9, Print 10, Remarks 11.
  // Policy starts out read-only (/Ff 1), so "1=P-0002" also checks that the flag is cleared.
  // "Coverage_RADIO_2" matches COVERAGE with case ignored and picks its third option, /NONE.
  // "Payment=X" has no marker, so it picks position 1, /Yearly. "4_radio_0= " comes first, so
  // COVERAGE stays /Off and the later line is not used.
  const QList<FillCase> cases = {
      {"numbers count from 0; a named field loses its read-only flag",
       {"0=" + kUnicodeValue, "1=P-0002", "11=Last", "6=Street"},
       {},
       {{"Name", QString::fromStdString(kUnicodeValue), false},
        {"Policy", "P-0002", false},
        {"Remarks", "Last", false},
        {"addr.street", "Street", false}}},
      {"ReadOnly marks every named field, a blank check-box line included",
       {"Name=Read only", "Smoker= ", "Married=X", "State=CA"},
       {true, true},
       {{"Name", "Read only", true}, {"Smoker", "/Off", true}, {"Married", "/1", true}, {"State", "", true}}},
      {"check boxes take their own on-state; radio positions from the marker, else 1",
       {"Smoker=X", "Coverage_RADIO_2=X", "Payment=X"},
       {false, true},
       {{"Smoker", "/Ja", false}, {"COVERAGE", "/NONE", false}, {"Payment", "/Yearly", false}}},
      {"a name's value is its first line's, case ignored",
       {"2=X", "4_radio_0= ", "4_RADIO_0=X"},
       {},
       {{"Smoker", "/Ja", false}, {"COVERAGE", "/Off", false}}},
  };
  for (const FillCase &c : cases) {
    SCOPED_TRACE(c.title);
    // Every case writes the same output path, so each also checks that an existing output gets
    // replaced.
    Fill(c.lines, c.switches, fOutput);
    const PdfFormState state = ReadWithQpdf(fOutput);
    const QMap<QString, QString> pdftk = ReadWithPdftk(fOutput);
    for (const Expected &e : c.expected) {
      SCOPED_TRACE(e.field.toStdString());
      EXPECT_EQ(state.fields.value(e.field).value.toStdString(), e.value.toStdString());
      EXPECT_EQ(state.fields.value(e.field).ReadOnly(), e.readOnly);
      // pdftk is compared only for text values, because button states appear there in a form other
      // than qpdf's names.
      if (!e.value.startsWith(u'/')) {
        EXPECT_EQ(pdftk.value(e.field).toStdString(), e.value.toStdString());
      }
    }
    // The sample form is built without /NeedAppearances, and a fill must not add it.
    EXPECT_FALSE(state.needAppearances);
  }
}

TEST_F(FieldpressTest, NeedAppearancesStaysAsTheInputHadIt)
{
  // The test expects the flag still set after the fill.
  fInput = SampleForm(true);
  Fill({"0=x"}, {}, fOutput);
  EXPECT_TRUE(ReadWithQpdf(fOutput).needAppearances);
}

TEST_F(FieldpressTest, PdfIsAppendedToAnotherExtension)
{
  // ".pdf" is added unless the name already ends in it, with case ignored; a dot in a folder name
  // does not count as an extension.
  const QList<QPair<QString, QString>> names = {{"result", "result.pdf"},
                                                {"result.txt", "result.txt.pdf"},
                                                {"result.PDF", "result.PDF"},
                                                {"dotted.folder/result", "dotted.folder/result.pdf"}};
  // The folder must exist first, because the fill does not create folders for the output.
  QDir(fFolder).mkdir(QStringLiteral("dotted.folder"));
  for (const auto &[given, written] : names) {
    Fill({"0=x"}, {}, fFolder + given);
    EXPECT_TRUE(QFile::exists(fFolder + written)) << written.toStdString();
  }
}

TEST_F(FieldpressTest, ErrorsReachTheCallerNamingTheFileOrFieldAndKeepTheOldOutput)
{
  const QString protectedForm = fFolder + QStringLiteral("protected.pdf");
  // Its bytes are read into the cases and the file is then removed, so that the final listing
  // holds only input.pdf and out.pdf.
  WritePasswordProtectedForm(protectedForm.toStdString());
  const QByteArray sample = ReadFileBytes(fInput);
  struct BadCase {
    const char *title;
    QByteArray input;
    std::vector<std::string> lines;
    bool byName;
    std::string expected;
  };
  // There are twelve numbered fields (0 to 11), so 12 is out of range. COVERAGE has three options,
  // so position 3 is out of range. By name, "group_option" is not read as a radio choice and fails
  // as an unknown name. A line without "=" is reported with an empty name.
  const QList<BadCase> cases = {
      {"a name the document lacks", sample, {"Name=x", "Nobody=x"}, true, "\"Nobody\""},
      {"group_option lines are plain names here", sample, {"COVERAGE_FULL=X"}, true, "\"COVERAGE_FULL\""},
      {"a number outside the fields", sample, {"12=x"}, false, "number 12"},
      {"a name that is not a number", sample, {"Name=x"}, false, "\"Name\""},
      {"a line without = by number", sample, {"0"}, false, "\"\""},
      {"a line without = by name", sample, {"Name"}, true, "\"\""},
      {"a position outside the group", sample, {"COVERAGE_RADIO_3=X"}, true, "COVERAGE"},
      {"a position that is not a number", sample, {"4_RADIO_=X"}, false, "4_RADIO_"},
      {"not a PDF", "%PDF-1.4 but nothing else", {}, true, "input.pdf"},
      {"password-protected", ReadFileBytes(protectedForm), {}, true, "password"},
  };
  QFile::remove(protectedForm);
  const QString input = fFolder + QStringLiteral("input.pdf");
  for (const BadCase &c : cases) {
    SCOPED_TRACE(c.title);
    // The input and the old output are rewritten for each case, so no case depends on what an
    // earlier one left.
    WriteFileBytes(input, c.input);
    WriteFileBytes(fOutput, "old output");
    // The C export takes an array of C strings; the pointers stay valid while c.lines lives, that
    // is, for the whole iteration.
    const std::vector<const char *> lines = [&] {
      std::vector<const char *> pointers;
      for (const std::string &line : c.lines)
        pointers.push_back(line.c_str());
      return pointers;
    }();
    // The C export's arguments are input, output, lines, count, open after saving, read-only, and
    // by name.
    EXPECT_EQ(StuffPDFFields2(input.toUtf8().constData(), fOutput.toUtf8().constData(), lines.data(),
                              lines.size(), false, false, c.byName),
              FIELDPRESS_ERROR);
    EXPECT_NE(std::string(FieldpressLastError()).find(c.expected), std::string::npos)
        << FieldpressLastError();
    // A failed fill must leave the existing output exactly as it was.
    EXPECT_EQ(ReadFileBytes(fOutput), QByteArray("old output"));
  }
  // No temporary or partial output may be left behind after any failure.
  EXPECT_EQ(FilesLeft(), QStringList({QStringLiteral("input.pdf"), QStringLiteral("out.pdf")}));
}

// The library's own file, and the program beside it that does the PDF work.
QString LibraryFile()
{
  Dl_info info{};
  // dladdr maps the address of an exported function to the shared object that holds it; when that
  // fails, the result is an empty string.
  if (dladdr(reinterpret_cast<void *>(&StuffPDFFields), &info) == 0)
    return {};
  // canonicalFilePath resolves links and returns an empty string if the file cannot be found.
  return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).canonicalFilePath();
}

// A copy of the library loaded by path, which its copies elsewhere do not stand in for; the two exports
// the tests call.
class LoadedCopy {
public:
  // RTLD_NOW resolves every symbol when the library is loaded, so a missing dependency makes
  // dlopen fail at once. RTLD_LOCAL keeps this copy's symbols out of the global scope, so the
  // dlsym lookups on this handle return this copy's functions rather than those of the library the
  // test is linked against.
  explicit LoadedCopy(const QString &path)
      : fLibrary(dlopen(path.toLocal8Bit().constData(), RTLD_NOW | RTLD_LOCAL))
  {
    // If loading failed, both function pointers stay null, and Loaded() reports false.
    if (!fLibrary)
      return;
    fStuff = reinterpret_cast<Stuff>(dlsym(fLibrary, "StuffPDFFields"));
    fLastError = reinterpret_cast<LastErrorFn>(dlsym(fLibrary, "FieldpressLastError"));
  }
  ~LoadedCopy()
  {
    if (fLibrary)
      dlclose(fLibrary);
  }
  // The destructor closes the handle, so a copy would close it a second time.
  LoadedCopy(const LoadedCopy &) = delete;
  LoadedCopy &operator=(const LoadedCopy &) = delete;

  bool Loaded() const { return fStuff && fLastError; }
  // Fills the input's first field into output; the library's status.
  int Fill(const QString &input, const QString &output) const
  {
    const char *lines[] = {"0=x"};
    // The temporary UTF-8 buffers live until the end of this full expression, which covers the
    // whole call.
    return fStuff(input.toUtf8().constData(), output.toUtf8().constData(), lines, 1);
  }
  std::string LastError() const { return fLastError(); }

private:
  using Stuff = int (*)(const char *, const char *, const char *const *, size_t);
  using LastErrorFn = const char *(*)();
  void *fLibrary = nullptr;
  Stuff fStuff = nullptr;
  LastErrorFn fLastError = nullptr;
};

// A folder of the test's with a copy of the library, and of the program when withProgram is set.
QString FolderWithACopy(const QString &name, bool withProgram)
{
  // The results of the copies are not checked; a failed copy shows up later as Loaded() being
  // false or as a fill that fails.
  const QString folder = MakeTempFolder(name);
  const QString library = LibraryFile();
  QFile::copy(library, folder + QStringLiteral("libfieldpress.so.1"));
  if (withProgram)
    QFile::copy(QFileInfo(library).absolutePath() + QStringLiteral("/dxpdfjob"),
                folder + QStringLiteral("dxpdfjob"));
  return folder;
}

TEST_F(FieldpressTest, ACopyOfTheLibraryWithoutTheProgramBesideItRefusesEveryFile)
{
  // The library looks for the program that does the PDF work beside itself, nowhere else.
  const QString alone = FolderWithACopy(QStringLiteral("alone"), false);
  const LoadedCopy copy(alone + QStringLiteral("libfieldpress.so.1"));
  ASSERT_TRUE(copy.Loaded()) << dlerror();
  EXPECT_EQ(copy.Fill(fInput, fOutput), FIELDPRESS_ERROR);
  // The message names the folder in its canonical form, followed by "/dxpdfjob", and ends with the
  // system's text for the failed start.
  EXPECT_EQ(copy.LastError(), "Unable to read the PDF file \"" + fInput.toStdString() +
                                  "\": the program that does the PDF work, \"" +
                                  QFileInfo(alone).canonicalFilePath().toStdString() +
                                  "/dxpdfjob\", cannot be started: No such file or directory");
  EXPECT_FALSE(QFile::exists(fOutput));
}

TEST_F(FieldpressTest, TheProgramIsFoundBesideTheRealFileOfTheLibraryWhateverTheNameItWasLoadedBy)
{
  const QString caller = QDir::currentPath();
  const QString elsewhere = MakeTempFolder(QStringLiteral("elsewhere"));

  // Through a link in a folder without the program.
  const QString real = FolderWithACopy(QStringLiteral("real"), true);
  const QString linked = MakeTempFolder(QStringLiteral("linked"));
  // Only the link is in "linked", and the program lies beside the real file, so the fill can
  // succeed only if the link is resolved.
  ASSERT_TRUE(QFile::link(real + QStringLiteral("libfieldpress.so.1"),
                          linked + QStringLiteral("libfieldpress.so.1")));
  const LoadedCopy throughLink(linked + QStringLiteral("libfieldpress.so.1"));
  ASSERT_TRUE(throughLink.Loaded()) << dlerror();
  EXPECT_EQ(throughLink.Fill(fInput, fOutput), FIELDPRESS_DONE) << throughLink.LastError();

  // By a relative name: the folder current when it is used, where no program lies, does not decide.
  const QString relative = FolderWithACopy(QStringLiteral("relative"), true);
  // The library is loaded by a relative name from "relative", and then the current folder moves to
  // "elsewhere", where there is no program. The fill can succeed only if the library's place was
  // fixed when it was loaded, not looked up from the current folder at fill time.
  ASSERT_TRUE(QDir::setCurrent(relative));
  const LoadedCopy byRelativeName(QStringLiteral("./libfieldpress.so.1"));
  ASSERT_TRUE(QDir::setCurrent(elsewhere));
  ASSERT_TRUE(byRelativeName.Loaded()) << dlerror();
  EXPECT_EQ(byRelativeName.Fill(fInput, fOutput), FIELDPRESS_DONE) << byRelativeName.LastError();
  ASSERT_TRUE(QDir::setCurrent(caller));
}

TEST_F(FieldpressTest, MissingInputAndUnwritableOutputGoToTheHandlerAndTheWrapper)
{
  std::vector<std::string> messages;
  // While the handler is set, every failure message goes to it as well as into the thrown error.
  FieldpressSetMessageHandler(RecordMessage, &messages);
  const std::string missing = (fFolder + QStringLiteral("missing.pdf")).toStdString();
  const std::string unwritable = (fFolder + QStringLiteral("no-folder/out.pdf")).toStdString();
  const std::string missingText =
      "The PDF Integration failed because the Input File (" + missing + ") was not found";
  const std::string unwritableText = kOutputNotCreated + unwritable + "\nNo such file or directory";
  const struct {
    std::string input, output;
    int status;
    std::string message;
  } cases[] = {{missing, fOutput.toStdString(), FIELDPRESS_INPUT_MISSING, missingText},
               {fInput.toStdString(), unwritable, FIELDPRESS_OUTPUT_NOT_WRITTEN, unwritableText}};
  for (const auto &c : cases) {
    try {
      fieldpress::StuffPDFFields(c.input, c.output, {"0=x"});
      ADD_FAILURE() << "no exception";
    } catch (const fieldpress::Error &error) {
      EXPECT_EQ(error.Status(), c.status);
      EXPECT_EQ(std::string(error.what()), c.message);
    }
  }
  // The handler is removed before messages goes out of scope, so later calls cannot write through
  // a dangling pointer.
  FieldpressSetMessageHandler(nullptr, nullptr);
  EXPECT_EQ(messages, std::vector<std::string>({missingText, unwritableText}));
  // Neither failure may create any file, the output's temporary included.
  EXPECT_EQ(FilesLeft(), QStringList());

  fieldpress::StuffPDFFields(fInput.toStdString(), fOutput.toStdString(), {"0=x"});
  // A successful call clears the last error.
  EXPECT_STREQ(FieldpressLastError(), "");
}

// A filled form holds personal data: an output only the user could read stays so, and an output that is
// the user's own link to a file elsewhere fills that file and stays a link.
TEST_F(FieldpressTest, TheOutputKeepsItsModeAndTheUsersOwnLink)
{
  // With umask 022, a newly created file would be 0644, so reading 0600 afterwards shows the old
  // file's mode was carried over to the new output.
  const mode_t savedMask = ::umask(022); // a new file would be readable by all
  const QString real = fFolder + QStringLiteral("real.pdf");
  const QString link = fFolder + QStringLiteral("link.pdf");
  WriteFileBytes(real, "old output");
  ASSERT_TRUE(QFile::setPermissions(real, QFile::ReadOwner | QFile::WriteOwner));
  // The link's target is relative, so it resolves within fFolder.
  ASSERT_TRUE(QFile::link(QStringLiteral("real.pdf"), link));
  const struct {
    const char *title;
    QString output;
    std::string value;
  } cases[] = {{"the file itself", real, "First"}, {"the user's link to it", link, "Second"}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.title);
    Fill({"0=" + c.value}, {}, c.output);
    // Both cases fill real.pdf; the second one reaches it through the link, and the link must
    // survive the replacement.
    EXPECT_EQ(ReadWithQpdf(real).fields.value(QStringLiteral("Name")).value.toStdString(), c.value);
    EXPECT_EQ(ModeOf(real), 0600u);
    EXPECT_TRUE(QFileInfo(link).isSymLink());
  }
  ::umask(savedMask);
  EXPECT_EQ(FilesLeft(), QStringList({QStringLiteral("link.pdf"), QStringLiteral("real.pdf")}));
}

// Whoever can write a folder can plant a link there to make the fill write into a file of their choosing:
// the fill refuses it, naming it on the message's second line, and writes nothing anywhere.
TEST_F(FieldpressTest, ALinkPlantedInAFolderOthersCanWriteIsRefusedNamingIt)
{
  // Needs a folder that other users can write; the test is skipped where one cannot be made.
  DX_SKIP_UNLESS_FOLDERS_CAN_BE_SHARED();
  const QString shared = MakeSharedFolder();
  const QString victim = fFolder + QStringLiteral("victim.pdf");
  WriteFileBytes(victim, "the user's own file");
  // One link points at a file of the user's, the other at the user's folder, so both the final
  // part of the path and a folder on the way are covered.
  ASSERT_EQ(PlantLink(victim, shared + QStringLiteral("out.pdf")), 0);
  ASSERT_EQ(PlantLink(fFolder, shared + QStringLiteral("dirlink")), 0);
  const std::string tail = "a link in a folder that other users can write.";
  const struct {
    const char *title;
    std::string output;
    std::string reason;
  } cases[] = {
      {"the output is the link", (shared + QStringLiteral("out.pdf")).toStdString(), "it is " + tail},
      {"a folder on the way is the link", (shared + QStringLiteral("dirlink/victim.pdf")).toStdString(),
       "it leads through " + (shared + QStringLiteral("dirlink")).toStdString() + ", " + tail},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.title);
    const auto [status, message] =
        FailureOf([&] { fieldpress::StuffPDFFields(fInput.toStdString(), c.output, {"0=x"}); });
    EXPECT_EQ(status, FIELDPRESS_OUTPUT_NOT_WRITTEN);
    // The second line gives the reason: the output is itself the link, or the path leads through
    // the link.
    EXPECT_EQ(message, kOutputNotCreated + c.output + "\n" + c.reason);
  }
  // The target is unchanged, and both links and nothing else remain in the shared folder.
  EXPECT_EQ(ReadFileBytes(victim), QByteArray("the user's own file"));
  EXPECT_TRUE(QFileInfo(shared + QStringLiteral("out.pdf")).isSymLink());
  EXPECT_EQ(QDir(shared).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
            QStringList({QStringLiteral("dirlink"), QStringLiteral("out.pdf")}));
  EXPECT_EQ(FilesLeft(), QStringList({QStringLiteral("victim.pdf")}));
}

// A pipe or a device in the output's place would be removed by the rename: it is refused as the program's
// other writers refuse it, and stays.
TEST_F(FieldpressTest, AnOutputThatIsNotAFileIsRefused)
{
  const QString pipe = fFolder + QStringLiteral("pipe.pdf");
  // The FIFO stands in the output's place; writing the result and renaming it over this path would
  // replace it.
  ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
  const auto [status, message] =
      FailureOf([&] { fieldpress::StuffPDFFields(fInput.toStdString(), pipe.toStdString(), {"0=x"}); });
  EXPECT_EQ(status, FIELDPRESS_OUTPUT_NOT_WRITTEN);
  EXPECT_EQ(message, kOutputNotCreated + pipe.toStdString() + "\nit is not a file");
  struct stat st {};
  // lstat, not stat, so that the entry itself is checked.
  ASSERT_EQ(::lstat(QFile::encodeName(pipe).constData(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
  EXPECT_EQ(QDir(fFolder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
            QStringList({QStringLiteral("pipe.pdf")}));
}

// A fill killed while it saved leaves its temporary, which nobody holds: the next fill of the same output
// removes it. One that a fill still running holds stays.
TEST_F(FieldpressTest, AFillRemovesTheTemporaryAKilledFillLeft)
{
  // Temporaries are named "." + the output name + ".dxtmp-" + a six-character suffix.
  WriteFileBytes(fFolder + QStringLiteral(".out.pdf.dxtmp-a1B2c3"), "partial");
  WriteFileBytes(fFolder + QStringLiteral(".out.pdf.dxtmp-held00"), "partial");
  // The lock is the open file's, as a running save's in another process would be.
  const int held = ::open(QFile::encodeName(fFolder + QStringLiteral(".out.pdf.dxtmp-held00")).constData(),
                          O_RDONLY | O_CLOEXEC);
  // An exclusive flock on this open descriptor makes the temporary look held by a save still
  // running; the fill must leave it alone.
  ASSERT_EQ(::flock(held, LOCK_EX), 0);
  Fill({"0=x"}, {}, fOutput);
  ::close(held);
  // The unheld temporary has been removed, and the held one is still there.
  EXPECT_EQ(FilesLeft(), QStringList({QStringLiteral(".out.pdf.dxtmp-held00"), QStringLiteral("out.pdf")}));
  EXPECT_EQ(ReadWithQpdf(fOutput).fields.value(QStringLiteral("Name")).value, QStringLiteral("x"));
}

// The message's first line is the one callers know; the second says why in the system's words. A file
// that may not grow past a size stands for a full disk (EFBIG, "File too large").
TEST_F(FieldpressTest, AFullDiskIsNamedOnTheMessagesSecondLine)
{
  WriteFileBytes(fOutput, "old output");
  // A 20000-character value makes the filled output larger than the input, by more than the 1024
  // bytes the limit allows beyond it.
  const std::vector<std::string> lines = {"Remarks=" + std::string(20000, 'x')};
  std::pair<int, std::string> failure;
  {
    // Room for the job's sealed copy of the input, not for the filled output.
    const FileSizeLimit full(rlim_t(QFileInfo(fInput).size() + 1024));
    failure = FailureOf([&] {
      fieldpress::StuffPDFFields2(fInput.toStdString(), fOutput.toStdString(), lines, false, false, true);
    });
  }
  EXPECT_EQ(failure.first, FIELDPRESS_OUTPUT_NOT_WRITTEN);
  EXPECT_EQ(failure.second, kOutputNotCreated + fOutput.toStdString() + "\nFile too large");
  // The old output is kept, and the partly written temporary is removed.
  EXPECT_EQ(ReadFileBytes(fOutput), QByteArray("old output"));
  EXPECT_EQ(FilesLeft(), QStringList({QStringLiteral("out.pdf")}));
}

TEST_F(FieldpressTest, AnOutputNameWithoutAFileNameIsABadArgument)
{
  // Run from a folder of the test's, where a stray ".pdf" or "..pdf" would show, as would "...pdf" beside it.
  const QString caller = QDir::currentPath();
  ASSERT_TRUE(QDir(fFolder).mkpath(QStringLiteral("sub/deeper")));
  ASSERT_TRUE(QDir::setCurrent(fFolder + QStringLiteral("sub")));
  const std::string input = fInput.toStdString();
  const std::string folder = (fFolder + QStringLiteral("sub/")).toStdString();
  const char *const lines[] = {"0=x"};
  const struct {
    const char *title;
    const char *output;
  } cases[] = {{"missing", nullptr},
               {"empty", ""},
               {"a folder", folder.c_str()},
               {"this folder", "."},
               {"the parent", ".."},
               {"a folder's own entry", "deeper/."},
               {"a folder's parent", "deeper/.."}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.title);
    for (const bool byName : {false, true}) {
      // Both C exports must give the same refusal; the call to StuffPDFFields2 passes false for
      // all three options.
      const int status = byName ? StuffPDFFields2(input.c_str(), c.output, lines, 1, false, false, false)
                                : StuffPDFFields(input.c_str(), c.output, lines, 1);
      EXPECT_EQ(status, FIELDPRESS_ERROR);
      // A result of 0 from find means the message begins with this text.
      EXPECT_EQ(
          std::string(FieldpressLastError()).find("No output file name was given for filling \"" + input), 0u)
          << FieldpressLastError();
    }
  }
  // The current folder is set back before the listings, which use absolute paths.
  QDir::setCurrent(caller);
  EXPECT_EQ(FilesLeft(), QStringList());
  // Nothing may appear in either folder, where a name such as ".pdf" or "..pdf" would have been
  // created.
  for (const QString &inside : {QStringLiteral("sub"), QStringLiteral("sub/deeper")})
    EXPECT_EQ(QDir(fFolder + inside).entryList(QDir::Files | QDir::Hidden), QStringList())
        << inside.toStdString();
}

TEST_F(FieldpressTest, ADocumentWithoutFieldsSkipsNumberedLines)
{
  const std::string plain = (fFolder + QStringLiteral("plain.pdf")).toStdString();
  {
    QPDF pdf;
    pdf.emptyPDF();
    // A page with no annotations and a catalog with no /AcroForm.
    QPDFPageDocumentHelper(pdf).addPage(QPDFPageObjectHelper(pdf.makeIndirectObject(QPDFObjectHandle::parse(
                                            "<< /Type /Page /MediaBox [0 0 612 792] >>"))),
                                        false);
    QPDFWriter(pdf, plain.c_str()).write();
  }
  // With no fields, even a line that names no number, such as "nonsense=y", is passed over without
  // an error.
  fieldpress::StuffPDFFields(plain, fOutput.toStdString(), {"0=x", "nonsense=y"});
  EXPECT_TRUE(QFile::exists(fOutput));
}

TEST_F(FieldpressTest, OpenAfterSaveStartsXdgOpenOnTheWrittenFile)
{
  const QString bin = MakeTempFolder(QStringLiteral("bin"));
  const QString record = bin + QStringLiteral("opened.txt");
  // The fake opener writes its argument to a ".part" file and renames it into place, so the
  // polling loop sees the record only when it is complete.
  WriteFileBytes(bin + QStringLiteral("xdg-open"), "#!/bin/sh\nprintf '%s' \"$1\" > \"" + record.toUtf8() +
                                                       ".part\" && mv \"" + record.toUtf8() + ".part\" \"" +
                                                       record.toUtf8() + "\"\n");
  QFile::setPermissions(bin + QStringLiteral("xdg-open"), QFile::ReadOwner | QFile::ExeOwner);
  const QByteArray path = qgetenv("PATH");
  // The fake's folder goes first on PATH, so it is found before any real xdg-open.
  qputenv("PATH", bin.toUtf8() + ":" + path);
  // There are no lines, opening after saving is on, and the name "opened" becomes "opened.pdf".
  fieldpress::StuffPDFFields2(fInput.toStdString(), (fFolder + QStringLiteral("opened")).toStdString(), {},
                              true, false, true);
  qputenv("PATH", path);
  QElapsedTimer waited;
  waited.start();
  // The opener may finish after the call returns, so the test polls every 20 ms for up to 10 s.
  while (!QFile::exists(record) && waited.elapsed() < 10000)
    QThread::msleep(20);
  EXPECT_EQ(ReadFileBytes(record), (fFolder + QStringLiteral("opened.pdf")).toUtf8());
}

} // namespace
