#include "common/ShellHelpers.h"

#include "OtherUser.h"
#include "StandInOpener.h"
#include "TestEnv.h"
#include "common/Messages.h"
#include "common/ShellLaunch.h"
#include "platform/Folders.h"

#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeData>
#include <QThread>
#include <QUrl>
#include <QWidget>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

TEST(Folders, MakerFolderAndTempFolder)
{
  const QString maker = GetLocalAppDataQVL();
  EXPECT_EQ(maker, GetLocalAppData() + "Quillmere Software/");
  EXPECT_TRUE(QFileInfo(maker).isDir());
  // The test run's TMPDIR is the folder "tmp" of its home.
  const QString temp = qvlGetTempPath("c:\\temp\\");
  EXPECT_EQ(temp, dxtest::TestHome() + QStringLiteral("/tmp/dextrel-%1/").arg(::getuid()));
  EXPECT_TRUE(QFileInfo(temp).isDir());
  EXPECT_TRUE(GetMyDocumentsFolder().endsWith('/'));
}

// A private folder whose name someone else holds is replaced by a fresh private one; only a folder
// that cannot be made at all leaves the caller's default to serve in its place.
TEST(Folders, TempFolderFallsBackToTheDefault)
{
  const QByteArray savedTmpDir = qgetenv("TMPDIR");
  struct Case {
    const char *inPlace; // what sits where the private folder belongs
    QString defaultFolder;
    bool fresh;       // a fresh private folder beside the taken name
    QString expected; // else this
  };
  const Case cases[] = {
      {"file", QStringLiteral("/var/tmp/fallback"), true, QString()},
      {"link", QStringLiteral("/var/tmp/fallback/"), true, QString()},
      {"nothing can be made", QStringLiteral("/var/tmp/fallback"), false,
       QStringLiteral("/var/tmp/fallback/")},
      {"nothing can be made", QString(), false, QString()},
  };
  for (const Case &c : cases) {
    QString tmpDir = dxtest::MakeTempFolder(QStringLiteral("tmpdir"));
    const QString privateFolder = tmpDir + QStringLiteral("dextrel-%1").arg(::getuid());
    if (QByteArray(c.inPlace) == "file")
      dxtest::WriteFileBytes(privateFolder, "not a folder");
    else if (QByteArray(c.inPlace) == "link")
      QFile::link(dxtest::MakeTempFolder(QStringLiteral("elsewhere")), privateFolder);
    else
      tmpDir = QStringLiteral("/proc/"); // no one may make a folder there
    qputenv("TMPDIR", tmpDir.toLocal8Bit());
    const QString temp = qvlGetTempPath(c.defaultFolder);
    if (c.fresh)
      EXPECT_TRUE(temp.startsWith(privateFolder + u'-') && QFileInfo(temp).isDir())
          << c.inPlace << ": " << temp.toStdString();
    else
      EXPECT_EQ(temp, c.expected) << c.inPlace;
  }
  qputenv("TMPDIR", savedTmpDir);
}

TEST(CreateCopyOfFile, CopiesReplacesAndReportsFailure)
{
  const QString folder = dxtest::MakeTempFolder();
  const QString source = folder + "stamp.bmp";
  const QString target = folder + "copy.bmp";
  dxtest::WriteFileBytes(source, QByteArray("BM new picture"));

  EXPECT_TRUE(CreateCopyOfFile(source, target));
  EXPECT_EQ(dxtest::ReadFileBytes(target), "BM new picture");

  dxtest::WriteFileBytes(target, "old target");
  EXPECT_TRUE(CreateCopyOfFile(source, target));
  EXPECT_EQ(dxtest::ReadFileBytes(target), "BM new picture");

  // A missing source fails and keeps the old target.
  dxtest::WriteFileBytes(target, "old target");
  EXPECT_FALSE(CreateCopyOfFile(folder + "missing.bmp", target));
  EXPECT_EQ(dxtest::ReadFileBytes(target), "old target");

  // A folder is no source; a target in a missing folder cannot be written.
  EXPECT_FALSE(CreateCopyOfFile(folder, target));
  EXPECT_FALSE(CreateCopyOfFile(source, folder + "no/such/folder/x.bmp"));
  QDir(folder).mkdir("taken.bmp");
  EXPECT_FALSE(CreateCopyOfFile(source, folder + "taken.bmp"));
  EXPECT_TRUE(QFileInfo(folder + "taken.bmp").isDir());

  // Onto itself, also by another spelling of the path: the file stays whole.
  EXPECT_TRUE(CreateCopyOfFile(source, source));
  EXPECT_TRUE(CreateCopyOfFile(source, folder + "./stamp.bmp"));
  EXPECT_EQ(dxtest::ReadFileBytes(source), "BM new picture");
}

// A stamp imported into a folder that other users can write, or a file copied there: a link planted
// at the target, or standing for a folder on the way to it, is refused, and the file it points at
// stays as it was.
TEST(CreateCopyOfFile, ALinkPlantedInASharedFolderIsNotWrittenThrough)
{
  DX_SKIP_UNLESS_FOLDERS_CAN_BE_SHARED();
  const QString mine = dxtest::MakeTempFolder("mine");
  const QString source = dxtest::MakeTempFolder("source") + "stamp.bmp";
  dxtest::WriteFileBytes(source, "BM new picture");
  dxtest::WriteFileBytes(mine + "victim.bmp", "old");
  const QString shared = dxtest::MakeSharedFolder();
  ASSERT_EQ(dxtest::PlantLink(mine + "victim.bmp", shared + "Stamp.bmp"), 0);
  ASSERT_EQ(dxtest::PlantLink(mine, shared + "dirlink"), 0);
  EXPECT_FALSE(CreateCopyOfFile(source, shared + "Stamp.bmp"));
  EXPECT_FALSE(CreateCopyOfFile(source, shared + "dirlink/victim.bmp"));
  EXPECT_EQ(dxtest::ReadFileBytes(mine + "victim.bmp"), "old");
  EXPECT_EQ(QDir(mine).entryList(QDir::Files | QDir::Hidden), QStringList({"victim.bmp"}));
  EXPECT_TRUE(QFileInfo(shared + "Stamp.bmp").isSymLink());

  // A link of the user's own, in a folder of their own, is followed.
  ASSERT_TRUE(QFile::link(mine + "victim.bmp", mine + "mylink.bmp"));
  EXPECT_TRUE(CreateCopyOfFile(source, mine + "mylink.bmp"));
  EXPECT_EQ(dxtest::ReadFileBytes(mine + "victim.bmp"), "BM new picture");
}

TEST(CreateCopyOfFile, UnwritableFolderKeepsTheOldTarget)
{
  if (::geteuid() == 0)
    GTEST_SKIP() << "root writes everywhere";
  const QString folder = dxtest::MakeTempFolder();
  const QString source = dxtest::MakeTempFolder() + "a.txt";
  dxtest::WriteFileBytes(source, "new");
  dxtest::WriteFileBytes(folder + "b.txt", "old");
  ::chmod(QFile::encodeName(folder).constData(), 0500);
  EXPECT_FALSE(CreateCopyOfFile(source, folder + "b.txt"));
  ::chmod(QFile::encodeName(folder).constData(), 0700);
  EXPECT_EQ(dxtest::ReadFileBytes(folder + "b.txt"), "old");
}

TEST(GetStringListOfFiles, MatchesTheMaskIgnoringCase)
{
  const QString folder = dxtest::MakeTempFolder();
  EXPECT_FALSE(GetStringListOfFiles(folder, "*.*").has_value()); // empty folder: no list at all
  for (const char *name : {"b.afd", "A.AFD", "notes.txt", "README", ".hidden.afd"})
    dxtest::WriteFileBytes(folder + name, "x");
  dxtest::MakeTempFolder(); // a sibling, not inside
  QDir(folder).mkdir("Sub.afd");
  QDir(folder).mkdir(".Hidden");

  struct Case {
    QString mask;
    QStringList names;
  };
  const Case cases[] = {
      {"*.afd", {".hidden.afd", "A.AFD", "b.afd"}},
      // A folder with a further attribute (hidden) is not a plain folder and is listed.
      {"*.*", {".Hidden", ".hidden.afd", "A.AFD", "b.afd", "notes.txt", "README"}},
      {"  ", {".Hidden", ".hidden.afd", "A.AFD", "b.afd", "notes.txt", "README"}},
      {"*.pdf", {}},
      {"readme", {"README"}},
      {".h*", {".Hidden", ".hidden.afd"}},
  };
  for (const Case &c : cases) {
    const std::optional<QStringList> names = GetStringListOfFiles(folder, c.mask);
    if (c.names.isEmpty())
      EXPECT_FALSE(names.has_value()) << c.mask.toStdString();
    else
      EXPECT_EQ(names.value_or(QStringList{"<none>"}), c.names) << c.mask.toStdString();
  }
}

TEST(GetStringListOfFiles, FolderFilterAndSubdirectories)
{
  const QString folder = dxtest::MakeTempFolder();
  dxtest::WriteFileBytes(folder + "f.txt", "x");
  QDir(folder).mkdir("Forms");
  EXPECT_EQ(GetStringListOfFilesOrSubdirectories(folder, "*.*", faDirectory, true).value_or(QStringList{}),
            QStringList{"Forms"});
  EXPECT_FALSE(GetStringListOfFilesOrSubdirectories(folder, "*.*", faDirectory, false).has_value());
  EXPECT_EQ(
      GetStringListOfFilesOrSubdirectories(folder, "*.*", faAnyFileFilter, true).value_or(QStringList{}),
      (QStringList{"f.txt", "Forms"}));
  // A stored folder with "\" and another case is found.
  EXPECT_EQ(GetStringListOfFiles(folder + "FORMS\\..\\", "F.TXT").value_or(QStringList{}),
            QStringList{"f.txt"});
  EXPECT_FALSE(GetStringListOfFiles(folder + "missing/", "*.*").has_value());
}

TEST(FindWindowPartial, FindsATopLevelWindowByPartOfItsTitle)
{
  QWidget frame;
  frame.setWindowTitle("Dextrel - [ACORD 25 Certificate]");
  QWidget child(&frame);
  child.setWindowTitle("Certificate child");
  EXPECT_EQ(FindWindowPartial("acord 25"), &frame);
  EXPECT_EQ(FindWindowPartial("CHILD"), nullptr);
  EXPECT_EQ(FindWindowPartial(""), nullptr);
  EXPECT_EQ(FindWindowPartial("Tarvokin"), nullptr);
}

TEST(PasteFileNamesFromClipboard, TakesLocalFilesInOrder)
{
  QStringList names{"stale"};
  QGuiApplication::clipboard()->setText("no files here");
  PasteFileNamesFromClipboard(&names);
  EXPECT_TRUE(names.isEmpty());

  auto *data = new QMimeData;
  data->setUrls({QUrl::fromLocalFile("/data/b.afd"), QUrl("https://example.com/x"),
                 QUrl::fromLocalFile("/data/a b.afd")});
  QGuiApplication::clipboard()->setMimeData(data);
  PasteFileNamesFromClipboard(&names);
  EXPECT_EQ(names, (QStringList{"/data/b.afd", "/data/a b.afd"}));
  PasteFileNamesFromClipboard(nullptr);
}

TEST(ShowWindowsFile, StartsProgramsWithArgumentsAndReportsMissingFiles)
{
  const QString folder = dxtest::MakeTempFolder();
  EXPECT_EQ(ShowWindowsFile(folder + "missing.pdf", "", "", 1), SE_ERR_FNF);
  EXPECT_EQ(ShowWindowsFile("", "", "", 1), SE_ERR_FNF);
  EXPECT_EQ(LaunchProgram("C:\\Program Files\\x.exe", "", 1), SE_ERR_FNF);

  // The parameters reach the program as separate arguments, never through a shell.
  const QString script = folder + "record.sh";
  dxtest::WriteFileBytes(script, "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$1.tmp\" && mv \"$1.tmp\" \"$1\"\n");
  QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  const QString output = folder + "args.txt";
  EXPECT_GT(ShowWindowsFile(script, "\"" + output + "\" \"two words\" \";touch x\"", folder, 1), 32);
  QDeadlineTimer deadline(20000);
  while (!QFileInfo::exists(output) && !deadline.hasExpired())
    QThread::msleep(20);
  EXPECT_EQ(dxtest::ReadFileBytes(output).toStdString(), (output + "\ntwo words\n;touch x\n").toStdString());
  EXPECT_FALSE(QFileInfo::exists(folder + "x"));
}

// Anything but a program is handed to the desktop's opener, and nothing waits for it: the call returns
// while the opener still works. When the opener opens nothing, a box naming the target comes, once.
TEST(ShowWindowsFile, AnythingButAProgramGoesToTheOpenerWhoseFailureComesAsABox)
{
  const QString folder = dxtest::MakeTempFolder("docs");
  const QString document = folder + "form.pdf";
  dxtest::WriteFileBytes(document, "%PDF-1.4\n");
  const QString address = "https://help.example/estamp.html";
  const dxtest::TStandInOpener opener;
  TScopedMessageHandler messages;
  const struct {
    const char *what;
    QString target;
    QString handed; // what the opener is given
    int exitCode;
    bool failed;
  } cases[] = {
      {"a document no program opens", document, document, 3, true},
      {"a folder no program opens", folder, folder, 3, true},
      {"a web address no program opens", address, address, 3, true},
      {"a document opened", document, document, 0, false},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    opener.Reset();
    messages.Reset();
    EXPECT_EQ(ShowWindowsFile(c.target, "", "", 1), SE_SUCCESS);
    ASSERT_TRUE(dxtest::PumpUntil([&opener] { return opener.HasSeen(); }));
    EXPECT_EQ(opener.Seen(), c.handed);
    EXPECT_TRUE(messages.Texts().isEmpty()) << "the opener still works";
    opener.LetEnd(c.exitCode);
    EXPECT_TRUE(dxtest::PumpUntil([] { return RunningOpenerCount() == 0; }));
    dxtest::PumpAWhile();
    EXPECT_EQ(messages.Texts(),
              c.failed ? QStringList{"No program opened the file " + c.handed + "."} : QStringList{});
  }

  SCOPED_TRACE("no opener at all");
  messages.Reset();
  const QByteArray path = qgetenv("PATH");
  qputenv("PATH", QFile::encodeName(dxtest::MakeTempFolder("empty")));
  EXPECT_EQ(ShowWindowsFile(document, "", "", 1), SE_SUCCESS);
  EXPECT_TRUE(dxtest::PumpUntil([&messages] { return !messages.Texts().isEmpty(); }));
  qputenv("PATH", path);
  EXPECT_EQ(messages.Texts(), QStringList{"No program opened the file " + document + "."});
}

} // namespace
