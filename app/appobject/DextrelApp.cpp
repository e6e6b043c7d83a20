/*
 * Extends the base application object with the program's own preferences, agency settings,
 * form-definition folder and launcher. The overridden creation steps store these objects in the
 * base's pointers, and the getters recover them by dynamic_cast. AppInit reads the rating suite
 * location and builds the launcher after the base initialisation; AppCleanup frees the launcher
 * before the base cleanup runs.
 */
#include "app/appobject/DextrelApp.h"

#include "appbase/AgencyInformation.h"
#include "appbase/LoggerObj.h"
#include "appbase/QvlAppLauncher.h"
#include "common/General.h"
#include "common/ShellHelpers.h"
#include "common/VersionInfo.h"
#include "platform/Exception.h"
#include "platform/IniFile.h"
#include "platform/StoredPath.h"

#include <QFileInfo>

TQvlDextrelApp::TQvlDextrelApp(QString sVersion, TAppLoadCallback callBack)
    : TQVLApp(std::move(sVersion), std::move(callBack))
{
}

TQvlDextrelApp::~TQvlDextrelApp() = default;

TDextrelUserPreferences &TQvlDextrelApp::GetUserPreferences() const
{
  // dynamic_cast gives null both when nothing was created and when the object is of another type;
  // either case raises.
  auto *preferences = dynamic_cast<TDextrelUserPreferences *>(UserPreferences());
  if (!preferences)
    throw Exception(QStringLiteral("Access to User Preferences object when object is not created"));
  return *preferences;
}

TAgencyInformationStorage &TQvlDextrelApp::GetAgencyInformation() const
{
  auto *agency = dynamic_cast<TAgencyInformationStorage *>(AppSettings());
  if (!agency)
    throw Exception(QStringLiteral("Access to Agency Information object when object is not created"));
  return *agency;
}

void TQvlDextrelApp::AppInit()
{
  TQVLApp::AppInit();
  SetTarvokinInformation();
  // StartAProgram dereferences fAppLauncher, so it may be called only between AppInit and
  // AppCleanup.
  fAppLauncher = std::make_unique<TqvlAppLauncher>(AppPath() + QStringLiteral("AppLch.Def"));
  fAppLauncher->SetRootPath(AppPath());
}

void TQvlDextrelApp::AppCleanup()
{
  // The launcher is released first, while the base's state it was built from still exists.
  fAppLauncher.reset();
  TQVLApp::AppCleanup();
}

// A form-definition folder named without a closing separator would glue the definition file names to
// its last folder name, so the separator is added here; the stored preference stays as the user wrote it.
void TQvlDextrelApp::SetDataDir()
{
  TQVLApp::SetDataDir();
  // This default stays whenever no folder is set: a DataPath of "/srv/dx/" gives
  // "/srv/dx/DefFiles/".
  fFormDefFilesDataPath = DataPath() + QStringLiteral("DefFiles/");
  // The preferences object may not exist yet; testing the pointer first keeps GetUserPreferences
  // from raising.
  const QString folder = UserPreferences() ? GetUserPreferences().FormDefFilesFolder : QString();
  if (folder.isEmpty())
    return;
  // The preference is passed, together with DataPath, to CheckForRelativePath and then through
  // StoredPath before it is used.
  fFormDefFilesDataPath = dxp::StoredPath(CheckForRelativePath(folder, DataPath()));
  CheckAddTrailingBackSlash(fFormDefFilesDataPath);
}

// The folders are fixed before the version numbers are cut, so the number is taken from the program
// file here; otherwise an empty number would be recorded.
void TQvlDextrelApp::WriteLocalVersionLocation()
{
  TIniFile ini(TDextrelUserPreferences::SettingsFile());
  ini.WriteString(QStringLiteral("Version Info"), QStringLiteral("Number"),
                  ExtractMajorVersionNumber(GetVersionInfo(ProgramFilePath(), viFileVersion)));
  ini.WriteString(QStringLiteral("Version Info"), QStringLiteral("Location"), AppPath());
  ini.WriteString(QStringLiteral("Version Info"), QStringLiteral("EXEName"),
                  QFileInfo(ProgramFilePath()).fileName());
  // Records that this program keeps its data in the per-user folder.
  ini.WriteBool(QStringLiteral("Internal"), QStringLiteral("LocalAppDataStorage"), true);
}

void TQvlDextrelApp::CreateAndLoadUserPreferences()
{
  fUserPreferences = std::make_unique<TDextrelUserPreferences>();
  fUserPreferences->LoadUserPreferences();
}

void TQvlDextrelApp::CreateAndLoadAppSettings()
{
  // The agency settings are read from "qvldextr.ini", with the program folder passed alongside.
  fAppSettings = std::make_unique<TAgencyInformationStorage>(QStringLiteral("qvldextr.ini"), AppPath());
  fAppSettings->LoadAppSettings();
}

void TQvlDextrelApp::SetTarvokinInformation()
{
  const TIniFile ini(GetLocalAppDataQVL() + QStringLiteral("Tarvok.Ini"));
  // A missing file or key leaves both values empty.
  fTarvokinPath = ini.ReadString(QStringLiteral("Version Info"), QStringLiteral("Location"), QString());
  fTarvokinExeName = ini.ReadString(QStringLiteral("Version Info"), QStringLiteral("ExeName"), QString());
}

void TQvlDextrelApp::StartAProgram(int nProgramID)
{
  fAppLauncher->LaunchApplication(nProgramID);
}
