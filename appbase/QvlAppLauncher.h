#pragma once

#include "appbase/AppLauncher.h"

class TIniFile;

// The launcher list kept in an ini file ("AppLch.Def"): [Apps] maps the numbers 1, 2, ... (without a
// gap) to section names; each section holds Description, ExeName, Parameters and Static. Every
// operation opens the file for the call only; failures to write the file are not reported.
class TqvlAppLauncher : public TAppLauncher {
public:
  explicit TqvlAppLauncher(QString iniFileName);

  const QString &IniFileName() const { return fIniFileName; }

  // Reads the entries from [Apps] 1 up to the first missing number; entries without ExeName are skipped.
  void LoadApps() override;
  // The first number from 1 that [Apps] does not use.
  int GetNewAppId() override;
  void AddAppToLaunch(TAppContainer &app) override;
  // Raises Exception "Application tool not found for update." when [Apps] has no entry for its id.
  void UpdateAppToLaunch(const QString &oldDescription, TAppContainer &app) override;
  // Erases its section and numbers the remaining entries 1, 2, ... in list order.
  void RemoveAppToLaunch(TAppContainer &app) override;

  // The section that [Apps] names for the id, or an empty text.
  static QString GetAppSection(int id, const TIniFile &ini);

private:
  QString fIniFileName;
};
