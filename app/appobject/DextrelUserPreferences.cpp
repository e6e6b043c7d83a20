/*
 * Reads and writes the program's preferences in "QvlForms.Ini". Load and save use the same
 * section-name constants, so each key is read from the section it was written to.
 */
#include "app/appobject/DextrelUserPreferences.h"

#include "common/ShellHelpers.h"
#include "platform/IniFile.h"
#include "platform/StoredPath.h"

#include <QFileInfo>

namespace {

const QString DataPathSection = QStringLiteral("DataPath");
const QString PreferencesSection = QStringLiteral("Preferences");
const QString InternalSection = QStringLiteral("Internal");

bool FolderExists(const QString &path)
{
  // An empty path is rejected before any resolving, so an empty LastFolderPath stays empty.
  if (path.isEmpty())
    return false;
  return QFileInfo(dxp::ResolvePathOrSelf(dxp::StoredPath(path))).isDir();
}

} // namespace

QString TDextrelUserPreferences::SettingsFile()
{
  return GetLocalAppDataQVL() + QStringLiteral("QvlForms.Ini");
}

void TDextrelUserPreferences::LoadUserPreferences()
{
  // The alternate quote folder has no key in the file, so every load turns it off and clears it
  // rather than keeping an earlier value.
  UseAltQuotePath = false;
  AlternateQuotePath.clear();
  const TIniFile ini(SettingsFile());
  UseAltDataPath = ini.ReadBool(DataPathSection, QStringLiteral("UseAltDataPath"), false);
  AlternateDataPath = ini.ReadString(DataPathSection, QStringLiteral("AlternateDataPath"), QString());
  FormDefFilesFolder = ini.ReadString(DataPathSection, QStringLiteral("FormDefDataPath"), QString());
  ShowQuickStart = ini.ReadBool(PreferencesSection, QStringLiteral("QuickStart"), true);
  LastFolderPath = ini.ReadString(PreferencesSection, QStringLiteral("LastFolderPath"), QString());
  UseAppLogFile = ini.ReadBool(PreferencesSection, QStringLiteral("UseAppLogFile"), false);
  // The default is 0 when the key is missing; the value is read here even though it is never
  // written back.
  LogFlushInterval = ini.ReadInteger(PreferencesSection, QStringLiteral("LogFlushInterval"), 0);
  ShortFileNameForAutoNamed =
      ini.ReadBool(PreferencesSection, QStringLiteral("ShortFileNameForAutoNamed"), false);
  UseBoldFields = ini.ReadBool(PreferencesSection, QStringLiteral("UseBoldFields"), true);
  ShowAllPrefs = ini.ReadBool(InternalSection, QStringLiteral("ShowAllPrefs"), false);
  // This happens after every key is read, so a stale folder never reaches the Open Form dialog as
  // a start folder.
  if (!FolderExists(LastFolderPath))
    LastFolderPath.clear();
}

void TDextrelUserPreferences::SaveUserPreferences()
{
  TIniFile ini(SettingsFile());
  ini.WriteBool(DataPathSection, QStringLiteral("UseAltDataPath"), UseAltDataPath);
  ini.WriteString(DataPathSection, QStringLiteral("AlternateDataPath"), AlternateDataPath);
  ini.WriteString(DataPathSection, QStringLiteral("FormDefDataPath"), FormDefFilesFolder);
  ini.WriteBool(PreferencesSection, QStringLiteral("QuickStart"), ShowQuickStart);
  ini.WriteString(PreferencesSection, QStringLiteral("LastFolderPath"), LastFolderPath);
  ini.WriteBool(PreferencesSection, QStringLiteral("UseAppLogFile"), UseAppLogFile);
  ini.WriteBool(PreferencesSection, QStringLiteral("ShortFileNameForAutoNamed"), ShortFileNameForAutoNamed);
  ini.WriteBool(PreferencesSection, QStringLiteral("UseBoldFields"), UseBoldFields);
  ini.WriteBool(InternalSection, QStringLiteral("ShowAllPrefs"), ShowAllPrefs);
}
