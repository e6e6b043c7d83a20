#pragma once

#include <QString>
#include <QStringView>

namespace dxp {

// A path read from an ini file, a table, a saved-form file or a definition file: "\" becomes "/".
QString StoredPath(QStringView stored);

// True for a path that has no meaning here: a drive letter ("C:...") or a "\\server\share" / "//server" path.
bool IsForeignPath(QStringView path);

// Finds an existing file or folder ignoring ASCII case, one path component at a time, and returns its
// real path; an exact match wins over a case-folded one. Gives an empty text when nothing matches
// or the path is foreign. The path is first passed through StoredPath.
QString ResolvePath(QStringView path);

// ResolvePath, or the path as given (after StoredPath) when nothing matches: for opening with a
// message that names the file.
QString ResolvePathOrSelf(QStringView path);

// True when ResolvePath finds the file or folder.
bool PathExistsIgnoringCase(QStringView path);

// The path under which to create or replace a file: the existing file found ignoring case, else its
// folder found ignoring case followed by the file name as given, else the path as given (after StoredPath).
QString ResolvePathForWriting(QStringView path);

} // namespace dxp
