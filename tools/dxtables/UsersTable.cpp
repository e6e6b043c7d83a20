#include "tools/dxtables/UsersTable.h"

#include "appbase/AgencyContacts.h"
#include "common/General.h"
#include "platform/Exception.h"
#include "platform/StoredPath.h"
#include "platform/TextFile.h"

#include <QDir>
#include <QFile>
#include <QSet>

namespace {

[[noreturn]] void RaiseLineError(const QString &path, qsizetype line, const QString &problem)
{
  throw Exception(QStringLiteral("%1, line %2: %3").arg(path).arg(line + 1).arg(problem));
}

void RemoveExisting(const QString &path)
{
  const QString found = dxp::ResolvePath(path);
  if (!found.isEmpty() && !QFile::remove(found))
    throw Exception(QStringLiteral("Cannot replace %1").arg(found));
}

} // namespace

std::vector<TAgencyContact> ReadUsersSource(const QString &path)
{
  const QStringList lines = dxp::ReadTextFile(path).lines;
  std::vector<TAgencyContact> users;
  QSet<int> keys;
  for (qsizetype i = 0; i < lines.size(); ++i) {
    const QString line = lines[i].trimmed();
    if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
      continue;
    const QStringList parts = line.split(QLatin1Char('|'));
    if (parts.size() != 3)
      RaiseLineError(path, i, QStringLiteral("expected key|first name|last name"));
    int key = 0;
    if (!TryStrToInt(parts[0].trimmed(), key) || key <= 0)
      RaiseLineError(path, i, QStringLiteral("the key \"%1\" is not a positive whole number").arg(parts[0]));
    if (keys.contains(key))
      RaiseLineError(path, i, QStringLiteral("the key %1 comes twice").arg(key));
    keys.insert(key);
    TAgencyContact user;
    user.SetKey(key);
    user.FirstName = parts[1].trimmed();
    user.LastName = parts[2].trimmed();
    users.push_back(user);
  }
  return users;
}

void WriteUsersTable(const std::vector<TAgencyContact> &users, const QString &dataPath)
{
  QString folder = dataPath;
  CheckAddTrailingBackSlash(folder);
  if (!QDir().mkpath(folder))
    throw Exception(QStringLiteral("Cannot create the folder %1").arg(folder));
  RemoveExisting(folder + QStringLiteral("Users.dbf"));
  RemoveExisting(folder + QStringLiteral("Users.mdx"));
  TCBDatabase store;
  CreateAgencyUsersTable(store, folder);
  TAgencyContacts table(store, folder);
  for (TAgencyContact user : users)
    table.Add(user);
  table.Close();
}
