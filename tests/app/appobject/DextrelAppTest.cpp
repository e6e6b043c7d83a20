/*
 * Checks how the application object loads, fills in and saves its settings file, each test in
 * fresh program folders. A fresh user gets default preferences, data paths under the program
 * folder and a version record. The form-definition folder is taken from a stored relative or
 * absolute path. Saving keeps certain hand-written values and drops a last folder that no longer
 * exists. The rating suite's location comes from its own ini file in the maker folder.
 */
#include "app/appobject/DextrelApp.h"

#include "ProgramTestSupport.h"
#include "platform/IniFile.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

using dxtest::TProgramFolders;

TAppInfoPtr<TQvlDextrelApp> CreateApp()
{
  // No file name and an empty load callback.
  return TQVLApp::Create<TQvlDextrelApp>(QString(), TAppLoadCallback());
}

TEST(DextrelApp, FreshUserGetsDefaultsAndTheVersionRecord)
{
  const TProgramFolders folders;
  const auto app = CreateApp();
  const TDextrelUserPreferences &preferences = app->GetUserPreferences();
  EXPECT_TRUE(preferences.ShowQuickStart);
  EXPECT_TRUE(preferences.UseBoldFields);
  EXPECT_FALSE(preferences.UseAppLogFile);
  EXPECT_FALSE(preferences.ShortFileNameForAutoNamed);
  EXPECT_EQ(app->DataPath(), folders.program + QStringLiteral("Data/"));
  EXPECT_EQ(app->FormDefFilesDataPath(), folders.program + QStringLiteral("Data/DefFiles/"));
  EXPECT_TRUE(app->TarvokinPath().isEmpty());

  // Only creating the app has written this file, since no save is called in this test.
  const TIniFile ini(folders.SettingsFile());
  EXPECT_EQ(ini.ReadString(QStringLiteral("Version Info"), QStringLiteral("Location"), QString()),
            folders.program);
  EXPECT_FALSE(ini.ReadString(QStringLiteral("Version Info"), QStringLiteral("Number"), QString()).isEmpty());
  EXPECT_FALSE(
      ini.ReadString(QStringLiteral("Version Info"), QStringLiteral("EXEName"), QString()).isEmpty());
  EXPECT_EQ(ini.ReadString(QStringLiteral("Internal"), QStringLiteral("LocalAppDataStorage"), QString()),
            QStringLiteral("1"));
}

TEST(DextrelApp, FormDefinitionFolderFromThePreference)
{
  struct Case {
    QString stored;
    QString expected; // after the data folder
  };
  const Case cases[] = {
      {QStringLiteral("%Relative%Defs\\"), QStringLiteral("DEFS/")},
      // A folder named without its closing separator still names that folder.
      {QStringLiteral("%Relative%Defs"), QStringLiteral("DEFS/")},
  };
  // Each case gets its own program folders and settings file.
  for (const Case &c : cases) {
    const TProgramFolders folders;
    dxtest::WriteFileBytes(folders.SettingsFile(),
                           "[DataPath]\r\nFormDefDataPath=" + c.stored.toLatin1() + "\r\n");
    const auto app = CreateApp();
    // The %Relative% prefix resolves below the data folder, the backslash becomes a separator and
    // the name comes back in upper case: "Defs\" gives "DEFS/".
    EXPECT_EQ(app->FormDefFilesDataPath(), app->DataPath() + c.expected) << c.stored.toStdString();
    // Saving writes back the stored text as it was read, not the resolved path.
    app->SaveUserPreferences();
    EXPECT_EQ(TIniFile(folders.SettingsFile())
                  .ReadString(QStringLiteral("DataPath"), QStringLiteral("FormDefDataPath"), QString()),
              c.stored);
  }
  const TProgramFolders folders;
  const QString absolute = dxtest::MakeTempFolder(QStringLiteral("defs"));
  dxtest::WriteFileBytes(folders.SettingsFile(),
                         "[DataPath]\r\nFormDefDataPath=" + absolute.chopped(1).toUtf8());
  EXPECT_EQ(CreateApp()->FormDefFilesDataPath(), absolute);
}

TEST(DextrelApp, SaveKeepsHandWrittenFlushIntervalAndForgetsAMissingLastFolder)
{
  const TProgramFolders folders;
  dxtest::WriteFileBytes(folders.SettingsFile(),
                         "[Preferences]\r\nLogFlushInterval=20\r\nQuickStart=0\r\n"
                         "LastFolderPath=/nonexistent/forms/\r\nUseBoldFields=abc\r\n");
  const auto app = CreateApp();
  TDextrelUserPreferences &preferences = app->GetUserPreferences();
  // The hand-written interval is read, QuickStart=0 turns the quick start off, and the unparsable
  // abc leaves bold fields on.
  EXPECT_EQ(preferences.LogFlushInterval, 20);
  EXPECT_FALSE(preferences.ShowQuickStart);
  EXPECT_TRUE(preferences.UseBoldFields);
  // A last folder that does not exist is forgotten when the settings are loaded.
  EXPECT_TRUE(preferences.LastFolderPath.isEmpty());
  preferences.LogFlushInterval = 5;
  preferences.ShortFileNameForAutoNamed = true;
  app->SaveUserPreferences();
  const TIniFile ini(folders.SettingsFile());
  // The file keeps 20, although the preference was set to 5 before saving.
  EXPECT_EQ(ini.ReadInteger(QStringLiteral("Preferences"), QStringLiteral("LogFlushInterval"), 0), 20);
  EXPECT_EQ(
      ini.ReadString(QStringLiteral("Preferences"), QStringLiteral("ShortFileNameForAutoNamed"), QString()),
      QStringLiteral("1"));
  EXPECT_EQ(ini.ReadString(QStringLiteral("Preferences"), QStringLiteral("LastFolderPath"), QString()),
            QString());
  // Keys already in the file keep their order, and the keys the save adds follow them.
  EXPECT_EQ(ini.ReadSection(QStringLiteral("Preferences")),
            (QStringList{QStringLiteral("LogFlushInterval"), QStringLiteral("QuickStart"),
                         QStringLiteral("LastFolderPath"), QStringLiteral("UseBoldFields"),
                         QStringLiteral("UseAppLogFile"), QStringLiteral("ShortFileNameForAutoNamed")}));
}

TEST(DextrelApp, RatingSuiteLocationAndLauncherFailures)
{
  const TProgramFolders folders;
  // The rating suite's ini file sits in the maker folder, apart from the program's settings.
  dxtest::WriteFileBytes(folders.maker + QStringLiteral("Tarvok.Ini"),
                         "[Version Info]\r\nLocation=/opt/tarvokin/\r\nExeName=tarvokin\r\n");
  const auto app = CreateApp();
  EXPECT_EQ(app->TarvokinPath(), QStringLiteral("/opt/tarvokin/"));
  EXPECT_EQ(app->TarvokinExeName(), QStringLiteral("tarvokin"));
  // Starting a program from that location raises an exception instead of returning.
  EXPECT_THROW(app->StartAProgram(1), std::exception);
}

} // namespace
