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
  EXPECT_TRUE(QFileInfo(expected).isDir());
  EXPECT_EQ(ModeOf(expected), 0700u);
  EXPECT_EQ(FolderPath(Folder::Temp), expected); // a second call accepts its own folder
}

TEST_F(TempFolder, AnOpenFolderOfOursIsClosed)
{
  ASSERT_TRUE(QDir().mkpath(expected));
  ::chmod(QFile::encodeName(expected).constData(), 0777);
  EXPECT_EQ(FolderPath(Folder::Temp), expected);
  EXPECT_EQ(ModeOf(expected), 0700u);
}

TEST_F(TempFolder, RefusesALinkAFileOrAFolderOfAnotherUser)
{
  const QString target = dxtest::MakeTempFolder(QStringLiteral("elsewhere"));
  const QString link = expected.chopped(1);
  struct Case {
    const char *name;
    std::function<void()> plant;
    const char *problem;
  };
  const Case cases[] = {
      {"link", [&] { QFile::link(target, link); }, "link"},
      {"file", [&] { dxtest::WriteFileBytes(link, "x"); }, "not a folder"},
      {"other user",
       [&] {
         QDir().mkpath(link);
         if (::chown(QFile::encodeName(link).constData(), ::getuid() + 1, ::getgid()) != 0)
           QDir(link).removeRecursively(); // not allowed to give it away: nothing to test
       },
       "another user"},
  };
  for (const Case &c : cases) {
    QFile::remove(link);
    QDir(link).removeRecursively();
    c.plant();
    if (!QFileInfo::exists(link) && !QFileInfo(link).isSymLink())
      continue;
    try {
      FolderPath(Folder::Temp);
      ADD_FAILURE() << c.name << ": accepted";
    } catch (const Exception &e) {
      EXPECT_TRUE(e.Message().contains(expected)) << e.what();
      EXPECT_TRUE(e.Message().contains(QLatin1String(c.problem))) << e.what();
    }
  }
}

TEST(Folders, DefaultsFollowTheEnvironment)
{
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
