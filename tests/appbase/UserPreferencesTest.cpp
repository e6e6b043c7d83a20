/*
 * Tests the preferences class that loads folder and log settings from an INI file into public
 * fields and writes some of them back. The settings come from the [Version Info], [DataPath] and
 * [Preferences] sections. A table of cases gives the field values expected after
 * LoadUserPreferences, defaults included. Other tests check the fields before any load, which keys
 * a save writes, and where a bare file name is placed.
 */
#include "appbase/UserPreferences.h"
#include "AppbaseTestSupport.h"
#include "TestEnv.h"

#include <gtest/gtest.h>

using namespace dxtest;

namespace {

struct LoadCase {
  const char *name;
  const char *content; // nullptr: no file
  QString applicationPath;
  bool useAltData;
  bool useAltQuote;
  QString altData;
  QString altQuote;
  QString altLog;
  bool useLog;
  int listLength;
  int flushInterval;
  bool admin;
  bool toggle;
};

TEST(DataPathUserPreferencesTest, LoadGivesValuesOrDefaults)
{
  // For a missing, empty or malformed file the load gives defaults: LogListLength 1000,
  // LogFlushInterval 0, every flag false and every text empty. In the full case "0x10" reads as
  // 16, so hexadecimal is accepted. The log folder loses its surrounding spaces,
  // ToggleSPCredentials=7 reads as true, and ApplicationPath comes from Location. Keys in the
  // wrong section are not read.
  const LoadCase cases[] = {
      {"missing file", nullptr, {}, false, false, {}, {}, {}, false, 1000, 0, false, false},
      {"empty file", "", {}, false, false, {}, {}, {}, false, 1000, 0, false, false},
      {"malformed",
       "garbage\r\n[DataPath\r\n=1\r\n[Preferences]\r\nLogListLength=abc\r\nLogFlushInterval=\r\n",
       {},
       false,
       false,
       {},
       {},
       {},
       false,
       1000,
       0,
       false,
       false},
      {"full",
       "[Version Info]\r\nLocation=/opt/dx/\r\nUsingAdminApp=1\r\nToggleSPCredentials=7\r\n"
       "[DataPath]\r\nUseAltDataPath=1\r\nUseAltQuotePath=1\r\nAlternateDataPath=\\\\srv\\data\r\n"
       "AlternateQuotePath=/q/\r\nAlternateLogFilePath= /logs \r\n"
       "[Preferences]\r\nUseAppLogFile=1\r\nLogListLength=0x10\r\nLogFlushInterval=5\r\n",
       QStringLiteral("/opt/dx/"), true, true, QStringLiteral("\\\\srv\\data"), QStringLiteral("/q/"),
       QStringLiteral("/logs"), true, 16, 5, true, true},
      {"log folder in the wrong section",
       "[Preferences]\r\nAlternateLogFilePath=/x/\r\nUseAltDataPath=1\r\n",
       {},
       false,
       false,
       {},
       {},
       {},
       false,
       1000,
       0,
       false,
       false},
  };
  for (const LoadCase &c : cases) {
    const QString file = MakeTempFolder(QStringLiteral("prefs")) + QStringLiteral("Prefs.ini");
    if (c.content)
      WriteFileBytes(file, c.content);
    TDataPathUserPreferences prefs(file);
    prefs.LoadUserPreferences();
    SCOPED_TRACE(c.name);
    EXPECT_EQ(prefs.ApplicationPath, c.applicationPath);
    EXPECT_EQ(prefs.UseAltDataPath, c.useAltData);
    EXPECT_EQ(prefs.UseAltQuotePath, c.useAltQuote);
    EXPECT_EQ(prefs.AlternateDataPath, c.altData);
    EXPECT_EQ(prefs.AlternateQuotePath, c.altQuote);
    EXPECT_EQ(prefs.AlternateLogFilePath, c.altLog);
    EXPECT_EQ(prefs.UseAppLogFile, c.useLog);
    EXPECT_EQ(prefs.LogListLength, c.listLength);
    EXPECT_EQ(prefs.LogFlushInterval, c.flushInterval);
    EXPECT_EQ(prefs.UsingAdminApp, c.admin);
    EXPECT_EQ(prefs.ToggleSPCredentials, c.toggle);
  }
}

TEST(DataPathUserPreferencesTest, ValuesStartEmptyUntilLoaded)
{
  const TDataPathUserPreferences prefs(QStringLiteral("never.ini"));
  // Before a load LogListLength is 0, not 1000, because the default is applied by the load.
  EXPECT_EQ(prefs.LogListLength, 0);
  EXPECT_FALSE(prefs.UseAltDataPath);
  EXPECT_EQ(prefs.FileName(), QStringLiteral("never.ini"));
}

// A save writes the log settings only; the folder settings stay as they are in the file.
TEST(DataPathUserPreferencesTest, SaveWritesOnlyTheLogSettings)
{
  const QString file = MakeTempFolder(QStringLiteral("prefs")) + QStringLiteral("Prefs.ini");
  WriteFileBytes(file, "[DataPath]\r\nUseAltDataPath=1\r\nAlternateDataPath=/d/\r\n");
  TDataPathUserPreferences prefs(file);
  prefs.LoadUserPreferences();
  prefs.UseAltDataPath = false;
  prefs.AlternateDataPath = QStringLiteral("/elsewhere/");
  prefs.UseAppLogFile = true;
  prefs.LogListLength = 25;
  prefs.LogFlushInterval = 3;
  // The save appends [Preferences] with the three log keys and writes true as 1. The [DataPath]
  // text stays as loaded, even though its fields were changed.
  prefs.SaveUserPreferences();
  EXPECT_EQ(ReadFileBytes(file), QByteArray("[DataPath]\r\nUseAltDataPath=1\r\nAlternateDataPath=/d/\r\n"
                                            "[Preferences]\r\nUseAppLogFile=1\r\nLogListLength=25\r\n"
                                            "LogFlushInterval=3\r\n"));
}

TEST(DataPathUserPreferencesTest, BareNameLiesInTheConfigurationFolder)
{
  const QString config = MakeTempFolder(QStringLiteral("config"));
  const TScopedFolder folder(dxp::Folder::UserConfig, config);
  // A name without a folder is placed in the UserConfig folder, which is overridden here.
  // SaveToggleSPCredentials writes only that one key, with true as 1.
  TDataPathUserPreferences prefs(QStringLiteral("host.ini"));
  prefs.ToggleSPCredentials = true;
  prefs.SaveToggleSPCredentials();
  EXPECT_EQ(ReadFileBytes(config + QStringLiteral("host.ini")),
            QByteArray("[Version Info]\r\nToggleSPCredentials=1\r\n"));
}

} // namespace
