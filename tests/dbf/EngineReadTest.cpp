// Reading tables written byte by byte: fields, deleted rows, cp1252 text, memos across blocks, and
// files that must be refused without being changed.
#include "EngineFixtures.h"

#include "dbf/engine/DbfEngine.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

using dbftest::FieldSpec;
using dbftest::Row;
using dbftest::TableOptions;

namespace {

// The field widths 5+12+8+1+8 sum to 34. One more byte for the deletion flag gives the record
// width of 35 checked below.
const std::vector<FieldSpec> kPeople = {{"KEY", 'N', 5, 0},
                                        {"NAME", 'C', 12, 0},
                                        {"BORN", 'D', 8, 0},
                                        {"ACTIVE", 'L', 1, 0},
                                        {"RATE", 'N', 8, 2}};

// Each row holds the field texts as they are stored, plus a deleted flag. Row 2 is deleted, and
// row 3 has a blank date, a "?" logical and a blank rate.
std::vector<Row> PeopleRows()
{
  return {
      {{"    1", "Anna", "19800214", "T", "   12.50"}, false},
      {{"    2", "M\xFCller \x80", "20011231", "F", "   -3.25"}, true}, // cp1252: u-umlaut, euro sign
      {{"    3", "Zo\xEB", "        ", "?", "        "}, false},
  };
}

TEST(EngineRead, FieldsOfEveryKindAndDeletedRows)
{
  const QString path = dxtest::MakeTempFolder() + QStringLiteral("people.dbf");
  dxtest::WriteFileBytes(path, dbftest::TableBytes(kPeople, PeopleRows()));
  dxdbf::Engine engine;
  const auto table = engine.Open(path);
  ASSERT_EQ(table->RecordCount(), 3);
  ASSERT_EQ(table->FieldCount(), 5);
  EXPECT_EQ(table->RecordWidth(), 1 + 5 + 12 + 8 + 1 + 8);
  // Field lookup ignores case, so "name" finds NAME.
  dxdbf::Field *name = table->FieldByName(u"name");
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(name->Name(), QStringLiteral("NAME"));
  EXPECT_EQ(name->Type(), 'C');
  EXPECT_EQ(name->Len(), 12);
  EXPECT_EQ(table->FieldByName(u"nothing"), nullptr);
  // Field numbers start at 1: number 0 gives null, and number 5 is RATE with 2 decimals.
  EXPECT_EQ(table->FieldByNumber(0), nullptr);
  EXPECT_EQ(table->FieldByNumber(5)->Decimals(), 2);

  struct Expected {
    long key;
    QString name;
    QString born;
    bool active;
    double rate;
    bool deleted;
  };
  // Names keep their trailing blanks out to width 12, with cp1252 bytes read as ü and €. A blank
  // date formats as an empty string, "?" reads as false and a blank rate as 0.
  const Expected expected[] = {
      {1, QStringLiteral("Anna        "), QStringLiteral("02/14/1980"), true, 12.5, false},
      {2, QStringLiteral("M\u00FCller \u20AC    "), QStringLiteral("12/31/2001"), false, -3.25, true},
      {3, QStringLiteral("Zo\u00EB         "), QString(), false, 0, false},
  };
  table->Top();
  for (const Expected &row : expected) {
    ASSERT_FALSE(table->Eof());
    // The name pointer fetched before the loop stays usable across Skip and always reads the
    // current record.
    EXPECT_EQ(table->FieldByName(u"KEY")->Long(), row.key);
    EXPECT_EQ(name->Str(), row.name);
    // The stored date is CCYYMMDD and is formatted through the picture, so 19800214 gives
    // 02/14/1980.
    EXPECT_EQ(dxdbf::DateFormat(table->FieldByName(u"BORN")->Raw(), u"MM/DD/CCYY"), row.born);
    EXPECT_EQ(table->FieldByName(u"ACTIVE")->True(), row.active);
    EXPECT_DOUBLE_EQ(table->FieldByName(u"RATE")->Double(), row.rate);
    // Deleted records are still visited in record order and only report the mark.
    EXPECT_EQ(table->Deleted(), row.deleted);
    table->Skip(1);
  }
  // Skipping past the last record leaves the position at 4, one past the count.
  EXPECT_TRUE(table->Eof());
  EXPECT_EQ(table->RecordNumber(), 4);
  // At end of file the record buffer reads blank.
  EXPECT_EQ(name->Str(), QString(12, QLatin1Char(' ')));
  EXPECT_EQ(table->FieldByName(u"KEY")->Long(), 0);
  // The whole 35-byte record buffer is blank.
  EXPECT_EQ(table->Record(), QByteArray(table->RecordWidth(), ' '));
}

TEST(EngineRead, NavigationInRecordOrder)
{
  const QString path = dxtest::MakeTempFolder() + QStringLiteral("people.dbf");
  dxtest::WriteFileBytes(path, dbftest::TableBytes(kPeople, PeopleRows()));
  dxdbf::Engine engine;
  const auto table = engine.Open(path);
  table->Bottom();
  EXPECT_EQ(table->RecordNumber(), 3);
  // Skipping back past the start stops on record 1 with Bof set.
  table->Skip(-5);
  EXPECT_TRUE(table->Bof());
  EXPECT_EQ(table->RecordNumber(), 1);
  table->Go(2);
  EXPECT_EQ(table->RecordNumber(), 2);
  EXPECT_FALSE(table->Bof());
  table->GoEof();
  EXPECT_TRUE(table->Eof());
  // From Eof, Skip(-1) returns to the last record, 3.
  table->Skip(-1);
  EXPECT_EQ(table->RecordNumber(), 3);
  // Go past the record count throws, with the code eState.
  EXPECT_THROW(table->Go(9), dxdbf::DbfError);
  EXPECT_EQ(engine.ErrorCode(), dxdbf::eState);
}

TEST(EngineRead, EmptyTableIsAtBothEnds)
{
  const QString path = dxtest::MakeTempFolder() + QStringLiteral("empty.dbf");
  dxtest::WriteFileBytes(path, dbftest::TableBytes(kPeople, {}));
  dxdbf::Engine engine;
  const auto table = engine.Open(path);
  EXPECT_EQ(table->RecordCount(), 0);
  // An empty table is at Eof and Bof at once. Bottom leaves it at Eof, with record number 1, which
  // is count plus one.
  EXPECT_TRUE(table->Eof());
  EXPECT_TRUE(table->Bof());
  table->Bottom();
  EXPECT_TRUE(table->Eof());
  EXPECT_EQ(table->RecordNumber(), 1);
}

TEST(EngineRead, MemosCrossingBlocksInBothLayouts)
{
  // 140 lines of "line N\r\n" add up to more than 1024 bytes. The text therefore spans several
  // blocks in every block size tested.
  QByteArray longText;
  for (int i = 0; i < 140; ++i) {
    longText += "line " + QByteArray::number(i) + "\r\n";
  }
  ASSERT_GT(longText.size(), 1024);
  const std::vector<QByteArray> texts = {"short note", longText, "caf\xE9"};
  struct Case {
    const char *name;
    unsigned char version;
    int blockSize;
  };
  // The memo file is built in the layout for each version byte. 0x83 uses fixed 512-byte blocks,
  // and 0x8B is tried with both 512 and 1024.
  for (const Case &c :
       {Case{"dBASE III", 0x83, 512}, Case{"dBASE IV", 0x8B, 512}, Case{"dBASE IV 1K", 0x8B, 1024}}) {
    SCOPED_TRACE(c.name);
    std::vector<int> blocks;
    // The builders fill blocks with the starting block of each text. That number is stored in NOTE
    // as 10 characters, right-justified.
    const QByteArray memo = c.version == 0x83 ? dbftest::Dbt3Bytes(texts, blocks)
                                              : dbftest::Dbt4Bytes(texts, c.blockSize, blocks);
    std::vector<Row> rows;
    for (size_t i = 0; i < texts.size(); ++i) {
      rows.push_back(
          {{QByteArray::number(blocks[i]).rightJustified(10, ' '), QByteArray::number(int(i))}, false});
    }
    // A fourth row with an empty NOTE reads back as length 0 and an empty memo.
    rows.push_back({{"", "9"}, false});
    const QString folder = dxtest::MakeTempFolder();
    dxtest::WriteFileBytes(
        folder + QStringLiteral("notes.dbf"),
        dbftest::TableBytes({{"NOTE", 'M', 10, 0}, {"NUM", 'N', 3, 0}}, rows, {c.version}));
    dxtest::WriteFileBytes(folder + QStringLiteral("notes.dbt"), memo);
    dxdbf::Engine engine;
    const auto table = engine.Open(folder + QStringLiteral("notes.dbf"));
    dxdbf::Field *note = table->FieldByName(u"NOTE");
    for (const QByteArray &text : texts) {
      // The last text, "caf\xE9", checks that MemoRaw returns the stored bytes unchanged.
      EXPECT_EQ(note->MemoRaw(), text);
      EXPECT_EQ(note->MemoLen(), text.size());
      table->Skip(1);
    }
    EXPECT_EQ(note->MemoLen(), 0);
    EXPECT_TRUE(note->Memo().isEmpty());
  }
}

// Each broken file is refused with a message naming it, and is left exactly as it was. (A file
// longer than its header's count is not broken: the tail is not read.)
TEST(EngineRead, BrokenFilesRaiseAndStayUnchanged)
{
  const std::vector<FieldSpec> fields = {{"NAME", 'C', 4, 0}, {"NUM", 'N', 3, 0}};
  const std::vector<Row> rows = {{{"ab", "1"}, false}, {{"cd", "2"}, true}};
  struct Case {
    const char *name;
    QByteArray bytes;
    int code;
  };
  // Each case spoils one part of a valid two-record table, either through TableBytes options or by
  // cutting or replacing the bytes. Every case expects eCorrupt except the memo field with no .dbt
  // beside it, which expects eMemo.
  const Case cases[] = {
      {"record length 0", dbftest::TableBytes(fields, rows, {0x03, 0, true, 0}), dxdbf::eCorrupt},
      {"one record more in the header", dbftest::TableBytes(fields, rows, {0x03, 1}), dxdbf::eCorrupt},
      {"record length disagrees with the fields", dbftest::TableBytes(fields, rows, {0x03, 0, true, 9}),
       dxdbf::eCorrupt},
      {"truncated header", dbftest::TableBytes(fields, rows).left(40), dxdbf::eCorrupt},
      {"no field terminator", dbftest::TableBytes(fields, rows, {0x03, 0, true, -1, false, false}),
       dxdbf::eCorrupt},
      {"foreign version byte", dbftest::TableBytes(fields, rows, {0x30}), dxdbf::eCorrupt},
      {"not a table at all", QByteArray("%PDF-1.4\n% just some other file with text in it\n"),
       dxdbf::eCorrupt},
      {"empty file", QByteArray(), dxdbf::eCorrupt},
      {"unknown field type", dbftest::TableBytes({{"NAME", 'C', 4, 0}, {"PIC", 'X', 3, 0}}, rows),
       dxdbf::eCorrupt},
      {"memo field without memo file", dbftest::TableBytes({{"NOTE", 'M', 10, 0}}, {}, {0x8B}), dxdbf::eMemo},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets a fresh folder, so no file from an earlier case is found.
    const QString path = dxtest::MakeTempFolder() + QStringLiteral("broken.dbf");
    dxtest::WriteFileBytes(path, c.bytes);
    dxdbf::Engine engine;
    try {
      engine.Open(path);
      ADD_FAILURE() << "opened";
    } catch (const dxdbf::DbfError &error) {
      EXPECT_EQ(error.Code(), c.code);
      EXPECT_EQ(engine.ErrorCode(), c.code);
      // The message must name the file's path.
      EXPECT_TRUE(error.Message().contains(path)) << error.Message().toStdString();
    }
    // The file is compared byte for byte, so Open must neither repair nor truncate a file it
    // refuses.
    EXPECT_EQ(dxtest::ReadFileBytes(path), c.bytes);
  }
}

TEST(EngineRead, TrailingEndMarkIsOptional)
{
  const std::vector<FieldSpec> fields = {{"NAME", 'C', 4, 0}};
  // The single record is counted whether or not the file ends with the end mark.
  for (const bool eofByte : {true, false}) {
    const QString path = dxtest::MakeTempFolder() + QStringLiteral("t.dbf");
    dxtest::WriteFileBytes(path, dbftest::TableBytes(fields, {{{"ab"}, false}}, {0x03, 0, eofByte}));
    dxdbf::Engine engine;
    EXPECT_EQ(engine.Open(path)->RecordCount(), 1);
  }
}

TEST(EngineRead, BrokenMemoBlocksRaise)
{
  const QString folder = dxtest::MakeTempFolder();
  std::vector<int> blocks;
  // The memo file holds only the short text "text", while NOTE points at block 99, far beyond it.
  dxtest::WriteFileBytes(folder + QStringLiteral("m.dbt"), dbftest::Dbt4Bytes({"text"}, 512, blocks));
  dxtest::WriteFileBytes(folder + QStringLiteral("m.dbf"),
                         dbftest::TableBytes({{"NOTE", 'M', 10, 0}}, {{{"        99"}, false}}, {0x8B}));
  dxdbf::Engine engine;
  const auto table = engine.Open(folder + QStringLiteral("m.dbf"));
  // Open succeeds, and only reading the memo throws eMemo.
  EXPECT_THROW(table->FieldByName(u"NOTE")->MemoRaw(), dxdbf::DbfError);
  EXPECT_EQ(engine.ErrorCode(), dxdbf::eMemo);
}

TEST(EngineRead, ReadOnlyTablesRefuseWrites)
{
  const QString path = dxtest::MakeTempFolder() + QStringLiteral("people.dbf");
  const QByteArray bytes = dbftest::TableBytes(kPeople, PeopleRows());
  dxtest::WriteFileBytes(path, bytes);
  dxdbf::Engine engine;
  // Read-only is set on the engine before Open, so the table opens read-only.
  engine.SetReadOnly(true);
  const auto table = engine.Open(path);
  EXPECT_TRUE(table->IsReadOnly());
  EXPECT_THROW(table->FieldByName(u"NAME")->Assign(u"x"), dxdbf::DbfError);
  EXPECT_THROW(table->AppendBlank(), dxdbf::DbfError);
  EXPECT_THROW(table->Delete(), dxdbf::DbfError);
  // Each refused write throws with eWrite, and the file stays byte for byte as written.
  EXPECT_EQ(engine.ErrorCode(), dxdbf::eWrite);
  EXPECT_EQ(dxtest::ReadFileBytes(path), bytes);
}

} // namespace
