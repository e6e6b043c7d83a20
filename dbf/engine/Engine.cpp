// The engine: settings, opening and creating tables, group locks.
#include "dbf/engine/Internal.h"

#include "platform/Cp1252.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <exception>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace dxdbf {

using namespace detail;

// Records the code as the engine's last error before throwing, so ErrorCode() still reports it
// after the DbfError has been caught.
void Engine::Members::Fail(int code, const QString &message)
{
  errorCode = code;
  throw DbfError(code, message);
}

Engine::Engine() : m(std::make_unique<Members>()) {}

// Closes every table still listed in openTables: the record being filled is written where
// possible, then the memo descriptor, the header mapping and the table descriptor are let go, and
// each table is marked not open.
Engine::~Engine()
{
  for (Table::Members *table : m->openTables) {
    try {
      table->FlushRecord();
    } catch (const DbfError &) {
      // The record being filled could not be written; the table is closed all the same.
    }
    table->open = false;
    table->memo.fd.Reset();
    table->headerMap.Unmap();
    table->fd.Reset();
  }
}

int Engine::ErrorCode() const
{
  return m->errorCode;
}

// Installs a new code and hands back the one it replaced, so a caller can clear the code and
// restore it afterwards.
int Engine::SetErrorCode(int code)
{
  return std::exchange(m->errorCode, code);
}

int Engine::AccessMode() const
{
  return m->accessMode;
}

// Only amShared and amExclusive are accepted; anything else fails with eLimit and leaves the
// current mode as it was. Open reads the mode when a table is opened, so tables already open keep
// their own.
void Engine::SetAccessMode(int mode)
{
  if (mode != amShared && mode != amExclusive) {
    m->Fail(eLimit, QStringLiteral("The access mode %1 is not known.").arg(mode));
  }
  m->accessMode = mode;
}

bool Engine::AutoOpen() const
{
  return m->autoOpen;
}

void Engine::SetAutoOpen(bool on)
{
  m->autoOpen = on;
}

bool Engine::FileFlush() const
{
  return m->fileFlush;
}

void Engine::SetFileFlush(bool on)
{
  m->fileFlush = on;
}

bool Engine::ReadOnly() const
{
  return m->readOnly;
}

// Open copies this into each table, so a change affects only tables opened afterwards, including
// those Create opens.
void Engine::SetReadOnly(bool on)
{
  m->readOnly = on;
}

bool Engine::Safety() const
{
  return m->safety;
}

// When on, Create refuses to replace an existing table file.
void Engine::SetSafety(bool on)
{
  m->safety = on;
}

int Engine::LockAttempts() const
{
  return m->lockAttempts;
}

// Clamped to at least 1, because Open counts attempts from one: 0 or -5 becomes 1, a single try
// with no retry.
void Engine::SetLockAttempts(int attempts)
{
  m->lockAttempts = std::max(1, attempts);
}

std::chrono::milliseconds Engine::LockDelay() const
{
  return m->lockDelay;
}

// Negative delays are raised to zero.
void Engine::SetLockDelay(std::chrono::milliseconds delay)
{
  m->lockDelay = std::max(std::chrono::milliseconds(0), delay);
}

bool Engine::ErrorsOff() const
{
  return m->errorsOff;
}

void Engine::SetErrorsOff(bool on)
{
  m->errorsOff = on;
}

bool Engine::ErrorOnOpen() const
{
  return m->errorOnOpen;
}

void Engine::SetErrorOnOpen(bool on)
{
  m->errorOnOpen = on;
}

bool Engine::ErrorOnTagName() const
{
  return m->errorOnTagName;
}

void Engine::SetErrorOnTagName(bool on)
{
  m->errorOnTagName = on;
}

// OptimizeStart and OptimizeAll both set the same flag; OptimizeSuspend clears it.
void Engine::OptimizeStart()
{
  m->optimized = true;
}

void Engine::OptimizeSuspend()
{
  m->optimized = false;
}

void Engine::OptimizeAll()
{
  m->optimized = true;
}

bool Engine::Optimized() const
{
  return m->optimized;
}

namespace {

// Opens the table's file and takes the open lock; false when the path names another file by then.
bool OpenLocked(Table::Members &t, struct stat &info)
{
  Engine::Members &engine = *t.engine;
  // The target's links are followed already: one found there when it opens was planted since.
  const QByteArray file = t.readOnly ? PathBytes(t.path) : t.WriteTarget(t.path, eOpen);
  // O_NOFOLLOW is added only for writable opens; O_CLOEXEC keeps the descriptor out of child
  // processes.
  t.fd = UniqueFd(::open(file.constData(), (t.readOnly ? O_RDONLY : O_RDWR | O_NOFOLLOW) | O_CLOEXEC));
  if (!t.fd.Valid()) {
    t.Fail(eOpen,
           QStringLiteral("the file cannot be opened: %1").arg(QString::fromLocal8Bit(std::strerror(errno))));
  }
  // Directories, devices and pipes are refused; info also carries the size that is later used to
  // read the header.
  if (::fstat(t.fd.Get(), &info) != 0 || !S_ISREG(info.st_mode)) {
    t.Fail(eOpen, QStringLiteral("it is not a file."));
  }
  // Writable opens get the further ownership check before any lock is taken.
  if (!t.readOnly) {
    t.RefuseNotOursAlone(t.fd.Get(), t.path, file, eOpen);
  }
  // The open byte works as a reader-writer flag: an exclusive writer takes a write lock on it and
  // everyone else a read lock, so an exclusive user and any shared user shut each other out while
  // shared users can coexist.
  const short lockType = t.exclusive && !t.readOnly ? F_WRLCK : F_RDLCK;
  if (!LockWithRetries(t.fd.Get(), lockType, kOpenByte, 1, engine.lockAttempts, engine.lockDelay)) {
    t.Fail(eOpen, t.exclusive
                      ? QStringLiteral("it is in use by another user and cannot be opened exclusively.")
                      : QStringLiteral("another user has it open exclusively."));
  }
  // With the lock held, the name is resolved again; if it now leads to a different device or
  // inode, a file was renamed over it in between, and false makes Open try again. The final fstat
  // refreshes info so the size is the one seen under the lock.
  struct stat named {};
  return ::stat(PathBytes(t.path).constData(), &named) == 0 && named.st_dev == info.st_dev &&
         named.st_ino == info.st_ino && ::fstat(t.fd.Get(), &info) == 0;
}

} // namespace

std::unique_ptr<Table> Engine::Open(const QString &path)
{
  // The length limit applies to the bytes PathBytes produces, not to the QString's character
  // count.
  if (path.isEmpty() || PathBytes(path).size() > kMaxPathBytes) {
    m->Fail(eLimit, QStringLiteral("The table path \"%1\" is empty or too long.").arg(path));
  }
  std::unique_ptr<Table> table(new Table(*this));
  Table::Members &t = *table->m;
  t.path = path;
  // The engine's settings are copied now, so later changes to ReadOnly or AccessMode leave this
  // table as it is.
  t.readOnly = m->readOnly;
  t.exclusive = m->accessMode == amExclusive;
  struct stat info {};
  // A pack or memo compression renames a new file over the table: an open that got the old file
  // before the rename and its lock after it tries again, or it would read a file no one writes.
  for (int attempt = 1; !OpenLocked(t, info); ++attempt) {
    // With lockAttempts of 3, OpenLocked runs at most three times: after the third false, attempt
    // is 3 and the open fails. Each retry replaces t.fd with a fresh descriptor.
    if (attempt >= m->lockAttempts) {
      t.Fail(eOpen, QStringLiteral("it was replaced again and again while it was being opened."));
    }
  }
  // The header and field layout are read using the size fstat reported once the lock was held.
  t.ReadHeaderAndFields(info.st_size);
  // Maps the first 32 bytes of the header.
  t.headerMap.Map(t.fd.Get(), 32);
  t.LoadRecords();
  // One Field object per layout entry, each holding its position and the table it belongs to.
  for (size_t i = 0; i < t.layout.size(); ++i) {
    auto field = std::make_unique<Field::Members>();
    field->owner = table.get();
    field->table = &t;
    field->index = int(i);
    t.fields.push_back(std::make_unique<Field>(std::move(field)));
  }
  t.OpenMemo();
  t.mdxPath = CompanionPath(path, ".mdx");
  if (!t.readOnly) {
    t.WriteTarget(t.mdxPath, eOpen); // the index is rewritten when the tags change
  }
  // The index is read only when the header's flag says there is one and the file is present; a
  // flagged but absent .mdx raises no error here. The directory is kept either way, but its tags
  // are loaded only when AutoOpen is on.
  if (t.hasMdx && FileExists(t.mdxPath)) {
    QString error;
    t.diskDirectory = ReadMdx(t.mdxPath, error);
    if (!error.isEmpty()) {
      t.Fail(eCorrupt, error);
    }
    t.mdxKeysOnDisk = std::any_of(t.diskDirectory.begin(), t.diskDirectory.end(),
                                  [](const MdxTag &tag) { return tag.keysOnDisk; });
    if (m->autoOpen) {
      t.LoadTags(t.diskDirectory);
    }
  }
  // Registration comes last, after all reading and checking above.
  t.open = true;
  m->openTables.push_back(&t);
  table->Top();
  return table;
}

namespace {

// Writes value as two little-endian bytes: 520 (0x0208) becomes 0x08 followed by 0x02.
void PutLe16(char *p, int value)
{
  p[0] = char(value & 0xFF);
  p[1] = char((value >> 8) & 0xFF);
}

// The field as it will be stored, or a failure message.
QString CheckField(FieldInfo &field)
{
  // Normalizes the caller's entry in place, trimming and upper-casing the name and upper-casing
  // the type, so the stored header and the duplicate check in Create both see the normalized form.
  field.Name = UpperAscii(field.Name.trimmed());
  field.Type = char(std::toupper(static_cast<unsigned char>(field.Type)));
  const QString &name = field.Name;
  // A name must start with an ASCII letter and hold only ASCII letters, digits and underscores:
  // "ORDER_NO" passes, while "1ST" and "NAME-2" do not.
  const bool validName = !name.isEmpty() && name[0].unicode() < 128 && name[0].isLetter() &&
                         std::all_of(name.begin(), name.end(), [](QChar c) {
                           return c.unicode() < 128 && (c.isLetterOrNumber() || c == QLatin1Char('_'));
                         });
  if (!validName) {
    return QStringLiteral("\"%1\" is not a valid field name").arg(name);
  }
  // For fixed-size types a length of 0 takes the default and decimals are forced to 0; any other
  // length is rejected. A D field given length 0 becomes 8 and passes, one given 10 fails.
  const auto fixed = [&field](int length) {
    field.Length = field.Length == 0 ? length : field.Length;
    field.Decimals = 0;
    return field.Length == length;
  };
  bool valid = true;
  switch (field.Type) {
  case 'C':
    // Character fields never keep decimals.
    field.Decimals = 0;
    valid = field.Length >= 1 && field.Length <= 254;
    break;
  case 'N':
  case 'F':
    // When decimals are used there must be room for at least one digit and the point: length 6
    // allows up to 4 decimals, but length 5 with 4 fails.
    valid = field.Length >= 1 && field.Length <= 20 && field.Decimals >= 0 && field.Decimals <= 15 &&
            (field.Decimals == 0 || field.Decimals <= field.Length - 2);
    break;
  case 'D':
    valid = fixed(8);
    break;
  case 'L':
    valid = fixed(1);
    break;
  case 'M':
    valid = fixed(10);
    break;
  default:
    return QStringLiteral("the field %1 has the type \"%2\", which is not supported")
        .arg(name, QString(QLatin1Char(field.Type)));
  }
  if (!valid) {
    return QStringLiteral("the field %1 (type %2) cannot have length %3 with %4 decimals")
        .arg(name, QString(QLatin1Char(field.Type)))
        .arg(field.Length)
        .arg(field.Decimals);
  }
  // An empty string means the field is acceptable.
  return {};
}

// Builds a complete table with no records: the header, one 32-byte descriptor per field, the
// header terminator and the end-of-file byte.
QByteArray TableBytes(const std::vector<FieldInfo> &fields, bool memo, bool index)
{
  // With 3 fields the header is 32 + 96 + 1 = 129 bytes; the record width counts one leading byte
  // for the deletion flag plus the length of every field.
  const int headerLength = 32 + 32 * int(fields.size()) + 1;
  int recordWidth = 1;
  for (const FieldInfo &field : fields) {
    recordWidth += field.Length;
  }
  // The one extra byte after the header holds the end-of-file marker set below; all other bytes
  // start at zero, which leaves the record count at zero and zero-fills each name.
  QByteArray bytes(headerLength + 1, '\0');
  char *header = bytes.data();
  // The first byte differs depending on whether the table has memo fields.
  header[0] = char(memo ? 0x8B : 0x03);
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // Date of last update as three bytes: years since 1900 kept within one byte, month 1 to 12, and
  // day.
  header[1] = char(local.tm_year % 256);
  header[2] = char(local.tm_mon + 1);
  header[3] = char(local.tm_mday);
  PutLe16(header + 8, headerLength);
  PutLe16(header + 10, recordWidth);
  // Flags whether a production index belongs to the table.
  header[28] = index ? 1 : 0;
  header[29] = 0x57; // language driver: Windows ANSI (cp1252)
  for (size_t i = 0; i < fields.size(); ++i) {
    char *entry = header + 32 + 32 * i;
    const QByteArray name = fields[i].Name.toLatin1();
    // The name is copied byte for byte; Create rejects names longer than kMaxFieldName before this
    // runs.
    std::memcpy(entry, name.constData(), size_t(name.size()));
    entry[11] = fields[i].Type;
    entry[16] = char(fields[i].Length);
    entry[17] = char(fields[i].Decimals);
  }
  bytes[headerLength - 1] = 0x0D;
  bytes[headerLength] = 0x1A;
  return bytes;
}

} // namespace

std::unique_ptr<Table> Engine::Create(const QString &path, const std::vector<FieldInfo> &fields,
                                      const std::vector<TagInfo> &tags)
{
  if (path.isEmpty() || PathBytes(path).size() > kMaxPathBytes) {
    m->Fail(eLimit, QStringLiteral("The table path \"%1\" is empty or too long.").arg(path));
  }
  // The draft Table is never added to openTables; it carries the path for failure messages, the
  // layout that MakeTag builds against, and the WriteTarget checks.
  Table draft(*this);
  Table::Members &t = *draft.m;
  t.path = path;
  if (fields.empty() || fields.size() > size_t(kMaxFields)) {
    t.Fail(eCreate, QStringLiteral("a table needs 1 to %1 fields.").arg(kMaxFields));
  }
  // Works on a copy so the caller's vector is not changed by CheckField's normalization.
  std::vector<FieldInfo> stored = fields;
  int offset = 0;
  bool memo = false;
  for (FieldInfo &field : stored) {
    // The limit is checked on the trimmed name before CheckField, so surrounding spaces do not
    // count.
    if (field.Name.trimmed().size() > kMaxFieldName) {
      t.Fail(eLimit, QStringLiteral("the field name \"%1\" is longer than %2 characters.")
                         .arg(field.Name.trimmed())
                         .arg(kMaxFieldName));
    }
    const QString problem = CheckField(field);
    if (!problem.isEmpty()) {
      t.Fail(eCreate, problem + QLatin1Char('.'));
    }
    // Compared after normalization, so "name" and " NAME" collide.
    for (const FieldLayout &earlier : t.layout) {
      if (earlier.name == field.Name) {
        t.Fail(eCreate, QStringLiteral("the field name %1 is given twice.").arg(field.Name));
      }
    }
    FieldLayout layout;
    layout.name = field.Name;
    layout.key = field.Name.toStdString();
    layout.type = field.Type;
    // The first field's offset is 0; the deletion-flag byte in front is added when a record is
    // read, as the + 1 in Evaluate shows.
    layout.offset = offset;
    layout.length = field.Length;
    layout.decimals = field.Decimals;
    offset += field.Length;
    memo = memo || field.Type == 'M';
    t.layout.push_back(std::move(layout));
  }
  if (tags.size() > size_t(kMaxTags)) {
    t.Fail(eLimit, QStringLiteral("a production index holds at most %1 tags.").arg(kMaxTags));
  }
  std::vector<MdxTag> directory;
  for (const TagInfo &info : tags) {
    // Tags are built against the draft's layout before any file is touched.
    const auto tag = t.MakeTag(info);
    for (const MdxTag &earlier : directory) {
      if (earlier.info.Name == tag->Alias()) {
        t.Fail(eTag, QStringLiteral("the tag name %1 is given twice.").arg(tag->Alias()));
      }
    }
    const TagInfo described{tag->Alias(), tag->Expression(), tag->Filter(), tag->Unique(), tag->Descending()};
    // Numeric keys are stored 12 bytes wide whatever the expression's width; the final false
    // records that no keys are on disk yet.
    directory.push_back({described, tag->KeyType(), tag->KeyType() == 'N' ? 12 : tag->KeyLength(), false});
  }
  const QString memoPath = CompanionPath(path, ".dbt");
  const QString mdxPath = CompanionPath(path, ".mdx");
  // Every file that will be written passes through WriteTarget first, so a refusal comes before
  // anything is deleted.
  t.WriteTarget(path, eCreate);
  if (memo) {
    t.WriteTarget(memoPath, eCreate);
  }
  if (!directory.empty()) {
    t.WriteTarget(mdxPath, eCreate);
  }
  if (m->safety && FileExists(path)) {
    t.Fail(eCreate, QStringLiteral("the file already exists."));
  }
  // Both companions are removed even when the new table needs neither, and again whenever a later
  // write fails.
  const auto removeFiles = [&]() {
    for (const QString &file : {memoPath, mdxPath}) {
      ::unlink(PathBytes(file).constData());
    }
  };
  removeFiles(); // an old memo or index must not be taken for the new table's
  if (memo) {
    t.CreateMemoFile(memoPath, true);
  }
  // Files are written memo first, then index, then table, so the table file appears only after its
  // companions; errno is read before removeFiles, whose unlink calls could change it.
  if (!directory.empty() && !WriteFileAtomically(mdxPath, BuildMdx(path, directory))) {
    const QString error = QString::fromLocal8Bit(std::strerror(errno));
    removeFiles();
    t.Fail(eCreate, QStringLiteral("its production index %1 cannot be written: %2").arg(mdxPath, error));
  }
  if (!WriteFileAtomically(path, TableBytes(stored, memo, !directory.empty()))) {
    const QString error = QString::fromLocal8Bit(std::strerror(errno));
    removeFiles();
    t.Fail(eCreate, QStringLiteral("the file cannot be written: %1").arg(error));
  }
  // The new table is opened like any other, so it gets the engine's current read-only and
  // access-mode settings.
  return Open(path);
}

// Takes the whole-table lock on every table marked queuedAll, all or nothing. If one lock cannot
// be had within the retry limits, the locks this call took are released and false is returned with
// the queue left as it was, so the call can be repeated. A table already holding its whole-table
// lock is not counted as a failure and is not released here. On success the queue is cleared.
bool Engine::LockGroup()
{
  std::vector<Table::Members *> locked;
  for (Table::Members *table : m->openTables) {
    if (!table->queuedAll) {
      continue;
    }
    // Read before the attempt, so a table that already held the lock is neither added to locked
    // nor undone.
    const bool held = table->HoldsWholeTable();
    if (!LockWithRetries(table->fd.Get(), F_WRLCK, kAppendByte, kAllRecordsLength + 1, m->lockAttempts,
                         m->lockDelay) &&
        !held) {
      for (Table::Members *undo : locked) {
        ReleaseLock(undo->fd.Get(), kAppendByte, kAllRecordsLength + 1);
        undo->lockedAll = false;
      }
      return false;
    }
    if (!held) {
      table->lockedAll = true;
      locked.push_back(table);
    }
  }
  ClearLockQueue();
  return true;
}

void Engine::UnlockGroup()
{
  // Each table's record being filled is written first, as Table::Unlock does; the locks go in any case.
  std::exception_ptr failure;
  for (Table::Members *table : m->openTables) {
    try {
      table->FlushRecord();
    } catch (const DbfError &) {
      // Only the first failure is kept; the remaining tables are still flushed and unlocked before
      // it is rethrown.
      failure = failure ? failure : std::current_exception();
    }
    table->appendLockHeld = false;
    // The append range is released only on shared, writable tables; the flags below are cleared on
    // every table.
    if (!table->exclusive && !table->readOnly) {
      ReleaseLock(table->fd.Get(), kAppendByte, kAllRecordsLength + 1);
    }
    table->lockedAll = false;
    table->lockedRecords.clear();
  }
  if (failure) {
    std::rethrow_exception(failure);
  }
}

// Drops every pending whole-table request without taking or releasing any lock.
void Engine::ClearLockQueue()
{
  for (Table::Members *table : m->openTables) {
    table->queuedAll = false;
  }
}

} // namespace dxdbf
