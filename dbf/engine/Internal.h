#pragma once

// The engine's inner state, shared by its source files. Nothing outside dbf/engine includes this.

#include "dbf/engine/DbfEngine.h"
#include "platform/UniqueFd.h"

#include <cstdint>
#include <random>
#include <set>
#include <string>
#include <string_view>

namespace dxdbf::detail {

using dxp::UniqueFd;

// A read-only shared mapping of a file's first bytes: the header words other processes change are
// read from memory instead of with a system call (the page cache keeps it coherent with their writes).
class HeaderMap {
public:
  HeaderMap() = default;
  HeaderMap(const HeaderMap &) = delete;
  HeaderMap &operator=(const HeaderMap &) = delete;
  ~HeaderMap() { Unmap(); }
  void Map(int fd, size_t length); // stays unmapped when mapping fails; Read then uses pread
  void Unmap();
  bool Read(int fd, void *buffer, size_t size, int64_t offset) const;

private:
  void *fAddress = nullptr;
  size_t fLength = 0;
};

// Whole reads and writes at an offset; false on failure or a short read.
bool ReadAt(int fd, void *buffer, size_t size, int64_t offset);
bool WriteAt(int fd, const void *buffer, size_t size, int64_t offset);
int64_t FileSize(int fd); // -1 on failure
QByteArray PathBytes(const QString &path);
// The path of a companion file (".dbt", ".mdx") beside a .dbf: the same base name with the
// extension in the case found on disk ("x.dbt", else "x.DBT", else any case), or lower case when none.
QString CompanionPath(const QString &dbfPath, const char *extension);
bool FileExists(const QString &path);
// Writes bytes to a new file beside path and renames it over path (dxp::WriteFileAtomically); false
// with errno set on failure.
bool WriteFileAtomically(const QString &path, const QByteArray &bytes);

// Locks on the .dbf file: open-file-description locks, so that two opens in one process contend
// as two processes do and closing another descriptor never drops them. The regions lie far past
// the data, where no reader looks.
constexpr int64_t kOpenByte = 0x7FFFFFF0;
constexpr int64_t kRecordBase = 0x40000000;
constexpr int64_t kAppendByte = kRecordBase - 1;
constexpr int64_t kAllRecordsLength = 0x3FFFFFF0;
bool TryLock(int fd, short type, int64_t start, int64_t length);
bool LockWithRetries(int fd, short type, int64_t start, int64_t length, int attempts,
                     std::chrono::milliseconds delay);
void ReleaseLock(int fd, int64_t start, int64_t length);

struct FieldLayout {
  QString name;    // upper case
  std::string key; // upper-case bytes, for lookups
  char type = 'C';
  int offset = 0; // in the record, after the deleted flag byte
  int length = 0;
  int decimals = 0;
};

// ASCII-only upper case, as the system folds case.
std::string UpperAscii(std::string_view text);
QString UpperAscii(QStringView text);

// Numbers as dBASE stores them: right-justified, "." decimals, never through the locale.
// Empty result when the value does not fit the width.
std::string FormatNumber(double value, int width, int decimals);
double ParseNumber(std::string_view text); // 0 when blank or not a number
// True when the whole text (blanks around it aside) is a number.
bool IsNumberText(std::string_view text);
std::string_view TrimBlanks(std::string_view text);

// An order-preserving byte form of a number, so that numeric keys compare as bytes.
std::string NumberKey(double value);

// Expressions.
struct Node;
struct RecordView {
  const char *data = nullptr; // the record, deleted flag byte first
  long recordNumber = 0;
};
struct Value {
  char type = 'C';
  std::string text;
  double number = 0;
  bool logical = false;
};
struct ParsedExpression {
  std::shared_ptr<const Node> root;
  char type = 'C';
  int width = 0;
};
// Raises nothing: gives an empty root and a message when the text does not parse.
ParsedExpression ParseExpression(std::string_view text, const std::vector<FieldLayout> &fields,
                                 QString &error);
Value Evaluate(const Node &node, const std::vector<FieldLayout> &fields, const RecordView &record);
// The key bytes of an expression for a tag: text padded or cut to the width, numbers as NumberKey.
std::string KeyOf(const ParsedExpression &expression, const std::vector<FieldLayout> &fields,
                  const RecordView &record);

// The memo file.
struct MemoFile {
  UniqueFd fd;
  QString path;
  bool dBase4 = true;
  int blockSize = 512;
  uint32_t nextFree = 1;
};

// The tag directory of a production index as stored.
struct MdxTag {
  TagInfo info;
  char keyType = 'C';
  int keyLength = 0;
  bool keysOnDisk = false; // a root page is set: the file holds key pages we do not maintain
};
std::vector<MdxTag> ReadMdx(const QString &path, QString &error); // error set when unreadable
QByteArray BuildMdx(const QString &dbfPath, const std::vector<MdxTag> &tags);

// Fixed limits.
constexpr int kMaxFieldName = 10;
constexpr int kMaxTagName = 10;
constexpr int kMaxKeyLength = 100;
constexpr int kMaxTagExpression = 220;
constexpr int kMaxTags = 47;
constexpr int kMaxPathBytes = 4095;
constexpr int kMaxFields = 255;

} // namespace dxdbf::detail

namespace dxdbf {

// The memo block number a memo field's stored bytes refer to (0 = none).
uint32_t MemoBlockOf(QByteArrayView raw);

struct Engine::Members {
  int errorCode = eNone;
  int accessMode = amShared;
  bool autoOpen = true;
  bool fileFlush = false;
  bool readOnly = false;
  bool safety = true;
  bool errorsOff = false;
  bool errorOnOpen = true;
  bool errorOnTagName = true;
  bool optimized = false;
  int lockAttempts = 5;
  std::chrono::milliseconds lockDelay{20};
  std::vector<Table::Members *> openTables;
  std::mt19937 stamps{std::random_device{}()};

  // Sets the error code and raises.
  [[noreturn]] void Fail(int code, const QString &message);
};

struct Tag::Members {
  Table::Members *table = nullptr;
  TagInfo info;
  detail::ParsedExpression key;
  detail::ParsedExpression filter; // empty root when none
  char keyType = 'C';
  int keyLength = 0;
  std::vector<std::string> recordKeys; // by record number - 1
  std::vector<uint8_t> inTag;          // by record number - 1
  std::vector<uint32_t> order;         // record numbers in tag order
};

struct Field::Members {
  Table *owner = nullptr;
  Table::Members *table = nullptr;
  int index = 0;
};

struct Table::Members {
  Engine *owner = nullptr;
  Engine::Members *engine = nullptr;
  QString path;
  QString mdxPath;
  detail::UniqueFd fd;
  detail::HeaderMap headerMap;
  bool open = false;
  bool readOnly = false;
  bool exclusive = false;

  uint8_t version = 0x03;
  bool hasMdx = false;
  bool mdxKeysOnDisk = false;
  int headerLength = 0;
  int recordWidth = 0;
  long count = 0;
  uint32_t stamp = 0;

  std::vector<detail::FieldLayout> layout;
  std::vector<std::unique_ptr<Field>> fields;
  detail::MemoFile memo;
  bool hasMemoFields = false;

  QByteArray records; // every record as the file holds them, kept up to date with our writes
  QByteArray record;
  long recNo = 1;
  bool eof = true;
  bool bof = true;
  // A record is written once, whole, when it is flushed (before moving, unlocking, flushing or
  // closing), so that a process killed while it fills a record leaves it as it was or whole.
  bool recordChanged = false;  // the record buffer holds changes not yet written
  bool appendPending = false;  // the current record is new: nothing of it is in the file yet
  bool appendLockHeld = false; // the append lock, held from AppendBlank until the new record is written

  std::vector<std::unique_ptr<Tag>> tags;
  Tag *selected = nullptr;
  bool tagsLoaded = false;                   // false when opened without AutoOpen
  std::vector<detail::MdxTag> diskDirectory; // the .mdx directory as read at open

  std::set<long> lockedRecords;
  bool lockedAll = false;
  bool queuedAll = false;

  // Raises with the error code set; the message gets the file name put in front of it.
  [[noreturn]] void Fail(int code, const QString &problem) const;
  // The file that writing to file (the table, its memo file or its index) reaches: file itself, or
  // where the links the user keeps in folders of their own lead. A link in a folder that other users
  // can write may have been planted there to turn our writes into a file of their choosing: it
  // raises code, naming the link.
  QByteArray WriteTarget(const QString &file, int code) const;
  // The file open at descriptor for writing, reached from file through target (WriteTarget), lies in
  // a folder that other users can write and has another name there (a hard link, perhaps planted to a
  // table of ours elsewhere) or another owner: raises code, naming it (dxp::RefuseFileNotOursAlone).
  void RefuseNotOursAlone(int descriptor, const QString &file, const QByteArray &target, int code) const;
  void RequireOpen() const;
  void RequireWritable() const;
  void RequireCurrent() const;

  // Records (TableFile.cpp).
  void ReadHeaderAndFields(int64_t fileSize);
  void LoadRecord(long number);
  void BlankRecord();
  // Writes a changed or new current record whole (tags updated); on failure the change is dropped
  // and, for a new record, the end-of-file mark is put back where the header's count ends.
  void FlushRecord();
  void WriteNewRecord();
  void WriteChangedRecord();
  void DropNewRecord();
  // Cuts what lies past the header's count (a record a killed process did not finish, a missing
  // or misplaced end-of-file mark), unless another user is adding a record.
  void CutTail();
  bool HoldsAppendLock() const { return exclusive || lockedAll || appendLockHeld; }
  void ReleaseAppendLock();
  void WriteHeaderCount(); // count, date and change stamp
  void WriteStamp();
  long DiskCount() const;
  void SyncWithFile(); // picks up records other processes appended or changed
  void LoadRecords();  // the records from the file into records
  QByteArray ReadAllRecords() const { return records; }
  bool HoldsWholeTable() const { return exclusive || lockedAll; }
  void RequireWholeTable(const char *operation);
  void Sync(int descriptor) const;
  void ForceToDisk(int descriptor, const QString &file) const; // whatever FileFlush says
  // Writes the table with these records to a temporary beside it and renames it over the table;
  // the table then reads the new file, with the locks it held. Needs sole use of the table.
  void ReplaceTableFile(const QByteArray &newRecords);

  // Memo (Memo.cpp).
  void OpenMemo();
  void CreateMemoFile(const QString &memoPath, bool dBase4) const;
  QByteArray ReadMemo(uint32_t block) const;
  uint32_t WriteMemo(QByteArrayView bytes); // new blocks; 0 for an empty memo
  void CompressMemo();

  // Tags (Tags.cpp).
  void LoadTags(const std::vector<detail::MdxTag> &directory);
  std::unique_ptr<Tag> MakeTag(const TagInfo &info) const;
  void BuildTag(Tag &tag, const QByteArray &records) const;
  void BuildAllTags();
  void UpdateTags(long number);
  void WriteMdx();
  std::vector<detail::MdxTag> Directory() const;
  void ReplaceStaleMdx();
  long TagPosition(const Tag &tag, long number) const; // index in order of the record or the next
  void GoTagPosition(const Tag &tag, long position);
  bool SeekKey(std::string_view key, bool next);
};

} // namespace dxdbf
