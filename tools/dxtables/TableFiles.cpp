/*
 * Readies a data folder so that a table can be written anew, creating the folder when needed and
 * deleting any existing data and index files of that table name.
 */
#include "tools/dxtables/TableFiles.h"

#include "common/General.h"
#include "platform/Exception.h"
#include "platform/StoredPath.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

void RemoveExisting(const QString &path)
{
  // An empty result means there is no such file, which is fine; only a found file that cannot be
  // deleted raises.
  const QString found = dxp::ResolvePath(path);
  if (!found.isEmpty() && !QFile::remove(found))
    throw Exception(QStringLiteral("Cannot replace %1").arg(found));
}

} // namespace

QString PrepareTableFolder(const QString &dataPath, const QString &tableName)
{
  QString folder = dataPath;
  CheckAddTrailingBackSlash(folder);
  if (!QDir().mkpath(folder))
    throw Exception(QStringLiteral("Cannot create the folder %1").arg(folder));
  // "Users.dbf" gives "Users", from which both file names are built.
  const QString base = QFileInfo(tableName).completeBaseName();
  RemoveExisting(folder + base + QStringLiteral(".dbf"));
  RemoveExisting(folder + base + QStringLiteral(".mdx"));
  return folder;
}
