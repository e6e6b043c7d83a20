#pragma once

#include "appbase/AppPaths.h"
#include "appbase/LoggerObj.h"
#include "appbase/UserPreferences.h"
#include "common/CursorStack.h"

#include <QString>
#include <QStringList>

#include <Qt>
#include <memory>
#include <vector>

class TCBDatabase;

// The base of the one application object of a program: it runs the start-up steps in a fixed order,
// fixes the program, data, user-data, quote and Windows folders, owns the user preferences, the
// application settings, the named paths and the log, and keeps the process's table store as DB.
//
// The start-up and clean-up steps are virtual operations that a program's class overrides, so they cannot
// run inside a constructor or destructor: create the object with TQVLApp::Create (which runs Startup) and
// hold it in a TAppInfoPtr (whose deleter runs Shutdown before the object is destroyed).
class TAppInfo {
public:
  virtual ~TAppInfo();
  TAppInfo(const TAppInfo &) = delete;
  TAppInfo &operator=(const TAppInfo &) = delete;

  // Frees the named paths, the cursor stack and the in-memory log list, frees the logger (which writes the
  // log one last time), then runs AppCleanup. Runs once; later calls do nothing.
  void Shutdown();

  // Folders; each ends with "/".
  const QString &AppPath() const { return fAppPath; }
  const QString &DataPath() const { return fDataPath; }
  const QString &UserDataPath() const { return fUserDataPath; }
  const QString &QuotePath() const { return fQuotePath; }
  void SetQuotePath(const QString &path) { fQuotePath = path; }
  const QString &UserWinPath() const { return fUserWinPath; }
  const QString &AppName() const { return fAppName; }
  const QString &VersionNumber() const { return fVersionNumber; }
  const QString &BuildNumber() const { return fBuildNumber; }
  TCBDatabase *DB() const { return fDB; }
  TAppPaths *AppPaths() const { return fAppPaths.get(); }
  TUserPreferences *UserPreferences() const { return fUserPreferences.get(); }
  TAppSettings *AppSettings() const { return fAppSettings.get(); }
  bool AltQuotePath() const { return fAltQuotePath; }
  bool IsAppDll() const { return fIsAppDll; }

  // The preferences key (an ini file name). Setting it replaces the preferences (a derived class makes new
  // ones when some existed; otherwise ini-file preferences on that key are created and loaded) and fixes
  // the folders again.
  virtual QString GetUserPreferencesKey() const;
  virtual void SetUserPreferencesKey(const QString &key);
  // Marks the object as running inside a shared library, whose program folder comes from the
  // preferences; with a key, sets the preferences key. Raises Exception when the preferences name no
  // usable program folder.
  void SetAsAppDll(const QString &userPrefKey);
  // DataPath as given; UserDataPath is it followed by "User/".
  virtual void SetDataPath(const QString &path);
  // Fixes the program, data, quote and Windows folders and stores them as named paths.
  virtual void DefinePathInfo();

  // The log -----------------------------------------------------------------------------------------
  // Starts the log: its file, its flush interval from the preferences, and its opening entries.
  void InitiateAppLog();
  // Entries made while no log is started are dropped.
  void AddAppLogEntry(const QString &entry);
  // Appends to the list of latest entries, bounded by the preference LogListLength (+1).
  void AddToLogList(const QString &entry);
  // Disables the logger: nothing more is added or written.
  void HaltAppLog();
  void SaveLog();
  // Opens the log file with the desktop's viewer (xdg-open) when a log is running and its file exists.
  void ShowLog();
  const QString &LogFile() const { return fLogFile; }
  const QString &AppLogPrefix() const { return fAppLogPrefix; }
  void SetAppLogPrefix(const QString &prefix) { fAppLogPrefix = prefix; }
  QStringList *LogList() const { return fLogList.get(); }
  bool SuspendLogList() const { return fSuspendLogList; }
  void SetSuspendLogList(bool on) { fSuspendLogList = on; }
  TLoggerObj *LoggerObj() const { return fLoggerObj.get(); }
  // False while no log is started.
  bool TimeStampLogEntries() const;
  void SetTimeStampLogEntries(bool on);

  // Screen cursors: push one on the stack and show it / take it off and show the one below. The stack's
  // bottom entry is the cursor that showed when the object was created; taking it off raises EListError.
  // The message boxes save and restore the same screen cursor.
  void ChangeCursor(TCursor cursor);
  void RemoveCurrentCursor();
  const TCursorList &CursorList() const { return *fCursorList; }

protected:
  TAppInfo();

  // Start-up: the table store, then the folders.
  virtual void AppInit();
  // The last step of Shutdown.
  virtual void AppCleanup();
  // Chooses the data and quote folders.
  virtual void SetDataDir();
  // Hook run by DefinePathInfo once the folders are known.
  virtual void WriteLocalVersionLocation();
  virtual void DefineGeneralSettings() = 0;
  virtual void CreateAndLoadUserPreferences() = 0;
  virtual void CreateAndLoadAppSettings() = 0;

  // Chooses LogFile: the program's name with ".log", in the maker's log folder when it exists, else the
  // program folder, unless the preferences name an existing alternate log folder.
  void ChooseLogFile();

  std::unique_ptr<TAppSettings> fAppSettings;
  std::unique_ptr<TUserPreferences> fUserPreferences;
  QString fAppName;
  QString fAppPath;
  QString fQuotePath;
  QString fVersionNumber;
  QString fBuildNumber;

private:
  void ReleaseOwnedParts();

  std::unique_ptr<TCursorList> fCursorList;
  QString fAppLogPrefix;
  std::unique_ptr<QStringList> fLogList;
  bool fSuspendLogList = false;
  std::unique_ptr<TLoggerObj> fLoggerObj;
  TCBDatabase *fDB = nullptr;
  bool fAltQuotePath = false;
  std::unique_ptr<TAppPaths> fAppPaths;
  QString fLogFile;
  QString fUserPreferencesKey;
  bool fIsAppDll = false;
  QString fDataPath;
  QString fUserDataPath;
  QString fUserWinPath;
  bool fShutDown = false;
};

// The application object of a program whose data lives in tables.
class TCBDBAppInfo : public TAppInfo {
protected:
  TCBDBAppInfo() = default;
};

// Runs Shutdown, so the derived clean-up steps run, then destroys the object.
struct TAppInfoDeleter {
  void operator()(TAppInfo *app) const;
};
template <class T> using TAppInfoPtr = std::unique_ptr<T, TAppInfoDeleter>;
