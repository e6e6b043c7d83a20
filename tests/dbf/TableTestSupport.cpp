/*
 * Builds test tables through the table layer, fills them with keyed records, and reads a table
 * back with dbfread run in a separate python3 process. CreateTable sets up a TTableHolder with
 * path, name, fields and tags, then hands it to the database, which returns the open table.
 * CreateKeyTable is one fixed layout on top of CreateTable, and AppendKeys works on a table from
 * either.
 */
#include "TableTestSupport.h"

#include <QJsonDocument>
#include <QProcess>
#include <gtest/gtest.h>

namespace dbftest {

TCBTable &CreateTable(TCBDatabase &db, const QString &folder, const QString &name,
                      std::initializer_list<FieldDef> fields, std::initializer_list<TagDef> tags)
{
  auto holder = std::make_unique<TTableHolder>(db);
  holder->Table().SetPath(folder);
  holder->Table().SetName(name);
  for (const FieldDef &field : fields)
    holder->AddFieldToTable(QString::fromLatin1(field.name), QChar::fromLatin1(field.type), field.length,
                            field.decimals);
  for (const TagDef &tag : tags)
    holder->AddTag(QString::fromLatin1(tag.name), QString::fromLatin1(tag.expression),
                   QString::fromLatin1(tag.filter), tag.unique, tag.descending);
  // The holder moves into the database. A null result means the database did not create the table.
  TCBTable *table = db.CreateAndAddNewTable(std::move(holder));
  if (!table)
    throw ECBDBError(QStringLiteral("test table %1%2 could not be created").arg(folder, name));
  return *table;
}

TCBTable &CreateKeyTable(TCBDatabase &db, const QString &folder, const QString &name)
{
  return CreateTable(db, folder, name, {{"KEY", 'N', 8, 0}, {"FNAME", 'C', 20, 0}, {"LNAME", 'C', 20, 0}},
                     {{"KEYTAG", "KEY"}});
}

void AppendKeys(TCBTable &table, const QList<int> &keys)
{
  for (const int key : keys) {
    // A failed ASSERT_TRUE returns from AppendKeys only, so the remaining keys are not appended.
    ASSERT_TRUE(table.AppendRecord());
    table.SetLongField(key, QStringLiteral("KEY"));
    table.SetStringField(QStringLiteral("N%1").arg(key), QStringLiteral("FNAME"));
    // Each record is unlocked before the next append.
    table.Unlock();
  }
}

QJsonObject ReadWithDbfread(const QString &path)
{
  // With strict decoding, any byte that cp1252 does not define makes the script fail and shows up
  // as a nonzero exit code.
  static const char *script = R"(
import sys, json, dbfread
t = dbfread.DBF(sys.argv[1], encoding='cp1252', char_decode_errors='strict', load=True)
out = {
  'fields': [[f.name, f.type, f.length, f.decimal_count] for f in t.fields],
  'records': [[str(v) for v in r.values()] for r in t.records],
  'deleted': len(t.deleted),
}
print(json.dumps(out))
)";
  QProcess python;
  python.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QString::fromLatin1(script), path});
  // The process is given up to 60 seconds to finish.
  python.waitForFinished(60000);
  const QByteArray output = python.readAllStandardOutput();
  EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
  // Output that is not valid JSON gives an empty object.
  return QJsonDocument::fromJson(output).object();
}

} // namespace dbftest
