// The public operations of a table: state, navigation, records, locks, maintenance.
#include "dbf/engine/Internal.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <exception>
#include <fcntl.h>
#include <unistd.h>

namespace dxdbf {

using namespace detail;

namespace {

// Holds the whole-table lock for one operation when the table did not hold it already.
class WholeTableHold {
public:
  // Notes whether the whole-table lock was already held before asking for it, so the destructor
  // releases only a lock this object took. RequireWholeTable raises eLock when the lock cannot be
  // had.
  WholeTableHold(Table::Members &table, const char *operation) : fTable(table), fHeld(table.HoldsWholeTable())
  {
    table.RequireWholeTable(operation);
  }
  ~WholeTableHold()
  {
    // The range is released only if this object took it and the descriptor is still valid. The
    // record-lock set and the flag are cleared along with the range, as Unlock does.
    if (!fHeld && fTable.fd.Valid()) {
      ReleaseLock(fTable.fd.Get(), kAppendByte, kAllRecordsLength + 1);
      fTable.lockedAll = false;
      fTable.lockedRecords.clear();
    }
  }
  WholeTableHold(const WholeTableHold &) = delete;
  WholeTableHold &operator=(const WholeTableHold &) = delete;

private:
  Table::Members &fTable;
  bool fHeld;
};

// Takes the table for sole use for one operation that renames a new file over it: another user
// would go on reading and writing the old file. Exclusive tables have it already; a shared one gets
// it when no one else has the table open (their opens hold a shared lock on the open byte, so the
// upgrade fails), and gives it back at the end.
class SoleUse {
public:
  SoleUse(Table::Members &table, const char *operation) : fTable(table)
  {
    // Exclusive opens skip the upgrade. For a shared open, one attempt is made, with no retries,
    // to turn the shared open-byte lock into a write lock; failure raises eLock.
    if (!table.exclusive && !TryLock(table.fd.Get(), F_WRLCK, kOpenByte, 1)) {
      table.Fail(eLock, QStringLiteral("the table cannot be used alone for %1: another user has it open.")
                            .arg(QLatin1String(operation)));
    }
  }
  ~SoleUse()
  {
    if (!fTable.exclusive && fTable.fd.Valid()) {
      // Goes back to the shared lock on the open byte that a shared open holds. The result is
      // ignored, since a destructor cannot report it.
      TryLock(fTable.fd.Get(), F_RDLCK, kOpenByte, 1);
    }
  }
  SoleUse(const SoleUse &) = delete;
  SoleUse &operator=(const SoleUse &) = delete;

private:
  Table::Members &fTable;
};

} // namespace

// m->engine is the engine's own members, used here for its open-table list, lock retry settings
// and failure reports.
Table::Table(Engine &owner) : m(std::make_unique<Members>())
{
  m->owner = &owner;
  m->engine = owner.m.get();
}

Table::~Table()
{
  // Close may rethrow a failed flush of the pending record. A destructor must not throw, so that
  // error is dropped; the table is already closed by then.
  try {
    Close();
  } catch (const DbfError &) {
    // The record being filled could not be written; the table is closed all the same.
  }
}

Engine &Table::Owner() const
{
  return *m->owner;
}

const QString &Table::FileName() const
{
  return m->path;
}

bool Table::IsOpen() const
{
  return m->open;
}

bool Table::IsReadOnly() const
{
  return m->readOnly;
}

bool Table::IsExclusive() const
{
  return m->exclusive;
}

void Table::Close()
{
  if (!m->open) {
    return;
  }
  // The flush error is held, not thrown at once, so the table is still fully torn down and taken
  // off the engine's list before the caller sees the error.
  std::exception_ptr failure;
  try {
    m->FlushRecord();
  } catch (const DbfError &) {
    failure = std::current_exception();
  }
  auto &tables = m->engine->openTables;
  // Erase-remove takes every entry for this table out of the engine's list of open tables.
  tables.erase(std::remove(tables.begin(), tables.end(), m.get()), tables.end());
  m->open = false;
  m->selected = nullptr;
  m->lockedRecords.clear();
  m->lockedAll = false;
  m->queuedAll = false;
  m->memo.fd.Reset();
  m->headerMap.Unmap();
  m->records.clear();
  m->appendLockHeld = false;
  m->fd.Reset(); // closing the description releases its locks
  if (failure) {
    std::rethrow_exception(failure);
  }
}

void Table::Remove()
{
  m->RequireOpen();
  // The memo and index paths are copied before Close resets the memo state; m->path itself stays
  // set.
  const QString memoPath = m->memo.path;
  const QString mdxPath = m->mdxPath;
  Close();
  // Empty paths and files already gone are skipped. The first unlink that fails raises eWrite and
  // leaves any later files in place.
  for (const QString &file : {m->path, memoPath, mdxPath}) {
    if (!file.isEmpty() && FileExists(file) && ::unlink(PathBytes(file).constData()) != 0) {
      m->engine->Fail(eWrite, QStringLiteral("Table %1: %2 cannot be deleted: %3")
                                  .arg(m->path, file, QString::fromLocal8Bit(std::strerror(errno))));
    }
  }
}

// first and count are 1-based. With 10 records, Zap(3, 4) keeps records 1–2 and 7–10, and the file
// is rewritten in place with 6 records.
void Table::Zap(long first, long count)
{
  m->RequireWritable();
  const WholeTableHold hold(*m, "removing records");
  m->SyncWithFile();
  // A first below 1 is raised to 1 and last is clamped to the record count. An empty range (count
  // ≤ 0, or first past the end) only moves to the top.
  first = std::max(1L, first);
  const long last = std::min(m->count, first + count - 1);
  if (count <= 0 || first > last) {
    Top();
    return;
  }
  const QByteArray records = m->ReadAllRecords();
  // Joins the bytes before record first with those after record last. With recordWidth 20, first 3
  // and last 6, this keeps bytes 0–39 and everything from byte 120 on.
  const QByteArray kept =
      records.left(qsizetype(first - 1) * m->recordWidth) + records.mid(qsizetype(last) * m->recordWidth);
  const long keptCount = long(kept.size() / m->recordWidth);
  // The kept records go over the start of the data area, followed by the end-of-file mark. The
  // file is then cut one byte past the mark, so the old tail is gone.
  const int64_t end = m->headerLength + int64_t(kept.size());
  const char eofMark = 0x1A;
  if (!WriteAt(m->fd.Get(), kept.constData(), size_t(kept.size()), m->headerLength) ||
      !WriteAt(m->fd.Get(), &eofMark, 1, end) || ::ftruncate(m->fd.Get(), end + 1) != 0) {
    m->Fail(eWrite, QStringLiteral("the records cannot be written: %1").arg(std::strerror(errno)));
  }
  // The in-memory count and records change only after every file write has succeeded. The header
  // count and stamp are written next.
  m->count = keptCount;
  m->records = kept;
  m->WriteHeaderCount();
  m->Sync(m->fd.Get());
  m->BuildAllTags();
  m->ReplaceStaleMdx();
  Top();
}

void Table::Pack()
{
  m->RequireWritable();
  // The whole-table lock comes before SyncWithFile, so no one can append between reading the count
  // and rewriting the file. SoleUse follows, so no other open is left on the old file after the
  // rename.
  const WholeTableHold hold(*m, "a pack");
  m->SyncWithFile();
  const SoleUse sole(*m, "a pack");
  QByteArray kept;
  kept.reserve(m->records.size());
  for (qsizetype at = 0; at < m->records.size(); at += m->recordWidth) {
    // A first byte of '*' marks a deleted record. Only the other records are copied, in their
    // order.
    if (m->records[at] != '*') {
      kept.append(m->records.constData() + at, m->recordWidth);
    }
  }
  // The index directory holds no keys once rewritten, so it fits the old file and the new one.
  m->ReplaceStaleMdx();
  // A new file renamed over the old one: a crash leaves the table as it was or packed, never a
  // mixture (records moved within one file could be left twice under the old count).
  m->ReplaceTableFile(kept);
  // Tags are rebuilt from the new records because record numbers have shifted.
  m->BuildAllTags();
  Top();
}

void Table::MemoCompress()
{
  m->RequireWritable();
  // Only an exclusive open may compress. A shared open fails with eLock before any pending record
  // is flushed.
  if (!m->exclusive) {
    m->Fail(eLock, QStringLiteral("the memo file can only be compressed with the table open exclusively."));
  }
  // The pending record is written first, so no unsaved change is left while the memo file is
  // rewritten.
  m->FlushRecord();
  m->CompressMemo();
  Top();
}

void Table::Flush()
{
  m->RequireOpen();
  m->FlushRecord();
  // A read-only table has nothing to force to disk. Sync does nothing unless the engine's
  // fileFlush setting is on, and it skips a negative descriptor.
  if (!m->readOnly) {
    m->Sync(m->fd.Get());
    m->Sync(m->memo.fd.Get());
  }
}

void Table::Top()
{
  // SyncWithFile first writes any pending record and reloads changes from other users, so the move
  // works on current data.
  m->SyncWithFile();
  m->bof = false;
  if (m->selected != nullptr) {
    // With a tag selected, the top is the tag's first position; an empty order lands on end of
    // file.
    m->GoTagPosition(*m->selected, 0);
  } else if (m->count == 0) {
    GoEof();
  } else {
    m->LoadRecord(1);
  }
  // bof is true only when the move found no record at all.
  m->bof = m->eof;
}

void Table::Bottom()
{
  m->SyncWithFile();
  m->bof = false;
  if (m->selected != nullptr) {
    const long size = long(m->selected->m->order.size());
    // The last position is size − 1. An empty order passes 0, which GoTagPosition turns into end
    // of file.
    m->GoTagPosition(*m->selected, size == 0 ? 0 : size - 1);
  } else if (m->count == 0) {
    GoEof();
  } else {
    m->LoadRecord(m->count);
  }
  m->bof = m->eof;
}

void Table::Skip(long count)
{
  m->SyncWithFile();
  if (count == 0) {
    return;
  }
  m->bof = false;
  if (m->selected != nullptr) {
    const Tag &tag = *m->selected;
    // At end of file the position is one past the last entry. Otherwise it is where the current
    // record's key sorts, which need not be an entry, for example when the filter has excluded the
    // record.
    const long position = m->eof ? long(tag.m->order.size()) : m->TagPosition(tag, m->recNo);
    const bool onEntry =
        !m->eof && position < long(tag.m->order.size()) && long(tag.m->order[size_t(position)]) == m->recNo;
    // When the current record is not itself an entry, its position already points at the next
    // entry, so a forward step is one shorter. Off-entry at position 4, Skip(1) goes to 4, not 5;
    // backward steps are unchanged.
    long target = position + count - ((count > 0 && !onEntry) ? 1 : 0);
    // Skipping back past the first entry stops on it and sets bof.
    if (target < 0) {
      target = 0;
      m->bof = true;
    }
    m->GoTagPosition(tag, target);
    // An empty tag also counts as beginning of file.
    m->bof = m->bof || (m->eof && tag.m->order.empty());
    return;
  }
  // From end of file the start is count + 1, so Skip(-1) reaches the last record.
  const long from = m->eof ? m->count + 1 : m->recNo;
  long target = from + count;
  if (target < 1) {
    target = 1;
    m->bof = true;
  }
  // Going past the last record lands on end of file; an empty table sets bof as well.
  if (target > m->count) {
    GoEof();
    m->bof = m->bof || m->count == 0;
    return;
  }
  m->LoadRecord(target);
}

void Table::Go(long recordNumber)
{
  m->SyncWithFile();
  // Numbers outside 1..count raise eState instead of moving to end of file.
  if (recordNumber < 1 || recordNumber > m->count) {
    m->Fail(eState,
            QStringLiteral("there is no record %1 (the table has %2).").arg(recordNumber).arg(m->count));
  }
  m->LoadRecord(recordNumber);
  m->bof = false;
}

void Table::GoEof()
{
  m->RequireOpen();
  m->FlushRecord();
  // End of file is the position count + 1 with a blank record buffer.
  m->recNo = m->count + 1;
  m->eof = true;
  m->BlankRecord();
}

void Table::GoBof()
{
  Top();
  // bof is set even when Top found a record; that record stays loaded.
  m->bof = true;
}

bool Table::Eof() const
{
  m->RequireOpen();
  return m->eof;
}

bool Table::Bof() const
{
  m->RequireOpen();
  return m->bof;
}

long Table::RecordCount() const
{
  m->RequireOpen();
  // While an added record is still unwritten, the in-memory count includes it. Otherwise the count
  // is read from the file header, so other users' appends show without a sync.
  return m->appendPending ? m->count : m->DiskCount();
}

long Table::RecordNumber() const
{
  m->RequireOpen();
  // At end of file this gives count + 1, whatever recNo holds.
  return m->eof ? m->count + 1 : m->recNo;
}

QByteArrayView Table::Record() const
{
  m->RequireOpen();
  // The view points into the table's record buffer and changes with the next move or edit.
  return QByteArrayView(m->record);
}

int Table::RecordWidth() const
{
  m->RequireOpen();
  return m->recordWidth;
}

void Table::AppendBlank()
{
  m->RequireWritable();
  m->FlushRecord();
  // Exclusive opens and holders of the whole-table lock already keep other adders out. Otherwise
  // the append byte is locked, using the engine's retry count and delay.
  const bool shared = !m->exclusive && !m->lockedAll;
  if (shared &&
      !LockWithRetries(m->fd.Get(), F_WRLCK, kAppendByte, 1, m->engine->lockAttempts, m->engine->lockDelay)) {
    m->Fail(eLock, QStringLiteral("no record can be added: another user is adding one."));
  }
  // The append lock stays held until WriteNewRecord or DropNewRecord releases it.
  m->appendLockHeld = shared;
  try {
    // Syncing and cutting a leftover tail happen under the append lock. On failure the lock is
    // released before the error passes on.
    m->SyncWithFile();
    m->CutTail();
  } catch (const DbfError &) {
    m->ReleaseAppendLock();
    throw;
  }
  const long number = m->count + 1;
  // The new record's own lock is tried once; if another user holds it, the append fails with
  // eLock.
  if (shared && !TryLock(m->fd.Get(), F_WRLCK, kRecordBase + number, 1)) {
    m->ReleaseAppendLock();
    m->Fail(eLock, QStringLiteral("the new record %1 is locked by another user.").arg(number));
  }
  if (shared) {
    m->lockedRecords.insert(number);
  }
  // The new record is written when it is flushed; until then the file does not change.
  m->count = number;
  // A blank slot is added to the cached records so that LoadRecord and the tag code can address
  // the new number.
  m->records.append(QByteArray(m->recordWidth, ' '));
  m->recNo = number;
  m->eof = false;
  m->bof = false;
  m->BlankRecord();
  // appendPending makes the next FlushRecord write the record and its end-of-file mark, raise the
  // header count and release the append lock.
  m->appendPending = true;
}

void Table::Delete()
{
  m->RequireCurrent();
  // Only the buffer changes; the flag reaches the file at the next flush, like any other edit.
  m->record[0] = '*';
  m->recordChanged = true;
}

void Table::Recall()
{
  m->RequireCurrent();
  m->record[0] = ' ';
  m->recordChanged = true;
}

bool Table::Deleted() const
{
  m->RequireOpen();
  // End of file never counts as deleted.
  return !m->eof && m->record[0] == '*';
}

bool Table::LockRecord(long recordNumber)
{
  m->RequireOpen();
  // Exclusive, read-only and whole-table-locked opens report success without taking a lock.
  if (m->exclusive || m->readOnly || m->lockedAll) {
    return true;
  }
  // The record lock is a write lock on one byte, at kRecordBase plus the record number, tried with
  // the engine's retry settings.
  if (!LockWithRetries(m->fd.Get(), F_WRLCK, kRecordBase + recordNumber, 1, m->engine->lockAttempts,
                       m->engine->lockDelay)) {
    return false;
  }
  m->lockedRecords.insert(recordNumber);
  return true;
}

bool Table::LockAll()
{
  m->RequireOpen();
  if (m->exclusive || m->readOnly || m->lockedAll) {
    return true;
  }
  // The whole-table lock covers the append byte and the record range in one write lock, so it also
  // blocks any AppendBlank that needs the append byte.
  if (!LockWithRetries(m->fd.Get(), F_WRLCK, kAppendByte, kAllRecordsLength + 1, m->engine->lockAttempts,
                       m->engine->lockDelay)) {
    return false;
  }
  m->lockedAll = true;
  return true;
}

void Table::LockAddAll()
{
  m->RequireOpen();
  // Only a flag is set here; no lock is taken.
  m->queuedAll = true;
}

bool Table::Unlock()
{
  m->RequireOpen();
  // Exclusive and read-only opens took no byte locks, so for them only the bookkeeping is reset.
  const auto release = [this] {
    if (!m->exclusive && !m->readOnly) {
      ReleaseLock(m->fd.Get(), kAppendByte, kAllRecordsLength + 1);
    }
    m->lockedRecords.clear();
    m->lockedAll = false;
    m->appendLockHeld = false;
  };
  try {
    // The pending record is written while its locks are still held. If that fails, the locks are
    // dropped all the same and the error passes on.
    m->FlushRecord();
  } catch (const DbfError &) {
    release();
    throw;
  }
  release();
  return true;
}

int Table::FieldCount() const
{
  m->RequireOpen();
  return int(m->fields.size());
}

Field *Table::FieldByName(QStringView name) const
{
  m->RequireOpen();
  // Names match after trimming and ASCII upper-casing, the form in which descriptor names are
  // stored; no match gives null.
  const QString wanted = UpperAscii(name.trimmed());
  for (const auto &field : m->fields) {
    if (field->Name() == wanted) {
      return field.get();
    }
  }
  return nullptr;
}

Field *Table::FieldByNumber(int number) const
{
  m->RequireOpen();
  // Field numbers are 1-based; any number out of range gives null.
  if (number < 1 || number > int(m->fields.size())) {
    return nullptr;
  }
  return m->fields[size_t(number - 1)].get();
}

} // namespace dxdbf
