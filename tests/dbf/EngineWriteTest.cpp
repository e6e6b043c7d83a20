// Writing tables: create, append, assign, delete, pack, zap, memos; read back by the engine and by
// independent readers.
#include "EngineFixtures.h"

#include "dbf/engine/DbfEngine.h"
#include "tests/support/TestEnv.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

// Names are created in mixed case but looked up below in upper case, so the tests count on
// case-insensitive lookup. Date, logical and memo entries give width 0, while the reads below
// expect an 8-character date, so the engine supplies widths for those types.
const std::vector<dxdbf::FieldInfo> kFields = {
    {QStringLiteral("Key"), 'N', 6, 0},   {QStringLiteral("Name"), 'C', 20, 0},
    {QStringLiteral("Born"), 'D', 0, 0},  {QStringLiteral("Active"), 'L', 0, 0},
    {QStringLiteral("Rate"), 'N', 8, 2},  {QStringLiteral("Weight"), 'F', 10, 3},
    {QStringLiteral("Notes"), 'M', 0, 0},
};

// Values for one record in the forms the assignments take: born holds raw YYYYMMDD bytes (empty
// for a blank date) and active holds the logical character.
struct Person {
  int key;
  QString name;
  QByteArray born;
  char active;
  double rate;
  double weight;
  QString notes;
};

// Each line is 14 characters plus its number, so the 90 lines total 10*15 + 80*16 = 1430
// characters. That is long enough to need more than a small memo, and it mixes umlauts, the euro
// sign and CR LF endings.
QString LongNote()
{
  QString text;
  for (int i = 0; i < 90; ++i) {
    text += QStringLiteral("Zeile %1 \u00E4\u00F6\u00FC \u20AC\r\n").arg(i);
  }
  return text;
}

const std::vector<Person> &People()
{
  // The vector is a function-local static, so LongNote is built once. Record 2 has a rate with
  // three decimals for rounding and the long memo. Record 3 has a blank date, a zero rate, a
  // four-decimal weight and an empty memo.
  static const std::vector<Person> people = {
      {1, QStringLiteral("Anna Smith"), "19800214", 'T', 12.5, 70.125, QStringLiteral("first")},
      {2, QStringLiteral("J\u00FCrgen M\u00FCller"), "20011231", 'F', -3.256, 0.5, LongNote()},
      {3, QStringLiteral("Zo\u00EB \u20AC"), "", 'T', 0, 1234.5678, QString()},
  };
  return people;
}

void AppendPerson(dxdbf::Table &table, const Person &person)
{
  // AppendBlank moves the table onto the new record, so every assignment that follows fills that
  // record.
  table.AppendBlank();
  table.FieldByName(u"KEY")->AssignInt(person.key);
  table.FieldByName(u"NAME")->Assign(person.name);
  // Passing the raw bytes stores the date text unparsed; the empty value of record 3 leaves the
  // date blank.
  table.FieldByName(u"BORN")->Assign(QByteArrayView(person.born));
  table.FieldByName(u"ACTIVE")->AssignChar(person.active);
  table.FieldByName(u"RATE")->AssignDouble(person.rate);
  table.FieldByName(u"WEIGHT")->AssignDouble(person.weight);
  table.FieldByName(u"NOTES")->MemoAssign(person.notes);
}

std::unique_ptr<dxdbf::Table> CreatePeople(dxdbf::Engine &engine, const QString &path)
{
  // The empty tag list creates the table without an index. The returned table is open and stands
  // on the last appended record.
  auto table = engine.Create(path, kFields, {});
  for (const Person &person : People()) {
    AppendPerson(*table, person);
  }
  return table;
}

TEST(EngineWrite, CreatedTableReadsBackIdenticallyWithDbfread)
{
  const QString path = dxtest::MakeTempFolder() + QStringLiteral("people.dbf");
  dxdbf::Engine engine;
  {
    // The table is destroyed when this block ends, which closes it before the outside reader opens
    // the file.
    const auto table = CreatePeople(engine, path);
    table->Go(2);
    table->FieldByName(u"NOTES")->MemoAssign(LongNote() + LongNote()); // grows: moves to new blocks
    table->Go(1);
    table->FieldByName(u"NOTES")->MemoAssign(u"1st"); // shrinks: stays in place
  }
  // -3.256 is stored in N 8.2 as -3.26 and 1234.5678 in F 10.3 as 1234.568. dbfread prints the
  // zero rate as Python's 0.0 and the blank date as an empty text.
  const QStringList expected = {
      QStringLiteral("1|Anna Smith|1980-02-14|T|12.5|70.125|1st"),
      QStringLiteral("2|J\u00FCrgen M\u00FCller|2001-12-31|F|-3.26|0.5|") + LongNote() + LongNote(),
      QStringLiteral("3|Zo\u00EB \u20AC||T|0.0|1234.568|"),
  };
  // The lines are joined so that a mismatch is reported as one diff.
  EXPECT_EQ(dbftest::ReadWithDbfread(path).join(QLatin1Char('\n')), expected.join(QLatin1Char('\n')));

  const auto table = engine.Open(path);
  table->Go(2);
  EXPECT_EQ(table->FieldByName(u"NOTES")->Memo(), LongNote() + LongNote());
  // Str returns the field's full width: the 13-character name followed by 7 blanks.
  EXPECT_EQ(table->FieldByName(u"NAME")->Str(), QStringLiteral("J\u00FCrgen M\u00FCller").leftJustified(20));
  // Raw is the stored text right-aligned in width 8: three blanks and "-3.26".
  EXPECT_EQ(table->FieldByName(u"RATE")->Raw(), QByteArray("   -3.26"));
}

TEST(EngineWrite, DbfDumpReadsOurTable)
{
  const QString path = dxtest::MakeTempFolder() + QStringLiteral("plain.dbf");
  dxdbf::Engine engine;
  {
    const auto table =
        engine.Create(path, {{QStringLiteral("KEY"), 'N', 4, 0}, {QStringLiteral("CITY"), 'C', 10, 0}}, {});
    for (const auto &[key, city] : {std::pair{7, "Oslo"}, std::pair{8, "Lima"}}) {
      table->AppendBlank();
      table->FieldByName(u"KEY")->AssignInt(key);
      table->FieldByName(u"CITY")->Assign(QString::fromLatin1(city));
    }
  }
  const QStringList lines = dbftest::ReadWithDbfDump(path);
  ASSERT_EQ(lines.size(), 2);
  // Only the start of each line is compared, so anything the dump prints after the key and city
  // does not affect the test.
  EXPECT_TRUE(lines[0].startsWith(QStringLiteral("7|Oslo"))) << lines[0].toStdString();
  EXPECT_TRUE(lines[1].startsWith(QStringLiteral("8|Lima"))) << lines[1].toStdString();
}

TEST(EngineWrite, ValuesThatDoNotFitRaiseAndLeaveTheRecord)
{
  const QString path = dxtest::MakeTempFolder() + QStringLiteral("people.dbf");
  dxdbf::Engine engine;
  const auto table = CreatePeople(engine, path);
  table->Go(1);
  // The whole record before any failed assignment, compared after each case.
  const QByteArray before = table->Record().toByteArray();
  struct Case {
    const char *name;
    std::function<void()> assign;
    int code;
  };
  const Case cases[] = {
      {"seven digits in N 6", [&] { table->FieldByName(u"KEY")->AssignLong(1234567); }, dxdbf::eWidth},
      {"negative six digits in N 6", [&] { table->FieldByName(u"KEY")->AssignInt(-99999 * 10); },
       dxdbf::eWidth},
      {"large double in N 8.2", [&] { table->FieldByName(u"RATE")->AssignDouble(123456.7); }, dxdbf::eWidth},
      {"number text too wide", [&] { table->FieldByName(u"RATE")->Assign(u"99999.999"); }, dxdbf::eWidth},
      {"text longer than C 20", [&] { table->FieldByName(u"NAME")->Assign(QString(21, QLatin1Char('x'))); },
       dxdbf::eWidth},
      {"not a number", [&] { table->FieldByName(u"KEY")->Assign(u"12a"); }, dxdbf::eField},
      {"not a date", [&] { table->FieldByName(u"BORN")->Assign(u"20010230"); }, dxdbf::eField},
      {"not a logical", [&] { table->FieldByName(u"ACTIVE")->AssignChar('x'); }, dxdbf::eField},
      {"number into a date", [&] { table->FieldByName(u"BORN")->AssignInt(5); }, dxdbf::eField},
  };
  // Each case must throw with its own code and with the table's path in the message. Reaching
  // ADD_FAILURE means the value was taken.
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    try {
      c.assign();
      ADD_FAILURE() << "assigned";
    } catch (const dxdbf::DbfError &error) {
      EXPECT_EQ(error.Code(), c.code);
      EXPECT_TRUE(error.Message().contains(path));
    }
    // The record is compared after going to it again, so a failed assignment must have left
    // nothing behind.
    table->Go(1);
    EXPECT_EQ(table->Record().toByteArray(), before);
  }
  // What fits exactly is taken.
  table->FieldByName(u"KEY")->AssignLong(-99999);
  EXPECT_EQ(table->FieldByName(u"KEY")->Raw(), QByteArray("-99999"));
  // 99999.994 rounds to 99999.99, eight characters for width 8. 99999.995 would round to 100000.00
  // and no longer fit.
  table->FieldByName(u"RATE")->AssignDouble(99999.994);
  EXPECT_EQ(table->FieldByName(u"RATE")->Raw(), QByteArray("99999.99"));
}

TEST(EngineWrite, CreateRefusesBadDescriptions)
{
  const QString folder = dxtest::MakeTempFolder();
  using Fields = std::vector<dxdbf::FieldInfo>;
  using Tags = std::vector<dxdbf::TagInfo>;
  const Fields one = {{QStringLiteral("KEY"), 'N', 5, 0}};
  struct Case {
    const char *name;
    Fields fields;
    Tags tags;
    int code;
  };
  // Each description breaks one rule and expects its own code. The fields A and a clash, so field
  // names compare without case. C 255 is refused for its width. N 4,3 is refused for having three
  // decimals in width four. A+B gives a 120-character key against the limit of 100. KEY+1 is a
  // number rather than a condition.
  const Case cases[] = {
      {"field name of 11 characters", {{QStringLiteral("ABCDEFGHIJK"), 'C', 5, 0}}, {}, dxdbf::eLimit},
      {"no fields", {}, {}, dxdbf::eCreate},
      {"field name twice",
       {{QStringLiteral("A"), 'C', 5, 0}, {QStringLiteral("a"), 'N', 5, 0}},
       {},
       dxdbf::eCreate},
      {"unknown type", {{QStringLiteral("A"), 'X', 5, 0}}, {}, dxdbf::eCreate},
      {"character field of 255", {{QStringLiteral("A"), 'C', 255, 0}}, {}, dxdbf::eCreate},
      {"too many decimals", {{QStringLiteral("A"), 'N', 4, 3}}, {}, dxdbf::eCreate},
      {"name with a blank", {{QStringLiteral("A B"), 'C', 4, 0}}, {}, dxdbf::eCreate},
      {"tag name of 11 characters",
       one,
       {{QStringLiteral("KEYTAGNAME1"), QStringLiteral("KEY")}},
       dxdbf::eLimit},
      {"tag on a missing field", one, {{QStringLiteral("T"), QStringLiteral("NOPE")}}, dxdbf::eExpression},
      {"tag name twice",
       one,
       {{QStringLiteral("T"), QStringLiteral("KEY")}, {QStringLiteral("t"), QStringLiteral("KEY")}},
       dxdbf::eTag},
      {"key longer than 100",
       {{QStringLiteral("A"), 'C', 60, 0}, {QStringLiteral("B"), 'C', 60, 0}},
       {{QStringLiteral("T"), QStringLiteral("A+B")}},
       dxdbf::eLimit},
      {"filter that is not a condition",
       one,
       {{QStringLiteral("T"), QStringLiteral("KEY"), QStringLiteral("KEY+1")}},
       dxdbf::eExpression},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    dxdbf::Engine engine;
    // The file name comes from the case name with blanks turned into underscores, so each case has
    // its own path for the check below.
    const QString path = folder + QString::fromLatin1(c.name).replace(QLatin1Char(' '), QLatin1Char('_')) +
                         QStringLiteral(".dbf");
    try {
      engine.Create(path, c.fields, c.tags);
      ADD_FAILURE() << "created";
    } catch (const dxdbf::DbfError &error) {
      EXPECT_EQ(error.Code(), c.code) << error.Message().toStdString();
    }
    // A refused Create must leave no file behind.
    EXPECT_FALSE(QFile::exists(path));
  }
}

TEST(EngineWrite, SafetyKeepsExistingFiles)
{
  const QString path = dxtest::MakeTempFolder() + QStringLiteral("people.dbf");
  dxdbf::Engine engine;
  // The returned table is discarded at once, which closes the file before the next Create.
  CreatePeople(engine, path);
  // With the default setting, Create refuses a path that already exists and leaves the existing
  // table untouched.
  EXPECT_THROW(engine.Create(path, kFields, {}), dxdbf::DbfError);
  EXPECT_EQ(engine.Open(path)->RecordCount(), 3);
  engine.SetSafety(false);
  EXPECT_EQ(engine.Create(path, kFields, {})->RecordCount(), 0);
}

TEST(EngineWrite, DeleteRecallPackAndZap)
{
  const QString path = dxtest::MakeTempFolder() + QStringLiteral("nums.dbf");
  dxdbf::Engine engine;
  const auto table = engine.Create(path, {{QStringLiteral("N"), 'N', 4, 0}}, {});
  for (int i = 1; i <= 8; ++i) {
    table->AppendBlank();
    table->FieldByName(u"N")->AssignInt(i);
  }
  // After record 3 is recalled, records 2, 5 and 8 stay deleted, so five records remain.
  for (const int number : {2, 3, 5, 8}) {
    table->Go(number);
    table->Delete();
  }
  table->Go(3);
  table->Recall();
  // Flush writes the deletion flags, so dbfread, which skips deleted records, sees them before the
  // pack.
  table->Flush();
  EXPECT_EQ(dbftest::ReadWithDbfread(path), QStringList({"1", "3", "4", "6", "7"}));
  table->Pack();
  EXPECT_EQ(table->RecordCount(), 5);
  // 32 header bytes, a 32-byte field descriptor, 1 terminator byte, 5 records of 1 flag byte plus
  // 4 digits, and 1 end-of-file byte make 91.
  EXPECT_EQ(QFile(path).size(), 32 + 32 + 1 + 5 * 5 + 1);
  EXPECT_EQ(dbftest::ReadWithDbfread(path), QStringList({"1", "3", "4", "6", "7"}));
  // After the pack the records are 1, 3, 4, 6, 7. Zap(2, 2) removes two records starting at the
  // second (3 and 4), leaving 1, 6, 7.
  table->Zap(2, 2);
  EXPECT_EQ(dbftest::ReadWithDbfread(path), QStringList({"1", "6", "7"}));
  // Zapping from record 1 over the full count empties the table, and the table then stands at end
  // of file.
  table->Zap(1, table->RecordCount());
  EXPECT_EQ(table->RecordCount(), 0);
  EXPECT_TRUE(table->Eof());
  EXPECT_TRUE(dbftest::ReadWithDbfread(path).isEmpty());
}

TEST(EngineWrite, MemoCompressKeepsTextsAndShrinksTheFile)
{
  const QString folder = dxtest::MakeTempFolder();
  dxdbf::Engine engine;
  engine.SetAccessMode(dxdbf::amExclusive);
  const auto table = CreatePeople(engine, folder + QStringLiteral("people.dbf"));
  // Rounds 0 to 3 store 2, 3, 4 and then 5 copies of LongNote. Each text is longer than the one
  // before, so each moves to new blocks and the memo file grows with blocks that no record uses.
  for (int round = 0; round < 4; ++round) {
    table->Go(2);
    table->FieldByName(u"NOTES")->MemoAssign(LongNote().repeated(round + 2));
  }
  const qint64 before = QFile(folder + QStringLiteral("people.dbt")).size();
  // Compressing must shrink the memo file yet keep both record 1's short memo and record 2's last
  // text.
  table->MemoCompress();
  EXPECT_LT(QFile(folder + QStringLiteral("people.dbt")).size(), before);
  table->Go(1);
  EXPECT_EQ(table->FieldByName(u"NOTES")->Memo(), QStringLiteral("first"));
  table->Go(2);
  EXPECT_EQ(table->FieldByName(u"NOTES")->Memo(), LongNote().repeated(5));
  EXPECT_EQ(dbftest::ReadWithDbfread(folder + QStringLiteral("people.dbf")).first(),
            QStringLiteral("1|Anna Smith|1980-02-14|T|12.5|70.125|first"));
}

TEST(EngineWrite, FieldToFieldCopies)
{
  const QString folder = dxtest::MakeTempFolder();
  dxdbf::Engine engine;
  const auto from = CreatePeople(engine, folder + QStringLiteral("from.dbf"));
  const auto to = engine.Create(folder + QStringLiteral("to.dbf"),
                                {{QStringLiteral("KEY"), 'N', 3, 1},
                                 {QStringLiteral("NAME"), 'C', 5, 0},
                                 {QStringLiteral("NOTES"), 'M', 10, 0},
                                 {QStringLiteral("BORN"), 'D', 8, 0}},
                                {});
  from->Go(2);
  to->AppendBlank();
  for (const char16_t *name : {u"KEY", u"NAME", u"NOTES", u"BORN"}) {
    // Each field is copied into a field of the same name with a different layout.
    to->FieldByName(name)->AssignField(*from->FieldByName(name));
  }
  // The key 2 is written into N 3,1 as "2.0".
  EXPECT_EQ(to->FieldByName(u"KEY")->Raw(), QByteArray("2.0"));
  // Copying a name into C 5 cuts it to five characters instead of raising the width error that
  // assigning a longer text does.
  EXPECT_EQ(to->FieldByName(u"NAME")->Str(), QStringLiteral("J\u00FCrge"));
  EXPECT_EQ(to->FieldByName(u"NOTES")->Memo(), LongNote());
  EXPECT_EQ(to->FieldByName(u"BORN")->Raw(), QByteArray("20011231"));
}

TEST(EngineWrite, NumbersRoundHalfAwayFromZero)
{
  dxdbf::Engine engine;
  const auto table =
      engine.Create(dxtest::MakeTempFolder() + QStringLiteral("n.dbf"),
                    {{QStringLiteral("TWO"), 'N', 7, 2}, {QStringLiteral("NONE"), 'N', 3, 0}}, {});
  table->AppendBlank();
  struct Case {
    double value;
    const char16_t *field;
    QByteArray stored; // empty: does not fit
  };
  const Case cases[] = {
      {2.675, u"TWO", "   2.68"},  {-2.675, u"TWO", "  -2.68"}, {-0.004, u"TWO", "   0.00"},
      {99.995, u"TWO", " 100.00"}, {9999.995, u"TWO", ""},      {0.5, u"NONE", "  1"},
      {-0.5, u"NONE", " -1"},      {2.5, u"NONE", "  3"},       {999.4, u"NONE", "999"},
      {999.5, u"NONE", ""},        {-99.5, u"NONE", ""},        {1e300, u"NONE", ""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.value);
    dxdbf::Field *field = table->FieldByName(c.field);
    // For a failing case, the field must keep whatever the previous case stored.
    const QByteArray before = field->Raw();
    if (c.stored.isEmpty()) {
      EXPECT_THROW(field->AssignDouble(c.value), dxdbf::DbfError);
      EXPECT_EQ(field->Raw(), before);
    } else {
      field->AssignDouble(c.value);
      EXPECT_EQ(field->Raw(), c.stored);
    }
  }
}

TEST(EngineWrite, FieldToFieldCopiesAcrossTypes)
{
  const QString folder = dxtest::MakeTempFolder();
  dxdbf::Engine engine;
  const auto from =
      engine.Create(folder + QStringLiteral("from.dbf"), {{QStringLiteral("TEXT"), 'C', 10, 0}}, {});
  // The date, logical and memo fields are given without a width.
  const auto to = engine.Create(folder + QStringLiteral("to.dbf"),
                                {{QStringLiteral("NUM"), 'N', 6, 1},
                                 {QStringLiteral("DAY"), 'D'},
                                 {QStringLiteral("FLAG"), 'L'},
                                 {QStringLiteral("NOTE"), 'M'}},
                                {});
  from->AppendBlank();
  to->AppendBlank();
  struct Case {
    const char *text;
    const char16_t *target;
    QByteArray stored;
  };
  // Copies from text never raise. "12.25" rounds to 12.3 and "abc" becomes 0.0, where assigning
  // "12a" directly raises. A date text that is not YYYYMMDD becomes a blank date. "y" is stored as
  // "Y" and "maybe" as a blank logical.
  const Case cases[] = {
      {"12.25", u"NUM", "  12.3"},        {"abc", u"NUM", "   0.0"}, {"20200229", u"DAY", "20200229"},
      {"2020-02-29", u"DAY", "        "}, {"y", u"FLAG", "Y"},       {"maybe", u"FLAG", " "},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text);
    // The text goes into C 10 as raw bytes and is padded with blanks to the field width.
    from->FieldByName(u"TEXT")->Assign(QByteArrayView(c.text));
    to->FieldByName(c.target)->AssignField(*from->FieldByName(u"TEXT"));
    EXPECT_EQ(to->FieldByName(c.target)->Raw(), c.stored);
  }
  from->FieldByName(u"TEXT")->Assign(u"memo text");
  to->FieldByName(u"NOTE")->AssignField(*from->FieldByName(u"TEXT"));
  // The memo gets the whole padded C 10 text, including the trailing blank after the nine
  // characters.
  EXPECT_EQ(to->FieldByName(u"NOTE")->Memo(), QStringLiteral("memo text "));
}

TEST(EngineWrite, DBase3MemosWrittenInTheirOwnLayout)
{
  const QString folder = dxtest::MakeTempFolder();
  std::vector<int> blocks;
  // Dbt3Bytes returns in blocks the block numbers where the two texts start. Those numbers go into
  // the memo fields below as decimal text right-aligned in width 10.
  dxtest::WriteFileBytes(folder + QStringLiteral("old.dbt"), dbftest::Dbt3Bytes({"kept", "to grow"}, blocks));
  dxtest::WriteFileBytes(
      folder + QStringLiteral("old.dbf"),
      dbftest::TableBytes({{"NOTE", 'M', 10, 0}, {"N", 'N', 2, 0}},
                          {{{QByteArray::number(blocks[0]).rightJustified(10), " 1"}, false},
                           {{QByteArray::number(blocks[1]).rightJustified(10), " 2"}, false}},
                          {0x83}));
  // "Straße " is 7 bytes with ß as the single byte 0xDF. 150 copies make 1050 bytes, far more than
  // "to grow" had, so the memo must be written to new space.
  const QByteArray grown = QByteArray("Stra\xDF"
                                      "e ")
                               .repeated(150);
  {
    dxdbf::Engine engine;
    const auto table = engine.Open(folder + QStringLiteral("old.dbf"));
    table->Go(2);
    table->FieldByName(u"NOTE")->MemoAssign(QByteArrayView(grown));
    table->AppendBlank();
    table->FieldByName(u"N")->AssignInt(3);
    table->FieldByName(u"NOTE")->MemoAssign(u"third");
    // 0x1A ends a memo text in the dBase III layout, so a text holding it is refused. The engine
    // then reports eMemo and the memo keeps "third".
    EXPECT_THROW(table->FieldByName(u"NOTE")->MemoAssign(QByteArrayView("end\x1Amark")), dxdbf::DbfError);
    EXPECT_EQ(engine.ErrorCode(), dxdbf::eMemo);
    EXPECT_EQ(table->FieldByName(u"NOTE")->Memo(), QStringLiteral("third"));
  }
  // The outside reader must decode the byte 0xDF back to ß.
  const QString grownText = QStringLiteral("Stra\u00DFe ").repeated(150);
  EXPECT_EQ(dbftest::ReadWithDbfread(folder + QStringLiteral("old.dbf")),
            QStringList({QStringLiteral("kept|1"), QStringLiteral("%1|2").arg(grownText),
                         QStringLiteral("third|3")}));
  EXPECT_EQ(dxtest::ReadFileBytes(folder + QStringLiteral("old.dbf"))[0], char(0x83));
}

TEST(EngineWrite, DatesThroughPictures)
{
  struct Case {
    const char16_t *text;
    const char16_t *picture;
    const char *raw;
    const char16_t *formatted;
  };
  // A dash is accepted where the picture has a slash, and formatting writes the picture's slash.
  // An invalid date, an empty text, or single-digit parts that don't fill the picture's positions
  // all give a blank date, which formats as an empty text. With DD.MM.YY, the year 99 is read as
  // 1999.
  const Case cases[] = {
      {u"02/14/1980", u"MM/DD/CCYY", "19800214", u"02/14/1980"},
      {u"12-31-2001", u"MM/DD/CCYY", "20011231", u"12/31/2001"},
      {u"02/29/2024", u"MM/DD/CCYY", "20240229", u"02/29/2024"},
      {u"02/29/2023", u"MM/DD/CCYY", "        ", u""},
      {u"13/01/2020", u"MM/DD/CCYY", "        ", u""},
      {u"", u"MM/DD/CCYY", "        ", u""},
      {u"1/2/2020", u"MM/DD/CCYY", "        ", u""},
      {u"20200102", u"CCYYMMDD", "20200102", u"20200102"},
      {u"01.02.99", u"DD.MM.YY", "19990201", u"01.02.99"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(QString::fromUtf16(c.text).toStdString());
    const QByteArray raw = dxdbf::DateInit(c.text, c.picture);
    EXPECT_EQ(raw, QByteArray(c.raw));
    EXPECT_EQ(dxdbf::DateFormat(raw, c.picture), QString::fromUtf16(c.formatted));
  }
}

} // namespace
