/*
 * Parses the pipe-separated source of the agency users into contact records and writes them into a
 * new Users table. ReadUsersSource stops at the first bad line with an Exception naming the file
 * and line. WriteUsersTable clears any old table through PrepareTableFolder, creates it and adds
 * the users in source order.
 */
#include "tools/dxtables/UsersTable.h"

#include "appbase/AgencyContacts.h"
#include "common/General.h"
#include "platform/Exception.h"
#include "platform/TextFile.h"
#include "tools/dxtables/TableFiles.h"

#include <QSet>

namespace {

[[noreturn]] void RaiseLineError(const QString &path, qsizetype line, const QString &problem)
{
  throw Exception(QStringLiteral("%1, line %2: %3").arg(path).arg(line + 1).arg(problem));
}

} // namespace

std::vector<TAgencyContact> ReadUsersSource(const QString &path)
{
  const QStringList lines = dxp::ReadTextFile(path).lines;
  std::vector<TAgencyContact> users;
  QSet<int> keys;
  for (qsizetype i = 0; i < lines.size(); ++i) {
    // Trimming first means lines of spaces and indented "#" lines are skipped too.
    const QString line = lines[i].trimmed();
    if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
      continue;
    const QStringList parts = line.split(QLatin1Char('|'));
    // "1|Ann" and "1|Ann|Lee|x" both fail; only the key is checked, so the names may be empty.
    if (parts.size() != 3)
      RaiseLineError(path, i, QStringLiteral("expected key|first name|last name"));
    int key = 0;
    if (!TryStrToInt(parts[0].trimmed(), key) || key <= 0)
      RaiseLineError(path, i, QStringLiteral("the key \"%1\" is not a positive whole number").arg(parts[0]));
    // A repeated key is reported at the line of its second use.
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
  const QString folder = PrepareTableFolder(dataPath, QStringLiteral("Users.dbf"));
  TCBDatabase store;
  CreateAgencyUsersTable(store, folder);
  TAgencyContacts table(store, folder);
  for (TAgencyContact user : users)
    table.Add(user);
  table.Close();
}
