/*
 * Wraps one engine table (dxdbf::Table) for the table store. It covers open and close under the
 * store's read-only and access-mode settings, navigation, locks, seeks, field and tag descriptions
 * read on first use, a record filter, and maintenance: pack, memo compression, zap, index rebuild,
 * tag adding and cloning. FActive and FD4Table are set and cleared together, and Table() refuses
 * every engine access unless both are set. Descriptions and the filter text outlive a close:
 * UnbindDescriptions drops the engine handles before the engine table goes, and RebindDescriptions
 * finds them again after each open. Work that needs sole access runs between StartExclusiveMode
 * and EndExclusiveMode, which save and restore the store's access mode and the table's earlier
 * open state.
 */
#include "dbf/CBTable.h"

#include "common/General.h"
#include "common/StringSupport.h"
#include "dbf/CBDatabase.h"
#include "dbf/CBLimits.h"
#include "platform/AsciiText.h"
#include "platform/StoredPath.h"

#include <QScopeGuard>

#include <algorithm>
#include <array>

namespace {

// Characters that end a word of a key expression.
bool IsExpressionDelimiter(QChar c)
{
  // Every code point up to 32 ends a word; the switch adds the remaining delimiters one by one.
  const char16_t u = c.unicode();
  if (u <= 32)
    return true;
  switch (u) {
  case 34:
  case 39:
  case 40:
  case 41:
  case 43:
  case 44:
  case 45:
  case 46:
  case 47:
  case 58:
  case 59:
  case 91:
  case 92:
  case 93:
  case 96:
  case 123:
  case 125:
    return true;
  default:
    return false;
  }
}

// Matches the word, ignoring ASCII case, against the fixed list of 25 function names; a matching
// word is never taken as a field name.
bool IsExpressionFunction(const QString &word)
{
  static const std::array<const char *, 25> functions = {
      "ALLTRIM", "ASCEND", "CHR",  "CTOD",  "DATE",  "DAY",    "DESCEND",  "DELETED", "DTOC",
      "DTOS",    "IIF",    "LEFT", "LTRIM", "MONTH", "PAGENO", "RECCOUNT", "RECNO",   "STOD",
      "STR",     "SUBSTR", "TIME", "TRIM",  "UPPER", "VAL",    "YEAR"};
  // The list is stored in upper case, so upper-casing the word once lets a plain comparison match,
  // for example "upper" against "UPPER".
  const QString upper = dxp::AsciiUpper(word);
  return std::any_of(functions.begin(), functions.end(),
                     [&](const char *name) { return upper == QLatin1String(name); });
}

// Splits at every delimiter and drops empty words, so a run of several delimiters yields no
// entries and an expression made only of delimiters yields an empty list.
QStringList ExpressionWords(const QString &expression)
{
  QStringList words;
  QString word;
  for (const QChar c : expression) {
    if (IsExpressionDelimiter(c)) {
      if (!word.isEmpty())
        words.append(word);
      word.clear();
    } else {
      word.append(c);
    }
  }
  if (!word.isEmpty())
    words.append(word);
  return words;
}

// Unlike ExpressionWords, splits only at '+' and '-' and keeps empty parts, so N operators always
// give N+1 parts: "A+B" gives "A" and "B", while "A+" gives "A" and "".
QStringList ExpressionParts(const QString &expression)
{
  QStringList parts;
  QString part;
  for (const QChar c : expression) {
    if (c == u'+' || c == u'-') {
      parts.append(part);
      part.clear();
    } else {
      part.append(c);
    }
  }
  parts.append(part);
  return parts;
}

// Copies the description into the engine's tag structure in its positional order: name,
// expression, filter, unique, descending.
dxdbf::TagInfo EngineTagInfo(const TTagInfo &tag)
{
  return {tag.Name, tag.Expression, tag.Filter, tag.Unique, tag.Descending};
}

} // namespace

// Every word that is neither a listed function nor a valid number string is kept as a field name,
// cut to 20 characters. ExpParts is then paired with TagFields by index only: the i-th field name
// gets the i-th '+'/'-' part, or an empty text when the expression has fewer parts.
void ParseTagExpFields(TTagInfo &tag)
{
  constexpr qsizetype maxTagFieldLength = 20;
  // Both lists are cleared first, so parsing the same description again replaces the lists rather
  // than appending to them.
  tag.TagFields.clear();
  tag.ExpParts.clear();
  for (const QString &word : ExpressionWords(tag.Expression)) {
    if (!IsExpressionFunction(word) && !ValidNumberString(word))
      tag.TagFields.append(word.left(maxTagFieldLength));
  }
  const QStringList parts = ExpressionParts(tag.Expression);
  // ExpParts always ends up exactly as long as TagFields: surplus parts are dropped and missing
  // ones become empty.
  for (qsizetype i = 0; i < tag.TagFields.size(); ++i)
    tag.ExpParts.append(i < parts.size() ? parts.at(i) : QString());
}

// Switches the table into exclusive mode for the life of the scope and back out on every path.
class TCBTable::ExclusiveScope {
public:
  // If StartExclusiveMode raises, the object never exists and the destructor does not run;
  // StartExclusiveMode has already put things back itself.
  explicit ExclusiveScope(TCBTable &table) : fTable(table) { fTable.StartExclusiveMode(); }
  ~ExclusiveScope()
  {
    // After End() the mode has already been left, or End() raised, so the destructor must not end
    // it a second time.
    if (fEnded)
      return;
    try {
      fTable.EndExclusiveMode();
    } catch (const Exception &) {
      // Already leaving with the error that matters; the settings were restored all the same.
    }
  }
  ExclusiveScope(const ExclusiveScope &) = delete;
  ExclusiveScope &operator=(const ExclusiveScope &) = delete;

  // fEnded is set before the call, so if EndExclusiveMode raises here the error reaches the caller
  // and the destructor does not retry. Callers call End() after success so that a failure on the
  // way back is reported.
  void End()
  {
    fEnded = true;
    fTable.EndExclusiveMode();
  }

private:
  TCBTable &fTable;
  bool fEnded = false;
};

TCBTable::TCBTable(TCBDatabase &owner, TTableHolder *parent) : FOwner(owner), FParent(parent) {}

// The filter was parsed against this engine table, so it is dropped before the table closes.
TCBTable::~TCBTable()
{
  FFilter.reset();
  if (FD4Table) {
    // Errors are swallowed here because a destructor must not throw.
    try {
      FD4Table->Close();
    } catch (const Exception &) {
      // Nothing is pending: the engine writes every change at once.
    }
  }
}

// The single gate for engine access: it raises the not-open error naming the table unless the
// table is both active and holds an engine table.
dxdbf::Table &TCBTable::Table() const
{
  if (!FActive || !FD4Table)
    RaiseNotOpen("TCBTable");
  return *FD4Table;
}

void TCBTable::RaiseNotOpen(const char *operation) const
{
  throw ECBDBError(QStringLiteral("Access to table (%1) via %2 when table NOT OPEN")
                       .arg(GetFullName(), QLatin1String(operation)));
}

bool TCBTable::CBErrorGenerated() const
{
  return FOwner.GetErrorCode() < 0;
}

// Opening ------------------------------------------------------------------------------------------

void TCBTable::Open()
{
  if (FActive)
    return;
  const QString fullName = GetFullName();
  // The path limit is checked before any setting of the store changes.
  CheckPathLimit(fullName);
  // The store's read-only flag is shared by all its tables: it is forced on for a read-only table,
  // and the guard restores the earlier value on every exit, including the throw below.
  const bool storeReadOnly = FOwner.OpenReadOnly();
  if (FReadOnly)
    FOwner.SetOpenReadOnly(true);
  const auto restoreReadOnly = qScopeGuard([&] { FOwner.SetOpenReadOnly(storeReadOnly); });
  try {
    FD4Table = FOwner.CodeBase().Open(dxp::ResolvePathOrSelf(fullName));
  } catch (const dxdbf::DbfError &error) {
    // The code alone hides the cause (a missing file, a foreign file, a planted link): the engine's own
    // message follows on the next line.
    const int code = FOwner.GetErrorCode();
    throw ECBDBError(QStringLiteral("Error opening table %1%2 - error code: %3\r\n%4")
                         .arg(FPath, FName)
                         .arg(code)
                         .arg(QString::fromUtf8(error.what())));
  }
  // FActive is set only after a successful open, so a failed open leaves the table closed.
  FActive = true;
  RebindDescriptions();
}

void TCBTable::Close()
{
  if (!FActive)
    return;
  // Handles are dropped and the filter text kept before the engine table goes away.
  UnbindDescriptions();
  // The engine table is moved out and FActive cleared before the engine close, so even if that
  // close raises, this object is already closed and the engine table is freed with the local.
  std::unique_ptr<dxdbf::Table> table = std::move(FD4Table);
  FActive = false;
  CBEngineCall([&] { table->Close(); });
}

// The engine's field, tag and expression handles live only while the table is open: the descriptions
// keep their texts across a close and find their handles again on the next open.
void TCBTable::UnbindDescriptions()
{
  // The filter's text is saved before the compiled filter is freed, so the next open can compile
  // it again.
  if (FFilter)
    FFilterSource = FFilter->Source();
  FFilter.reset();
  if (FFieldList)
    for (const auto &field : *FFieldList)
      field->TableField = nullptr;
  if (FTagList)
    for (const auto &tag : *FTagList)
      tag->PC4TagInfo = nullptr;
}

void TCBTable::RebindDescriptions()
{
  // Each kept description looks up its handle by name in the table that was just opened.
  if (FFieldList)
    for (const auto &field : *FFieldList)
      field->TableField = FD4Table->FieldByName(field->Name);
  if (FTagList)
    for (const auto &tag : *FTagList)
      tag->PC4TagInfo = FD4Table->FindTag(tag->Name);
  if (!FFilterSource.isEmpty()) {
    // The saved text is cleared before parsing, so a filter that no longer parses is dropped
    // rather than tried again on every open.
    const QString source = std::exchange(FFilterSource, QString());
    try {
      FFilter = dxdbf::Expression::Parse(*FD4Table, source);
    } catch (const dxdbf::DbfError &) {
      // The table changed under the filter (a new structure); the filter no longer applies.
      FOwner.GetErrorCode();
    }
  }
}

// Takes over an engine table that was just created: any table still open is closed first, then the
// descriptions bind to the new table's handles.
void TCBTable::AdoptCreatedTable(std::unique_ptr<dxdbf::Table> table)
{
  if (FActive)
    Close();
  FD4Table = std::move(table);
  FActive = true;
  RebindDescriptions();
}

// Navigation and records ----------------------------------------------------------------------------

void TCBTable::First()
{
  // Each move goes through Table() inside CBEngineCall, so a closed table raises the not-open
  // error.
  CBEngineCall([&] { Table().Top(); });
}

void TCBTable::Last()
{
  CBEngineCall([&] { Table().Bottom(); });
}

void TCBTable::Next()
{
  CBEngineCall([&] { Table().Skip(1); });
}

void TCBTable::Previous()
{
  CBEngineCall([&] { Table().Skip(-1); });
}

void TCBTable::GoToRecord(int recordNumber)
{
  CBEngineCall([&] { Table().Go(recordNumber); });
}

void TCBTable::goEOF()
{
  CBEngineCall([&] { Table().GoEof(); });
}

void TCBTable::goBOF()
{
  CBEngineCall([&] { Table().GoBof(); });
}

bool TCBTable::Eof() const
{
  return Table().Eof();
}

bool TCBTable::Bof() const
{
  return Table().Bof();
}

int TCBTable::GetRecordCount() const
{
  // The engine's count is narrowed to int.
  return static_cast<int>(CBEngineCall([&] { return Table().RecordCount(); }));
}

int TCBTable::GetRecordNumber() const
{
  return static_cast<int>(Table().RecordNumber());
}

bool TCBTable::AppendRecord()
{
  // Table() is called outside the try, so a closed table still raises; only an engine error during
  // the append becomes false.
  dxdbf::Table &table = Table();
  try {
    table.AppendBlank();
    return true;
  } catch (const dxdbf::DbfError &) {
    return false;
  }
}

void TCBTable::DeleteRecord()
{
  CBEngineCall([&] { Table().Delete(); });
}

void TCBTable::Undelete()
{
  CBEngineCall([&] { Table().Recall(); });
}

bool TCBTable::RecordDeleted() const
{
  return Table().Deleted();
}

void TCBTable::Flush()
{
  CBEngineCall([&] { Table().Flush(); });
}

QByteArray TCBTable::GetRecordBuffer() const
{
  return Table().Record().toByteArray();
}

int TCBTable::GetRecordWidth() const
{
  return Table().RecordWidth();
}

bool TCBTable::LockRecord()
{
  dxdbf::Table &table = Table();
  // Locks the current record by its record number.
  return CBEngineCall([&] { return table.LockRecord(table.RecordNumber()); });
}

bool TCBTable::LockTable()
{
  return CBEngineCall([&] { return Table().LockAll(); });
}

bool TCBTable::LockAllForAdding()
{
  // Returns true whenever the engine call returns.
  CBEngineCall([&] { Table().LockAddAll(); });
  return true;
}

bool TCBTable::UnlockRecord()
{
  return Unlock();
}

bool TCBTable::Unlock()
{
  return CBEngineCall([&] { return Table().Unlock(); });
}

// Tags and seeking ----------------------------------------------------------------------------------

dxdbf::Tag *TCBTable::GetCBTag(const QString &tagName) const
{
  dxdbf::Tag *tag = Table().FindTag(tagName);
  // A missing tag raises the not-found error instead of returning null.
  if (!tag)
    throw ECBDBError(QStringLiteral("Tag \"%1\" not found in table %2.").arg(tagName, GetFullName()));
  return tag;
}

void TCBTable::SetSortOrder(const QString &tagName)
{
  // An empty name selects no tag, which puts navigation back in record order.
  dxdbf::Tag *tag = tagName.isEmpty() ? nullptr : GetCBTag(tagName);
  CBEngineCall([&] { Table().SelectTag(tag); });
}

QString TCBTable::GetSortOrder() const
{
  const dxdbf::Tag *tag = Table().SelectedTag();
  return tag ? tag->Alias() : QString();
}

bool TCBTable::Seek(const QString &key, const QString &tagName)
{
  // The key length is checked first, so an over-long key raises before the sort order changes.
  CheckKeyLimit(key, GetFullName());
  if (!tagName.isEmpty())
    SetSortOrder(tagName);
  dxdbf::Table &table = Table();
  // Without a selected tag the answer is false and the engine is not asked.
  if (!table.SelectedTag())
    return false;
  return CBEngineCall([&] { return table.Seek(QStringView(key)); });
}

bool TCBTable::SeekNext(const QString &key)
{
  CheckKeyLimit(key, GetFullName());
  dxdbf::Table &table = Table();
  if (!table.SelectedTag())
    return false;
  return CBEngineCall([&] { return table.SeekNext(QStringView(key)); });
}

// Descriptions -------------------------------------------------------------------------------------

const TFieldInfoList &TCBTable::GetFieldList()
{
  // The list is built once and kept; resetting FTagList or FFieldList elsewhere forces a fresh
  // read on next use.
  if (!FFieldList) {
    FFieldList = std::make_unique<TFieldInfoList>();
    LoadDBFieldList();
  }
  return *FFieldList;
}

const TTagInfoList &TCBTable::GetTagList()
{
  if (!FTagList) {
    FTagList = std::make_unique<TTagInfoList>();
    LoadDBTagList();
  }
  return *FTagList;
}

void TCBTable::LoadDBFieldList()
{
  // The list is reset before raising, so the next call tries to load it again instead of returning
  // an empty list.
  if (!FActive) {
    FFieldList.reset();
    RaiseNotOpen("TCBTable.LoadDBFieldList");
  }
  FFieldList->clear();
  // When the file is not found on disk (ignoring case), the list stays empty.
  if (!dxp::PathExistsIgnoringCase(GetFullName()))
    return;
  const dxdbf::Table &table = *FD4Table;
  // The engine numbers fields from 1, and Location keeps that numbering.
  for (int j = 1; j <= table.FieldCount(); ++j) {
    dxdbf::Field *field = table.FieldByNumber(j);
    auto info = std::make_unique<TFieldInfo>();
    info->Name = field->Name();
    info->FldType = QChar::fromLatin1(field->Type());
    info->Length = field->Len();
    info->Decimal = field->Decimals();
    info->Location = j;
    info->TableField = field;
    FFieldList->push_back(std::move(info));
  }
}

void TCBTable::LoadDBTagList()
{
  if (!FActive) {
    FTagList.reset();
    RaiseNotOpen("TCBTable.LoadDBTagList");
  }
  FTagList->clear();
  if (!dxp::PathExistsIgnoringCase(GetFullName()))
    return;
  const dxdbf::Table &table = *FD4Table;
  // Tags are numbered from 2 in the engine's tag order.
  int location = 2;
  // NextTag(nullptr) gives the first tag; the loop ends when the engine returns null.
  for (dxdbf::Tag *tag = table.NextTag(nullptr); tag; tag = table.NextTag(tag)) {
    auto info = std::make_unique<TTagInfo>();
    info->Name = tag->Alias();
    info->Expression = tag->Expression();
    info->Unique = tag->Unique();
    // Read from the table on purpose, rather than left false as for a description of its own: a
    // table cloned from this one (CloneStructure) must sort as this one does, not the other way.
    info->Descending = tag->Descending();
    info->Location = location++;
    info->PC4TagInfo = tag;
    info->Filter = tag->Filter();
    ParseTagExpFields(*info);
    FTagList->push_back(std::move(info));
  }
}

int TCBTable::GetInternalCBFieldCount() const
{
  return Table().FieldCount();
}

TFieldInfo *TCBTable::GetFieldInfoByLocation(int index)
{
  const TFieldInfoList &fields = GetFieldList();
  // index is a zero-based position in the list, while Location counts from 1: index 0 gives the
  // field whose Location is 1.
  if (index < 0 || index >= static_cast<int>(fields.size()))
    return nullptr;
  return fields.at(static_cast<size_t>(index)).get();
}

TFieldInfo *TCBTable::GetFieldInfoByName(const QString &name)
{
  // Only the argument is upper-cased, so a stored name matches only when it was stored in upper
  // case.
  const QString upper = dxp::AsciiUpper(name);
  for (const auto &field : GetFieldList())
    if (field->Name == upper)
      return field.get();
  return nullptr;
}

TTagInfo *TCBTable::GetTagInfoByName(const QString &name)
{
  const QString upper = dxp::AsciiUpper(name);
  for (const auto &tag : GetTagList())
    if (tag->Name == upper)
      return tag.get();
  return nullptr;
}

// Maintenance --------------------------------------------------------------------------------------

void TCBTable::StartExclusiveMode()
{
  // Saved in members that EndExclusiveMode reads, so every Start must be followed by exactly one
  // End before the next Start.
  FSavedAccessMode = FOwner.AccessMode();
  FSavedActive = FActive;
  Close();
  FOwner.SetAccessMode(dxdbf::amExclusive);
  try {
    Open();
  } catch (const Exception &) {
    // Leave the store and the table as they were before the attempt.
    FOwner.SetAccessMode(FSavedAccessMode);
    // The table is reopened in its earlier mode only if it was open before the attempt.
    if (FSavedActive) {
      try {
        Open();
      } catch (const Exception &) {
        // The table stays closed; the exclusive open's error is the one to report.
      }
    }
    // Rethrows the exclusive open's error, not any error from reopening.
    throw;
  }
}

void TCBTable::EndExclusiveMode()
{
  {
    // The guard restores the mode even if Close raises, and its scope ends before Open, so the
    // reopen uses the restored mode.
    const auto restoreMode = qScopeGuard([&] { FOwner.SetAccessMode(FSavedAccessMode); });
    Close();
  }
  if (FSavedActive) {
    Open();
    // The reopened table starts at its first record, not at the record that was current before.
    First();
  }
}

void TCBTable::PackAndReindex()
{
  if (!FActive)
    return;
  // If Pack raises, the scope's destructor leaves exclusive mode and swallows any error from doing
  // so.
  ExclusiveScope exclusive(*this);
  CBEngineCall([&] { Table().Pack(); });
  exclusive.End();
}

void TCBTable::CompressMemoFile()
{
  if (!FActive)
    return;
  ExclusiveScope exclusive(*this);
  // The result of LockTable is not checked.
  LockTable();
  // The unlock runs quietly, so an unlock failure cannot replace the compression error.
  const auto unlock = qScopeGuard([&] { CleanUpQuietly([&] { Table().Unlock(); }); });
  CBEngineCall([&] { Table().MemoCompress(); });
  exclusive.End();
}

void TCBTable::Zap()
{
  dxdbf::Table &table = Table();
  // An exclusive table is not locked; otherwise the whole table is locked, and the guard unlocks
  // only a lock taken here.
  const bool locked = !table.IsExclusive() && LockTable();
  const auto unlock = qScopeGuard([&] {
    if (locked)
      CleanUpQuietly([&] { table.Unlock(); });
  });
  CBEngineCall([&] {
    const long count = table.RecordCount();
    // Records 1 to count are removed only when there are any; an empty table just moves to the
    // top.
    if (count > 0)
      table.Zap(1, count);
    table.Top();
  });
}

bool TCBTable::RemoveDataFile()
{
  try {
    // Opening first provides the engine table to remove; a table that cannot be opened gives
    // false.
    Open();
  } catch (const ECBDBError &) {
    return false;
  }
  // Detaches the table as Close does, so this object ends closed whether or not the removal
  // succeeds.
  UnbindDescriptions();
  std::unique_ptr<dxdbf::Table> table = std::move(FD4Table);
  FActive = false;
  try {
    table->Remove();
  } catch (const dxdbf::DbfError &) {
    FOwner.GetErrorCode();
    return false;
  }
  return true;
}

bool TCBTable::CorruptionDetected() const
{
  return IsTableCorrupt(*this);
}

TCBTable *TCBTable::CloneStructure(const QString &folder, const QString &fileName,
                                   const TCloneOptions &options)
{
  // The existence check joins folder and fileName directly, so folder must end with "/" as Path()
  // does.
  if (!options.contains(TCloneOption::coOverwrite) && dxp::PathExistsIgnoringCase(folder + fileName))
    throw ECBDBError(QStringLiteral("Cannot clone table structure.\r\nTable %1 already exists at location %2")
                         .arg(fileName, folder));
  try {
    Open();
    // The new holder is filled from this table's descriptions: fields in list order, and tags with
    // the Descending flag read from this table.
    auto holder = std::make_unique<TTableHolder>(FOwner);
    holder->Table().SetPath(folder);
    holder->Table().SetName(fileName);
    for (const auto &field : GetFieldList())
      holder->AddFieldToTable(field->Name, field->FldType, field->Length, field->Decimal);
    for (const auto &tag : GetTagList())
      holder->AddTag(tag->Name, tag->Expression, tag->Filter, tag->Unique, tag->Descending);
    // Ownership of the holder passes to the store; any Exception from the open through the
    // creation gives nullptr.
    return FOwner.CreateAndAddNewTable(std::move(holder));
  } catch (const Exception &) {
    return nullptr;
  }
}

void TCBTable::CreateIndexFile(const std::vector<dxdbf::TagInfo> &tags)
{
  const bool wasActive = FActive;
  const int savedAccessMode = FOwner.AccessMode();
  const bool savedAutoOpen = FOwner.AutoOpenIndex();
  Close();
  {
    // The store's settings come back however the rebuild ends; on a failure the table is reopened
    // as it was, quietly, so that the rebuild's error is the one reported.
    auto restore = qScopeGuard([&] {
      CleanUpQuietly([&] { Close(); });
      FOwner.SetAccessMode(savedAccessMode);
      FOwner.SetAutoOpenIndex(savedAutoOpen);
      if (wasActive)
        CleanUpQuietly([&] { Open(); });
    });
    // The table is reopened exclusively, without its index opened automatically, before the
    // rebuild.
    FOwner.SetAccessMode(dxdbf::amExclusive);
    FOwner.SetAutoOpenIndex(false);
    Open();
    // The engine replaces the old production index as a whole, so the old .mdx is not deleted first:
    // a failure here leaves the table with the index it had.
    CBEngineCall([&] { Table().CreateIndex(tags); });
    // The tag descriptions are dropped so that the next GetTagList reads the new tags.
    FTagList.reset();
    // After success the failure guard is dismissed, and the second guard restores only the
    // settings, so an error from this Close reaches the caller.
    restore.dismiss();
    const auto restoreSettings = qScopeGuard([&] {
      FOwner.SetAccessMode(savedAccessMode);
      FOwner.SetAutoOpenIndex(savedAutoOpen);
    });
    Close();
  }
  // The reopen happens after the settings are back, so the table opens in its usual mode.
  if (wasActive)
    Open();
}

void TCBTable::CreateNewIndexFileAndOpen()
{
  // An empty tag list rebuilds the index with no tags. If the table was active, CreateIndexFile
  // has already reopened it and this Open returns at once.
  CreateIndexFile({});
  Open();
}

void TCBTable::AddTag(const TTagInfo &tag)
{
  // The duplicate check reads the tag descriptions, so the table must already be open here.
  if (GetTagInfoByName(tag.Name))
    throw ECBDBError(QStringLiteral("Tag name \"%1\" already exists in table on AddTag.%2%3%4")
                         .arg(tag.Name, QStringLiteral("\r\n"), QStringLiteral("\r\n"), GetFullName()));
  CheckTagLimits(tag.Name, GetFullName());
  ExclusiveScope exclusive(*this);
  // Checked after switching to exclusive mode; a throw here lets the scope's destructor restore
  // the mode.
  if (!Table().HasIndex())
    throw ECBDBError(QStringLiteral("Could not obtain table Index data on AddTag.%1%2%3")
                         .arg(QStringLiteral("\r\n"), QStringLiteral("\r\n"), GetFullName()));
  CBEngineCall([&] { Table().AddTag(EngineTagInfo(tag)); });
  // The descriptions are read again on next use, so they list the new tag.
  FTagList.reset();
  exclusive.End();
}

void TCBTable::CopyRecord(TCBTable &source)
{
  dxdbf::Table &target = Table();
  const dxdbf::Table &from = source.Table();
  // Only the fields that both tables have are copied, by position 1 to count; names and types are
  // not matched.
  const int count = std::min(target.FieldCount(), from.FieldCount());
  CBEngineCall([&] {
    for (int j = 1; j <= count; ++j) {
      dxdbf::Field *to = target.FieldByNumber(j);
      const dxdbf::Field *field = from.FieldByNumber(j);
      const char type = to->Type();
      // The kind of copy follows the target's type: memo-kind fields take the source's raw memo
      // bytes, all others use AssignField.
      if (type == 'B' || type == 'G' || type == 'M')
        to->MemoAssign(QByteArrayView(field->MemoRaw()));
      else
        to->AssignField(*field);
    }
  });
}

QString TCBTable::Filter() const
{
  return FFilter ? FFilter->Source() : FFilterSource;
}

void TCBTable::SetFilter(const QString &expression)
{
  // The same text does nothing, so clearing a filter when none is set returns at once.
  if (expression == Filter())
    return;
  FFilter.reset();
  FFilterSource.clear();
  if (expression.isEmpty())
    return;
  // The old filter is already gone, so a closed table or an expression that does not parse leaves
  // no filter at all.
  FFilter = CBEngineCall([&] { return dxdbf::Expression::Parse(Table(), expression); });
}

bool TCBTable::RecordFiltered() const
{
  if (!FFilter)
    return false;
  try {
    // Evaluates the filter against the current record; an engine error counts as not filtered.
    return !FFilter->True();
  } catch (const dxdbf::DbfError &) {
    FOwner.GetErrorCode();
    return false;
  }
}
