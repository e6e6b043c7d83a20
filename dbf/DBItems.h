#pragma once

#include "common/SortedList.h"
#include "dbf/CBDataLayer.h"

#include <QString>

#include <functional>
#include <memory>

// Creates an item object of a class chosen at run time (KeyItemClassOf<T>() gives one).
using TKeyItemClass = std::unique_ptr<TKeyItem> (*)();
template <typename T> TKeyItemClass KeyItemClassOf()
{
  return [] { return std::unique_ptr<TKeyItem>(std::make_unique<T>()); };
}

// Copies between the table's current record and an item object.
using TqvlDBGetRecordEvent = std::function<void(TKeyItem &item)>;
using TqvlDBSetRecordEvent = std::function<void(TKeyItem &item)>;

// A data layer with a list of item objects loaded from its table (key field "Key", key tag "KeyTag")
// and the operations that write items back: append, rewrite and delete by key. Records are copied by
// the OnGetRecord / OnSetRecord handlers when they are set, else by the virtual GetRecord / SetRecord
// of a descendant. Add, Update, Remove and Load open the table themselves. A failed append or lock
// raises ECBDBError and writes nothing.
class TDBItems : public TCBDataLayer {
public:
  TDBItems(TCBDatabase &store, const QString &dataPath, const QString &tableName);
  ~TDBItems() override;

  TKeyItemsList &Items() { return FItems; }
  const TKeyItemsList &Items() const { return FItems; }
  QString QueryString;
  QString QueryOrder;
  TKeyItemClass ItemType = nullptr;
  TqvlDBGetRecordEvent OnGetRecord;
  TqvlDBSetRecordEvent OnSetRecord;

  // Fills Items from the table: every undeleted record, or with a QueryString only the records whose
  // key on the QueryOrder tag equals it. Two records with the same key raise the list's duplicate error.
  void Load();
  // Appends a record for the item (the item is not added to Items). The item keeps a key above 0
  // that the table lacks; otherwise it gets GetNewKey first.
  void Add(TKeyItem &item);
  // Rewrites the record with the item's key; nothing when the table has no such record.
  void Update(TKeyItem &item);
  // Deletes the record with the key and drops the loaded item; nothing when the table lacks the key.
  void Remove(int key);
  bool FindQuery();
  bool FindNextQuery();
  // The first loaded item with the key, by a walk over the list.
  bool FindInList(int key, int &index) const;
  void LoadCurrentDBRecord(TKeyItem &item);
  std::unique_ptr<TKeyItem> CreateSpecificItemObject();

protected:
  // Descendants that copy records themselves override these; here they raise
  // "<class>.<operation> method not assigned on call".
  virtual void GetRecord(TKeyItem &item);
  virtual void SetRecord(TKeyItem &item);
  virtual std::unique_ptr<TKeyItem> CreateItemObject();

private:
  void DoGetRecord(TKeyItem &item);
  void DoSetRecord(TKeyItem &item);
  std::unique_ptr<TKeyItem> DoCreateItemObject();
  [[noreturn]] void RaiseNotAssigned(const char *operation) const;
  void CheckKeyField(const char *operation) const;

  TKeyItemsList FItems;
};
