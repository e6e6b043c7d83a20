#pragma once

#include "app/appobject/DextrelUserPreferences.h"
#include "appbase/QVLApp.h"

#include <memory>

class TAgencyInformationStorage;
class TqvlAppLauncher;

// The program's application object: the base's folders and start-up, plus the form-definition folder,
// the program's preferences, the record of its version and folder in "QvlForms.Ini", the agency
// information on "qvldextr.ini", the location of the rating suite and the launcher on "AppLch.Def".
// Create it with TQVLApp::Create<TQvlDextrelApp>(version, callback).
class TQvlDextrelApp : public TQVLApp {
public:
  TQvlDextrelApp(QString sVersion, TAppLoadCallback callBack);
  ~TQvlDextrelApp() override;

  // Raises Exception "Access to User Preferences object when object is not created" when there are none.
  TDextrelUserPreferences &GetUserPreferences() const;
  // Raises Exception "Access to Agency Information object when object is not created" when there is none.
  TAgencyInformationStorage &GetAgencyInformation() const;
  void LoadUserPreferences() { GetUserPreferences().LoadUserPreferences(); }
  void SaveUserPreferences() { GetUserPreferences().SaveUserPreferences(); }

  void SetAppName(const QString &name) { fAppName = name; }
  // The form-definition folder, ending with "/".
  const QString &FormDefFilesDataPath() const { return fFormDefFilesDataPath; }
  const QString &TarvokinPath() const { return fTarvokinPath; }
  const QString &TarvokinExeName() const { return fTarvokinExeName; }
  void SetTarvokinExeName(const QString &name) { fTarvokinExeName = name; }

  // Starts the launcher's entry of that number; its failures (Exception) reach the caller.
  void StartAProgram(int nProgramID);

protected:
  void AppInit() override;
  void AppCleanup() override;
  void SetDataDir() override;
  void WriteLocalVersionLocation() override;
  void CreateAndLoadUserPreferences() override;
  void CreateAndLoadAppSettings() override;

private:
  void SetTarvokinInformation();

  std::unique_ptr<TqvlAppLauncher> fAppLauncher;
  QString fTarvokinPath;
  QString fTarvokinExeName;
  QString fFormDefFilesDataPath;
};
