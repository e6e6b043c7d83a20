#pragma once

#include <QString>

namespace dxp {

// The folders of the system on this platform. Every folder ends with "/".
// Tests replace any of them with SetFolderOverride; an empty override restores the default.
enum class Folder {
  Program,    // the folder of the executable
  UserConfig, // $XDG_CONFIG_HOME (default ~/.config): the "Windows folder" where bare ini names resolve
  Maker,      // UserConfig + "Quillmere Software/", created with its parents on first use
  DoRuvo,     // /var/opt/DORuvo/, used only when it exists
  Temp,       // the private temporary folder <tmp>/dextrel-<uid>/ (mode 0700, ours, not a link)
  Documents,  // the user's documents folder
};

// Raises Exception with a message when the folder cannot be set up (the private temporary folder
// exists but is not ours, is a link or cannot be created).
QString FolderPath(Folder which);
void SetFolderOverride(Folder which, const QString &path);

} // namespace dxp
