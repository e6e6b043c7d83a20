/*
 * Binds one table of the shared store to this layer: construction registers it under an alias, and
 * every later open, seek or write goes through that table until RemoveDataSource forgets it.
 * FTableAdded and FDataSource change together, so DataSource and GetIsDBOpen check both. Writes
 * follow one pattern: find or append the record, hold its lock while the caller's write runs, then
 * unlock, with clean-up run quietly so the write's own error is the one raised.
 */
#include "dbf/CBDataLayer.h"

#include <QScopeGuard>

namespace {

// With this cap GetNewKey raises once 499 keys in a row above the highest are already taken.
constexpr int MaxNewKeyAttempts = 500;

} // namespace

TCBDataLayer::TCBDataLayer(TCBDatabase &store, const QString &dataPath, const QString &tableName)
    : FoDB(store), FDataPath(dataPath), FTableName(tableName)
{
  TCBDataLayer::SetDataSourceTable();
}

TCBDataLayer::~TCBDataLayer()
{
  try {
    TCBDataLayer::RemoveDataSource();
  } catch (const Exception &) {
    // Closing writes nothing that is still pending; the table is forgotten all the same.
  }
}

TCBTable &TCBDataLayer::DataSource() const
{
  if (!FTableAdded || !FDataSource)
    throw ECBDBError(QStringLiteral("Table %1%2 is not registered for use.").arg(FDataPath, FTableName));
  return *FDataSource;
}

bool TCBDataLayer::GetIsDBOpen() const
{
  return FTableAdded && FDataSource && FDataSource->Active();
}

void TCBDataLayer::SetDataSourceTable()
{
  // The store reports the new alias through FAlias, which RemoveDataSource needs later; a missing
  // file raises before FTableAdded is set.
  FDataSource = &FoDB.AddTable(FTableName, FDataPath, false, FAlias);
  FTableAdded = true;
}

void TCBDataLayer::RemoveDataSource()
{
  if (!FTableAdded)
    return;
  // The flags are cleared first and the guard forgets the alias even when Close raises, so a
  // failed close never leaves the layer half registered.
  FTableAdded = false;
  TCBTable *table = std::exchange(FDataSource, nullptr);
  const auto forget = qScopeGuard([&] { FoDB.RemoveTable(FAlias); });
  table->Close();
}

void TCBDataLayer::Open()
{
  if (!FTableAdded)
    SetDataSourceTable();
  // ReadOnly is copied on every open, so a change takes effect at the next Open, not on a table
  // already open.
  FDataSource->SetReadOnly(FReadOnly);
  FDataSource->Open();
}

void TCBDataLayer::Close()
{
  if (GetIsDBOpen())
    FDataSource->Close();
}

void TCBDataLayer::OpenWhenClosed()
{
  if (!GetIsDBOpen())
    Open();
}

bool TCBDataLayer::FindByKey(int key)
{
  if (FNoKeyField)
    return false;
  if (!GetIsDBOpen())
    throw ECBDBError(QStringLiteral("Access to table (%1%2) via %3 when table NOT OPEN")
                         .arg(FDataPath, FTableName, QStringLiteral("TCBDataLayer.FindByKey")));
  // Keys are sought as decimal text on the key tag, e.g. key 42 as "42".
  return FDataSource->Seek(QString::number(key), FKeyFieldTagName);
}

int TCBDataLayer::GetNewKey()
{
  if (FNoKeyField)
    throw ECBDBError(QStringLiteral("TCBDataLayer.GetKey invoked when table has no KEY field"));
  TCBTable &table = DataSource();
  // Sorting by the key tag makes Last the record with the highest key; with highest key 41 the
  // first candidate is 42, and when 42 is taken the loop tries 43, and so on.
  table.SetSortOrder(FKeyFieldTagName);
  table.Last();
  int candidate = table.GetLongField(FKeyFieldName) + 1;
  int attempts = 1;
  while (table.Seek(QString::number(candidate), FKeyFieldTagName)) {
    ++candidate;
    if (++attempts >= MaxNewKeyAttempts)
      throw ECBDBError(QStringLiteral("Max attempts exceeded on new record key for %1").arg(table.Name()));
  }
  return candidate;
}

void TCBDataLayer::ResetDataPath(const QString &dataPath)
{
  // Captured before RemoveDataSource closes the table, so the open state can be restored in the
  // new folder.
  const bool wasOpen = GetIsDBOpen();
  RemoveDataSource();
  FDataPath = dataPath;
  SetDataSourceTable();
  if (wasOpen)
    Open();
}

void TCBDataLayer::ResetTableName(const QString &tableName)
{
  RemoveDataSource();
  FTableName = tableName;
  SetDataSourceTable();
}

void TCBDataLayer::LockCurrentRecord(const char *operation)
{
  if (!FDataSource->LockRecord())
    throw ECBDBError(QStringLiteral("%1 could not lock record %2 of table %3 - error code: %4")
                         .arg(QLatin1String(operation))
                         .arg(FDataSource->GetRecordNumber())
                         .arg(FDataSource->GetFullName())
                         .arg(FoDB.GetErrorCode()));
}

void TCBDataLayer::AppendBlankRecord(const char *operation)
{
  if (!FDataSource->AppendRecord())
    throw ECBDBError(QStringLiteral("%1 could not append a record to table %2 - error code: %3")
                         .arg(QLatin1String(operation), FDataSource->GetFullName())
                         .arg(FoDB.GetErrorCode()));
}

bool TCBDataLayer::WriteRecordOfKey(int key, const char *operation, const std::function<void()> &write)
{
  OpenWhenClosed();
  if (!FindByKey(key))
    return false;
  LockCurrentRecord(operation);
  // The unlock after a failed write runs quietly so the write's own exception is rethrown; after a
  // successful write an unlock failure does raise.
  try {
    write();
  } catch (const Exception &) {
    CleanUpQuietly([&] { FDataSource->Unlock(); });
    throw;
  }
  FDataSource->Unlock();
  return true;
}

bool TCBDataLayer::DeleteRecordOfKey(int key, const char *operation)
{
  return WriteRecordOfKey(key, operation, [&] {
    FDataSource->DeleteRecord();
    FDataSource->Flush();
  });
}

void TCBDataLayer::AppendRecordWith(const char *operation, const std::function<void()> &write)
{
  AppendBlankRecord(operation);
  try {
    write();
  } catch (const Exception &) {
    // The appended record holds only part of what was written: it must not stay as a row.
    CleanUpQuietly([&] {
      FDataSource->DeleteRecord();
      FDataSource->Flush();
    });
    CleanUpQuietly([&] { FDataSource->Unlock(); });
    throw;
  }
  FDataSource->Unlock();
}
