// What a killed process or a full disk leaves must still open and read whole: the header's count is
// the truth, a record is written once and whole when it is flushed, a failed append puts the
// end-of-file mark back, and a pack or memo compression that cannot finish leaves the files as they
// were.
#include "EngineFixtures.h"

#include "dbf/engine/DbfEngine.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <sys/resource.h>
#include <sys/stat.h>

namespace {

// The tests below rely on these two fields for the derived header length and record width.
const std::vector<dbftest::FieldSpec> kFields = {{"NAME", 'C', 4, 0}, {"NUM", 'N', 3, 0}};
// A 32-byte file header, one 32-byte descriptor for each of the two fields, and one terminator
// byte give 97.
constexpr int kHeaderLength = 32 + 2 * 32 + 1;
// Each record is a deletion flag byte, 4 bytes of NAME and 3 bytes of NUM, 8 in all.
constexpr int kWidth = 1 + 4 + 3;

QStringList Names(dxdbf::Table &table)
{
  QStringList names;
  for (table.Top(); !table.Eof(); table.Skip())
    names.append(table.FieldByName(u"NAME")->Str().trimmed());
  return names;
}

// The file holds exactly count records and the end-of-file mark after them.
void ExpectEndsAfter(const QString &path, int count)
{
  // For two records the file must be 97 + 2 × 8 + 1 = 114 bytes, with 0x1A as the last byte.
  const QByteArray bytes = dxtest::ReadFileBytes(path);
  ASSERT_EQ(bytes.size(), kHeaderLength + count * kWidth + 1);
  EXPECT_EQ(bytes.back(), '\x1A');
}

TEST(EngineCrashSafety, ATailPastTheHeaderCountIsNotReadAndTheNextWriteCutsIt)
{
  const QByteArray table = dbftest::TableBytes(kFields, {{{"ab", "1"}}, {{"cd", "2"}}}, {0x03, 0, false});
  const struct {
    const char *name;
    QByteArray tail;
  } tails[] = {
      {"part of a record", " ef"},
      {"a whole record and its mark", " ef    3\x1A"},
      {"a whole record without its mark", " ef    3"},
      {"no end mark", ""},
      {"a misplaced end mark", "  \x1A"},
  };
  // The header counts two records, and reads trust that count, so each tail is ignored, even a
  // whole record with its mark. The next write, either an update of record 1 or a third record
  // appended, then leaves exactly the counted records and one end mark.
  for (const auto &tail : tails) {
    for (const bool append : {false, true}) {
      SCOPED_TRACE(std::string(tail.name) + (append ? ", then an append" : ", then an update"));
      const QString path = dxtest::MakeTempFolder() + QStringLiteral("t.dbf");
      dxtest::WriteFileBytes(path, table + tail.tail);
      dxdbf::Engine engine;
      const auto opened = engine.Open(path);
      EXPECT_EQ(opened->RecordCount(), 2);
      EXPECT_EQ(Names(*opened), QStringList({"ab", "cd"}));
      if (append)
        opened->AppendBlank();
      else
        opened->Go(1);
      opened->FieldByName(u"NAME")->Assign(u"xy");
      // Unlock writes the pending record, and the size check below depends on that write having
      // happened.
      opened->Unlock();
      ExpectEndsAfter(path, append ? 3 : 2);
      EXPECT_EQ(dbftest::ReadWithDbfread(path).size(), append ? 3 : 2);
    }
  }
}

// Field assignments and memo assignments stay pending: the table file does not change, and a
// second reader still sees the old note until Flush or Unlock writes the whole record at once.
TEST(EngineCrashSafety, ARecordIsWrittenWholeWhenFlushedNotFieldByField)
{
  const QString path = dxtest::MakeTempFolder() + QStringLiteral("m.dbf");
  dxdbf::Engine writer;
  const auto table = writer.Create(
      path,
      {{QStringLiteral("NAME"), 'C', 4}, {QStringLiteral("NUM"), 'N', 3}, {QStringLiteral("NOTE"), 'M'}}, {});
  table->AppendBlank();
  table->FieldByName(u"NAME")->Assign(u"ab");
  table->FieldByName(u"NOTE")->MemoAssign(u"the first note, long enough to fill its block well");
  table->Unlock();

  dxdbf::Engine reader;
  const auto other = reader.Open(path);
  const QByteArray before = dxtest::ReadFileBytes(path);
  // An update and an append, each left part way through.
  table->Go(1);
  table->FieldByName(u"NAME")->Assign(u"xy");
  table->FieldByName(u"NOTE")->MemoAssign(u"short");
  EXPECT_EQ(dxtest::ReadFileBytes(path), before);
  other->Go(1);
  EXPECT_EQ(other->FieldByName(u"NOTE")->Memo(),
            QStringLiteral("the first note, long enough to fill its block well"));
  table->Flush();
  other->Go(1);
  EXPECT_EQ(other->FieldByName(u"NAME")->Str().trimmed(), QStringLiteral("xy"));
  EXPECT_EQ(other->FieldByName(u"NOTE")->Memo(), QStringLiteral("short"));

  const QByteArray updated = dxtest::ReadFileBytes(path);
  table->AppendBlank();
  table->FieldByName(u"NAME")->Assign(u"cd");
  // The writer already counts the appended record, yet the file and the other reader stay at one
  // record until Unlock writes it.
  EXPECT_EQ(table->RecordCount(), 2);
  EXPECT_EQ(dxtest::ReadFileBytes(path), updated);
  EXPECT_EQ(other->RecordCount(), 1);
  table->FieldByName(u"NUM")->AssignInt(7);
  table->Unlock();
  EXPECT_EQ(other->RecordCount(), 2);
  other->Go(2);
  EXPECT_EQ(other->FieldByName(u"NAME")->Str().trimmed(), QStringLiteral("cd"));
  EXPECT_EQ(other->FieldByName(u"NUM")->Int(), 7);
}

using dxtest::FileSizeLimit;

// The limit of 97 + 16 + 4 = 117 bytes is less than the 122 a third record and its mark need, so
// Unlock raises eWrite. The file is cut back to two records and a mark, and the same append
// succeeds once the limit is gone.
TEST(EngineCrashSafety, AnAppendThatFindsTheDiskFullPutsTheEndMarkBack)
{
  const QString path = dxtest::MakeTempFolder() + QStringLiteral("full.dbf");
  dxtest::WriteFileBytes(path, dbftest::TableBytes(kFields, {{{"ab", "1"}}, {{"cd", "2"}}}));
  dxdbf::Engine engine;
  const auto table = engine.Open(path);
  table->AppendBlank();
  table->FieldByName(u"NAME")->Assign(u"ef");
  {
    // The limit holds only inside this block, which is why the second append after it goes
    // through.
    const FileSizeLimit full(rlim_t(kHeaderLength + 2 * kWidth + 4));
    EXPECT_THROW(table->Unlock(), dxdbf::DbfError);
  }
  EXPECT_EQ(engine.ErrorCode(), dxdbf::eWrite);
  ExpectEndsAfter(path, 2);
  EXPECT_EQ(table->RecordCount(), 2);
  EXPECT_EQ(Names(*table), QStringList({"ab", "cd"}));
  EXPECT_EQ(dbftest::ReadWithDbfread(path), QStringList({"ab|1", "cd|2"}));

  // With room again the table takes the record.
  table->AppendBlank();
  table->FieldByName(u"NAME")->Assign(u"ef");
  table->Unlock();
  ExpectEndsAfter(path, 3);
  EXPECT_EQ(dxdbf::Engine().Open(path)->RecordCount(), 3);
}

// A table of notes: rows 1..12 with a memo each, every third row deleted, and the memo of every
// other row rewritten, so that a pack has rows to drop and the memo file unused blocks.
std::unique_ptr<dxdbf::Table> CreateNotes(dxdbf::Engine &engine, const QString &path)
{
  auto table = engine.Create(path, {{QStringLiteral("NAME"), 'C', 10}, {QStringLiteral("NOTE"), 'M', 10}},
                             {{QStringLiteral("NameTag"), QStringLiteral("NAME")}});
  for (int row = 1; row <= 12; ++row) {
    table->AppendBlank();
    table->FieldByName(u"NAME")->Assign(QStringLiteral("row %1").arg(row));
    table->FieldByName(u"NOTE")->MemoAssign(QStringLiteral("first note of row %1 ").arg(row).repeated(30));
  }
  for (int row = 1; row <= 12; ++row) {
    table->Go(row);
    if (row % 2 == 0)
      table->FieldByName(u"NOTE")->MemoAssign(QStringLiteral("note of row %1").arg(row));
    if (row % 3 == 0)
      table->Delete();
  }
  // The changes are flushed so that the files on disk match the table before callers copy their
  // bytes.
  table->Flush();
  return table;
}

QStringList NamesAndNotes(dxdbf::Table &table)
{
  QStringList rows;
  for (table.Top(); !table.Eof(); table.Skip())
    rows.append(table.FieldByName(u"NAME")->Str().trimmed() + u'|' + table.FieldByName(u"NOTE")->Memo());
  return rows;
}

// Hidden files are included so that dot-named temporaries left by a rewrite show up in the
// listing.
QStringList FilesIn(const QString &folder)
{
  return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

// Member function pointers let the same test body run both a pack and a memo compression.
const struct {
  const char *name;
  void (dxdbf::Table::*run)();
} kRewrites[] = {{"pack", &dxdbf::Table::Pack}, {"memo compression", &dxdbf::Table::MemoCompress}};

TEST(EngineCrashSafety, APackOrMemoCompressionThatCannotWriteLeavesTheFilesAsTheyWere)
{
  for (const auto &rewrite : kRewrites) {
    SCOPED_TRACE(rewrite.name);
    const QString folder = dxtest::MakeTempFolder();
    dxdbf::Engine engine;
    // The table is opened for exclusive use, which a pack needs.
    engine.SetAccessMode(dxdbf::amExclusive);
    const auto table = CreateNotes(engine, folder + QStringLiteral("notes.dbf"));
    const QStringList files = FilesIn(folder);
    std::vector<QByteArray> before;
    for (const QString &file : files)
      before.push_back(dxtest::ReadFileBytes(folder + file));
    const QStringList rows = NamesAndNotes(*table);
    {
      // Neither rewrite can finish, so each raises eWrite, removes its temporary and leaves every
      // file byte for byte as it was.
      const FileSizeLimit full(256); // smaller than the table and its memo file
      EXPECT_THROW((table.get()->*rewrite.run)(), dxdbf::DbfError);
    }
    EXPECT_EQ(engine.ErrorCode(), dxdbf::eWrite);
    ASSERT_EQ(FilesIn(folder), files); // no temporary left
    for (size_t i = 0; i < before.size(); ++i)
      EXPECT_EQ(dxtest::ReadFileBytes(folder + files[int(i)]), before[i]) << files[int(i)].toStdString();
    EXPECT_EQ(NamesAndNotes(*table), rows);

    // With room again it goes through, and the table reads the same afterwards and when opened again.
    (table.get()->*rewrite.run)();
    EXPECT_EQ(FilesIn(folder), files);
    const QStringList after = NamesAndNotes(*table);
    table->Close();
    EXPECT_EQ(NamesAndNotes(*dxdbf::Engine().Open(folder + QStringLiteral("notes.dbf"))), after);
  }
}

TEST(EngineCrashSafety, APackOrMemoCompressionReplacesTheFilesKeepingEveryRowMemoAndMode)
{
  for (const auto &rewrite : kRewrites) {
    SCOPED_TRACE(rewrite.name);
    const QString folder = dxtest::MakeTempFolder();
    const QString path = folder + QStringLiteral("notes.dbf");
    dxdbf::Engine engine;
    engine.SetAccessMode(dxdbf::amExclusive);
    const auto table = CreateNotes(engine, path);
    const QStringList rows = NamesAndNotes(*table);
    const qint64 memoBefore = QFile(folder + QStringLiteral("notes.dbt")).size();
    // The mode is set to 0640 first, so the check after the rewrite shows that the replacing file
    // keeps the original's permission bits.
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0640), 0);
    // A temporary that a killed rewrite left behind goes with the next rewrite.
    dxtest::WriteFileBytes(folder + QStringLiteral(".notes.dbf.dxtmp-Ab12Cd"), "left by a kill");
    const QStringList files = FilesIn(folder);
    (table.get()->*rewrite.run)();
    // The leftover temporary is removed, so one file fewer remains.
    EXPECT_EQ(FilesIn(folder).size(), files.size() - 1);
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640U);
    QStringList expected = rows;
    // A pack drops the deleted rows 3, 6, 9 and 12. A memo compression keeps the rows and instead
    // shrinks the memo file by dropping the unused blocks.
    if (rewrite.run == &dxdbf::Table::Pack)
      expected.removeIf([](const QString &row) {
        return row.startsWith(u"row 3|") || row.startsWith(u"row 6|") || row.startsWith(u"row 9|") ||
               row.startsWith(u"row 12|");
      });
    else
      EXPECT_LT(QFile(folder + QStringLiteral("notes.dbt")).size(), memoBefore);
    EXPECT_EQ(NamesAndNotes(*table), expected);
    table->Close();
    EXPECT_EQ(NamesAndNotes(*dxdbf::Engine().Open(path)), expected);
    // Twelve rows less the four deleted leave the 8 that dbfread reports after either rewrite.
    EXPECT_EQ(dbftest::ReadWithDbfread(path).size(), 8);
  }
}

// The middle record is deleted. While a second engine has the file open, Pack raises eLock even
// with every record locked, and the other opener still sees three records.
TEST(EngineCrashSafety, APackNeedsSoleUseAndAnOpenAfterwardsReadsThePackedFile)
{
  const QString path = dxtest::MakeTempFolder() + QStringLiteral("t.dbf");
  dxtest::WriteFileBytes(path,
                         dbftest::TableBytes(kFields, {{{"ab", "1"}}, {{"cd", "2"}, true}, {{"ef", "3"}}}));
  dxdbf::Engine engine;
  const auto table = engine.Open(path);
  dxdbf::Engine otherEngine;
  {
    const auto other = otherEngine.Open(path);
    ASSERT_TRUE(table->LockAll());
    EXPECT_THROW(table->Pack(), dxdbf::DbfError);
    EXPECT_EQ(engine.ErrorCode(), dxdbf::eLock);
    EXPECT_EQ(other->RecordCount(), 3);
  }
  // The other opener's scope has ended, so the file is free for sole use and the pack succeeds.
  table->Pack();
  EXPECT_EQ(Names(*table), QStringList({"ab", "ef"}));
  // The table stays locked for its user and open for others, now in the new file.
  table->Go(1);
  table->FieldByName(u"NAME")->Assign(u"gh");
  table->Unlock();
  const auto later = otherEngine.Open(path);
  EXPECT_EQ(Names(*later), QStringList({"gh", "ef"}));
  ExpectEndsAfter(path, 2);
}

// A write that finds no room names the reason the system gave, for a record and for a memo alike.
TEST(EngineCrashSafety, AWriteThatFindsNoRoomSaysWhy)
{
  // A write beyond the process file size limit fails with EFBIG, so the message must contain the
  // system's text for that code.
  const QString tooLarge = QString::fromLocal8Bit(std::strerror(EFBIG));
  {
    SCOPED_TRACE("a record");
    const QString path = dxtest::MakeTempFolder() + QStringLiteral("full.dbf");
    dxtest::WriteFileBytes(path, dbftest::TableBytes(kFields, {{{"ab", "1"}}}));
    dxdbf::Engine engine;
    const auto table = engine.Open(path);
    table->AppendBlank();
    table->FieldByName(u"NAME")->Assign(u"cd");
    // The limit of 97 + 8 + 4 = 109 bytes is below the 114 needed for a second record and its
    // mark.
    const FileSizeLimit full(rlim_t(kHeaderLength + kWidth + 4));
    try {
      table->Unlock();
      ADD_FAILURE() << "the record was written past the limit";
    } catch (const dxdbf::DbfError &error) {
      EXPECT_TRUE(error.Message().contains(tooLarge)) << error.Message().toStdString();
    }
  }
  {
    SCOPED_TRACE("a memo");
    const QString folder = dxtest::MakeTempFolder();
    dxdbf::Engine engine;
    const auto table = CreateNotes(engine, folder + QStringLiteral("notes.dbf"));
    table->Go(1);
    // The limit is the memo file's current size, so a note longer than before, which needs new
    // blocks, cannot be stored. The failure may come from the assignment or from the flush, and
    // the try covers both.
    const FileSizeLimit full(rlim_t(QFile(folder + QStringLiteral("notes.dbt")).size()));
    try {
      table->FieldByName(u"NOTE")->MemoAssign(QStringLiteral("a longer note than before ").repeated(40));
      table->Flush();
      ADD_FAILURE() << "the memo was written past the limit";
    } catch (const dxdbf::DbfError &error) {
      EXPECT_TRUE(error.Message().contains(tooLarge)) << error.Message().toStdString();
    }
  }
}

} // namespace
