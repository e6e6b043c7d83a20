// Tables: typed field access and its errors, seeking, descriptions, key-expression parsing,
// maintenance, the exclusive mode, and tables read back by an independent reader.
#include "TableTestSupport.h"
#include "TestEnv.h"

#include "dbf/CBDatabase.h"

#include <QDate>
#include <QFile>
#include <QJsonArray>
#include <gtest/gtest.h>

using dbftest::CreateKeyTable;
using dbftest::CreateTable;

namespace {

// Returns the ECBDBError text, or "<no error>" when the call returns normally, so a failure that
// never comes fails the comparison.
template <typename F> QString MessageOf(F &&call)
{
  try {
    call();
  } catch (const ECBDBError &e) {
    return e.Message();
  }
  return QStringLiteral("<no error>");
}

// A table with one field of every kind the layer converts, and one record.
TCBTable &MakeKindsTable(TCBDatabase &db, const QString &folder)
{
  // Record layout after the 1-byte deletion flag: KEY 8, NAME 20, SMALL 3, PRICE 10, RATIO 12,
  // then BORN at byte 54; the byte checks below compute offsets from these widths.
  TCBTable &table = CreateTable(db, folder, QStringLiteral("Kinds.dbf"),
                                {{"KEY", 'N', 8, 0},
                                 {"NAME", 'C', 20, 0},
                                 {"SMALL", 'N', 3, 0},
                                 {"PRICE", 'N', 10, 2},
                                 {"RATIO", 'F', 12, 4},
                                 {"BORN", 'D', 8, 0},
                                 {"ACTIVE", 'L', 1, 0},
                                 {"NOTES", 'M', 10, 0}},
                                {{"KEYTAG", "KEY"}, {"NAMETAG", "UPPER(NAME)"}});
  // One blank record is appended and unlocked, so every test starts on a record it can write.
  EXPECT_TRUE(table.AppendRecord());
  table.Unlock();
  return table;
}

const QString Key = QStringLiteral("KEY");
const QString Name = QStringLiteral("NAME");

} // namespace

TEST(CBTable, StringFieldsKeepTheirBlanksUnlessAutoTrimIsOn)
{
  TCBDatabase db;
  TCBTable &table = MakeKindsTable(db, dxtest::MakeTempFolder());
  // NAME is 20 wide, so "Alice" reads back with 15 trailing blanks until AutoTrim strips them on
  // read.
  table.SetStringField(QStringLiteral("Alice"), Name);
  EXPECT_EQ(table.GetStringField(Name), QStringLiteral("Alice") + QString(15, u' '));
  table.SetAutoTrim(true);
  EXPECT_EQ(table.GetStringField(Name), QStringLiteral("Alice"));
  table.SetStringField(QStringLiteral("Zoë Ærø"), Name); // cp1252 letters
  // Letters outside ASCII read back exactly as they were written.
  EXPECT_EQ(table.GetStringField(Name), QStringLiteral("Zoë Ærø"));
}

TEST(CBTable, TypedFieldsRoundTrip)
{
  TCBDatabase db;
  TCBTable &table = MakeKindsTable(db, dxtest::MakeTempFolder());
  table.SetLongField(123456, Key);
  table.SetIntegerField(-42, QStringLiteral("SMALL"));
  table.SetFloatField(1234.5, QStringLiteral("PRICE"));
  table.SetFloatField(0.125, QStringLiteral("RATIO"));
  table.SetBooleanField(true, QStringLiteral("ACTIVE"));
  // The memo text is 704 characters while the field is only 10 wide; in dBASE files the field
  // holds a block reference into the .dbt file.
  table.SetMemoField(QString(700, u'm') + QStringLiteral(" end"), QStringLiteral("NOTES"));
  EXPECT_EQ(table.GetLongField(Key), 123456);
  EXPECT_EQ(table.GetIntegerField(QStringLiteral("SMALL")), -42);
  EXPECT_DOUBLE_EQ(table.GetFloatField(QStringLiteral("PRICE")), 1234.5);
  EXPECT_DOUBLE_EQ(table.GetFloatField(QStringLiteral("RATIO")), 0.125);
  EXPECT_TRUE(table.GetBooleanField(QStringLiteral("ACTIVE")));
  EXPECT_EQ(table.GetMemoField(QStringLiteral("NOTES")), QString(700, u'm') + QStringLiteral(" end"));
  // Writing false after true checks that the flag is rewritten, not only set.
  table.SetBooleanField(false, QStringLiteral("ACTIVE"));
  EXPECT_FALSE(table.GetBooleanField(QStringLiteral("ACTIVE")));
  // Field names ignore case, as the engine's do.
  EXPECT_EQ(table.GetLongField(QStringLiteral("key")), 123456);
}

TEST(CBTable, DatesAreStoredAsCCYYMMDDAndShownAsMMDDCCYY)
{
  TCBDatabase db;
  TCBTable &table = MakeKindsTable(db, dxtest::MakeTempFolder());
  const QString born = QStringLiteral("BORN");
  // The date is a day count from 1899-12-30, so 2024-03-15 is 45366.
  const double march15 = QDate(1899, 12, 30).daysTo(QDate(2024, 3, 15));
  table.SetDateField(march15, born);
  // Byte 54 of the record, after the flag and the first five fields, holds the date as the eight
  // characters CCYYMMDD.
  EXPECT_EQ(table.GetRecordBuffer().mid(1 + 8 + 20 + 3 + 10 + 12, 8), QByteArray("20240315"));
  EXPECT_EQ(table.GetDateFieldAsString(born), QStringLiteral("03/15/2024"));
  EXPECT_DOUBLE_EQ(table.GetDateField(born), march15);
  // 0.75 adds 18 hours to the day count; the eight stored characters have no room for it.
  table.SetDateField(march15 + 0.75, born); // the time of day is dropped
  EXPECT_EQ(table.GetDateFieldAsString(born), QStringLiteral("03/15/2024"));

  table.SetDateFieldAsString(QStringLiteral("12/31/1999"), born);
  EXPECT_EQ(table.GetDateFieldAsString(born), QStringLiteral("12/31/1999"));
  // An empty string blanks the field; a blank date reads as an empty string and as day 0.
  table.SetDateFieldAsString(QString(), born);
  EXPECT_EQ(table.GetDateFieldAsString(born), QString());
  EXPECT_EQ(table.GetDateField(born), 0.0);
  // Text that is no MM/DD/CCYY date and a day count far outside the calendar are both refused with
  // the field and table named; -70 is the engine's code passed through.
  EXPECT_TRUE(MessageOf([&] {
                table.SetDateFieldAsString(QStringLiteral("not a date"), born);
              }).startsWith(QStringLiteral("Error writing field BORN in table Kinds.dbf")));
  EXPECT_EQ(MessageOf([&] { table.SetDateField(1e12, born); }),
            QStringLiteral("Error writing field BORN in table Kinds.dbf\r\n\r\nCodebase Error Code = -70"));
}

TEST(CBTable, AFieldWhoseTextIsNoDateGivesDayZero)
{
  TCBDatabase db;
  const QString folder = dxtest::MakeTempFolder();
  MakeKindsTable(db, folder).Close();
  // Another program wrote text that is no date into the date field of the one record.
  const QString path = folder + QStringLiteral("Kinds.dbf");
  // The header length is the little-endian 16-bit value at bytes 8 and 9; the first record starts
  // there, and BORN lies 54 bytes further in.
  QByteArray bytes = dxtest::ReadFileBytes(path);
  const int headerLength = static_cast<uchar>(bytes[8]) | (static_cast<uchar>(bytes[9]) << 8);
  // "20241399" has month 13 and day 99, so it cannot be read as a date.
  bytes.replace(headerLength + 1 + 8 + 20 + 3 + 10 + 12, 8, "20241399");
  dxtest::WriteFileBytes(path, bytes);
  // Alias 1 reopens the closed table from the altered file.
  TCBTable &table = db.GetTableByAlias(1);
  table.First();
  // The unreadable date gives day 0 instead of an error.
  EXPECT_EQ(table.GetDateField(QStringLiteral("BORN")), 0.0);
}

TEST(CBTable, FieldErrorsNameTheFieldAndTheTable)
{
  TCBDatabase db;
  TCBTable &table = MakeKindsTable(db, dxtest::MakeTempFolder());
  struct Case {
    const char *what;
    std::function<void()> call;
    QString expected;
  } cases[] = {
      {"string of a missing field", [&] { table.GetStringField(QStringLiteral("NOPE")); },
       QStringLiteral("Field \"NOPE\" not found in Kinds.dbf.")},
      {"number of a missing field", [&] { table.GetLongField(QStringLiteral("NOPE")); },
       QStringLiteral("Error reading field NOPE in table Kinds.dbf\r\n\r\nCodebase Error Code = -60")},
      {"write to a missing field", [&] { table.SetBooleanField(true, QStringLiteral("NOPE")); },
       QStringLiteral("Error writing field NOPE in table Kinds.dbf\r\n\r\nCodebase Error Code = -60")},
      {"number too wide", [&] { table.SetLongField(12345, QStringLiteral("SMALL")); },
       QStringLiteral("Error writing field SMALL in table Kinds.dbf\r\n\r\nCodebase Error Code = -70")},
      {"field name of 11", [&] { table.GetLongField(QStringLiteral("SMALLNUMBER")); },
       QStringLiteral("Field name \"SMALLNUMBER\" is longer than 10 characters in table Kinds.dbf.")},
      {"field number 0", [&] { table.GetFieldByLocation(0); },
       QStringLiteral(
           "Error reading field Field Number 0 in table Kinds.dbf\r\n\r\nCodebase Error Code = -60")},
  };
  // A missing field is reported in two forms: the string getter names the field itself, while the
  // numeric reader and the writer wrap the engine's code. SMALL is 3 wide, so the 5 digits of
  // 12345 are refused; an 11-character name is refused before any lookup; location 0 is refused.
  for (const Case &c : cases)
    EXPECT_EQ(MessageOf(c.call), c.expected) << c.what;
  // The small field kept its value: a number is never cut to fit.
  EXPECT_EQ(table.GetRecordBuffer().mid(1 + 8 + 20, 3), QByteArray("   "));
  // An error is reported once: the next access is clean.
  EXPECT_EQ(table.GetLongField(Key), 0);
  // Each failed case left no error behind: both reads succeed and give 0 for the blank record.
  EXPECT_EQ(table.GetIntegerFieldByLocation(1), 0);
}

TEST(CBTable, AccessToAClosedTableNamesTheOperation)
{
  TCBDatabase db;
  const QString folder = dxtest::MakeTempFolder();
  TCBTable &table = CreateKeyTable(db, folder);
  table.Close();
  // Reading the field or tag list of a closed table throws; the message names the full path and
  // the loader that refused.
  EXPECT_EQ(MessageOf([&] { table.GetFieldList(); }),
            QStringLiteral("Access to table (%1Users.dbf) via TCBTable.LoadDBFieldList when table NOT OPEN")
                .arg(folder));
  EXPECT_EQ(MessageOf([&] { table.GetTagList(); }),
            QStringLiteral("Access to table (%1Users.dbf) via TCBTable.LoadDBTagList when table NOT OPEN")
                .arg(folder));
  table.Open();
  // Reopening makes the descriptions available again; CreateKeyTable's table has 3 fields.
  EXPECT_EQ(table.GetFieldCount(), 3);
}

TEST(CBTable, OpeningAMissingOrForeignFileNamesItTheErrorCodeAndTheCause)
{
  TCBDatabase db;
  const QString folder = dxtest::MakeTempFolder();
  // A file with a .dbf name but plain text content.
  dxtest::WriteFileBytes(folder + QStringLiteral("Text.dbf"),
                         QByteArray("this is no table at all, only text\r\n"));
  int alias = 0;
  TCBTable &foreign = db.AddTable(QStringLiteral("Text.dbf"), folder, false, alias);
  // Opening it throws; the first line names the path and engine code -50, the lines after it name
  // the file again with the engine's cause.
  const QString foreignMessage = MessageOf([&] { foreign.Open(); });
  EXPECT_TRUE(foreignMessage.startsWith(
      QStringLiteral("Error opening table %1Text.dbf - error code: -50\r\n").arg(folder)))
      << foreignMessage.toStdString();
  EXPECT_TRUE(foreignMessage.section(QStringLiteral("\r\n"), 1).contains(QStringLiteral("Text.dbf")))
      << foreignMessage.toStdString();
  EXPECT_FALSE(foreign.Active());
  // The failed open leaves the foreign file's bytes as they were.
  EXPECT_EQ(dxtest::ReadFileBytes(folder + QStringLiteral("Text.dbf")),
            QByteArray("this is no table at all, only text\r\n"));

  QFile::remove(folder + QStringLiteral("Text.dbf"));
  // With the file gone the same table reports -20 instead, so the code tells the two failures
  // apart.
  const QString missingMessage = MessageOf([&] { foreign.Open(); });
  EXPECT_TRUE(missingMessage.startsWith(
      QStringLiteral("Error opening table %1Text.dbf - error code: -20\r\n").arg(folder)))
      << missingMessage.toStdString();
  EXPECT_TRUE(missingMessage.section(QStringLiteral("\r\n"), 1).contains(QStringLiteral("Text.dbf")))
      << missingMessage.toStdString();
}

TEST(CBTable, TableNamesResolveIgnoringCase)
{
  TCBDatabase db;
  const QString folder = dxtest::MakeTempFolder(QStringLiteral("Data"));
  QString otherCase = folder;
  // Replacing "/Data-" with "/DATA-" spells the folder's own part of the path in capitals.
  otherCase.replace(QStringLiteral("/Data-"), QStringLiteral("/DATA-"));
  CreateKeyTable(db, otherCase, QStringLiteral("USERS.DBF")).Close();
  // The table made through the capitalised path lands in the existing folder, so the layer matched
  // the folder ignoring case.
  EXPECT_TRUE(QFile::exists(folder + QStringLiteral("USERS.DBF")));
  int alias = 0;
  // "Users.dbf" opens the file stored as "USERS.DBF".
  TCBTable &table = db.AddTable(QStringLiteral("Users.dbf"), folder, true, alias);
  EXPECT_TRUE(table.Active());
  EXPECT_EQ(table.GetFieldCount(), 3);
}

TEST(CBTable, SeekUsesTheNamedTagOrTheCurrentOrder)
{
  TCBDatabase db;
  TCBTable &table = CreateKeyTable(db, dxtest::MakeTempFolder());
  // Keys 3, 1, 2 go to records 1, 2, 3, so in KEYTAG order key 2 is record 3 and key 3 is record
  // 1.
  dbftest::AppendKeys(table, {3, 1, 2});

  table.SetSortOrder(QString());
  EXPECT_EQ(table.GetSortOrder(), QString());
  EXPECT_FALSE(table.Seek(QStringLiteral("2"), QString())); // record order: nothing to seek on
  EXPECT_TRUE(table.Seek(QStringLiteral("2"), QStringLiteral("KeyTag")));
  // A named tag becomes the current order, stored in capitals whatever case was passed.
  EXPECT_EQ(table.GetSortOrder(), QStringLiteral("KEYTAG"));
  EXPECT_EQ(table.GetRecordNumber(), 3);
  EXPECT_TRUE(table.Seek(QStringLiteral("3"), QString())); // the current order is kept
  EXPECT_EQ(table.GetRecordNumber(), 1);
  // A key missing from the tag returns false without throwing.
  EXPECT_FALSE(table.Seek(QStringLiteral("9"), QString()));

  // An unknown tag throws with the table's full name; a 256-character key is refused with a
  // message quoting it.
  EXPECT_EQ(MessageOf([&] { table.Seek(QStringLiteral("1"), QStringLiteral("NOTAG")); }),
            QStringLiteral("Tag \"NOTAG\" not found in table %1.").arg(table.GetFullName()));
  EXPECT_TRUE(
      MessageOf([&] { table.Seek(QString(256, u'x'), QString()); }).startsWith(QStringLiteral("Key \"xxx")));
}

TEST(CBTable, SeekMatchesAShorterKeyOnACharacterTagAndSeekNextWalksEqualKeys)
{
  TCBDatabase db;
  TCBTable &table = CreateTable(db, dxtest::MakeTempFolder(), QStringLiteral("Names.dbf"),
                                {{"KEY", 'N', 5, 0}, {"LNAME", 'C', 12, 0}}, {{"NAMETAG", "UPPER(LNAME)"}});
  // In NAMETAG order the names run ADAMS, BAKER, SMITH (key 2), SMITH (key 5), SMITHERS (key 3).
  int key = 0;
  for (const char *name : {"Baker", "Smith", "Smithers", "Adams", "Smith"}) {
    table.AppendRecord();
    table.SetLongField(++key, QStringLiteral("KEY"));
    table.SetStringField(QString::fromLatin1(name), QStringLiteral("LNAME"));
    table.Unlock();
  }
  // The three letters "SMI" match the start of the first SMITH, key 2.
  ASSERT_TRUE(table.Seek(QStringLiteral("SMI"), QStringLiteral("NAMETAG")));
  QList<int> found{table.GetLongField(QStringLiteral("KEY"))};
  // SeekNext with "SMITH" moves on while the next key still starts with it, taking key 5 and then
  // SMITHERS, key 3, and stops at the end of the tag.
  while (table.SeekNext(QStringLiteral("SMITH")))
    found.append(table.GetLongField(QStringLiteral("KEY")));
  EXPECT_EQ(found, (QList<int>{2, 5, 3}));
}

TEST(CBTable, TagExpressionsGiveTheirFieldsAndParts)
{
  struct Case {
    QString expression;
    QStringList fields;
    QStringList parts;
  } cases[] = {
      {QStringLiteral("UPPER(LNAME)+STR(KEY,5)"), {"LNAME", "KEY"}, {"UPPER(LNAME)", "STR(KEY,5)"}},
      {QStringLiteral("KEY"), {"KEY"}, {"KEY"}},
      {QStringLiteral("DTOS(BORN)+upper(Name)"), {"BORN", "Name"}, {"DTOS(BORN)", "upper(Name)"}},
      {QStringLiteral("STR(KEY-1,5)+NAME"), {"KEY", "NAME"}, {"STR(KEY", "1,5)"}},
      {QStringLiteral("IIF(DELETED(),\"X\",CODE)"), {"X", "CODE"}, {"IIF(DELETED(),\"X\",CODE)", ""}},
      {QStringLiteral("LEFT(A,-3)"), {"A"}, {"LEFT(A,"}},
      {QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ"),
       {"ABCDEFGHIJKLMNOPQRST"},
       {"ABCDEFGHIJKLMNOPQRSTUVWXYZ"}},
      {QString(), {}, {}},
  };
  // ParseTagExpFields fills TagFields with the field names it finds and ExpParts with the pieces
  // of the expression; a name longer than 20 characters is cut to 20, as the 26-letter case shows,
  // and an empty expression gives two empty lists.
  for (const Case &c : cases) {
    TTagInfo tag;
    tag.Expression = c.expression;
    ParseTagExpFields(tag);
    EXPECT_EQ(tag.TagFields, c.fields) << c.expression.toStdString();
    EXPECT_EQ(tag.ExpParts, c.parts) << c.expression.toStdString();
  }
}

TEST(CBTable, DescriptionsOfAnOpenTable)
{
  TCBDatabase db;
  TCBTable &table = MakeKindsTable(db, dxtest::MakeTempFolder());
  ASSERT_EQ(table.GetFieldCount(), 8);
  // GetInternalCBFieldCount is the engine's own count, which here agrees with the layer's list of
  // 8.
  EXPECT_EQ(table.GetInternalCBFieldCount(), 8);
  const TFieldInfo *price = table.GetFieldInfoByName(QStringLiteral("price"));
  ASSERT_NE(price, nullptr);
  EXPECT_EQ(price->FldType, u'N');
  EXPECT_EQ(price->Length, 10);
  EXPECT_EQ(price->Decimal, 2);
  // Location counts from 1 while GetFieldInfoByLocation takes a 0-based index, so index 3 returns
  // PRICE with Location 4 and index 8, one past the end, returns nullptr.
  EXPECT_EQ(price->Location, 4);
  EXPECT_EQ(table.GetFieldInfoByLocation(3), price);
  EXPECT_EQ(table.GetFieldInfoByLocation(8), nullptr);
  EXPECT_EQ(table.GetFieldInfoByName(QStringLiteral("NOPE")), nullptr);

  ASSERT_EQ(table.GetTagList().size(), 2u);
  const TTagInfo *nameTag = table.GetTagInfoByName(QStringLiteral("NameTag"));
  ASSERT_NE(nameTag, nullptr);
  EXPECT_EQ(nameTag->Location, 3); // tags count from 2
  EXPECT_EQ(nameTag->Expression, QStringLiteral("UPPER(NAME)"));
  // The tag's fields come from parsing its expression, so UPPER(NAME) yields NAME.
  EXPECT_EQ(nameTag->TagFields, QStringList{QStringLiteral("NAME")});
  EXPECT_EQ(table.GetTagInfoByName(QStringLiteral("KEYTAG"))->Location, 2);

  // The descriptions survive a close and find their fields again on the next open.
  table.Close();
  table.Open();
  table.First();
  table.SetStringField(QStringLiteral("again"), Name);
  // TableField of the kept description reads the value just written through the reopened table.
  EXPECT_EQ(table.GetFieldInfoByName(QStringLiteral("NAME"))->TableField->Str().trimmed(),
            QStringLiteral("again"));
}

TEST(CBTable, FilterTellsWhichRecordsItLetsThrough)
{
  TCBDatabase db;
  TCBTable &table = CreateKeyTable(db, dxtest::MakeTempFolder());
  dbftest::AppendKeys(table, {1, 5});
  EXPECT_FALSE(table.RecordFiltered());
  // RecordFiltered is true for a record the filter excludes: key 1 fails KEY > 2, key 5 passes.
  table.SetFilter(QStringLiteral("KEY > 2"));
  EXPECT_EQ(table.Filter(), QStringLiteral("KEY > 2"));
  table.GoToRecord(1);
  EXPECT_TRUE(table.RecordFiltered());
  table.GoToRecord(2);
  EXPECT_FALSE(table.RecordFiltered());
  // The filter text is kept across close and open and applies again afterwards.
  table.Close();
  table.Open();
  EXPECT_EQ(table.Filter(), QStringLiteral("KEY > 2"));
  table.GoToRecord(1);
  EXPECT_TRUE(table.RecordFiltered());
  table.SetFilter(QString());
  EXPECT_FALSE(table.RecordFiltered());
  // An incomplete expression is refused with a message.
  EXPECT_FALSE(MessageOf([&] { table.SetFilter(QStringLiteral("KEY >")); }).isEmpty());
}

TEST(CBTable, CloneStructureCopiesFieldsAndTagsAndRefusesToOverwrite)
{
  TCBDatabase db;
  const QString folder = dxtest::MakeTempFolder();
  TCBTable &table = MakeKindsTable(db, folder);
  // Without coOverwrite, cloning onto the table's own file name is refused and the message names
  // the folder.
  EXPECT_EQ(MessageOf([&] { table.CloneStructure(folder, QStringLiteral("Kinds.dbf"), {}); }),
            QStringLiteral("Cannot clone table structure.\r\nTable Kinds.dbf already exists at location ") +
                folder);

  TCBTable *clone = table.CloneStructure(folder, QStringLiteral("Copy.dbf"), {});
  ASSERT_NE(clone, nullptr);
  // The clone is registered as the store's second table and opened, with the same field names,
  // widths and tags and no records.
  EXPECT_EQ(clone->Alias(), 2);
  EXPECT_EQ(clone->GetRecordCount(), 0);
  ASSERT_EQ(clone->GetFieldCount(), 8);
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(clone->GetFieldInfoByLocation(i)->Name, table.GetFieldInfoByLocation(i)->Name);
    EXPECT_EQ(clone->GetFieldInfoByLocation(i)->Length, table.GetFieldInfoByLocation(i)->Length);
  }
  EXPECT_NE(clone->GetTagInfoByName(QStringLiteral("NAMETAG")), nullptr);

  // coOverwrite replaces the existing Copy.dbf; a folder that does not exist gives nullptr instead
  // of an exception.
  EXPECT_NE(table.CloneStructure(folder, QStringLiteral("Copy.dbf"), {TCloneOption::coOverwrite}), nullptr);
  EXPECT_EQ(table.CloneStructure(folder + QStringLiteral("no/such/"), QStringLiteral("X.dbf"), {}), nullptr);
}

TEST(CBTable, AddTagAddsToTheIndexAndRefusesATakenName)
{
  TCBDatabase db;
  const QString folder = dxtest::MakeTempFolder();
  TCBTable &table = CreateKeyTable(db, folder);
  dbftest::AppendKeys(table, {2, 1});
  TTagInfo tag;
  tag.Name = QStringLiteral("FNAMETAG");
  tag.Expression = QStringLiteral("UPPER(FNAME)");
  // Adding the tag leaves the table open and the store's access mode at 0.
  table.AddTag(tag);
  EXPECT_TRUE(table.Active());
  EXPECT_EQ(db.AccessMode(), 0);
  // "N1" is the FNAME of the record with key 1, as the seek shows.
  EXPECT_TRUE(table.Seek(QStringLiteral("N1"), QStringLiteral("FNAMETAG")));
  EXPECT_EQ(table.GetLongField(Key), 1);
  // A second AddTag with the same name throws; the table's full name follows the message.
  EXPECT_EQ(MessageOf([&] { table.AddTag(tag); }),
            QStringLiteral("Tag name \"FNAMETAG\" already exists in table on AddTag.\r\n\r\n") +
                table.GetFullName());

  // Bare was created without tags and so has no index for AddTag to extend; the refusal still
  // leaves the table open and the store setting untouched.
  TCBTable &bare = CreateTable(db, folder, QStringLiteral("Bare.dbf"), {{"KEY", 'N', 5, 0}}, {});
  tag.Expression = QStringLiteral("KEY");
  EXPECT_EQ(MessageOf([&] { bare.AddTag(tag); }),
            QStringLiteral("Could not obtain table Index data on AddTag.\r\n\r\n") + bare.GetFullName());
  EXPECT_EQ(db.AccessMode(), 0);
  EXPECT_TRUE(bare.Active());
}

// A second store of the same process holds the table open, so an exclusive open fails.
TEST(CBTable, AFailedExclusiveOpenOrIndexBuildRestoresTheStoreSettings)
{
  // The second store opens Users.dbf as well, so each case below fails to get the table to itself.
  TCBDatabase db;
  const QString folder = dxtest::MakeTempFolder();
  TCBTable &table = CreateKeyTable(db, folder);
  dbftest::AppendKeys(table, {1, 2});
  TCBDatabase other;
  int alias = 0;
  other.AddTable(QStringLiteral("Users.dbf"), folder, true, alias);

  struct Case {
    const char *what;
    std::function<void()> call;
  } cases[] = {
      {"pack", [&] { table.PackAndReindex(); }},
      {"memo compression", [&] { table.CompressMemoFile(); }},
      {"add tag",
       [&] {
         TTagInfo tag;
         tag.Name = QStringLiteral("NEWTAG");
         tag.Expression = QStringLiteral("FNAME");
         table.AddTag(tag);
       }},
      {"index file",
       [&] {
         table.CreateIndexFile({{QStringLiteral("KEYTAG"), QStringLiteral("KEY"), {}, false, false}});
       }},
  };
  // Each refusal must leave the store's access mode and automatic index opening at their defaults
  // and the table open again.
  for (const Case &c : cases) {
    EXPECT_THROW(c.call(), ECBDBError) << c.what;
    EXPECT_EQ(db.AccessMode(), 0) << c.what;
    EXPECT_TRUE(db.AutoOpenIndex()) << c.what;
    EXPECT_TRUE(table.Active()) << c.what;
  }
  // Closing the other store's tables frees the file for the next build.
  other.CloseAllTables();

  // A bad key expression fails the rebuild on the exclusive table itself.
  EXPECT_THROW(
      table.CreateIndexFile({{QStringLiteral("BADTAG"), QStringLiteral("NOSUCHFIELD+"), {}, false, false}}),
      ECBDBError);
  EXPECT_EQ(db.AccessMode(), 0);
  EXPECT_TRUE(db.AutoOpenIndex());
  EXPECT_TRUE(table.Active());
  // The failed build leaves KEYTAG usable, so key 2 is still found.
  EXPECT_TRUE(table.Seek(QStringLiteral("2"), QStringLiteral("KEYTAG")));
}

TEST(CBTable, AReadOnlyTableRefusesWritesAndKeepsItsRecords)
{
  TCBDatabase db;
  const QString folder = dxtest::MakeTempFolder();
  TCBTable &table = CreateKeyTable(db, folder);
  dbftest::AppendKeys(table, {1});
  table.Close();
  // The read-only flag is set on the closed table and applies when it opens.
  table.SetReadOnly(true);
  table.Open();
  EXPECT_FALSE(db.OpenReadOnly()); // the store's setting is back
  table.First();
  // A field write throws, while AppendRecord reports its refusal by returning false; the record
  // and the count stay as they were.
  EXPECT_TRUE(
      MessageOf([&] { table.SetLongField(5, Key); }).startsWith(QStringLiteral("Error writing field KEY")));
  EXPECT_FALSE(table.AppendRecord());
  EXPECT_EQ(table.GetLongField(Key), 1);
  EXPECT_EQ(table.GetRecordCount(), 1);
}

TEST(CBTable, GroupLocksTakeEveryQueuedTable)
{
  TCBDatabase db;
  const QString folder = dxtest::MakeTempFolder();
  TCBTable &a = CreateKeyTable(db, folder, QStringLiteral("A.dbf"));
  TCBTable &b = CreateKeyTable(db, folder, QStringLiteral("B.dbf"));
  // Each call queues its table for the group lock.
  EXPECT_TRUE(a.LockAllForAdding());
  EXPECT_TRUE(b.LockAllForAdding());
  // LockRecordFileGroup locks the queued A and B together.
  EXPECT_TRUE(db.LockRecordFileGroup());
  TCBDatabase other;
  int alias = 0;
  TCBTable &outside = other.AddTable(QStringLiteral("B.dbf"), folder, true, alias);
  // A second store cannot lock B while the group holds it.
  EXPECT_FALSE(outside.LockTable());
  db.UnlockRecordFileGroup();
  // After the group is unlocked and its queue cleared, the outside store gets the lock.
  db.ClearGroupLockQueue();
  EXPECT_TRUE(outside.LockTable());
}

TEST(CBTable, MaintenanceZapPackCompressAndRemove)
{
  TCBDatabase db;
  const QString folder = dxtest::MakeTempFolder();
  TCBTable &table = MakeKindsTable(db, folder);
  // Writing a long memo and then a short one grows the memo file; compression must shrink it and
  // keep the current text.
  table.SetMemoField(QString(2000, u'a'), QStringLiteral("NOTES"));
  table.SetMemoField(QStringLiteral("short"), QStringLiteral("NOTES"));
  const qint64 before = QFile(folder + QStringLiteral("Kinds.dbt")).size();
  table.CompressMemoFile();
  EXPECT_LT(QFile(folder + QStringLiteral("Kinds.dbt")).size(), before);
  table.First();
  EXPECT_EQ(table.GetMemoField(QStringLiteral("NOTES")), QStringLiteral("short"));

  // A second blank record is appended and deleted, so the pack leaves only the first.
  table.AppendRecord();
  table.Unlock();
  table.DeleteRecord();
  table.PackAndReindex();
  EXPECT_EQ(table.GetRecordCount(), 1);
  // Zap removes every record, leaving the table empty and at end of file.
  table.Zap();
  EXPECT_TRUE(table.Empty());
  EXPECT_TRUE(table.Eof());

  // RemoveDataFile closes the table and deletes the .dbf; a second call finds nothing and returns
  // false.
  EXPECT_TRUE(table.RemoveDataFile());
  EXPECT_FALSE(table.Active());
  EXPECT_FALSE(QFile::exists(folder + QStringLiteral("Kinds.dbf")));
  EXPECT_FALSE(table.RemoveDataFile());
}

TEST(CBTable, CopyRecordCopiesByPositionIncludingMemos)
{
  TCBDatabase db;
  const QString folder = dxtest::MakeTempFolder();
  TCBTable &source = MakeKindsTable(db, folder);
  source.SetLongField(7, Key);
  source.SetStringField(QStringLiteral("Copied"), Name);
  source.SetMemoField(QStringLiteral("memo text"), QStringLiteral("NOTES"));
  // The clone has the same field order, which CopyRecord relies on since it copies by position.
  TCBTable *target = source.CloneStructure(folder, QStringLiteral("Target.dbf"), {});
  ASSERT_NE(target, nullptr);
  ASSERT_TRUE(target->AppendRecord());
  // The memo text arrives with the record.
  target->CopyRecord(source);
  target->Unlock();
  EXPECT_EQ(target->GetLongField(Key), 7);
  EXPECT_EQ(target->GetStringField(Name).trimmed(), QStringLiteral("Copied"));
  EXPECT_EQ(target->GetMemoField(QStringLiteral("NOTES")), QStringLiteral("memo text"));
}

TEST(CBTable, ATableWrittenByTheLayerReadsBackIdenticallyWithAnIndependentReader)
{
  TCBDatabase db;
  const QString folder = dxtest::MakeTempFolder();
  TCBTable &table = MakeKindsTable(db, folder);
  struct Row {
    int key;
    QString name;
    double price;
    QString born;
    bool active;
    QString notes;
  } rows[] = {
      {1, QStringLiteral("Ann Müller"), 12.5, QStringLiteral("03/15/2024"), true, QStringLiteral("first")},
      {2, QStringLiteral("Bob"), 0, QString(), false, QString(600, u'x') + QStringLiteral("€")},
      {3, QStringLiteral("Deleted"), 1, QStringLiteral("01/01/2000"), true, QStringLiteral("gone")},
  };
  // The first row fills the record MakeKindsTable appended; each later row appends its own.
  table.First();
  bool first = true;
  for (const Row &row : rows) {
    if (!first) {
      ASSERT_TRUE(table.AppendRecord());
    }
    first = false;
    table.SetLongField(row.key, Key);
    table.SetStringField(row.name, Name);
    table.SetFloatField(row.price, QStringLiteral("PRICE"));
    table.SetDateFieldAsString(row.born, QStringLiteral("BORN"));
    table.SetBooleanField(row.active, QStringLiteral("ACTIVE"));
    table.SetMemoField(row.notes, QStringLiteral("NOTES"));
    table.Unlock();
  }
  // Deletes the current record, the third row, so the reader should count one deleted record and
  // return two.
  table.DeleteRecord();
  // Flush writes everything to the files before the outside reader opens them.
  table.Flush();

  // The reader's JSON gives the deleted count, each field as name, type, width and decimals, and
  // the values of each live record as strings.
  const QJsonObject read = dbftest::ReadWithDbfread(folder + QStringLiteral("Kinds.dbf"));
  EXPECT_EQ(read.value(QStringLiteral("deleted")).toInt(), 1);
  const QJsonArray fields = read.value(QStringLiteral("fields")).toArray();
  ASSERT_EQ(fields.size(), 8);
  EXPECT_EQ(fields.at(3).toArray(), (QJsonArray{"PRICE", "N", 10, 2}));
  EXPECT_EQ(fields.at(5).toArray(), (QJsonArray{"BORN", "D", 8, 0}));
  const QJsonArray records = read.value(QStringLiteral("records")).toArray();
  ASSERT_EQ(records.size(), 2);
  // SMALL and RATIO were never written and read as None, as does a blank date; PRICE 0 reads as
  // 0.0, and the memo keeps its 600 x's and the euro sign.
  EXPECT_EQ(records.at(0).toArray(),
            (QJsonArray{"1", "Ann Müller", "None", "12.5", "None", "2024-03-15", "True", "first"}));
  EXPECT_EQ(records.at(1).toArray(), (QJsonArray{"2", "Bob", "None", "0.0", "None", "None", "False",
                                                 QString(600, u'x') + QStringLiteral("€")}));
}
