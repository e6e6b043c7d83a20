#pragma once

#include "dbf/CBDBError.h"
#include "dbf/CBTable.h"
#include "dbf/engine/DbfEngine.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

class TCBDatabase;

// A registered table with the field and tag descriptions used to create it. The holder owns its
// table and closes it when freed.
class TTableHolder {
public:
  explicit TTableHolder(TCBDatabase &owner);
  ~TTableHolder();
  TTableHolder(const TTableHolder &) = delete;
  TTableHolder &operator=(const TTableHolder &) = delete;

  TCBDatabase &Owner() const { return FOwner; }
  TCBTable &Table() const { return *FTable; }
  const TFieldInfoList &CreateFieldList() const { return FCreateFieldList; }
  const TTagInfoList &CreateTagList() const { return FCreateTagList; }

  // Descriptions for creating the table; the store checks their limits when it creates it.
  void AddFieldToTable(const QString &name, QChar type, int length, int decimals);
  void AddCharField(const QString &name, int length) { AddFieldToTable(name, 'C', length, 0); }
  void AddNumericField(const QString &name, int length, int decimals)
  {
    AddFieldToTable(name, 'N', length, decimals);
  }
  void AddFloatField(const QString &name, int length, int decimals)
  {
    AddFieldToTable(name, 'F', length, decimals);
  }
  void AddDateField(const QString &name) { AddFieldToTable(name, 'D', 8, 0); }
  void AddBooleanField(const QString &name) { AddFieldToTable(name, 'L', 1, 0); }
  void AddMemoField(const QString &name) { AddFieldToTable(name, 'M', 10, 0); }
  void AddTag(const QString &name, const QString &expression, const QString &filter, bool unique,
              bool descending);

private:
  TCBDatabase &FOwner;
  std::unique_ptr<TCBTable> FTable;
  TFieldInfoList FCreateFieldList;
  TTagInfoList FCreateTagList;
};

// Called once per record while a table is converted: the record number from 1 and the record count.
using TTableConversionCallback = std::function<void(int recordNumber, int recordCount)>;

// The table store: the one DBF engine of the process and every table the program registers under an
// integer alias (1, 2, 3, ..., never reused). It creates tables from descriptions and packs, copies
// and converts them. Every failure raises ECBDBError with a complete message.
class TCBDatabase {
public:
  // The store of the process, created and initialised on the first call and freed at program end.
  static TCBDatabase &GetInstance();

  // A store of its own (the process uses GetInstance; tests make their own).
  TCBDatabase();
  virtual ~TCBDatabase();
  TCBDatabase(const TCBDatabase &) = delete;
  TCBDatabase &operator=(const TCBDatabase &) = delete;

  dxdbf::Engine &CodeBase() const { return *FEngine; }
  dxdbf::Engine &GetCode4() const { return *FEngine; }
  int LastAlias() const { return FLastAlias; }

  // Registers an existing table file (the folder ends with "/"); raises when the file does not exist.
  TCBTable &AddTable(const QString &tableName, const QString &folder, bool openNow, int &alias);
  // Closes and forgets the table; an alias that is not registered is ignored.
  void RemoveTable(int alias);
  // The table, opened when closed; raises "Table alias <n> not available for use." when unknown.
  TCBTable &GetTableByAlias(int alias);
  TTableHolder *GetTableHolder(int alias) const;
  // True when a table of exactly that name and folder (case counts) is registered; alias -1 otherwise.
  bool TableAvailable(const QString &fileName, const QString &folder, int &alias) const;
  bool FindTable(int alias, TTableHolder *&holder) const;
  qsizetype TableCount() const { return static_cast<qsizetype>(FTables.size()); }

  // Packs every registered table whose file exists, in its current access mode.
  void PackAndReindex();
  void PackAndReindexTable(dxdbf::Table &table);
  void CloseAllTables();
  void OpenAllTables();

  // Creates the files of the holder's table (Path and Name set by the caller) from its descriptions;
  // the new table is open. Null when the engine could not create it. Descriptions beyond the fixed
  // limits (256 fields, 9 tags, names of 10 characters, paths of 256) raise.
  TCBTable *CreateTableWithoutAdding(TTableHolder &holder);
  // As above, then registers the holder under a new alias; the store takes it over only on success.
  TCBTable *CreateAndAddNewTable(std::unique_ptr<TTableHolder> holder);
  // Copies the .dbf, .mdx and .dbt files of every registered table into the folder.
  void CopyTables(const QString &destinationFolder);
  // Copies the undeleted records of the old table into the new one by field name; fields the old
  // table lacks come from the defaults table's current record (-9999 in a numeric default numbers
  // the records 1, 2, 3, ...).
  void ConvertTableStructure(TCBTable &newTable, TCBTable &oldTable, TCBTable &defaultsTable,
                             const TTableConversionCallback &callback);
  // Rebuilds the target's production index with the source's tags (at most 20).
  void ConvertTableTags(TCBTable &source, TCBTable &target);

  // The engine's error code, which reading clears.
  int GetErrorCode() const;
  void SetOptimizeToAll();
  void StartOptimization();
  void SuspendOptimization();
  bool LockRecordFileGroup();
  void UnlockRecordFileGroup();
  void ClearGroupLockQueue();

  bool ReadOptimized() const { return FReadOptimized; }
  void SetReadOptimized(bool on);
  bool SuppressErrorMessages() const { return FSuppressErrorMessages; }
  void SetSuppressErrorMessages(bool on);
  bool ShowOpenErrorMessage() const { return FShowOpenErrorMessage; }
  void SetShowOpenErrorMessage(bool on);
  bool ShowTagNameErrorMessage() const { return FShowTagNameErrorMessage; }
  void SetShowTagNameErrorMessage(bool on);
  bool OpenReadOnly() const { return FOpenReadOnly; }
  void SetOpenReadOnly(bool on);
  int AccessMode() const;
  void SetAccessMode(int mode);
  bool AutoOpenIndex() const;
  void SetAutoOpenIndex(bool on);
  bool FileFlush() const;
  void SetFileFlush(bool on);

protected:
  // Registers the tables a derived store always has; the base constructor calls the base's (which
  // registers none), so a derived store calls its own at the end of its constructor.
  virtual void AddAvailableTables() {}

private:
  TCBTable *CreateTable(TTableHolder &holder);
  TTableHolder &Register(std::unique_ptr<TTableHolder> holder);

  std::unique_ptr<dxdbf::Engine> FEngine;
  bool FInitialised = false;
  int FLastAlias = 0;
  // Ordered by alias: aliases only grow, so appending keeps the order.
  std::vector<std::unique_ptr<TTableHolder>> FTables;
  bool FReadOptimized = false;
  bool FSuppressErrorMessages = false;
  bool FShowOpenErrorMessage = true;
  bool FShowTagNameErrorMessage = true;
  bool FOpenReadOnly = false;
};

// Header check of a DBF file: true when the record count in its header disagrees with the file's
// size, when its record length is 0 or when the file is too short for its header. Raises when the
// file cannot be read.
bool TableCorruptionDetected(const QString &filePath);
bool IsTableCorrupt(const TCBTable &table);
