#pragma once

#include "appbase/AppInfo.h"

#include <functional>

class TAgencyContacts;

// The progress callback of the start-up: "Load User Preferences...", "Define Path Information...",
// "Define General Settings...", "Load Application Settings...".
using TAppLoadCallback = std::function<void(const QString &sMessage)>;

// The application object base of a program with agency users. Create runs the whole start-up, so the
// object is complete when it returns; the program's own class overrides the start-up steps.
class TQVLApp : public TCBDBAppInfo {
public:
  // Builds the object, runs AppInit (the start-up steps in their fixed order), chooses the log file and
  // cuts the version into VersionNumber and BuildNumber. Errors of the start-up pass to the caller.
  template <class T, class... Args> static TAppInfoPtr<T> Create(Args &&...args)
  {
    TAppInfoPtr<T> app(new T(std::forward<Args>(args)...));
    app->Startup();
    return app;
  }
  ~TQVLApp() override;

  // The agency users of "Users.dbf" in the data folder; null when the table does not exist.
  TAgencyContacts *Users() const { return fAppUsers.get(); }
  QString FullVersionNumber() const { return GetFullVersionNumber(); }
  // "UI.Def" in the program folder.
  QString UIDefFile() const { return AppPath() + QStringLiteral("UI.Def"); }
  // The value of a key of [Application] in "UI.Def"; empty when the file or the key is missing.
  QString GetUIDefAppData(const QString &dataName) const;

  // Also reloads the agency users from the (possibly new) data folder.
  void SetUserPreferencesKey(const QString &key) override;
  // Replaces a users list loaded from another data folder; creates and loads one when the data folder
  // holds "Users.dbf", and closes its table.
  virtual void CreateAndLoadAppUsers();
  // The text up to its second "."; the whole text when it has fewer than two.
  virtual QString ExtractMajorVersionNumber(const QString &version) const;
  // "1" when the text has fewer than two "."; otherwise the part after the second ".", without its
  // first character when that is "0".
  virtual QString ExtractBuildNumber(const QString &version) const;
  // VersionNumber "." BuildNumber, or VersionNumber alone when BuildNumber is empty.
  virtual QString GetFullVersionNumber() const;
  void DoCallBack(const QString &message) const;

protected:
  TQVLApp(QString sVersion, TAppLoadCallback callBack);
  // The second phase of construction; Create runs it.
  void Startup();

  void AppInit() override;
  void AppCleanup() override;
  void SetDataDir() override;
  void WriteLocalVersionLocation() override {}
  void DefineGeneralSettings() override;
  void CreateAndLoadUserPreferences() override {}
  void CreateAndLoadAppSettings() override {}

private:
  QString VersionText() const;

  std::unique_ptr<TAgencyContacts> fAppUsers;
  TAppLoadCallback fDisplayProgress;
  QString fVersion;
};
