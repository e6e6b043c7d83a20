// The table file: header and field descriptors, records, the change stamp other processes watch.
#include "dbf/engine/Internal.h"

#include "platform/FileReplacement.h"
#include "platform/SystemError.h"
#include "platform/TextFile.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <unistd.h>
#include <utility>

namespace dxdbf {

using namespace detail;

namespace {

// Reads 4 bytes little-endian, the byte order of the header's count and stamp.
uint32_t Le32(const unsigned char *p)
{
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

uint16_t Le16(const unsigned char *p)
{
  // Reads 2 bytes little-endian, used for the header length and the record width.
  return uint16_t(p[0] | p[1] << 8);
}

void PutLe32(unsigned char *p, uint32_t value)
{
  for (int i = 0; i < 4; ++i) {
    p[i] = static_cast<unsigned char>(value >> (8 * i));
  }
}

// The header's date of last update (YY MM DD).
void PutToday(unsigned char *p)
{
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  // localtime_r fills in the local calendar date. tm_year counts from 1900 and is stored modulo
  // 256 (300 gives 44), and tm_mon is 0-based, hence the + 1.
  localtime_r(&now, &local);
  p[0] = static_cast<unsigned char>(local.tm_year % 256);
  p[1] = static_cast<unsigned char>(local.tm_mon + 1);
  p[2] = static_cast<unsigned char>(local.tm_mday);
}

bool KnownVersion(uint8_t version)
{
  // Only these three version bytes are accepted; any other fails the open with eCorrupt.
  return version == 0x03 || version == 0x83 || version == 0x8B;
}

bool KnownType(char type)
{
  // strchr also matches the string's terminating zero, so a zero type byte is excluded explicitly.
  return std::strchr("CNFDLMBG", type) != nullptr && type != '\0';
}

} // namespace

void Table::Members::Fail(int code, const QString &problem) const
{
  // Every table failure gets the table's path as a prefix. Callers rely on Fail not returning;
  // WriteTarget, for one, has no return after calling it.
  engine->Fail(code, QStringLiteral("Table %1: %2").arg(path, problem));
}

QByteArray Table::Members::WriteTarget(const QString &file, int code) const
{
  try {
    // A refusal from the platform layer becomes a table error with the caller's code.
    return dxp::SaveTargetOf(file);
  } catch (const Exception &refusal) {
    Fail(code, refusal.Message());
  }
}

void Table::Members::RefuseNotOursAlone(int descriptor, const QString &file, const QByteArray &target,
                                        int code) const
{
  try {
    // A refusal from the platform layer becomes a table error with the caller's code.
    dxp::RefuseFileNotOursAlone(descriptor, file, target);
  } catch (const Exception &refusal) {
    Fail(code, refusal.Message());
  }
}

void Table::Members::RequireOpen() const
{
  if (!open) {
    engine->Fail(eState, QStringLiteral("Table %1 is not open.").arg(path));
  }
}

void Table::Members::RequireWritable() const
{
  RequireOpen();
  if (readOnly) {
    Fail(eWrite, QStringLiteral("the table is open read-only."));
  }
}

void Table::Members::RequireCurrent() const
{
  RequireWritable();
  // A current record lies in 1..count and is not end of file. A pending appended record counts,
  // since count already includes it.
  if (eof || recNo < 1 || recNo > count) {
    Fail(eState, QStringLiteral("there is no current record to change."));
  }
}

void Table::Members::ReadHeaderAndFields(int64_t fileSize)
{
  unsigned char header[32];
  // The first 32 bytes are the fixed header; a file shorter than that is rejected before anything
  // is read.
  if (fileSize < 32 || !ReadAt(fd.Get(), header, sizeof header, 0)) {
    Fail(eCorrupt, QStringLiteral("the file is too short to be a table."));
  }
  version = header[0];
  if (!KnownVersion(version)) {
    Fail(eCorrupt, QStringLiteral("the file is not a dBASE table (version byte %1).").arg(version));
  }
  // The header offsets used: 4 for the count, 8 for the header length, 10 for the record width, 16
  // for the change stamp and 28 for the index flag.
  count = long(Le32(header + 4));
  headerLength = Le16(header + 8);
  recordWidth = Le16(header + 10);
  stamp = Le32(header + 16);
  hasMdx = header[28] != 0;
  if (recordWidth == 0) {
    Fail(eCorrupt, QStringLiteral("the header gives a record length of 0."));
  }
  // The header needs room for the fixed part, at least one 32-byte descriptor and the end-mark
  // byte, so 65 is the least length. It may not run past the end of the file.
  if (headerLength < 32 + 32 + 1 || headerLength > fileSize) {
    Fail(eCorrupt, QStringLiteral("the header length %1 does not fit the file.").arg(headerLength));
  }
  QByteArray descriptors(headerLength - 32, '\0');
  if (!ReadAt(fd.Get(), descriptors.data(), size_t(descriptors.size()), 32)) {
    Fail(eRead, QStringLiteral("the field descriptors cannot be read: %1").arg(dxp::LastSystemError()));
  }
  layout.clear();
  int offset = 0;
  bool terminated = false;
  // Descriptors are 32 bytes each. The loop stops at the 0x0D end mark, or at a last piece too
  // short for a descriptor, in which case terminated stays false.
  for (qsizetype at = 0; at < descriptors.size(); at += 32) {
    const auto *entry = reinterpret_cast<const unsigned char *>(descriptors.constData() + at);
    if (entry[0] == 0x0D) {
      terminated = true;
      break;
    }
    if (at + 32 > descriptors.size()) {
      break;
    }
    FieldLayout field;
    // The name runs up to the first zero within 11 bytes and is upper-cased; it serves as both the
    // byte key and the displayed name.
    const size_t nameLength = strnlen(reinterpret_cast<const char *>(entry), 11);
    field.key = UpperAscii(std::string_view(reinterpret_cast<const char *>(entry), nameLength));
    field.name = QString::fromLatin1(field.key);
    field.type = char(entry[11]);
    field.length = entry[16];
    field.decimals = entry[17];
    field.offset = offset;
    // Fixed lengths are enforced by type: dates 8, logicals 1, and 'M', 'B' and 'G' fields 10.
    // Other types need only a nonzero length.
    const bool lengthFits = (field.type != 'D' || field.length == 8) &&
                            (field.type != 'L' || field.length == 1) &&
                            (std::strchr("MBG", field.type) == nullptr || field.length == 10);
    if (nameLength == 0 || nameLength > kMaxFieldName || !KnownType(field.type) || field.length == 0 ||
        !lengthFits) {
      Fail(eCorrupt, QStringLiteral("field descriptor %1 is not valid.").arg(layout.size() + 1));
    }
    // Any decimal count on a character field is dropped by zeroing it.
    if (field.type == 'C') {
      field.decimals = 0;
    }
    offset += field.length;
    hasMemoFields = hasMemoFields || std::strchr("MBG", field.type) != nullptr;
    layout.push_back(std::move(field));
  }
  if (!terminated || layout.empty()) {
    Fail(eCorrupt, QStringLiteral("the field descriptors have no end mark."));
  }
  // The field lengths plus one byte for the deletion flag must equal the record width; fields of
  // 10 and 8 need a width of 19.
  if (offset + 1 != recordWidth) {
    Fail(eCorrupt, QStringLiteral("the field lengths add up to %1, the header gives a record length of %2.")
                       .arg(offset + 1)
                       .arg(recordWidth));
  }
  // The header's count is the truth: a process killed while adding a record leaves the file longer
  // (part or all of the record, the end-of-file mark missing or after it). That tail is not read and
  // is cut on the next write. A file too short for its count has lost records.
  if ((fileSize - headerLength) / recordWidth < count) {
    Fail(eCorrupt, QStringLiteral("the header gives %1 records, but the file size (%2 bytes) holds fewer.")
                       .arg(count)
                       .arg(fileSize));
  }
  record = QByteArray(recordWidth, ' ');
}

void Table::Members::BlankRecord()
{
  record.fill(' ');
}

void Table::Members::LoadRecord(long number)
{
  // number is 1-based. The check is made against the cached records rather than count, which also
  // covers the slot AppendBlank has just added.
  const qsizetype at = qsizetype(number - 1) * recordWidth;
  if (number < 1 || at + recordWidth > records.size()) {
    Fail(eRead, QStringLiteral("record %1 cannot be read.").arg(number));
  }
  std::memcpy(record.data(), records.constData() + at, size_t(recordWidth));
  recNo = number;
  eof = false;
}

void Table::Members::LoadRecords()
{
  // All count records are read in one call starting at the end of the header. Nothing past count,
  // such as a killed append's tail, is read.
  QByteArray bytes(qsizetype(count) * recordWidth, Qt::Uninitialized);
  if (count > 0 && !ReadAt(fd.Get(), bytes.data(), size_t(bytes.size()), headerLength)) {
    Fail(eRead, QStringLiteral("the records cannot be read: %1").arg(dxp::LastSystemError()));
  }
  records = bytes;
}

long Table::Members::DiskCount() const
{
  // An exclusive open is the only writer, so its own count is current. A shared open reads the
  // count at offset 4 through headerMap.
  if (exclusive) {
    return count;
  }
  unsigned char bytes[4];
  if (!headerMap.Read(fd.Get(), bytes, sizeof bytes, 4)) {
    Fail(eRead, QStringLiteral("the header cannot be read: %1").arg(dxp::LastSystemError()));
  }
  return long(Le32(bytes));
}

void Table::Members::SyncWithFile()
{
  RequireOpen();
  // Pending changes are written before the comparison, so the header's count and stamp already
  // include this table's own last write.
  FlushRecord();
  if (exclusive) {
    return;
  }
  unsigned char header[20];
  if (!headerMap.Read(fd.Get(), header, sizeof header, 0)) {
    Fail(eRead, QStringLiteral("the header cannot be read: %1").arg(dxp::LastSystemError()));
  }
  const long diskCount = long(Le32(header + 4));
  const uint32_t diskStamp = Le32(header + 16);
  // When both the count and the stamp match the cached values, the cache is kept and nothing is
  // reloaded.
  if (diskCount == count && diskStamp == stamp) {
    return;
  }
  const int64_t size = FileSize(fd.Get());
  // The file must hold every record the new count claims.
  if (diskCount < 0 || size < headerLength + int64_t(diskCount) * recordWidth) {
    Fail(eCorrupt, QStringLiteral("another user left the header and the file size in disagreement."));
  }
  count = diskCount;
  stamp = diskStamp;
  LoadRecords();
  BuildAllTags();
  // The current record number is kept if it still exists after the reload; otherwise the table
  // moves to end of file.
  if (!eof && recNo <= count) {
    LoadRecord(recNo);
  } else {
    recNo = count + 1;
    eof = true;
    BlankRecord();
  }
}

void Table::Members::WriteStamp()
{
  // Each write takes a fresh stamp from the engine and keeps it in stamp, so this table's next
  // SyncWithFile matches it and does not reload.
  stamp = engine->stamps();
  unsigned char bytes[4];
  PutLe32(bytes, stamp);
  if (!WriteAt(fd.Get(), bytes, sizeof bytes, 16)) {
    Fail(eWrite, QStringLiteral("the header cannot be written: %1").arg(dxp::LastSystemError()));
  }
}

void Table::Members::WriteHeaderCount()
{
  // One write covers bytes 1–7: three date bytes, then the 4-byte count at offset 4.
  unsigned char bytes[7];
  PutToday(bytes);
  PutLe32(bytes + 3, uint32_t(count));
  if (!WriteAt(fd.Get(), bytes, sizeof bytes, 1)) {
    Fail(eWrite, QStringLiteral("the header cannot be written: %1").arg(dxp::LastSystemError()));
  }
  WriteStamp();
}

void Table::Members::FlushRecord()
{
  if (!recordChanged && !appendPending) {
    return;
  }
  // Both flags are cleared before writing, so a failed write is not retried on the next flush; the
  // catch undoes the in-memory change instead.
  const bool appending = std::exchange(appendPending, false);
  recordChanged = false;
  try {
    // A production index with key pages of another program would be stale once the record is in.
    ReplaceStaleMdx();
    if (appending) {
      WriteNewRecord();
    } else {
      WriteChangedRecord();
    }
  } catch (const DbfError &) {
    // A failed append removes the new record from memory and releases its locks. A failed edit
    // reloads the cached copy of the record, which discards the change.
    if (appending) {
      DropNewRecord();
    } else {
      LoadRecord(recNo);
    }
    throw;
  }
}

void Table::Members::WriteNewRecord()
{
  // With a header of 97 and a width of 19, record 3 starts at 97 + 2 × 19 = 135; the end-of-file
  // mark goes in the byte right after the record.
  const int64_t offset = headerLength + int64_t(recNo - 1) * recordWidth;
  QByteArray bytes = record;
  bytes.append(char(0x1A));
  if (!WriteAt(fd.Get(), bytes.constData(), size_t(bytes.size()), offset)) {
    const int error = errno;
    // A full disk takes part of the record: the mark goes back where the header's count ends.
    const char eofMark = 0x1A;
    // errno was saved before this restoring write could change it; the result of the restore is
    // not reported.
    [[maybe_unused]] const bool restored =
        WriteAt(fd.Get(), &eofMark, 1, offset) && ::ftruncate(fd.Get(), offset + 1) == 0;
    Fail(eWrite, QStringLiteral("record %1 cannot be added: %2").arg(recNo).arg(std::strerror(error)));
  }
  // A file longer than the new end, because a tail was left over, is cut just past the new mark.
  if (FileSize(fd.Get()) > offset + int64_t(bytes.size()) &&
      ::ftruncate(fd.Get(), offset + int64_t(bytes.size())) != 0) {
    Fail(eWrite, QStringLiteral("the file cannot be shortened: %1").arg(dxp::LastSystemError()));
  }
  // The cache is updated only once the bytes are in the file.
  records.replace(qsizetype(recNo - 1) * recordWidth, recordWidth, record);
  // Only now does the record count: a kill before this leaves a tail that is not read.
  WriteHeaderCount();
  // The tags are updated and the append lock released only after the header count is written, so
  // the lock is held until the count is visible.
  UpdateTags(recNo);
  ReleaseAppendLock();
}

void Table::Members::WriteChangedRecord()
{
  const int64_t offset = headerLength + int64_t(recNo - 1) * recordWidth;
  if (!WriteAt(fd.Get(), record.constData(), size_t(recordWidth), offset)) {
    Fail(eWrite, QStringLiteral("record %1 cannot be written: %2").arg(recNo).arg(dxp::LastSystemError()));
  }
  // After the edit, any tail left past the count by a killed append is cut too.
  records.replace(qsizetype(recNo - 1) * recordWidth, recordWidth, record);
  WriteStamp();
  UpdateTags(recNo);
  CutTail();
}

void Table::Members::DropNewRecord()
{
  const long number = recNo;
  // count goes back to recNo − 1. The new record's lock is released only if this table took it.
  count = number - 1;
  records.truncate(qsizetype(count) * recordWidth);
  recNo = count + 1;
  eof = true;
  BlankRecord();
  if (lockedRecords.erase(number) > 0) {
    ReleaseLock(fd.Get(), kRecordBase + number, 1);
  }
  ReleaseAppendLock();
}

void Table::Members::ReleaseAppendLock()
{
  // While the whole-table lock is held, the append byte is part of it and stays locked.
  if (appendLockHeld && !lockedAll) {
    ReleaseLock(fd.Get(), kAppendByte, 1);
  }
  appendLockHeld = false;
}

void Table::Members::CutTail()
{
  const bool held = HoldsAppendLock();
  const int64_t size = FileSize(fd.Get());
  // A file of exactly the header, count records and one mark byte has no tail. A failed size query
  // (negative) also leaves the file alone.
  if (size == headerLength + int64_t(count) * recordWidth + 1 || size < 0) {
    return;
  }
  // A record another user is adding lies past the count until they are done: theirs to finish.
  if (!held && !TryLock(fd.Get(), F_WRLCK, kAppendByte, 1)) {
    return;
  }
  // The end comes from the header count on disk rather than the cached count, so records another
  // user has finished adding are kept.
  const int64_t end = headerLength + int64_t(DiskCount()) * recordWidth;
  const char eofMark = 0x1A;
  const bool cut = WriteAt(fd.Get(), &eofMark, 1, end) && ::ftruncate(fd.Get(), end + 1) == 0;
  // errno is saved before ReleaseLock can change it.
  const int error = errno;
  if (!held) {
    ReleaseLock(fd.Get(), kAppendByte, 1);
  }
  if (!cut) {
    Fail(eWrite, QStringLiteral("the end of the file cannot be written: %1").arg(std::strerror(error)));
  }
}

void Table::Members::Sync(int descriptor) const
{
  // Nothing is forced when the engine's fileFlush setting is off or the descriptor is negative.
  if (engine->fileFlush && descriptor >= 0 && ::fdatasync(descriptor) != 0) {
    Fail(eWrite, QStringLiteral("the data cannot be forced to disk: %1").arg(dxp::LastSystemError()));
  }
}

void Table::Members::ForceToDisk(int descriptor, const QString &file) const
{
  // Unlike Sync, this always forces the data, whatever the engine setting.
  if (::fdatasync(descriptor) != 0) {
    Fail(eWrite, QStringLiteral("%1 cannot be forced to disk: %2").arg(file, dxp::LastSystemError()));
  }
}

void Table::Members::ReplaceTableFile(const QByteArray &newRecords)
{
  // The old header, descriptors included, is copied and only its date, count and stamp change, so
  // the new file keeps the same layout.
  QByteArray bytes(headerLength, '\0');
  if (!ReadAt(fd.Get(), bytes.data(), size_t(headerLength), 0)) {
    Fail(eRead, QStringLiteral("the header cannot be read: %1").arg(dxp::LastSystemError()));
  }
  auto *header = reinterpret_cast<unsigned char *>(bytes.data());
  const long newCount = long(newRecords.size() / recordWidth);
  const uint32_t newStamp = engine->stamps();
  PutToday(header + 1);
  PutLe32(header + 4, uint32_t(newCount));
  PutLe32(header + 16, newStamp);
  bytes.append(newRecords);
  bytes.append(char(0x1A));
  // Made, renamed and (on failure) removed in the folder whose path WriteTarget checked.
  dxp::TTemporaryBeside temp(WriteTarget(path, eWrite));
  if (!temp.Valid()) {
    Fail(eWrite, QStringLiteral("no new file can be made beside it: %1").arg(dxp::LastSystemError()));
  }
  const int tempFd = temp.Descriptor();
  // The new file holds our locks before its name is the table's, so that nobody comes between.
  const bool locked = TryLock(tempFd, exclusive ? F_WRLCK : F_RDLCK, kOpenByte, 1) &&
                      (!lockedAll || TryLock(tempFd, F_WRLCK, kAppendByte, kAllRecordsLength + 1));
  // Each step runs only if the one before succeeded: lock, write the whole file, fsync, rename.
  // Renaming comes last, so any earlier failure leaves the table's name on the old file and raises
  // eWrite.
  const bool renamed = locked && WriteAt(tempFd, bytes.constData(), size_t(bytes.size()), 0) &&
                       ::fsync(tempFd) == 0 && temp.RenameOverTarget();
  if (!renamed) {
    Fail(eWrite, QStringLiteral("the table cannot be rewritten: %1").arg(dxp::LastSystemError()));
  }
  // Before anything builds on the new file, its name must survive a power loss.
  temp.SyncFolder();
  fd = UniqueFd(temp.ReleaseDescriptor()); // the old file goes with its locks; no one else has it open
  // The header mapping is redone on the new descriptor, covering the 32-byte fixed header.
  headerMap.Map(fd.Get(), 32);
  count = newCount;
  stamp = newStamp;
  records = newRecords;
  // Record locks were on the old file and went with it. lockedAll carries over because its lock
  // was taken again on the new file.
  lockedRecords.clear();
}

void Table::Members::RequireWholeTable(const char *operation)
{
  // Returns at once when HoldsWholeTable reports the lock held. Otherwise the lock is waited for
  // with the engine's retries, and failure raises eLock.
  if (HoldsWholeTable()) {
    return;
  }
  if (!LockWithRetries(fd.Get(), F_WRLCK, kAppendByte, kAllRecordsLength + 1, engine->lockAttempts,
                       engine->lockDelay)) {
    Fail(eLock, QStringLiteral("the table cannot be locked for %1: another user is using it.")
                    .arg(QLatin1String(operation)));
  }
  lockedAll = true;
}

} // namespace dxdbf
