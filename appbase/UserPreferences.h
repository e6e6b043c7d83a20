#pragma once

#include <QString>

// The preference values that the common library itself reads (alternate data, quote and log folders and
// the log's settings). A program derives its own preferences from it and says where they are stored.
class TUserPreferences {
public:
  virtual ~TUserPreferences() = default;

  virtual void LoadUserPreferences() = 0;
  virtual void SaveUserPreferences() = 0;

  QString ApplicationPath;
  bool UseAltDataPath = false;
  bool UseAltQuotePath = false;
  QString AlternateDataPath;
  QString AlternateQuotePath;
  QString AlternateLogFilePath;
  bool UseAppLogFile = false;
  int LogListLength = 0;
  bool UsingAdminApp = false;
  bool ToggleSPCredentials = false;
  int LogFlushInterval = 0;
};

// User preferences kept in an ini file whose name the host passes. A bare file name lies in the user
// configuration folder. Every load and save opens the file for that call only.
class TDataPathUserPreferences : public TUserPreferences {
public:
  explicit TDataPathUserPreferences(QString fileName);

  const QString &FileName() const { return fFileName; }

  // Reads every value; a missing file, section or key gives its default (LogListLength 1000).
  void LoadUserPreferences() override;
  // Writes only the log settings of [Preferences]; the folder settings are never written.
  void SaveUserPreferences() override;
  // Writes [Version Info] ToggleSPCredentials alone.
  void SaveToggleSPCredentials();

private:
  QString fFileName;
};

// The settings of the site (the agency information derives from it).
class TAppSettings {
public:
  virtual ~TAppSettings() = default;

  virtual void LoadAppSettings() = 0;
  virtual void SaveAppSettings() = 0;
};
