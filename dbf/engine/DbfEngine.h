#pragma once

// Our DBF engine: dBASE III/IV tables (.dbf) with memo files (.dbt) and a production index directory
// (.mdx), tags kept in memory, the key and filter expressions that tags use, and locks shared with
// other processes. Only the table layer (TCBDatabase, TCBTable) calls it.
//
// Failures: every failure sets Engine::ErrorCode() to one of the negative codes below and raises
// DbfError, whose message is complete and names the file. Answers that are a plain yes or no are
// return values, never exceptions: a seek that finds nothing, a lock held by someone else, a field or
// tag name that does not exist (nullptr), end and beginning of file.
//
// Text: every byte string is Windows-1252 as stored in the file; the QString overloads convert with
// dxp::EncodeCp1252/DecodeCp1252. Names of fields and tags compare ignoring ASCII case.

#include "platform/Exception.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <chrono>
#include <memory>
#include <vector>

namespace dxdbf {

class Engine;
class Table;
class Field;
class Tag;
class Expression;

// Error codes: 0 is success, every failure is negative.
enum ErrorCodes : int {
  eNone = 0,
  eCreate = -10,     // a table, memo or index file could not be created (or exists while safety is on)
  eOpen = -20,       // a file could not be opened (missing, no permission, held exclusively elsewhere)
  eRead = -30,       // reading a file failed
  eWrite = -40,      // writing a file failed, or the table is open read-only
  eCorrupt = -50,    // a file is not a table, memo or index of ours: bad header, size, or structure
  eField = -60,      // no such field, or a field of the wrong type for the call
  eWidth = -70,      // a value does not fit its field (numbers are never cut or starred)
  eExpression = -80, // an expression does not parse or has the wrong type
  eTag = -90,        // a tag description is invalid or a tag name is taken
  eLock = -100,      // a lock could not be taken after all attempts
  eLimit = -110,     // a fixed limit: field name over 10, tag name over 10, key over 100, path too long
  eMemo = -120,      // a memo block is out of range or its memo file is missing
  eState = -130,     // no current record, or the table is closed
};

// The one exception of the engine: a complete message naming the file, and the error code.
class DbfError : public Exception {
public:
  DbfError(int code, const QString &message) : Exception(message), fCode(code) {}
  int Code() const noexcept { return fCode; }

private:
  int fCode;
};

// A field description for creating a table. Name at most 10 characters (letters, digits, "_",
// starting with a letter); type C (1-254), N or F (1-20, decimals at most length - 2 when not 0),
// D (8), L (1), M (10). Lengths of D, L and M may be given as 0 and are then set.
struct FieldInfo {
  FieldInfo() = default;
  FieldInfo(QString name, char type, int length = 0, int decimals = 0)
      : Name(std::move(name)), Type(type), Length(length), Decimals(decimals)
  {
  }

  QString Name;
  char Type = 'C';
  int Length = 0;
  int Decimals = 0;
};

// A tag description: name (at most 10 characters), key expression, filter (empty = none), unique
// (only the first record of each key is in the tag, as dBASE keeps a unique index), descending.
struct TagInfo {
  TagInfo() = default;
  TagInfo(QString name, QString expression, QString filter = {}, bool unique = false, bool descending = false)
      : Name(std::move(name)), Expression(std::move(expression)), Filter(std::move(filter)), Unique(unique),
        Descending(descending)
  {
  }

  QString Name;
  QString Expression;
  QString Filter;
  bool Unique = false;
  bool Descending = false;
};

// Access modes: Shared lets other processes read and write (with locks); Exclusive holds the table
// alone until it closes (an open fails while any other process has the table open).
enum AccessModes : int { amShared = 0, amExclusive = 1 };

// The engine: settings that apply to tables opened or created afterwards, the last error code, and
// the group lock queue. It opens and creates tables; a Table may not outlive its Engine.
class Engine {
public:
  Engine();
  ~Engine();
  Engine(const Engine &) = delete;
  Engine &operator=(const Engine &) = delete;

  // The last error code (0 or negative); every failure sets it before raising DbfError.
  int ErrorCode() const;
  // Sets the code (0 clears it) and gives the previous one.
  int SetErrorCode(int code);

  int AccessMode() const;       // amShared after creation
  void SetAccessMode(int mode); // amShared or amExclusive; anything else raises eLimit
  bool AutoOpen() const;        // true: Open reads the production index's tags (default)
  void SetAutoOpen(bool on);    // false: tables open with no tags (used before a reindex)
  bool FileFlush() const;       // true: Flush also forces the data to disk (fsync)
  void SetFileFlush(bool on);
  bool ReadOnly() const; // true: tables open read-only; every write raises eWrite
  void SetReadOnly(bool on);
  bool Safety() const; // true (default): Create refuses to overwrite existing files
  void SetSafety(bool on);
  int LockAttempts() const;                    // 5 after creation; each failed try waits LockDelay()
  void SetLockAttempts(int attempts);          // at least 1
  std::chrono::milliseconds LockDelay() const; // 20 ms after creation
  void SetLockDelay(std::chrono::milliseconds delay);

  // Error switches kept for the table layer: the engine itself never shows a message.
  bool ErrorsOff() const;
  void SetErrorsOff(bool on);
  bool ErrorOnOpen() const;
  void SetErrorOnOpen(bool on);
  bool ErrorOnTagName() const;
  void SetErrorOnTagName(bool on);

  // Read optimisation switches. Records are always read from the file, so these are kept only.
  void OptimizeStart();
  void OptimizeSuspend();
  void OptimizeAll();
  bool Optimized() const;

  // Opens a table (path of the .dbf) with its memo file and, when AutoOpen() is on and the header
  // names a production index, the tags of that index (built in memory from their key expressions).
  // Positions on the first record in record order. Raises eOpen, eCorrupt, eMemo, eExpression.
  // A table that failed to open has nothing written to it.
  std::unique_ptr<Table> Open(const QString &path);

  // Creates a table (replacing existing files when Safety() is off) with a memo file when a field
  // is M and a production index (.mdx) when tags are given, and opens it. Raises eCreate, eLimit,
  // eTag, eExpression; on failure no file of the new table is left behind.
  std::unique_ptr<Table> Create(const QString &path, const std::vector<FieldInfo> &fields,
                                const std::vector<TagInfo> &tags);

  // Group locks: Table::LockAddAll queues a whole-table lock; LockGroup takes every queued lock
  // (all or none) and gives true on success; UnlockGroup writes every table's pending record and
  // releases the locks of every table of this engine (raising afterwards when a record could not be
  // written); ClearLockQueue forgets the queued requests.
  bool LockGroup();
  void UnlockGroup();
  void ClearLockQueue();

  struct Members;

private:
  friend class Table;
  std::unique_ptr<Members> m;
};

// One open table. Moving between records reads the record from the file into the record buffer;
// assigning a field, Delete and Recall change the buffer only. The record is written whole, and the
// tags updated, when it is flushed: before any move or seek, by AppendBlank, Unlock, Flush, Close and
// the maintenance operations. A process killed before that leaves the record as it was (a new record
// absent), never part-filled. A failed flush raises and drops the change (a new record is dropped).
// At end of file the record buffer reads blank and assignments raise eState.
// Opening trusts the header's record count: bytes past it (a record a killed process did not finish,
// a missing or misplaced end-of-file mark) are not read, and are cut by the next write.
class Table {
public:
  ~Table(); // closes quietly (writes a pending record when it can, releases locks)
  Table(const Table &) = delete;
  Table &operator=(const Table &) = delete;

  Engine &Owner() const;
  const QString &FileName() const; // the .dbf path as opened
  bool IsOpen() const;
  bool IsReadOnly() const;
  bool IsExclusive() const;

  // Closes the table (writes a pending record, releases locks); raises when the record cannot be
  // written, the table being closed all the same. Further calls raise eState, except IsOpen and
  // FileName.
  void Close();
  // Closes the table and deletes its .dbf, .dbt and .mdx files.
  void Remove();

  // Removes records first .. first+count-1 (from 1) and renumbers the rest; the memo file keeps
  // its blocks until MemoCompress. Needs the table exclusive or locked (LockAll) - raises eLock.
  void Zap(long first, long count);
  // Drops the deleted records, rebuilds the tags and rewrites the production index. The packed table
  // is a new file renamed over the old one, so it needs the table to itself: open exclusively, or
  // locked (LockAll) while no one else has it open - raises eLock.
  void Pack();
  // Rewrites the memo file with only the memos the records refer to; the table must be open
  // exclusively (raises eLock). A crash part way leaves every record with its memo.
  void MemoCompress();
  // Writes a pending record, then forces the data to disk when the engine's FileFlush() is on.
  void Flush();

  // Navigation follows the selected tag, or record order when none is selected.
  void Top();
  void Bottom();
  void Skip(long count = 1);  // past the last: Eof(); before the first: stays on the first, Bof()
  void Go(long recordNumber); // 1 .. RecordCount(); anything else raises eState
  void GoEof();
  void GoBof();
  bool Eof() const;
  bool Bof() const;
  long RecordCount() const;      // as the header on disk says now, with a new record not yet written
  long RecordNumber() const;     // RecordCount() + 1 at end of file
  QByteArrayView Record() const; // the record buffer: deleted flag byte then the fields
  int RecordWidth() const;

  // Makes a new blank record current (written when it is flushed; until then no other user can add
  // one); it stays locked until Unlock. Raises eLock when the append lock is held elsewhere after
  // all attempts. A file longer than the header's count is cut here.
  void AppendBlank();
  void Delete(); // marks the current record deleted (it stays in the tags until Pack)
  void Recall(); // clears the mark
  bool Deleted() const;

  // Locks (shared with other processes, tried Engine::LockAttempts() times). True = held.
  bool LockRecord(long recordNumber);
  bool LockAll();
  void LockAddAll(); // queues a whole-table lock for Engine::LockGroup
  bool Unlock();     // writes a pending record and releases every lock this table holds (also when the
                     // record cannot be written, which raises)

  // Fields, numbered from 1; names compare ignoring ASCII case. nullptr when there is none.
  int FieldCount() const;
  Field *FieldByName(QStringView name) const;
  Field *FieldByNumber(int number) const;

  // Tags. FindTag ignores ASCII case; nullptr when none. NextTag(nullptr) gives the first tag.
  Tag *FindTag(QStringView name) const;
  Tag *NextTag(const Tag *previous) const;
  void SelectTag(Tag *tag); // nullptr = record order
  Tag *SelectedTag() const;
  bool HasIndex() const; // the table has a production index (at least one tag, or an .mdx)

  // Seeks a key in the selected tag (record order: raises eTag). The text is converted to the tag's
  // key type; on a character tag a shorter key matches as a prefix (dBASE's partial match). True
  // when found (the first record of the key in tag order is current); otherwise the record after
  // the place of the key, or end of file.
  bool Seek(QByteArrayView key);
  bool Seek(QStringView key);
  // The next record with that key after the current one; when the current record's key is not the
  // key, as Seek.
  bool SeekNext(QByteArrayView key);
  bool SeekNext(QStringView key);

  // Replaces the production index by these tags (an empty list removes it); rewrites the .mdx.
  void CreateIndex(const std::vector<TagInfo> &tags);
  // Adds one tag to the production index (creating it when there is none); rewrites the .mdx.
  void AddTag(const TagInfo &tag);

  struct Members;

private:
  friend class Engine;
  friend class Field;
  friend class Expression;
  explicit Table(Engine &owner);
  std::unique_ptr<Members> m;
};

// A field of an open table, valid while the table is open. Readers read the current record
// (blank at end of file). Writers raise eWidth when the value does not fit, eField when the
// field's type does not take it, eState at end of file, eWrite when the table is read-only.
class Field {
public:
  Table &Owner() const;
  const QString &Name() const; // upper case as stored
  char Type() const;           // C N F D L M (B and G of foreign tables read as memo fields)
  int Len() const;
  int Decimals() const;
  int Number() const; // from 1

  QByteArray Raw() const; // the stored bytes, Len() long
  QString Str() const;    // Raw() decoded
  int Int() const;        // a number's whole part (0 when blank or not a number)
  long Long() const;
  double Double() const;
  bool True() const;          // T, t, Y, y
  long MemoLen() const;       // memo length in bytes (0 when none); other fields: Len()
  QByteArray MemoRaw() const; // the memo bytes; other fields: Raw()
  QString Memo() const;

  void Assign(QByteArrayView value); // C: left-justified and padded; N F: a number text; D: CCYYMMDD
  void Assign(QStringView value);
  void AssignChar(char c); // L: T/F/Y/N/?; C: that one character
  void AssignInt(int value);
  void AssignLong(long value);
  void AssignDouble(double value);       // rounded to the field's decimals
  void AssignField(const Field &from);   // by value; a C target takes at most its width
  void MemoAssign(QByteArrayView value); // M: writes the memo; C: as Assign
  void MemoAssign(QStringView value);

  struct Members;
  explicit Field(std::unique_ptr<Members> members);
  ~Field();

private:
  std::unique_ptr<Members> m;
};

// A tag of an open table, valid while the table is open.
class Tag {
public:
  const QString &Alias() const;      // the tag name, upper case
  const QString &Expression() const; // the key expression's source
  const QString &Filter() const;     // empty when none
  bool Unique() const;
  bool Descending() const;
  char KeyType() const; // C, N or D
  int KeyLength() const;

  struct Members;
  explicit Tag(std::unique_ptr<Members> members);
  ~Tag();

private:
  friend class Table;
  std::unique_ptr<Members> m;
};

// A parsed expression over one table's fields: field names, string and number literals, "+" and
// "-", UPPER, STR, DTOS, LEFT, RIGHT, SUBSTR, TRIM, RTRIM, LTRIM, ALLTRIM, VAL, DELETED(),
// comparisons (= <> # < <= > >= $), .AND. .OR. .NOT. and parentheses. Valid while its table is open.
class Expression {
public:
  // Raises eExpression (message names the text and the table) when the text does not parse.
  static std::unique_ptr<Expression> Parse(const Table &table, QStringView source);
  ~Expression();

  const QString &Source() const;
  char Type() const;       // C, N, D or L
  bool True() const;       // a logical expression on the current record; others raise eExpression
  QByteArray Text() const; // the value as text (C and D as they are; N as STR with its width)
  double Number() const;   // N only; others raise eExpression

  struct Members;
  explicit Expression(std::unique_ptr<Members> members);

private:
  std::unique_ptr<Members> m;
};

// Dates. DateInit reads text laid out by a picture ("MM/DD/CCYY", "CCYYMMDD", ... with C Y M D
// letters; other characters are separators) and gives CCYYMMDD, or 8 blanks when it is no date.
// DateFormat lays CCYYMMDD out by the picture; blank or invalid gives an empty text.
QByteArray DateInit(QStringView text, QStringView picture);
QString DateFormat(QByteArrayView ccyymmdd, QStringView picture);

} // namespace dxdbf
