#include "appbase/QVLApp.h"

#include "appbase/AgencyContacts.h"
#include "appbase/LoggerObj.h"
#include "common/VersionInfo.h"
#include "dbf/CBDatabase.h"
#include "platform/IniFile.h"
#include "platform/StoredPath.h"

#include <QCoreApplication>

TQVLApp::TQVLApp(QString sVersion, TAppLoadCallback callBack)
    : fDisplayProgress(std::move(callBack)), fVersion(std::move(sVersion))
{
}

TQVLApp::~TQVLApp() = default;

void TQVLApp::Startup()
{
  AppInit();
  ChooseLogFile();
  const QString version = VersionText();
  fVersionNumber = ExtractMajorVersionNumber(version);
  fBuildNumber = ExtractBuildNumber(version);
  if (QCoreApplication::instance())
    QCoreApplication::processEvents();
}

// The program file's own version (from the build) wins; the text given to the constructor and the key
// "Version" of "UI.Def" serve only when the file carries none.
QString TQVLApp::VersionText() const
{
  const QString fileVersion = GetVersionInfo(ProgramFilePath(), viFileVersion);
  if (!fileVersion.isEmpty())
    return fileVersion;
  if (!fVersion.isEmpty())
    return fVersion;
  return GetUIDefAppData(QStringLiteral("Version"));
}

void TQVLApp::AppInit()
{
  DoCallBack(QStringLiteral("Load User Preferences..."));
  CreateAndLoadUserPreferences();
  TCBDBAppInfo::AppInit();
  DoCallBack(QStringLiteral("Define General Settings..."));
  DefineGeneralSettings();
  DoCallBack(QStringLiteral("Load Application Settings..."));
  CreateAndLoadAppSettings();
  CreateAndLoadAppUsers();
}

void TQVLApp::SetDataDir()
{
  DoCallBack(QStringLiteral("Define Path Information..."));
  TCBDBAppInfo::SetDataDir();
}

// Dates are always written and read as "MM/dd/yyyy" with four-digit years by the helpers that format
// them, never through the locale, so there is no process-wide format to set here.
void TQVLApp::DefineGeneralSettings() {}

void TQVLApp::SetUserPreferencesKey(const QString &key)
{
  TCBDBAppInfo::SetUserPreferencesKey(key);
  CreateAndLoadAppUsers();
}

void TQVLApp::CreateAndLoadAppUsers()
{
  if (fAppUsers && fAppUsers->DataPath() != DataPath())
    fAppUsers.reset();
  if (fAppUsers || !DB() || !dxp::PathExistsIgnoringCase(DataPath() + QStringLiteral("Users.dbf")))
    return;
  auto users = std::make_unique<TAgencyContacts>(*DB(), DataPath());
  users->Load();
  users->Close();
  fAppUsers = std::move(users);
}

// The users table is packed at the end so deleted users do not pile up; nothing may stop the shut-down.
void TQVLApp::AppCleanup()
{
  if (fAppUsers && fAppUsers->GetIsDBOpen()) {
    try {
      DB()->SetShowOpenErrorMessage(false);
      fAppUsers->DataSource().PackAndReindex();
    } catch (...) {
    }
  }
  fAppUsers.reset();
  fAppSettings.reset();
  fUserPreferences.reset();
}

QString TQVLApp::GetUIDefAppData(const QString &dataName) const
{
  if (AppPath().isEmpty() || !dxp::PathExistsIgnoringCase(UIDefFile()))
    return QString();
  const TIniFile ini(UIDefFile());
  return ini.ReadString(QStringLiteral("Application"), dataName, QString());
}

QString TQVLApp::ExtractMajorVersionNumber(const QString &version) const
{
  const qsizetype first = version.indexOf(QLatin1Char('.'));
  const qsizetype second = first < 0 ? -1 : version.indexOf(QLatin1Char('.'), first + 1);
  return second < 0 ? version : version.left(second);
}

QString TQVLApp::ExtractBuildNumber(const QString &version) const
{
  const qsizetype first = version.indexOf(QLatin1Char('.'));
  const qsizetype second = first < 0 ? -1 : version.indexOf(QLatin1Char('.'), first + 1);
  if (second < 0)
    return QStringLiteral("1");
  QString build = version.mid(second + 1);
  if (build.startsWith(QLatin1Char('0')))
    build.remove(0, 1);
  return build;
}

QString TQVLApp::GetFullVersionNumber() const
{
  return BuildNumber().isEmpty() ? VersionNumber() : VersionNumber() + QLatin1Char('.') + BuildNumber();
}

void TQVLApp::DoCallBack(const QString &message) const
{
  if (fDisplayProgress)
    fDisplayProgress(message);
}
