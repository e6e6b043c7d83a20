#pragma once

#include <QString>

// The keys of a file's version data.
enum TeVersionInfo {
  viCompanyName,
  viFileDescription,
  viFileVersion,
  viInternalName,
  viLegalCopyright,
  viLegalTradeMarks,
  viOriginalFilename,
  viProductName,
  viProductVersion,
  viComments
};

// The name of a version key ("CompanyName", "FileDescription", ...), or an empty text outside 0-9.
QString VersionInfoKeyName(int key);

// The text of a version key for a file. Only the program's own file carries version data here (from
// the build's version numbers); any other file, a missing file or a key outside 0-9 gives an empty text.
QString GetVersionInfo(const QString &fileName, int key);
