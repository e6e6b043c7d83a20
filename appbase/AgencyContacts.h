#pragma once

#include "appbase/AgencyContact.h"
#include "dbf/DBItems.h"

#include <QString>

// The agency users of "Users.dbf" in a data folder: key field "Key" (numeric), "FName" and "LName"
// (characters), tag "KeyTag" on the key. Table errors raise ECBDBError.
class TAgencyContacts : public TDBItems {
public:
  TAgencyContacts(TCBDatabase &store, const QString &dataPath);

  // The loaded user at an index from 0.
  TAgencyContact *GetByIndex(int index) const;
  // The full name of the loaded user with the key; empty when no loaded user has it.
  QString GetNameByKey(int key) const;

protected:
  void GetRecord(TKeyItem &item) override;
  void SetRecord(TKeyItem &item) override;
  std::unique_ptr<TKeyItem> CreateItemObject() override;
};

// Creates an empty "Users.dbf" with its index in the data folder (ending in "/"). The program only reads
// the table that comes with the installation; this makes the sample data and test fixtures.
void CreateAgencyUsersTable(TCBDatabase &store, const QString &dataPath);
