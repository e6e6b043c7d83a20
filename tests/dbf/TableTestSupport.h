#pragma once

#include "dbf/CBDatabase.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <initializer_list>

// Tables for the table-layer tests, created through the layer itself, and the rows of a table as an
// independent reader (Debian's python3-dbfread) sees them.
namespace dbftest {

struct FieldDef {
  const char *name;
  char type;
  int length;
  int decimals;
};

struct TagDef {
  const char *name;
  const char *expression;
  const char *filter = "";
  bool unique = false;
  bool descending = false;
};

// Creates the table in the folder, registers it in the store and gives it open.
TCBTable &CreateTable(TCBDatabase &db, const QString &folder, const QString &name,
                      std::initializer_list<FieldDef> fields, std::initializer_list<TagDef> tags);

// A users-like table: KEY N(8), FNAME C(20), LNAME C(20), with the tag KEYTAG on KEY.
TCBTable &CreateKeyTable(TCBDatabase &db, const QString &folder,
                         const QString &name = QStringLiteral("Users.dbf"));

// Appends records with these keys (and first names "N<key>"), leaving the table on the last one.
void AppendKeys(TCBTable &table, const QList<int> &keys);

// The table as dbfread reads it: {"fields": [[name, type, length, decimals]...], "records": [[...]...],
// "deleted": count}. Values are texts as Python's str() gives them (dates as YYYY-MM-DD).
QJsonObject ReadWithDbfread(const QString &path);

} // namespace dbftest
