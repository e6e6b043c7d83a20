#pragma once

#include "TableTestSupport.h"
#include "TestEnv.h"

#include "dbf/DBItems.h"
#include "platform/Exception.h"

// A keyed list of contacts over a users-like table, for the tests of the data layers and keyed lists.
namespace dbftest {

template <typename F> inline QString MessageOf(F &&call)
{
  try {
    call();
  } catch (const Exception &e) {
    return e.Message();
  }
  return QStringLiteral("<no error>");
}

class TContact : public TKeyItem {
public:
  QString FirstName;
};

// A list whose descendant copies the records itself.
class TContacts : public TDBItems {
public:
  using TDBItems::TDBItems;

protected:
  void GetRecord(TKeyItem &item) override
  {
    auto &contact = static_cast<TContact &>(item);
    contact.SetKey(DataSource().GetLongField(QStringLiteral("KEY")));
    contact.FirstName = DataSource().GetStringField(QStringLiteral("FNAME")).trimmed();
  }
  void SetRecord(TKeyItem &item) override
  {
    auto &contact = static_cast<TContact &>(item);
    DataSource().SetLongField(contact.Key(), QStringLiteral("KEY"));
    DataSource().SetStringField(contact.FirstName, QStringLiteral("FNAME"));
  }
  std::unique_ptr<TKeyItem> CreateItemObject() override { return std::make_unique<TContact>(); }
};

struct Fixture {
  TCBDatabase db;
  QString folder = dxtest::MakeTempFolder();

  // A table with these keys, closed, and a list on it.
  std::unique_ptr<TContacts> ListWithKeys(const QList<int> &keys)
  {
    TCBTable &table = CreateKeyTable(db, folder);
    AppendKeys(table, keys);
    db.RemoveTable(table.Alias());
    return std::make_unique<TContacts>(db, folder, QStringLiteral("Users.dbf"));
  }

  // The keys of the undeleted records in record order, read by a second store.
  QList<int> KeysOnDisk()
  {
    TCBDatabase reader;
    int alias = 0;
    TCBTable &table = reader.AddTable(QStringLiteral("Users.dbf"), folder, true, alias);
    QList<int> keys;
    for (table.First(); !table.Eof(); table.Next())
      if (!table.RecordDeleted())
        keys.append(table.GetLongField(QStringLiteral("KEY")));
    return keys;
  }
};

inline QList<int> LoadedKeys(const TDBItems &list)
{
  QList<int> keys;
  for (qsizetype i = 0; i < list.Items().Count(); ++i)
    keys.append(list.Items().GetByIndex(i)->Key());
  return keys;
}

} // namespace dbftest
