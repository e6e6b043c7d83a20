/*
 * Carries out the fixed steps of an application object: choosing folders, replacing preferences,
 * the log and the cursor stack. DefinePathInfo fixes the program folder from the preferences.
 * SetDataDir then derives the data, user-data and quote folders from it, and the results are
 * stored as named paths. InitiateAppLog uses the file that ChooseLogFile chose, and entries made
 * before InitiateAppLog are dropped. Shutdown and the deleter make sure the virtual clean-up runs
 * while the derived object still exists.
 */
#include "appbase/AppInfo.h"

#include "appbase/AppLauncher.h"
#include "common/General.h"
#include "dbf/CBDatabase.h"
#include "platform/AsciiText.h"
#include "platform/Exception.h"
#include "platform/Folders.h"
#include "platform/StoredPath.h"

#include <QDir>
#include <QFileInfo>

namespace {

QString WithTrailingSeparator(QString path)
{
  // Works on a copy, so stored values passed in are not altered.
  CheckAddTrailingBackSlash(path);
  return path;
}

bool FolderExists(const QString &path)
{
  return !path.isEmpty() && QFileInfo(path).isDir();
}

} // namespace

void TAppInfoDeleter::operator()(TAppInfo *app) const
{
  if (!app)
    return;
  // Shutdown runs before delete, while the object is still of its derived type, so the derived
  // AppCleanup is the one called.
  app->Shutdown();
  delete app;
}

TAppInfo::TAppInfo()
    : fCursorList(std::make_unique<TCursorList>(ScreenCursor())), fAppPaths(std::make_unique<TAppPaths>())
{
}

TAppInfo::~TAppInfo()
{
  // Resetting parts already freed does nothing, so this follows Shutdown without harm. An object
  // destroyed without the deleter frees its parts here but never runs AppCleanup.
  ReleaseOwnedParts();
}

void TAppInfo::ReleaseOwnedParts()
{
  fAppPaths.reset();
  fCursorList.reset();
  fLogList.reset();
  fLoggerObj.reset();
}

void TAppInfo::Shutdown()
{
  // The flag makes the steps run once, whether the first call came from the deleter or was made
  // earlier.
  if (fShutDown)
    return;
  fShutDown = true;
  ReleaseOwnedParts();
  AppCleanup();
}

QString TAppInfo::GetUserPreferencesKey() const
{
  return fUserPreferencesKey;
}

void TAppInfo::SetUserPreferencesKey(const QString &key)
{
  fUserPreferencesKey = key;
  if (fUserPreferences) {
    fUserPreferences.reset();
    CreateAndLoadUserPreferences();
  } else {
    auto preferences = std::make_unique<TDataPathUserPreferences>(key);
    preferences->LoadUserPreferences();
    fUserPreferences = std::move(preferences);
  }
  // The folders are fixed again because the new preferences may name other program, data and quote
  // folders.
  DefinePathInfo();
}

void TAppInfo::SetAsAppDll(const QString &userPrefKey)
{
  // The flag is set before the key, so the DefinePathInfo run by SetUserPreferencesKey already
  // takes the shared-library road. An empty key leaves the preferences and folders as they were.
  fIsAppDll = true;
  if (!userPrefKey.isEmpty())
    SetUserPreferencesKey(userPrefKey);
}

void TAppInfo::SetDataPath(const QString &path)
{
  fDataPath = path;
  // "/opt/app/Data/" gives the user-data folder "/opt/app/Data/User/"; a path without its "/"
  // would glue the names together.
  fUserDataPath = path + QStringLiteral("User/");
}

void TAppInfo::DefinePathInfo()
{
  if (fIsAppDll) {
    // Cleared first: without preferences the program folder stays empty, and the data folder
    // becomes the relative "Data/".
    fAppPath.clear();
    if (fUserPreferences) {
      const QString path = dxp::StoredPath(fUserPreferences->ApplicationPath);
      if (path.isEmpty())
        throw Exception(QStringLiteral("Application Path undefined for app DLL"));
      if (!dxp::PathExistsIgnoringCase(path))
        throw Exception(QStringLiteral("Application Path (%1) does not exist").arg(path));
      fAppPath = WithTrailingSeparator(dxp::ResolvePath(path));
    }
  } else {
    fAppPath = dxp::FolderPath(dxp::Folder::Program);
  }
  SetDataDir();
  fUserWinPath = WithTrailingSeparator(dxp::SysTrim(dxp::FolderPath(dxp::Folder::UserConfig)));
  WriteLocalVersionLocation();
  fAppPaths->SetPath(QStringLiteral("AppPath"), fAppPath);
  fAppPaths->SetPath(QStringLiteral("UserWinPath"), fUserWinPath);
  fAppPaths->SetPath(QStringLiteral("DataPath"), fDataPath);
  fAppPaths->SetPath(QStringLiteral("QuotePath"), fQuotePath);
}

// A stored alternate data folder may lack its trailing separator; the folder in memory always gets one,
// so the user-data folder is a subfolder of it rather than a sibling with a glued name.
void TAppInfo::SetDataDir()
{
  fAltQuotePath = false;
  QString dataPath;
  if (fUserPreferences) {
    if (fUserPreferences->UseAltDataPath)
      dataPath = WithTrailingSeparator(dxp::StoredPath(fUserPreferences->AlternateDataPath));
    if (fUserPreferences->UseAltQuotePath) {
      // The alternate quote folder is taken as stored, with no separator added, and it skips the
      // default chosen at the end of this method.
      fQuotePath = dxp::StoredPath(fUserPreferences->AlternateQuotePath);
      fAltQuotePath = true;
    }
  }
  // An unused or empty alternate leaves dataPath empty, so the default "<program folder>Data/"
  // applies.
  if (dataPath.isEmpty())
    dataPath = fAppPath + QStringLiteral("Data/");
  SetDataPath(dataPath);
  if (fAltQuotePath)
    return;
  fQuotePath = fDataPath;
  // A marker file "qtfolder.def" in the data folder moves quotes to its subfolder:
  // "/opt/app/Data/" gives "/opt/app/Data/Quotes/".
  if (dxp::PathExistsIgnoringCase(fDataPath + QStringLiteral("qtfolder.def")))
    fQuotePath += QStringLiteral("Quotes/");
}

void TAppInfo::WriteLocalVersionLocation() {}

void TAppInfo::AppInit()
{
  // The store is fetched before the folders, so DB is set even when DefinePathInfo raises.
  fDB = &TCBDatabase::GetInstance();
  DefinePathInfo();
}

void TAppInfo::AppCleanup() {}

void TAppInfo::ChooseLogFile()
{
  // Only the file name of the default is kept; the folder is chosen below.
  const QString fileName = QFileInfo(DefaultLogFileName()).fileName();
  QString folder = fAppPath;
  const QString doRuvo = dxp::FolderPath(dxp::Folder::DoRuvo);
  if (FolderExists(doRuvo)) {
    const QString logs = doRuvo + QStringLiteral("Logs/");
    // When the Logs subfolder cannot be created, the log goes straight into the DoRuvo folder.
    folder = QDir().mkpath(logs) ? logs : doRuvo;
  }
  if (fUserPreferences) {
    QString alternate = dxp::SysTrim(fUserPreferences->AlternateLogFilePath);
    CheckAddTrailingBackSlash(alternate);
    // The trimmed alternate, with its separator, is written back to the preferences: "
    // /var/log/app" becomes "/var/log/app/".
    fUserPreferences->AlternateLogFilePath = alternate;
    const QString resolved = dxp::ResolvePath(alternate);
    // A missing alternate folder leaves the earlier choice in place.
    if (FolderExists(resolved))
      folder = WithTrailingSeparator(resolved);
  }
  fLogFile = folder + fileName;
}

void TAppInfo::InitiateAppLog()
{
  // A second call reuses the logger but starts a fresh in-memory list, so earlier entries drop out
  // of it.
  if (!fLoggerObj)
    fLoggerObj = std::make_unique<TLoggerObj>();
  fLoggerObj->SetFileName(fLogFile);
  if (fUserPreferences)
    fLoggerObj->SetFlushInterval(fUserPreferences->LogFlushInterval);
  // The logger is enabled before the opening entries so they reach it; they carry the prefix like
  // any other entry.
  fLoggerObj->SetEnabled(true);
  fLogList = std::make_unique<QStringList>();
  AddAppLogEntry(QStringLiteral("Application Path: ") + fAppPath);
  AddAppLogEntry(QStringLiteral("Data Path: ") + fDataPath);
  AddAppLogEntry(QStringLiteral("Log File Name: ") + fLogFile);
  if (fLoggerObj->FlushInterval() > 0)
    AddAppLogEntry(QStringLiteral("WARNING: Log Flush Interval is set to %1.  Affects speed.")
                       .arg(fLoggerObj->FlushInterval()));
  AddAppLogEntry(QString());
}

void TAppInfo::AddAppLogEntry(const QString &entry)
{
  if (!fLoggerObj)
    return;
  // The prefix applies to both the list and the file.
  const QString line = fAppLogPrefix + entry;
  AddToLogList(line);
  fLoggerObj->AddToLog(line);
}

void TAppInfo::AddToLogList(const QString &entry)
{
  // While the list is suspended, entries still reach the logger but not the list.
  if (fSuspendLogList || !fLogList)
    return;
  // The size is tested before appending, so the list can reach LogListLength + 1. With 3, a list
  // of 4 loses its first entry and gets the new one, staying at 4.
  if (fUserPreferences && fLogList->size() > fUserPreferences->LogListLength)
    fLogList->removeFirst();
  fLogList->append(entry);
}

void TAppInfo::HaltAppLog()
{
  if (fLoggerObj)
    fLoggerObj->SetEnabled(false);
}

void TAppInfo::SaveLog()
{
  if (fLoggerObj && fLoggerObj->Enabled())
    fLoggerObj->SaveToDisk();
}

void TAppInfo::ShowLog()
{
  if (!fLoggerObj || !fLoggerObj->Enabled() || !QFileInfo::exists(fLoggerObj->FileName()))
    return;
  StartProcess(QStringLiteral("xdg-open"), {fLoggerObj->FileName()});
}

bool TAppInfo::TimeStampLogEntries() const
{
  return fLoggerObj && fLoggerObj->IncludeTimeStamp();
}

void TAppInfo::SetTimeStampLogEntries(bool on)
{
  if (fLoggerObj)
    fLoggerObj->SetTimeStamp(on);
}

void TAppInfo::ChangeCursor(TCursor cursor)
{
  fCursorList->Push(cursor);
}

void TAppInfo::RemoveCurrentCursor()
{
  fCursorList->Pop();
}
