#include "app/automation/StartMode.h"
#include "app/automation/BusService.h"

#include "TestEnv.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

struct StartModeCase {
  QStringList arguments;
  TStartMode mode;
};

TEST(StartMode, SwitchesAnyCaseAfterDashOrSlashAutomationFirst)
{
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
  EXPECT_EQ(dxbus::ServiceFileText(QStringLiteral("/opt/my apps/dex\"trel$")),
            QStringLiteral("[D-BUS Service]\nName=com.quillmere.Dextrel\n"
                           "Exec=\"/opt/my apps/dex\\\"trel\\$\" -Embedding\n"));
  const QString path = dxbus::ServiceFilePath();
  EXPECT_TRUE(path.startsWith(qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/dbus-1/services/")));
  dxbus::WriteServiceFile(QStringLiteral("/opt/dextrel"));
  EXPECT_EQ(dxtest::ReadFileBytes(path), dxbus::ServiceFileText(QStringLiteral("/opt/dextrel")).toUtf8());
  dxbus::RemoveServiceFile();
  EXPECT_FALSE(QFile::exists(path));
  EXPECT_NO_THROW(dxbus::RemoveServiceFile());
}

} // namespace
