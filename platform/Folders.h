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
  Temp,       // the private temporary folder <tmp>/dextrel-<uid>/ (mode 0700, ours, not a link); when
              // someone else holds that name, a fresh <tmp>/dextrel-<uid>-XXXXXX/ for the rest of the run
  Documents,  // the user's documents folder
};

// Raises Exception with a message naming the folder when it cannot be set up (the private temporary
// folder cannot be created).
QString FolderPath(Folder which);
void SetFolderOverride(Folder which, const QString &path);

// What the folders module has to tell the log, given once: when the private temporary folder's fixed
// name was held by a link, a file or another user's folder and a fresh folder serves in its place,
// a line saying so; otherwise, and on every later call, an empty text.
QString TakeFolderNote();

// Whether anyone but us and the superuser may add or replace names in the folder: it belongs to
// another user, or others may write it, or a group may that is not our own private group. A folder
// that cannot be examined counts as shared. A link planted in such a folder is not to be trusted.
// The judgment is OthersCanWrite's (ReplaceFile.h), which the writers without Qt share.
bool OthersCanWriteFolder(const QString &folder);

} // namespace dxp
