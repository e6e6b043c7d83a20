/*
 * Tests how the command line picks a start mode and how the bus activation file is built, written
 * and removed. The mode test runs a table of argument lists through StartModeFromArguments. The
 * service-file tests write into the dbus-1/services folder under XDG_DATA_HOME and remove what
 * they wrote. The replacement test compares inode numbers to tell a file left in place from one
 * written anew.
 */
#include "app/automation/StartMode.h"
#include "app/automation/BusService.h"

#include "TestEnv.h"

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

struct StartModeCase {
  QStringList arguments;
  TStartMode mode;
};

TEST(StartMode, SwitchesAnyCaseAfterDashOrSlashAutomationFirst)
{
  // Switches match in any letter case after one dash or slash; a bare word, a double dash or extra
  // letters are no switch; with -Embedding present automation wins over -RegServer.
  const StartModeCase cases[] = {
      {{}, TStartMode::smStandalone},
      {{QStringLiteral("/tmp/a form.afd"), QStringLiteral("/NOQSM")}, TStartMode::smStandalone},
      {{QStringLiteral("/RegServer")}, TStartMode::smRegServer},
      {{QStringLiteral("-rEgSeRvEr")}, TStartMode::smRegServer},
      {{QStringLiteral("/UNREGSERVER")}, TStartMode::smUnregServer},
      {{QStringLiteral("-Embedding")}, TStartMode::smAutomation},
      {{QStringLiteral("/automation")}, TStartMode::smAutomation},
      {{QStringLiteral("-RegServer"), QStringLiteral("-Embedding")}, TStartMode::smAutomation},
      {{QStringLiteral("-RegServer"), QStringLiteral("-UnregServer")}, TStartMode::smRegServer},
      {{QStringLiteral("RegServer"), QStringLiteral("--RegServer"), QStringLiteral("/RegServerX")},
       TStartMode::smStandalone},
  };
  for (const StartModeCase &c : cases)
    EXPECT_EQ(StartModeFromArguments(c.arguments), c.mode) << c.arguments.join(u' ').toStdString();
}

TEST(DBusService, ActivationFileQuotesTheProgramAndRoundTrips)
{
  // The program path is double-quoted, with its quote and dollar sign backslash-escaped, and
  // -Embedding follows it.
  EXPECT_EQ(dxbus::ServiceFileText(QStringLiteral("/opt/my apps/dex\"trel$")),
            QStringLiteral("[D-BUS Service]\nName=com.quillmere.Dextrel\n"
                           "Exec=\"/opt/my apps/dex\\\"trel\\$\" -Embedding\n"));
  const QString path = dxbus::ServiceFilePath();
  EXPECT_TRUE(path.startsWith(qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/dbus-1/services/")));
  dxbus::WriteServiceFile(QStringLiteral("/opt/dextrel"));
  EXPECT_EQ(dxtest::ReadFileBytes(path), dxbus::ServiceFileText(QStringLiteral("/opt/dextrel")).toUtf8());
  dxbus::RemoveServiceFile();
  EXPECT_FALSE(QFile::exists(path));
  // Removing a file that is already gone must not throw.
  EXPECT_NO_THROW(dxbus::RemoveServiceFile());
}

ino_t InodeOf(const QString &path)
{
  struct stat st {};
  // Zero when stat fails, such as when nothing is at the path.
  return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : 0;
}

// Each start writes the file: the same text leaves the file in place, another text replaces it, and a
// link at its place is saved through as before, whatever it leads to.
TEST(DBusService, ActivationFileIsReplacedOnlyWhenItsTextChanges)
{
  const QString path = dxbus::ServiceFilePath();
  const QString program = QStringLiteral("/opt/dextrel");
  dxbus::WriteServiceFile(program);
  const ino_t written = InodeOf(path);
  dxbus::WriteServiceFile(program);
  // Writing the same text again keeps the inode, so the file was not rewritten.
  EXPECT_EQ(InodeOf(path), written);

  dxbus::WriteServiceFile(QStringLiteral("/opt/other/dextrel"));
  // New text gives a new inode: the file was replaced rather than edited in place.
  EXPECT_NE(InodeOf(path), written);
  EXPECT_EQ(dxtest::ReadFileBytes(path),
            dxbus::ServiceFileText(QStringLiteral("/opt/other/dextrel")).toUtf8());

  const QString target = path + QStringLiteral(".target");
  QFile::remove(path);
  {
    QFile file(target);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(dxbus::ServiceFileText(program).toUtf8());
  }
  ASSERT_TRUE(QFile::link(target, path));
  const ino_t linked = InodeOf(target);
  dxbus::WriteServiceFile(program);
  EXPECT_TRUE(QFileInfo(path).isSymLink());
  // The link stays a link while its target gets a new inode, so the write went through the link.
  EXPECT_NE(InodeOf(target), linked);
  EXPECT_EQ(dxtest::ReadFileBytes(path), dxbus::ServiceFileText(program).toUtf8());
  QFile::remove(target);
  dxbus::RemoveServiceFile();
}

} // namespace
