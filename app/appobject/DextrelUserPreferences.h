#pragma once

#include "appbase/UserPreferences.h"

#include <QString>

// The program's own preferences in the per-user settings file "QvlForms.Ini", besides the base values
// it loads (alternate data folder, the log switch and the log's flush interval).
class TDextrelUserPreferences : public TUserPreferences {
public:
  // "QvlForms.Ini" in the maker's per-user folder.
  static QString SettingsFile();

  // Reads every key; a missing file or key gives its default (QuickStart and UseBoldFields on, the
  // rest off or empty). A LastFolderPath that names no existing folder is cleared in memory only.
  void LoadUserPreferences() override;
  // Writes the preferences in their fixed order; LogFlushInterval is never written, so a value put
  // into the file by hand survives. Raises Exception "Unable to write to <file>".
  void SaveUserPreferences() override;

  bool ShowQuickStart = false;
  QString LastFolderPath;
  QString FormDefFilesFolder;
  bool ShortFileNameForAutoNamed = false;
  bool ShowAllPrefs = false;
  bool UseBoldFields = false;
};
