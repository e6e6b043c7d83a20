/*
 * Answers version-data queries from a fixed table of ten key and value pairs in TeVersionInfo
 * order, not from a file's resources. Values come back only when the given file resolves to the
 * running program's own executable.
 */
#include "common/VersionInfo.h"

#include "DxVersion.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <array>

namespace {

struct TVersionEntry {
  const char *keyName;
  const char *value;
};

// The version data of the program, as its version resource held it.
const std::array<TVersionEntry, 10> kProgramVersion{{
    {"CompanyName", "Quillmere Software"},
    {"FileDescription", "Dextrel"},
    {"FileVersion", DX_VERSION_STRING},
    {"InternalName", "dextrel"},
    {"LegalCopyright", "Copyright (C) Quillmere Software"},
    {"LegalTradeMarks", ""},
    {"OriginalFilename", "dextrel"},
    {"ProductName", "Dextrel"},
    {"ProductVersion", DX_VERSION_STRING},
    {"Comments", ""},
}};

bool IsProgramFile(const QString &fileName)
{
  // Without a QCoreApplication there is no program path to compare against, so no file matches.
  if (!QCoreApplication::instance())
    return false;
  const QString canonical = QFileInfo(fileName).canonicalFilePath();
  // canonicalFilePath is empty for a missing file; the emptiness check stops two missing paths
  // from matching each other.
  return !canonical.isEmpty() &&
         canonical == QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath();
}

} // namespace

QString VersionInfoKeyName(int key)
{
  // The index is the table position, so the table must follow the enum order: 2 gives
  // "FileVersion".
  if (key < 0 || key >= static_cast<int>(kProgramVersion.size()))
    return {};
  return QString::fromLatin1(kProgramVersion[key].keyName);
}

QString GetVersionInfo(const QString &fileName, int key)
{
  if (key < 0 || key >= static_cast<int>(kProgramVersion.size()) || !IsProgramFile(fileName))
    return {};
  return QString::fromLatin1(kProgramVersion[key].value);
}
