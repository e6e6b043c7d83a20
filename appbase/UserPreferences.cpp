/*
 * Loads and saves the data-path preferences in an ini file that is opened for the length of each
 * call only. Loading reads [Version Info], [DataPath] and [Preferences]. Saving writes back only
 * the log settings, and the SP-credentials toggle has a save of its own.
 */
#include "appbase/UserPreferences.h"

#include "platform/IniFile.h"

namespace {

const QString kVersionInfo = QStringLiteral("Version Info");
const QString kDataPath = QStringLiteral("DataPath");
const QString kPreferences = QStringLiteral("Preferences");
// The log list length used when the file has no LogListLength key.
constexpr int kDefaultLogListLength = 1000;

} // namespace

TDataPathUserPreferences::TDataPathUserPreferences(QString fileName) : fFileName(std::move(fileName)) {}

void TDataPathUserPreferences::LoadUserPreferences()
{
  const TIniFile ini(fFileName);
  ApplicationPath = ini.ReadString(kVersionInfo, QStringLiteral("Location"), QString());
  UsingAdminApp = ini.ReadBool(kVersionInfo, QStringLiteral("UsingAdminApp"), false);
  ToggleSPCredentials = ini.ReadBool(kVersionInfo, QStringLiteral("ToggleSPCredentials"), false);
  UseAltDataPath = ini.ReadBool(kDataPath, QStringLiteral("UseAltDataPath"), false);
  UseAltQuotePath = ini.ReadBool(kDataPath, QStringLiteral("UseAltQuotePath"), false);
  AlternateDataPath = ini.ReadString(kDataPath, QStringLiteral("AlternateDataPath"), QString());
  AlternateQuotePath = ini.ReadString(kDataPath, QStringLiteral("AlternateQuotePath"), QString());
  UseAppLogFile = ini.ReadBool(kPreferences, QStringLiteral("UseAppLogFile"), false);
  // The log folder is read from [DataPath], while the switch that turns the log file on is read
  // from [Preferences].
  AlternateLogFilePath = ini.ReadString(kDataPath, QStringLiteral("AlternateLogFilePath"), QString());
  LogListLength = ini.ReadInteger(kPreferences, QStringLiteral("LogListLength"), kDefaultLogListLength);
  LogFlushInterval = ini.ReadInteger(kPreferences, QStringLiteral("LogFlushInterval"), 0);
}

void TDataPathUserPreferences::SaveUserPreferences()
{
  TIniFile ini(fFileName);
  // Only these keys are written, so the folder settings already in the file keep their values.
  ini.WriteBool(kPreferences, QStringLiteral("UseAppLogFile"), UseAppLogFile);
  ini.WriteInteger(kPreferences, QStringLiteral("LogListLength"), LogListLength);
  ini.WriteInteger(kPreferences, QStringLiteral("LogFlushInterval"), LogFlushInterval);
}

void TDataPathUserPreferences::SaveToggleSPCredentials()
{
  TIniFile ini(fFileName);
  // Writing this one key leaves the log settings in the file untouched.
  ini.WriteBool(kVersionInfo, QStringLiteral("ToggleSPCredentials"), ToggleSPCredentials);
}
