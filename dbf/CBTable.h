#pragma once

#include "dbf/CBDBError.h"
#include "dbf/engine/DbfEngine.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class TCBDatabase;
class TTableHolder;
class TCBTable;

// One field of a table: read from an open table (Location from 1, TableField set) or described for
// creating one (Location -1, no TableField).
class TFieldInfo {
public:
  QString Name;
  QChar FldType;
  int Length = 0;
  int Decimal = 0;
  int Location = -1;
  dxdbf::Field *TableField = nullptr;
};

// One index tag: read from an open table (Location 2, 3, ... in the table's tag order, PC4TagInfo
// set) or described for creating one. TagFields holds the field names of the key expression and
// ExpParts the parts of the expression between "+" and "-", one entry per field name.
class TTagInfo {
public:
  QString Name;
  QString Expression;
  QString Filter;
  bool Unique = false;
  bool Descending = false;
  int Location = 0;
  dxdbf::Tag *PC4TagInfo = nullptr;
  QStringList TagFields;
  QStringList ExpParts;
};

using TFieldInfoList = std::vector<std::unique_ptr<TFieldInfo>>;
using TTagInfoList = std::vector<std::unique_ptr<TTagInfo>>;

// Fills TagFields and ExpParts of a tag description from its key expression: the words of the
// expression that are neither one of the expression functions nor a whole number are field names.
void ParseTagExpFields(TTagInfo &tag);

enum class TCloneOption { coOverwrite };
using TCloneOptions = QList<TCloneOption>;

// One DBF table registered in the table store: opened with its production index and memo file, it
// moves between records, seeks by tag, reads and writes fields by name with typed conversions, locks,
// appends and deletes, and maintains its files. Every failure raises ECBDBError. Created only by its
// TTableHolder; the holder closes and frees it.
class TCBTable {
public:
  TCBTable(TCBDatabase &owner, TTableHolder *parent);
  ~TCBTable();
  TCBTable(const TCBTable &) = delete;
  TCBTable &operator=(const TCBTable &) = delete;

  TCBDatabase &Owner() const { return FOwner; }
  TTableHolder *Parent() const { return FParent; }
  dxdbf::Table *D4Table() const { return FD4Table.get(); }

  // The folder ends with "/"; the name carries the extension.
  const QString &Path() const { return FPath; }
  void SetPath(const QString &path) { FPath = path; }
  const QString &Name() const { return FName; }
  void SetName(const QString &name) { FName = name; }
  QString GetFullName() const { return FPath + FName; }
  QString FullName() const { return GetFullName(); }
  bool Active() const { return FActive; }
  int Alias() const { return FAlias; }
  void SetAlias(int alias) { FAlias = alias; }
  bool AutoTrim() const { return FAutoTrim; }
  void SetAutoTrim(bool on) { FAutoTrim = on; }
  // Opens the table read-only from its next Open on.
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool on) { FReadOnly = on; }

  // Opening: nothing when already active; a table that cannot be opened raises
  // "Error opening table <folder><name> - error code: <code>".
  void Open();
  void Close();
  bool CBErrorGenerated() const;

  // Navigation in the selected tag's order (record order when none is selected).
  void First();
  void Last();
  void Next();
  void Previous();
  void GoToRecord(int recordNumber);
  void goEOF();
  void goBOF();
  bool Eof() const;
  bool Bof() const;
  int GetRecordCount() const;
  int GetRecordNumber() const;
  bool Empty() const { return GetRecordCount() == 0; }

  // Appends a blank record, which becomes current and stays locked until Unlock; false when the
  // engine could not append (the current record is then unchanged).
  bool AppendRecord();
  void DeleteRecord();
  void Undelete();
  bool RecordDeleted() const;
  void Flush();
  QByteArray GetRecordBuffer() const;
  int GetRecordWidth() const;

  // Locks are tried as often as the store says; true when held.
  bool LockRecord();
  bool LockTable();
  bool LockAllForAdding();
  bool UnlockRecord();
  bool Unlock();

  // Tags and seeking. A tag name that the table lacks raises "Tag "<name>" not found in table <file>.".
  dxdbf::Tag *GetCBTag(const QString &tagName) const;
  void SetSortOrder(const QString &tagName);
  QString GetSortOrder() const;
  // Selects the tag when a name is given, then seeks the key (a shorter key matches a character key
  // as a prefix); false when not found or when no tag is selected.
  bool Seek(const QString &key, const QString &tagName);
  bool SeekNext(const QString &key);

  // Typed field access by name (at most 10 characters). A missing field or a value the field cannot
  // take raises "Error reading/writing field <name> in table <name>..." with the engine's error code.
  QString GetStringField(const QString &fieldName) const;
  int GetIntegerField(const QString &fieldName) const;
  qint32 GetLongField(const QString &fieldName) const;
  double GetFloatField(const QString &fieldName) const;
  bool GetBooleanField(const QString &fieldName) const;
  QString GetMemoField(const QString &fieldName) const;
  // MM/DD/CCYY, empty for a blank date.
  QString GetDateFieldAsString(const QString &fieldName) const;
  // Day count from 30 December 1899; 0 when the field holds no valid date.
  double GetDateField(const QString &fieldName) const;
  // The same reads through a field of this table found once for many records (D4Table()->FieldByName)
  // while the table stays open: same checks, results and messages; a null field is looked up by name.
  QString GetStringField(const QString &fieldName, dxdbf::Field *found) const;
  qint32 GetLongField(const QString &fieldName, dxdbf::Field *found) const;
  double GetFloatField(const QString &fieldName, dxdbf::Field *found) const;
  bool GetBooleanField(const QString &fieldName, dxdbf::Field *found) const;
  QString GetDateFieldAsString(const QString &fieldName, dxdbf::Field *found) const;
  double GetDateField(const QString &fieldName, dxdbf::Field *found) const;
  void SetStringField(const QString &value, const QString &fieldName);
  void SetIntegerField(int value, const QString &fieldName);
  void SetLongField(qint32 value, const QString &fieldName);
  void SetFloatField(double value, const QString &fieldName);
  void SetBooleanField(bool value, const QString &fieldName);
  void SetDateField(double date, const QString &fieldName);
  // Stores a date given as MM/DD/CCYY (as GetDateFieldAsString gives it); an empty text blanks the
  // field; any other text that is no date raises the write error.
  void SetDateFieldAsString(const QString &value, const QString &fieldName);
  void SetMemoField(const QString &value, const QString &fieldName);
  dxdbf::Field *GetFieldByLocation(int location) const;
  int GetIntegerFieldByLocation(int location) const;
  void SetFieldByField(dxdbf::Field *source, dxdbf::Field *target);
  // Raises the read or write error when the engine reports a failure since it was last asked.
  void CheckFieldReadWriteError(const QString &fieldName, bool reading) const;

  // Descriptions of the open table, read on first use.
  const TFieldInfoList &GetFieldList();
  const TTagInfoList &GetTagList();
  int GetFieldCount() { return static_cast<int>(GetFieldList().size()); }
  int GetInternalCBFieldCount() const;
  int FieldCount() const { return GetInternalCBFieldCount(); }
  TFieldInfo *GetFieldInfoByLocation(int index);
  TFieldInfo *GetFieldInfoByName(const QString &name);
  TTagInfo *GetTagInfoByName(const QString &name);

  // Maintenance.
  void PackAndReindex();
  void CompressMemoFile();
  void Zap();
  bool RemoveDataFile();
  bool CorruptionDetected() const;
  TCBTable *CloneStructure(const QString &folder, const QString &fileName, const TCloneOptions &options);
  // Rebuilds the production index with these tags; the store's access mode and index setting are
  // restored however it ends.
  void CreateIndexFile(const std::vector<dxdbf::TagInfo> &tags);
  void CreateNewIndexFileAndOpen();
  void AddTag(const TTagInfo &tag);
  // Copies the fields of the source's current record by position into the current record.
  void CopyRecord(TCBTable &source);
  void StartExclusiveMode();
  void EndExclusiveMode();

  QString Filter() const;
  void SetFilter(const QString &expression);
  // True when a filter is set and the current record does not pass it.
  bool RecordFiltered() const;

private:
  friend class TCBDatabase;
  class ExclusiveScope;

  dxdbf::Table &Table() const;
  void RaiseNotOpen(const char *operation) const;
  dxdbf::Field *FieldForAccess(const QString &fieldName, dxdbf::Field *found = nullptr) const;
  template <typename R, typename F>
  R ReadField(const QString &fieldName, F read, dxdbf::Field *found = nullptr) const;
  template <typename F> void WriteField(const QString &fieldName, F write);
  void LoadDBFieldList();
  void LoadDBTagList();
  void UnbindDescriptions();
  void RebindDescriptions();
  void AdoptCreatedTable(std::unique_ptr<dxdbf::Table> table);

  TCBDatabase &FOwner;
  TTableHolder *FParent;
  std::unique_ptr<dxdbf::Table> FD4Table;
  QString FPath;
  QString FName;
  bool FActive = false;
  int FAlias = 0;
  std::unique_ptr<TFieldInfoList> FFieldList;
  std::unique_ptr<TTagInfoList> FTagList;
  std::unique_ptr<dxdbf::Expression> FFilter;
  QString FFilterSource; // the filter's text while the table is closed
  bool FAutoTrim = false;
  bool FReadOnly = false;
  int FSavedAccessMode = 0;
  bool FSavedActive = false;
};
