#pragma once

#include "common/SortedList.h"
#include "dbf/CBDatabase.h"

#include <QString>

#include <functional>

// The program's handle on one table: bound to a data folder (ending in "/") and a table file name,
// registered in the table store at once, with keyed access through a key field and a key tag. Data
// layers are keyed items themselves, so lists of them can be kept by key. Every failure raises
// ECBDBError; creating a layer on a table file that does not exist raises the store's error.
class TCBDataLayer : public TKeyItem {
public:
  TCBDataLayer(TCBDatabase &store, const QString &dataPath, const QString &tableName);
  ~TCBDataLayer() override;
  TCBDataLayer(const TCBDataLayer &) = delete;
  TCBDataLayer &operator=(const TCBDataLayer &) = delete;

  TCBDatabase &DB() const { return FoDB; }
  const QString &DataPath() const { return FDataPath; }
  const QString &TableName() const { return FTableName; }
  bool NoKeyField() const { return FNoKeyField; }
  void SetNoKeyField(bool value) { FNoKeyField = value; }
  const QString &KeyFieldName() const { return FKeyFieldName; }
  void SetKeyFieldName(const QString &name) { FKeyFieldName = name; }
  const QString &KeyFieldTagName() const { return FKeyFieldTagName; }
  void SetKeyFieldTagName(const QString &name) { FKeyFieldTagName = name; }
  // The registered table; only valid while the table is registered (see SetDataSourceTable).
  TCBTable &DataSource() const;
  bool TableAdded() const { return FTableAdded; }
  // Copied to the table before each open.
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool value) { FReadOnly = value; }
  bool IsOpen() const { return GetIsDBOpen(); }

  virtual bool GetIsDBOpen() const;
  // A key that no record of the table has yet: one above the highest key, then the first free one
  // after it (gaps below the highest key are not reused).
  virtual int GetNewKey();
  virtual void SetDataSourceTable();
  virtual void RemoveDataSource();
  virtual void Open();
  virtual void Close();
  // Seeks the key on the key tag; false when the table has no key field. Raises when not open.
  virtual bool FindByKey(int key);
  // Unregisters, takes the new folder, registers again and reopens when the table was open.
  virtual void ResetDataPath(const QString &dataPath);
  // Unregisters, takes the new name and registers again; the table stays closed.
  virtual void ResetTableName(const QString &tableName);

protected:
  void OpenWhenClosed();
  // Opens when closed and, when the key is in the table, locks its record, runs the write and
  // releases the lock; a write that fails releases the lock and raises. False when the key is absent.
  bool WriteRecordOfKey(int key, const char *operation, const std::function<void()> &write);
  // Opens when closed and, when the key is in the table, deletes its record under a lock and flushes.
  // False when the key is absent.
  bool DeleteRecordOfKey(int key, const char *operation);
  // Appends a blank record and runs the write on it; a write that fails deletes the partial record,
  // releases the lock and raises. Raises when the engine cannot append.
  void AppendRecordWith(const char *operation, const std::function<void()> &write);

private:
  TCBDatabase &FoDB;
  QString FDataPath;
  QString FTableName;
  bool FNoKeyField = false;
  QString FKeyFieldName;
  QString FKeyFieldTagName;
  TCBTable *FDataSource = nullptr;
  int FAlias = 0;

  bool FTableAdded = false;
  bool FReadOnly = false;

  // The record of the key, locked; raises when the lock cannot be had (nothing is written then).
  void LockCurrentRecord(const char *operation);
  // Appends a blank record and makes it current; raises when the engine cannot append.
  void AppendBlankRecord(const char *operation);
};
