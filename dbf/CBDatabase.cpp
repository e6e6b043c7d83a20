/*
 * Keeps the process's table store: one engine and a vector of table holders ordered by alias,
 * through which tables are registered, looked up, opened, packed, copied, created and converted.
 * Register alone hands out aliases, incrementing FLastAlias and appending, which keeps the vector
 * sorted for the binary search in FindTable. Removal takes a holder out of the vector before
 * closing its table. Engine failures reach callers as ECBDBError, through CBEngineCall or explicit
 * checks with the engine's error code; the header check at the end reads a DBF file directly,
 * without the engine.
 */
#include "dbf/CBDatabase.h"

#include "common/General.h"
#include "dbf/CBLimits.h"
#include "platform/StoredPath.h"

#include <QFile>
#include <QScopeGuard>
#include <QtEndian>

#include <algorithm>
#include <filesystem>

namespace {

// Splits the missing-table message of AddTable over two lines.
const QString CRLF = QStringLiteral("\r\n");

bool TableFileExists(const QString &path)
{
  return dxp::PathExistsIgnoringCase(path);
}

void CopyTableFile(const QString &source, const QString &target)
{
  // The error_code overload reports failure instead of throwing, so it can be rebuilt as
  // ECBDBError; an existing target is overwritten.
  std::error_code error;
  std::filesystem::copy_file(std::filesystem::path(source.toStdString()),
                             std::filesystem::path(target.toStdString()),
                             std::filesystem::copy_options::overwrite_existing, error);
  if (error)
    throw ECBDBError(QStringLiteral("Cannot copy table file %1 to %2: %3")
                         .arg(source, target, QString::fromStdString(error.message())));
}

} // namespace

// TTableHolder ------------------------------------------------------------------------------------

TTableHolder::TTableHolder(TCBDatabase &owner)
    : FOwner(owner), FTable(std::make_unique<TCBTable>(owner, this))
{
}

TTableHolder::~TTableHolder() = default;

void TTableHolder::AddFieldToTable(const QString &name, QChar type, int length, int decimals)
{
  auto field = std::make_unique<TFieldInfo>();
  field->Name = name;
  field->FldType = type;
  field->Length = length;
  field->Decimal = decimals;
  field->Location = -1;
  FCreateFieldList.push_back(std::move(field));
}

void TTableHolder::AddTag(const QString &name, const QString &expression, const QString &filter, bool unique,
                          bool descending)
{
  auto tag = std::make_unique<TTagInfo>();
  tag->Name = name;
  tag->Expression = expression;
  tag->Filter = filter;
  tag->Unique = unique;
  tag->Descending = descending;
  FCreateTagList.push_back(std::move(tag));
}

// TCBDatabase -------------------------------------------------------------------------------------

TCBDatabase &TCBDatabase::GetInstance()
{
  // A function-local static is built on the first call, with thread-safe initialisation, and
  // destroyed at program exit.
  static TCBDatabase store;
  return store;
}

TCBDatabase::TCBDatabase()
{
  FInitialised = false;
  FEngine = std::make_unique<dxdbf::Engine>();
  FEngine->SetLockAttempts(5);
  FInitialised = true;
  AddAvailableTables();
}

TCBDatabase::~TCBDatabase()
{
  // Each holder closes its table; the engine goes after its tables.
  FTables.clear();
  FEngine.reset();
}

TCBTable &TCBDatabase::AddTable(const QString &tableName, const QString &folder, bool openNow, int &alias)
{
  // Checked before a holder is made, so a missing file registers nothing and consumes no alias.
  if (!TableFileExists(folder + tableName))
    throw ECBDBError(QStringLiteral("Cannot add table to database that does not exist") + CRLF +
                     QStringLiteral("Table, ") + folder + tableName + QStringLiteral(", not found."));
  auto holder = std::make_unique<TTableHolder>(*this);
  holder->Table().SetName(tableName);
  holder->Table().SetPath(folder);
  TTableHolder &registered = Register(std::move(holder));
  // The alias exists only once Register assigns it; the caller needs it to remove the table later.
  alias = registered.Table().Alias();
  if (openNow)
    registered.Table().Open();
  return registered.Table();
}

TTableHolder &TCBDatabase::Register(std::unique_ptr<TTableHolder> holder)
{
  // Pre-increment: the first table gets alias 1, and an alias freed by RemoveTable is never handed
  // out again.
  holder->Table().SetAlias(++FLastAlias);
  FTables.push_back(std::move(holder));
  return *FTables.back();
}

void TCBDatabase::RemoveTable(int alias)
{
  const auto found = std::find_if(FTables.begin(), FTables.end(),
                                  [alias](const auto &holder) { return holder->Table().Alias() == alias; });
  if (found == FTables.end())
    return;
  // The holder leaves the vector before its table is closed, so even a failing Close removes the
  // table from the store; the holder itself is freed at the end of this scope.
  std::unique_ptr<TTableHolder> holder = std::move(*found);
  FTables.erase(found);
  CleanUpQuietly([&] { holder->Table().Close(); });
}

bool TCBDatabase::FindTable(int alias, TTableHolder *&holder) const
{
  // Valid only because FTables stays sorted by alias; with aliases 1, 3, 4 a search for 2 stops at
  // 3, which does not match, so holder is null.
  const auto found = std::lower_bound(FTables.begin(), FTables.end(), alias,
                                      [](const auto &h, int a) { return h->Table().Alias() < a; });
  holder = (found != FTables.end() && (*found)->Table().Alias() == alias) ? found->get() : nullptr;
  return holder != nullptr;
}

TTableHolder *TCBDatabase::GetTableHolder(int alias) const
{
  TTableHolder *holder = nullptr;
  FindTable(alias, holder);
  return holder;
}

TCBTable &TCBDatabase::GetTableByAlias(int alias)
{
  TTableHolder *holder = nullptr;
  if (!FindTable(alias, holder))
    throw ECBDBError(QStringLiteral("Table alias %1 not available for use.").arg(alias));
  holder->Table().Open();
  return holder->Table();
}

bool TCBDatabase::TableAvailable(const QString &fileName, const QString &folder, int &alias) const
{
  alias = -1;
  for (const auto &holder : FTables) {
    const TCBTable &table = holder->Table();
    // On a duplicate registration of the same file, the lowest alias is returned.
    if (table.Name() == fileName && table.Path() == folder) {
      alias = table.Alias();
      return true;
    }
  }
  return false;
}

void TCBDatabase::PackAndReindex()
{
  for (const auto &holder : FTables) {
    TCBTable &table = holder->Table();
    // Registered tables whose files are gone are skipped rather than failing the whole run.
    if (!TableFileExists(table.GetFullName()))
      continue;
    const bool wasActive = table.Active();
    table.Open();
    // The guard closes again only tables this loop opened, even when packing raises; a table that
    // was open before stays open.
    const auto closeAgain = qScopeGuard([&] {
      if (!wasActive)
        CleanUpQuietly([&] { table.Close(); });
    });
    PackAndReindexTable(*table.D4Table());
  }
}

void TCBDatabase::PackAndReindexTable(dxdbf::Table &table)
{
  // Pack then Top leaves the table at its first record; engine failures leave as ECBDBError.
  CBEngineCall([&] {
    table.Pack();
    table.Top();
  });
}

void TCBDatabase::CloseAllTables()
{
  for (const auto &holder : FTables)
    holder->Table().Close();
}

void TCBDatabase::OpenAllTables()
{
  for (const auto &holder : FTables)
    holder->Table().Open();
}

TCBTable *TCBDatabase::CreateTable(TTableHolder &holder)
{
  TCBTable &table = holder.Table();
  const QString fullName = table.GetFullName();
  const TFieldInfoList &fieldList = holder.CreateFieldList();
  const TTagInfoList &tagList = holder.CreateTagList();
  // Every limit, including each field and tag name, is checked before the engine creates anything,
  // so a description that is too big raises without leaving files behind.
  if (fieldList.size() > static_cast<size_t>(cblimits::MaxCreateFields))
    throw ECBDBError(QStringLiteral("Table %1 is described with %2 fields; a table holds at most %3.")
                         .arg(fullName)
                         .arg(fieldList.size())
                         .arg(cblimits::MaxCreateFields));
  if (tagList.size() > static_cast<size_t>(cblimits::MaxCreateTags))
    throw ECBDBError(QStringLiteral("Table %1 is described with %2 tags; a new table takes at most %3.")
                         .arg(fullName)
                         .arg(tagList.size())
                         .arg(cblimits::MaxCreateTags));
  CheckPathLimit(fullName);

  std::vector<dxdbf::FieldInfo> fields;
  for (const auto &field : fieldList) {
    CheckFieldNameLimit(field->Name, fullName);
    fields.push_back(
        {field->Name, static_cast<char>(field->FldType.toLatin1()), field->Length, field->Decimal});
  }
  std::vector<dxdbf::TagInfo> tags;
  for (const auto &tag : tagList) {
    CheckTagLimits(tag->Name, fullName);
    tags.push_back({tag->Name, tag->Expression, tag->Filter, tag->Unique, tag->Descending});
  }

  // Safety is switched off only for this create; the guard restores the saved value on every exit,
  // the null return and a raise included.
  const bool savedSafety = FEngine->Safety();
  const auto restoreSafety = qScopeGuard([&] { FEngine->SetSafety(savedSafety); });
  FEngine->SetSafety(false);
  std::unique_ptr<dxdbf::Table> created;
  // A folder named in other letter case than on disk is found; the file gets the name as given.
  const QString folder = dxp::ResolvePathOrSelf(table.Path());
  // A slash is added only when missing: folder "data" and name "t.dbf" give "data/t.dbf", an empty
  // folder gives "t.dbf".
  const QString path = (folder.endsWith(u'/') || folder.isEmpty() ? folder : folder + u'/') + table.Name();
  try {
    created = FEngine->Create(path, fields, tags);
  } catch (const dxdbf::DbfError &) {
    GetErrorCode();
    return nullptr;
  }
  // The holder's table takes over the created engine table; from here it is open.
  table.AdoptCreatedTable(std::move(created));
  return &table;
}

TCBTable *TCBDatabase::CreateTableWithoutAdding(TTableHolder &holder)
{
  return CreateTable(holder);
}

TCBTable *TCBDatabase::CreateAndAddNewTable(std::unique_ptr<TTableHolder> holder)
{
  // Register runs only after a successful create; on failure the holder is freed on return, its
  // table with it.
  TCBTable *table = CreateTable(*holder);
  if (!table)
    return nullptr;
  Register(std::move(holder));
  return table;
}

void TCBDatabase::CopyTables(const QString &destinationFolder)
{
  for (const auto &holder : FTables) {
    const TCBTable &table = holder->Table();
    // Each table's files are looked up under its base name with each extension; an extension whose
    // path resolves to empty is skipped, and the copy is named from the table's Name.
    const QString base = RemoveFileExtension(table.Name());
    for (const char *extension : {".dbf", ".mdx", ".dbt"}) {
      const QString source = dxp::ResolvePath(table.Path() + base + QLatin1String(extension));
      if (!source.isEmpty())
        CopyTableFile(source, destinationFolder + base + QLatin1String(extension));
    }
  }
}

void TCBDatabase::ConvertTableStructure(TCBTable &newTable, TCBTable &oldTable, TCBTable &defaultsTable,
                                        const TTableConversionCallback &callback)
{
  oldTable.First();
  defaultsTable.First();
  const int recordCount = oldTable.GetRecordCount();
  // recordNumber counts every record read, deleted ones too, for the callback; runningNumber grows
  // only when a -9999 numeric default is used, so one such field over three undeleted records
  // yields 1, 2, 3.
  int recordNumber = 1;
  int runningNumber = 1;
  while (!oldTable.Eof()) {
    if (callback)
      callback(recordNumber, recordCount);
    if (!oldTable.RecordDeleted()) {
      if (!newTable.AppendRecord())
        throw ECBDBError(QStringLiteral("Could not append a record to table %1 - error code: %2")
                             .arg(newTable.GetFullName())
                             .arg(GetErrorCode()));
      // Each appended record is unlocked when this iteration ends, whether the fills succeed or
      // raise; a failing unlock is dropped.
      const auto unlock = qScopeGuard([&] { CleanUpQuietly([&] { newTable.Unlock(); }); });
      for (const auto &field : newTable.GetFieldList()) {
        // A same-named field in the old table is copied as is; defaults apply only to fields the
        // old table lacks.
        if (dxdbf::Field *oldField = oldTable.D4Table()->FieldByName(field->Name)) {
          newTable.SetFieldByField(oldField, field->TableField);
          continue;
        }
        // While the defaults table reports Bof, missing fields stay as the append left them.
        if (defaultsTable.Bof())
          continue;
        switch (field->FldType.unicode()) {
        case u'N': {
          double value = defaultsTable.GetFloatField(field->Name);
          if (value == -9999.0)
            value = runningNumber++;
          newTable.SetFloatField(value, field->Name);
          break;
        }
        case u'L':
          newTable.SetBooleanField(defaultsTable.GetBooleanField(field->Name), field->Name);
          break;
        case u'C':
          newTable.SetStringField(defaultsTable.GetStringField(field->Name), field->Name);
          break;
        // Field types other than N, L and C, such as dates, memos and floats, get no default.
        default:
          break;
        }
      }
    }
    oldTable.Next();
    ++recordNumber;
  }
}

void TCBDatabase::ConvertTableTags(TCBTable &source, TCBTable &target)
{
  const TTagInfoList &tagList = source.GetTagList();
  // Checked before the tag list is built, so an oversized list raises before the target's index is
  // touched.
  if (tagList.size() > static_cast<size_t>(cblimits::MaxConvertTags))
    throw ECBDBError(QStringLiteral("Table Tag count greater than Max Tags allowed on ConvertTableTags"));
  std::vector<dxdbf::TagInfo> tags;
  for (const auto &tag : tagList)
    tags.push_back({tag->Name, tag->Expression, tag->Filter, tag->Unique, tag->Descending});
  target.CreateIndexFile(tags);
}

int TCBDatabase::GetErrorCode() const
{
  // The cast keeps the engine's code as a signed 16-bit value.
  return static_cast<qint16>(FEngine->SetErrorCode(dxdbf::eNone));
}

void TCBDatabase::SetOptimizeToAll()
{
  FEngine->OptimizeAll();
}

void TCBDatabase::StartOptimization()
{
  FEngine->OptimizeStart();
}

void TCBDatabase::SuspendOptimization()
{
  FEngine->OptimizeSuspend();
}

bool TCBDatabase::LockRecordFileGroup()
{
  return CBEngineCall([&] { return FEngine->LockGroup(); });
}

void TCBDatabase::UnlockRecordFileGroup()
{
  CBEngineCall([&] { FEngine->UnlockGroup(); });
}

void TCBDatabase::ClearGroupLockQueue()
{
  FEngine->ClearLockQueue();
}

void TCBDatabase::SetReadOptimized(bool on)
{
  // The flag is kept here because the engine is only told to start or suspend.
  FReadOptimized = on;
  if (on)
    FEngine->OptimizeStart();
  else
    FEngine->OptimizeSuspend();
}

void TCBDatabase::SetSuppressErrorMessages(bool on)
{
  // Each of these setters calls the engine only on a real change, keeping the cached flag and the
  // engine in step.
  if (on == FSuppressErrorMessages)
    return;
  FEngine->SetErrorsOff(on);
  FSuppressErrorMessages = on;
}

void TCBDatabase::SetShowOpenErrorMessage(bool on)
{
  if (on == FShowOpenErrorMessage)
    return;
  FEngine->SetErrorOnOpen(on);
  FShowOpenErrorMessage = on;
}

void TCBDatabase::SetShowTagNameErrorMessage(bool on)
{
  if (on == FShowTagNameErrorMessage)
    return;
  FEngine->SetErrorOnTagName(on);
  FShowTagNameErrorMessage = on;
}

void TCBDatabase::SetOpenReadOnly(bool on)
{
  if (on == FOpenReadOnly)
    return;
  FEngine->SetReadOnly(on);
  FOpenReadOnly = on;
}

int TCBDatabase::AccessMode() const
{
  return static_cast<qint16>(FEngine->AccessMode());
}

void TCBDatabase::SetAccessMode(int mode)
{
  CBEngineCall([&] { FEngine->SetAccessMode(mode); });
}

bool TCBDatabase::AutoOpenIndex() const
{
  return FEngine->AutoOpen();
}

void TCBDatabase::SetAutoOpenIndex(bool on)
{
  FEngine->SetAutoOpen(on);
}

bool TCBDatabase::FileFlush() const
{
  return FEngine->FileFlush();
}

void TCBDatabase::SetFileFlush(bool on)
{
  FEngine->SetFileFlush(on);
}

// Header check ------------------------------------------------------------------------------------

bool TableCorruptionDetected(const QString &filePath)
{
  QFile file(filePath);
  // Only failing to open raises; a readable but malformed file returns true.
  if (!file.open(QIODevice::ReadOnly))
    throw ECBDBError(QStringLiteral("Cannot open table file %1: %2").arg(filePath, file.errorString()));
  const QByteArray header = file.read(12);
  // Fewer than 12 bytes cannot hold the header fields read below, so the file counts as corrupt.
  if (header.size() < 12)
    return true;
  const auto *bytes = reinterpret_cast<const uchar *>(header.constData());
  // DBF header fields, little-endian: record count at byte 4, header length at byte 8, record
  // length at byte 10.
  const qint64 recordCount = qFromLittleEndian<quint32>(bytes + 4);
  const qint64 headerLength = qFromLittleEndian<quint16>(bytes + 8);
  const qint64 recordLength = qFromLittleEndian<quint16>(bytes + 10);
  const qint64 fileSize = file.size();
  // A record length of 0 or a file shorter than its header cannot be a table.
  if (recordLength == 0 || fileSize < headerLength)
    return true;
  // Integer division ignores a trailing partial record: header 97, record length 50, file 1098
  // bytes gives 1001 / 50 = 20, which matches a count of 20.
  return (fileSize - headerLength) / recordLength != recordCount;
}

bool IsTableCorrupt(const TCBTable &table)
{
  return TableCorruptionDetected(dxp::ResolvePathOrSelf(table.GetFullName()));
}
