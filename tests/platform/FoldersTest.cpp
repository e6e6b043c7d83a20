/*
 * Checks how FolderPath names the program's folders. The per-user temporary folder under TMPDIR
 * must be made with mode 0700. When its fixed name is taken by a link, a file or another user's
 * folder, a fresh private folder serves for the rest of the run and TakeFolderNote reports it
 * once. The tests also cover OthersCanWriteFolder for various modes and owners, the defaults drawn
 * from the environment, and SetFolderOverride, where an empty override brings back the default.
 * TempFolder points TMPDIR at a fresh folder for each test and sets it back to its earlier text
 * afterwards.
 */
#include "platform/Folders.h"

#include "TestEnv.h"
#include "platform/Exception.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <QCoreApplication>

#include <functional>
#include <sys/stat.h>
#include <unistd.h>

using namespace dxp;

namespace {

// Points the system's temporary folder at a fresh folder for one test.
class TempFolder : public ::testing::Test {
protected:
  // expected is the path FolderPath must give: the temporary base, then "dextrel-" and our uid,
  // then a slash. For uid 1000 that is tmp + "dextrel-1000/".
  void SetUp() override
  {
    saved = qEnvironmentVariable("TMPDIR");
    tmp = dxtest::MakeTempFolder(QStringLiteral("tmp"));
    qputenv("TMPDIR", tmp.toLocal8Bit());
    expected = tmp + QStringLiteral("dextrel-%1/").arg(::getuid());
  }
  void TearDown() override { qputenv("TMPDIR", saved.toLocal8Bit()); }

  QString saved, tmp, expected;
};

// A user id that is not ours, used to give a folder away with chown. Cases that need it are
// skipped when chown is refused.
constexpr uid_t kOtherUser = 65534; // nobody

// Uses lstat, so a link reports its own mode and not its target's. The mask keeps the permission,
// set-id and sticky bits. If lstat fails, st stays zeroed and the result is 0.
mode_t ModeOf(const QString &path)
{
  struct stat st {};
  ::lstat(QFile::encodeName(path).constData(), &st);
  return st.st_mode & 07777;
}

} // namespace

TEST_F(TempFolder, IsCreatedPrivate)
{
  EXPECT_EQ(FolderPath(Folder::Temp), expected);
  // The plain case leaves no note for the log.
  EXPECT_EQ(TakeFolderNote(), QString());
  EXPECT_TRUE(QFileInfo(expected).isDir());
  EXPECT_EQ(ModeOf(expected), 0700u);
  EXPECT_EQ(FolderPath(Folder::Temp), expected); // a second call accepts its own folder
}

TEST_F(TempFolder, AnOpenFolderOfOursIsClosed)
{
  // A folder that already has our name and is ours but open to all is reused, and its mode is
  // narrowed to 0700.
  ASSERT_TRUE(QDir().mkpath(expected));
  ::chmod(QFile::encodeName(expected).constData(), 0777);
  EXPECT_EQ(FolderPath(Folder::Temp), expected);
  EXPECT_EQ(ModeOf(expected), 0700u);
}

// Someone else holding the fixed name costs nothing but the name: a fresh private folder serves for
// the rest of the run, the log hears of it once, and nothing goes into the other folder.
TEST_F(TempFolder, ATakenNameGivesAFreshPrivateFolder)
{
  struct Case {
    const char *name;
    std::function<bool(const QString &)> plant; // false: cannot be set up here
    const char *problem;
  };
  const QString elsewhere = dxtest::MakeTempFolder(QStringLiteral("elsewhere"));
  // Each plant spoils the fixed name in one way; problem is the phrase the note must contain for
  // that case.
  const Case cases[] = {
      {"link", [&](const QString &fixed) { return QFile::link(elsewhere, fixed); }, "it is a link"},
      {"file",
       [&](const QString &fixed) {
         dxtest::WriteFileBytes(fixed, "x");
         return true;
       },
       "it is not a folder"},
      {"other user",
       [&](const QString &fixed) {
         // Giving the folder to another user needs privilege. Without it chown fails, plant
         // returns false, and the case is skipped.
         return QDir().mkpath(fixed) &&
                ::chown(QFile::encodeName(fixed).constData(), kOtherUser, kOtherUser) == 0;
       },
       "it belongs to another user"},
  };
  for (const Case &c : cases) {
    // Each case gets its own base folder, so the fixed name is free before it is planted.
    const QString base = dxtest::MakeTempFolder(QStringLiteral("tmp"));
    qputenv("TMPDIR", base.toLocal8Bit());
    const QString fixed = base + QStringLiteral("dextrel-%1/").arg(::getuid());
    // The trailing slash is dropped so that the link, file or folder is made at the name itself.
    if (!c.plant(fixed.chopped(1)))
      continue;
    const QString fresh = FolderPath(Folder::Temp);
    // The fresh folder's name is the fixed name followed by '-' and a suffix.
    EXPECT_TRUE(fresh.startsWith(fixed.chopped(1) + u'-')) << c.name << ": " << fresh.toStdString();
    EXPECT_TRUE(fresh.endsWith(u'/')) << c.name;
    // chopped(1) drops the trailing slash so that isSymLink looks at the entry itself and does not
    // follow it.
    EXPECT_TRUE(QFileInfo(fresh).isDir() && !QFileInfo(fresh.chopped(1)).isSymLink()) << c.name;
    EXPECT_EQ(ModeOf(fresh), 0700u) << c.name;
    EXPECT_EQ(FolderPath(Folder::Temp), fresh) << c.name << ": the run keeps one folder";
    const QString note = TakeFolderNote();
    // The note must name the fixed path, the fresh path and the reason.
    EXPECT_TRUE(note.contains(fixed) && note.contains(fresh) && note.contains(QLatin1String(c.problem)))
        << c.name << ": " << note.toStdString();
    EXPECT_EQ(TakeFolderNote(), QString()) << c.name << ": said once";
  }
  // The link pointed at elsewhere, so nothing may have been created there.
  EXPECT_TRUE(QDir(elsewhere).isEmpty());
}

// Qt names no folder when TMPDIR names one that does not exist; the private folder must then not
// land at the root of the file system.
TEST_F(TempFolder, AMissingOrEmptyTmpdirGivesTheSystemDefault)
{
  // madeHere records whether the folder under /tmp is new, so the test removes only a folder it
  // made itself.
  const QString systemFolder = QStringLiteral("/tmp/dextrel-%1").arg(::getuid());
  const bool madeHere = !QFileInfo::exists(systemFolder);
  const QString values[] = {tmp + QStringLiteral("missing"), QString()};
  for (const QString &value : values) {
    qputenv("TMPDIR", value.toLocal8Bit());
    const QString folder = FolderPath(Folder::Temp);
    EXPECT_TRUE(folder.startsWith(systemFolder)) << value.toStdString() << " gave " << folder.toStdString();
    EXPECT_EQ(ModeOf(folder), 0700u);
  }
  // Clears any note so that later tests start without one.
  TakeFolderNote();
  if (madeHere)
    QDir().rmdir(systemFolder);
}

TEST(Folders, OthersCanWriteAFolderOpenToThemOrTheirs)
{
  struct Case {
    const char *name;
    mode_t mode;
    uid_t owner; // kOurs: left as made
    gid_t group;
    bool shared;
  };
  // chown takes -1 for the owner or group to mean "leave it unchanged", so kOurs keeps the folder
  // as it was made.
  constexpr uid_t kOurs = static_cast<uid_t>(-1);
  // A folder anyone can write counts as shared even with the sticky bit. A folder only its group
  // can write counts as shared when that group is not ours, and so does any folder owned by
  // another user.
  const Case cases[] = {
      {"private", 0700, kOurs, kOurs, false},
      {"readable by all", 0755, kOurs, kOurs, false},
      {"world-writable", 0777, kOurs, kOurs, true},
      {"sticky", 01777, kOurs, kOurs, true},
      {"another group writes", 0770, kOurs, kOtherUser, true},
      {"another user's", 0755, kOtherUser, kOurs, true},
  };
  for (const Case &c : cases) {
    const QString folder = dxtest::MakeTempFolder(QStringLiteral("shared"));
    const QByteArray encoded = QFile::encodeName(folder);
    // With both ids left as they are, chown succeeds; giving the folder away needs privilege.
    if (::chown(encoded.constData(), c.owner, c.group) != 0)
      continue; // not allowed to give it away: nothing to test
    ASSERT_EQ(::chmod(encoded.constData(), c.mode), 0);
    EXPECT_EQ(OthersCanWriteFolder(folder), c.shared) << c.name;
  }
  // A folder that does not exist is expected to count as one that others can write.
  EXPECT_TRUE(OthersCanWriteFolder(dxtest::MakeTempFolder() + QStringLiteral("missing/")));
}

TEST(Folders, DefaultsFollowTheEnvironment)
{
  // Expects FolderPath to build the user config folder from XDG_CONFIG_HOME with a slash appended.
  // It must also create the maker folder beneath it, which the isDir check confirms.
  const QString config = qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/");
  EXPECT_EQ(FolderPath(Folder::UserConfig), config);
  EXPECT_EQ(FolderPath(Folder::Maker), config + QStringLiteral("Quillmere Software/"));
  EXPECT_TRUE(QFileInfo(config + QStringLiteral("Quillmere Software")).isDir());
  EXPECT_EQ(FolderPath(Folder::DoRuvo), QStringLiteral("/var/opt/DORuvo/"));
  EXPECT_EQ(FolderPath(Folder::Program), QCoreApplication::applicationDirPath() + QStringLiteral("/"));
  EXPECT_TRUE(FolderPath(Folder::Documents).endsWith(u'/'));
}

TEST(Folders, OverridesReplaceAndRestoreDefaults)
{
  const Folder all[] = {Folder::Program, Folder::UserConfig, Folder::Maker,
                        Folder::DoRuvo,  Folder::Temp,       Folder::Documents};
  // For each folder, an override without a trailing slash gains one, an override that has one is
  // not given a second, and an empty override restores the path seen before.
  for (const Folder which : all) {
    const QString before = FolderPath(which);
    SetFolderOverride(which, QStringLiteral("/some/where"));
    EXPECT_EQ(FolderPath(which), QStringLiteral("/some/where/"));
    SetFolderOverride(which, QStringLiteral("/some/where/"));
    EXPECT_EQ(FolderPath(which), QStringLiteral("/some/where/"));
    SetFolderOverride(which, QString());
    EXPECT_EQ(FolderPath(which), before);
  }
}
