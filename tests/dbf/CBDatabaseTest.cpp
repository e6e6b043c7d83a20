// The table store: registration by alias, creation from descriptions and its limits, whole-store
// operations, the header check, and the store's settings after failures.
#include "TableTestSupport.h"
#include "TestEnv.h"

#include "dbf/CBDatabase.h"

#include <QFile>
#include <QtEndian>
#include <gtest/gtest.h>

using dbftest::CreateKeyTable;
using dbftest::CreateTable;

namespace {

// Takes the base Exception so any subclass can be read the same way; MessageOf passes the caught
// ECBDBError here.
QString Msg(const Exception &e)
{
  return e.Message();
}

// Runs the callable and returns the text of the ECBDBError it throws, or the marker "<no error>"
// when it returns normally, so an expected failure that never happens shows up as a readable
// mismatch. Exceptions of other types are not caught and fail the test.
template <typename F> QString MessageOf(F &&call)
{
  try {
    call();
  } catch (const ECBDBError &e) {
    return Msg(e);
  }
  return QStringLiteral("<no error>");
}

} // namespace

TEST(CBDatabase, AliasesCountUpAndAreNeverReused)
{
  TCBDatabase db;
  const QString folder = dxtest::MakeTempFolder();
  CreateKeyTable(db, folder, QStringLiteral("A.dbf")).Close();
  CreateKeyTable(db, folder, QStringLiteral("B.dbf")).Close();
  // CreateKeyTable registered A and B as aliases 1 and 2; after both are removed the next AddTable
  // still gets 3, so the counter climbs from the last alias handed out and never fills gaps.
  db.RemoveTable(1);
  db.RemoveTable(2);
  db.RemoveTable(77); // not registered: ignored
  ASSERT_EQ(db.TableCount(), 0);

  int alias = 0;
  // The false argument registers without opening, so the table stays inactive until asked for.
  TCBTable &a = db.AddTable(QStringLiteral("A.dbf"), folder, false, alias);
  EXPECT_EQ(alias, 3);
  EXPECT_EQ(a.Alias(), 3);
  EXPECT_FALSE(a.Active());
  db.RemoveTable(alias);
  // Passing true opens the table at registration; removing alias 3 and adding again yields 4, not
  // 3.
  db.AddTable(QStringLiteral("A.dbf"), folder, true, alias);
  EXPECT_EQ(alias, 4);
  EXPECT_TRUE(db.GetTableByAlias(4).Active());
}

TEST(CBDatabase, GetTableByAliasOpensAClosedTableAndRefusesAnUnknownOne)
{
  TCBDatabase db;
  const QString folder = dxtest::MakeTempFolder();
  CreateKeyTable(db, folder).Close();
  // Alias 1 belongs to the table CreateKeyTable made and then closed; looking it up reopens it and
  // returns the same object that GetTableHolder(1) wraps.
  TCBTable &table = db.GetTableByAlias(1);
  EXPECT_TRUE(table.Active());
  // An unknown alias throws from GetTableByAlias, while GetTableHolder answers the same miss with
  // nullptr.
  EXPECT_EQ(MessageOf([&] { db.GetTableByAlias(9); }),
            QStringLiteral("Table alias 9 not available for use."));
  EXPECT_EQ(db.GetTableHolder(9), nullptr);
  EXPECT_EQ(&db.GetTableHolder(1)->Table(), &table);
}

TEST(CBDatabase, AddTableOfAMissingFileNamesIt)
{
  TCBDatabase db;
  const QString folder = dxtest::MakeTempFolder();
  // The expected text puts the file name straight after the folder, as the layer joins them, which
  // relies on the temporary folder ending in a separator.
  EXPECT_EQ(MessageOf([&] {
              int alias = 0;
              db.AddTable(QStringLiteral("Nope.dbf"), folder, false, alias);
            }),
            QStringLiteral("Cannot add table to database that does not exist\r\nTable, ") + folder +
                QStringLiteral("Nope.dbf, not found."));
  // A failed add spends no alias: LastAlias stays 0, so the next successful add would get 1.
  EXPECT_EQ(db.TableCount(), 0);
  EXPECT_EQ(db.LastAlias(), 0);
}

TEST(CBDatabase, TableAvailableComparesNameAndFolderExactly)
{
  TCBDatabase db;
  // The folder name holds lower-case letters, so toUpper gives a different string for the third
  // case.
  const QString folder = dxtest::MakeTempFolder(QStringLiteral("Data"));
  CreateKeyTable(db, folder);
  struct Case {
    QString name;
    QString folder;
    bool available;
    int alias;
  } cases[] = {
      {QStringLiteral("Users.dbf"), folder, true, 1},
      {QStringLiteral("USERS.DBF"), folder, false, -1},
      {QStringLiteral("Users.dbf"), folder.toUpper(), false, -1},
      {QStringLiteral("Other.dbf"), folder, false, -1},
  };
  // On a miss TableAvailable overwrites the alias with -1, made visible by the 0 it starts from;
  // on a hit it reports alias 1. Name and folder must both match character for character, so
  // neither case difference is found.
  for (const Case &c : cases) {
    int alias = 0;
    EXPECT_EQ(db.TableAvailable(c.name, c.folder, alias), c.available) << c.name.toStdString();
    EXPECT_EQ(alias, c.alias) << c.name.toStdString();
  }
}

TEST(CBDatabase, CreationBeyondTheFixedLimitsIsRefusedNeverCut)
{
  TCBDatabase db;
  const QString folder = dxtest::MakeTempFolder();
  struct Case {
    const char *what;
    std::function<void(TTableHolder &)> describe;
    QString name;
    const char *expected; // start of the message
  } cases[] = {
      {"field name of 11", [](TTableHolder &h) { h.AddCharField(QStringLiteral("ABCDEFGHIJK"), 5); },
       QStringLiteral("t1.dbf"), "Field name \"ABCDEFGHIJK\" is longer than 10 characters"},
      {"tag name of 11",
       [](TTableHolder &h) {
         h.AddNumericField(QStringLiteral("KEY"), 5, 0);
         h.AddTag(QStringLiteral("TAGNAMEOF11"), QStringLiteral("KEY"), {}, false, false);
       },
       QStringLiteral("t2.dbf"), "Tag name \"TAGNAMEOF11\" is longer than 10 characters"},
      {"257 fields",
       [](TTableHolder &h) {
         for (int i = 0; i < 257; ++i)
           h.AddCharField(QStringLiteral("F%1").arg(i), 1);
       },
       QStringLiteral("t3.dbf"), "Table "},
      {"10 tags",
       [](TTableHolder &h) {
         h.AddNumericField(QStringLiteral("KEY"), 5, 0);
         for (int i = 0; i < 10; ++i)
           h.AddTag(QStringLiteral("T%1").arg(i), QStringLiteral("KEY"), {}, false, false);
       },
       QStringLiteral("t4.dbf"), "Table "},
      {"path of 257", [](TTableHolder &h) { h.AddCharField(QStringLiteral("A"), 1); },
       QString(257 - folder.size() - 4, u'p') + QStringLiteral(".dbf"), "Table path "},
  };
  // For the last case folder plus name is exactly 257 characters: 257 - folder.size() - 4 repeated
  // letters plus the four of ".dbf". The 257-field and 10-tag cases only check the shared prefix
  // "Table ".
  for (Case &c : cases) {
    // A fresh holder per case, since each one is moved into CreateAndAddNewTable.
    auto holder = std::make_unique<TTableHolder>(db);
    holder->Table().SetPath(folder);
    holder->Table().SetName(c.name);
    c.describe(*holder);
    const QString message = MessageOf([&] { db.CreateAndAddNewTable(std::move(holder)); });
    EXPECT_TRUE(message.startsWith(QLatin1String(c.expected))) << c.what << ": " << message.toStdString();
    // No file under the refused name: the limit is checked before the engine creates anything, so
    // nothing truncated is left behind.
    EXPECT_FALSE(QFile::exists(folder + c.name)) << c.what;
  }
  // None of the five refusals registered a table.
  EXPECT_EQ(db.TableCount(), 0);

  // Right at the limits the table is created.
  auto holder = std::make_unique<TTableHolder>(db);
  holder->Table().SetPath(folder);
  holder->Table().SetName(QStringLiteral("ok.dbf"));
  holder->AddCharField(QStringLiteral("ABCDEFGHIJ"), 5);
  // A field name of exactly 10 characters and 9 tags; left(10) keeps "TAGNAME%1A" and arg fills in
  // the digit, giving names such as "TAGNAME0A".
  for (int i = 0; i < 9; ++i)
    holder->AddTag(QStringLiteral("TAGNAME%1AB").left(10).arg(i), QStringLiteral("ABCDEFGHIJ"), {}, false,
                   false);
  EXPECT_NE(db.CreateAndAddNewTable(std::move(holder)), nullptr);
}

TEST(CBDatabase, AFailedCreateGivesNullAndRegistersNothing)
{
  TCBDatabase db;
  auto holder = std::make_unique<TTableHolder>(db);
  // The two folders below the temporary one are never made, so the engine cannot create the file.
  holder->Table().SetPath(dxtest::MakeTempFolder() + QStringLiteral("missing/folder/"));
  holder->Table().SetName(QStringLiteral("x.dbf"));
  holder->AddCharField(QStringLiteral("A"), 1);
  // Unlike the limit checks, this failure returns nullptr instead of throwing, registers nothing,
  // spends no alias and leaves the store's error code at 0.
  EXPECT_EQ(db.CreateAndAddNewTable(std::move(holder)), nullptr);
  EXPECT_EQ(db.TableCount(), 0);
  EXPECT_EQ(db.LastAlias(), 0);
  EXPECT_EQ(db.GetErrorCode(), 0);
}

TEST(CBDatabase, TheProcessHasOneStore)
{
  // GetInstance returns the same object on each call; the other tests build their own TCBDatabase,
  // so this shared one still shows its defaults: no alias yet, open errors shown, read-only off.
  TCBDatabase &store = TCBDatabase::GetInstance();
  EXPECT_EQ(&TCBDatabase::GetInstance(), &store);
  EXPECT_EQ(store.LastAlias(), 0);
  EXPECT_TRUE(store.ShowOpenErrorMessage());
  EXPECT_FALSE(store.OpenReadOnly());
}

TEST(CBDatabase, SettingsPassToTheEngineAndReadBack)
{
  TCBDatabase db;
  EXPECT_EQ(db.AccessMode(), 0);
  EXPECT_TRUE(db.AutoOpenIndex());
  // The setters reach the engine object that CodeBase() exposes; read-only shows up as the
  // engine's ReadOnly flag.
  db.SetAccessMode(1);
  db.SetAutoOpenIndex(false);
  db.SetFileFlush(true);
  db.SetOpenReadOnly(true);
  EXPECT_EQ(db.AccessMode(), 1);
  EXPECT_FALSE(db.AutoOpenIndex());
  EXPECT_TRUE(db.FileFlush());
  EXPECT_TRUE(db.CodeBase().ReadOnly());
  // The lock-attempt count is never set here, so 5 is the value the store itself gives the engine.
  EXPECT_EQ(db.CodeBase().LockAttempts(), 5);
}

// Header check -------------------------------------------------------------------------------------

namespace {

// Builds only the 32-byte fixed part of a header: byte 0 set, the record count as a little-endian
// 32-bit value at offset 4, and the header and record lengths as 16-bit values at 8 and 10; every
// other byte stays zero.
QByteArray DbfHeaderBytes(quint32 recordCount, quint16 headerLength, quint16 recordLength)
{
  QByteArray header(32, '\0');
  header[0] = 0x03;
  qToLittleEndian<quint32>(recordCount, header.data() + 4);
  qToLittleEndian<quint16>(headerLength, header.data() + 8);
  qToLittleEndian<quint16>(recordLength, header.data() + 10);
  return header;
}

} // namespace

TEST(CBDatabase, HeaderCheckComparesTheRecordCountWithTheFileSize)
{
  // Each file is the header padded to the 65 bytes it declares, then bodyBytes more, so its size
  // is 65 + bodyBytes. It should pass when that equals 65 + count * recordLength, or one more for
  // an end-of-file byte: "exact" is 65 + 3 * 10 = 95 bytes, "one record more" 105.
  struct Case {
    const char *what;
    quint32 count;
    quint16 recordLength;
    int bodyBytes; // bytes after a 65-byte header
    bool corrupt;
  } cases[] = {
      {"exact", 3, 10, 30, false},
      {"exact with end-of-file byte", 3, 10, 31, false},
      {"one record more", 3, 10, 40, true},
      {"one record less", 3, 10, 20, true},
      {"empty table", 0, 10, 0, false},
      {"empty table with end-of-file byte", 0, 10, 1, false},
      {"record length 1 with end-of-file byte", 3, 1, 4, true},
      {"record length 0", 0, 0, 0, true},
  };
  const QString folder = dxtest::MakeTempFolder();
  // With record length 1 the trailing byte of a 4-byte body is not accepted as an end-of-file
  // byte, though one extra byte passes with length 10 and with an empty table; a record length of
  // 0 is flagged even when the size matches.
  for (const Case &c : cases) {
    const QString path = folder + QString::fromLatin1(c.what) + QStringLiteral(".dbf");
    QByteArray bytes = DbfHeaderBytes(c.count, 65, c.recordLength);
    // 33 bytes of padding bring the 32-byte header up to its declared length of 65 before the body
    // begins.
    bytes.append(QByteArray(65 - 32 + c.bodyBytes, ' '));
    dxtest::WriteFileBytes(path, bytes);
    EXPECT_EQ(TableCorruptionDetected(path), c.corrupt) << c.what;
  }

  const QString shortFile = folder + QStringLiteral("short.dbf");
  // Seven bytes do not reach the values at offsets 4 to 11, and the second file stops at 32 bytes
  // although its header claims 65; both count as corrupt instead of throwing.
  dxtest::WriteFileBytes(shortFile, QByteArray(7, '\x03'));
  EXPECT_TRUE(TableCorruptionDetected(shortFile));
  const QString shortOfHeader = folder + QStringLiteral("shortheader.dbf");
  dxtest::WriteFileBytes(shortOfHeader, DbfHeaderBytes(0, 65, 10));
  EXPECT_TRUE(TableCorruptionDetected(shortOfHeader));

  const QString missing = folder + QStringLiteral("missing.dbf");
  // Only a file that cannot be opened throws, and the message carries its full path.
  EXPECT_TRUE(MessageOf([&] { TableCorruptionDetected(missing); }).contains(missing));
}

TEST(CBDatabase, ATableWrittenByTheLayerPassesTheHeaderCheck)
{
  TCBDatabase db;
  // A table created, filled and kept open by the layer must pass both the member check and the
  // free function that takes the table.
  TCBTable &table = CreateKeyTable(db, dxtest::MakeTempFolder());
  dbftest::AppendKeys(table, {1, 2, 3});
  EXPECT_FALSE(table.CorruptionDetected());
  EXPECT_FALSE(IsTableCorrupt(table));
}

// Whole-store operations ---------------------------------------------------------------------------

TEST(CBDatabase, PackAndReindexDropsDeletedRecordsOfEveryTable)
{
  // Open.dbf stays open and Closed.dbf is closed before the pack, covering both states; each holds
  // keys 1 to 3 with record 2, key 2, deleted.
  TCBDatabase db;
  const QString folder = dxtest::MakeTempFolder();
  TCBTable &open = CreateKeyTable(db, folder, QStringLiteral("Open.dbf"));
  TCBTable &closed = CreateKeyTable(db, folder, QStringLiteral("Closed.dbf"));
  for (TCBTable *table : {&open, &closed}) {
    dbftest::AppendKeys(*table, {1, 2, 3});
    table->GoToRecord(2);
    table->DeleteRecord();
  }
  closed.Close();
  // The store-wide pack handles closed tables too and leaves each table open or closed as it found
  // it.
  db.PackAndReindex();
  EXPECT_TRUE(open.Active());
  EXPECT_FALSE(closed.Active());
  EXPECT_EQ(open.GetRecordCount(), 2);
  closed.Open();
  EXPECT_EQ(closed.GetRecordCount(), 2);
  // Seeking on KEYTAG shows the index was rebuilt: key 3 is found, and key 2 is gone with its
  // record.
  EXPECT_TRUE(closed.Seek(QStringLiteral("3"), QStringLiteral("KEYTAG")));
  EXPECT_FALSE(closed.Seek(QStringLiteral("2"), QStringLiteral("KEYTAG")));
}

TEST(CBDatabase, CopyTablesCopiesTheDataMemoAndIndexFiles)
{
  TCBDatabase db;
  const QString folder = dxtest::MakeTempFolder();
  const QString target = dxtest::MakeTempFolder(QStringLiteral("copy"));
  // Notes has a memo field and so a .dbt memo file; Users, from CreateKeyTable, has none.
  TCBTable &table = CreateTable(db, folder, QStringLiteral("Notes.dbf"),
                                {{"KEY", 'N', 5, 0}, {"TEXT", 'M', 10, 0}}, {{"KEYTAG", "KEY"}});
  ASSERT_TRUE(table.AppendRecord());
  table.SetMemoField(QStringLiteral("a memo"), QStringLiteral("TEXT"));
  table.Unlock();
  CreateKeyTable(db, folder); // no memo file
  // The files of every registered table go into target; a memo file is copied only where one
  // exists, and byte for byte.
  db.CopyTables(target);
  for (const char *file : {"Notes.dbf", "Notes.dbt", "Notes.mdx", "Users.dbf", "Users.mdx"})
    EXPECT_TRUE(QFile::exists(target + QLatin1String(file))) << file;
  EXPECT_FALSE(QFile::exists(target + QStringLiteral("Users.dbt")));
  EXPECT_EQ(dxtest::ReadFileBytes(target + QStringLiteral("Notes.dbt")),
            dxtest::ReadFileBytes(folder + QStringLiteral("Notes.dbt")));
}

namespace {

// Non-owning pointers to the three tables MakeConversionTables registers in the store passed to
// it.
struct Conversion {
  TCBTable *oldTable;
  TCBTable *newTable;
  TCBTable *defaults;
};

// Old has KEY and NAME with keys 10 to 40 and key 20 deleted; New adds SEQ, RATE, ACTIVE, NOTE and
// SINCE; Defaults holds exactly those added fields and, only when withDefaults is set, one record
// of values for them.
Conversion MakeConversionTables(TCBDatabase &db, const QString &folder, bool withDefaults)
{
  TCBTable &oldTable =
      CreateTable(db, folder, QStringLiteral("Old.dbf"), {{"KEY", 'N', 5, 0}, {"NAME", 'C', 10, 0}}, {});
  for (const int key : {10, 20, 30, 40}) {
    oldTable.AppendRecord();
    oldTable.SetLongField(key, QStringLiteral("KEY"));
    oldTable.SetStringField(QStringLiteral("n%1").arg(key), QStringLiteral("NAME"));
    // Deleted while still the current record, before Unlock, so it stays in the file marked as
    // deleted.
    if (key == 20)
      oldTable.DeleteRecord();
    oldTable.Unlock();
  }
  TCBTable &newTable = CreateTable(db, folder, QStringLiteral("New.dbf"),
                                   {{"KEY", 'N', 5, 0},
                                    {"NAME", 'C', 10, 0},
                                    {"SEQ", 'N', 5, 0},
                                    {"RATE", 'N', 6, 2},
                                    {"ACTIVE", 'L', 1, 0},
                                    {"NOTE", 'C', 8, 0},
                                    {"SINCE", 'D', 8, 0}},
                                   {});
  TCBTable &defaults = CreateTable(db, folder, QStringLiteral("Defaults.dbf"),
                                   {{"SEQ", 'N', 5, 0},
                                    {"RATE", 'N', 6, 2},
                                    {"ACTIVE", 'L', 1, 0},
                                    {"NOTE", 'C', 8, 0},
                                    {"SINCE", 'D', 8, 0}},
                                   {});
  if (withDefaults) {
    defaults.AppendRecord();
    defaults.SetFloatField(-9999, QStringLiteral("SEQ"));
    defaults.SetFloatField(1.25, QStringLiteral("RATE"));
    defaults.SetBooleanField(true, QStringLiteral("ACTIVE"));
    defaults.SetStringField(QStringLiteral("def"), QStringLiteral("NOTE"));
    defaults.SetDateFieldAsString(QStringLiteral("03/15/2024"), QStringLiteral("SINCE"));
    defaults.Unlock();
  }
  return {&oldTable, &newTable, &defaults};
}

} // namespace

TEST(CBDatabase, ConvertTableStructureCopiesByNameAndNumbersFromDefaults)
{
  TCBDatabase db;
  const Conversion t = MakeConversionTables(db, dxtest::MakeTempFolder(), true);
  QList<std::pair<int, int>> progress;
  // The callback runs for each record of the old table, the deleted one included, with its 1-based
  // number and the total of 4.
  db.ConvertTableStructure(*t.newTable, *t.oldTable, *t.defaults, [&](int number, int count) {
    progress.append({number, count});
  });
  EXPECT_EQ(progress, (QList<std::pair<int, int>>{{1, 4}, {2, 4}, {3, 4}, {4, 4}}));

  TCBTable &n = *t.newTable;
  ASSERT_EQ(n.GetRecordCount(), 3); // the deleted record is skipped
  const int keys[] = {10, 30, 40};
  n.First();
  for (int i = 0; i < 3; ++i, n.Next()) {
    EXPECT_EQ(n.GetLongField(QStringLiteral("KEY")), keys[i]);
    EXPECT_EQ(n.GetStringField(QStringLiteral("NAME")).trimmed(), QStringLiteral("n%1").arg(keys[i]));
    // SEQ gets 1, 2, 3 for the copied records instead of its -9999 default, while RATE, ACTIVE and
    // NOTE take the default values.
    EXPECT_EQ(n.GetLongField(QStringLiteral("SEQ")), i + 1);
    EXPECT_DOUBLE_EQ(n.GetFloatField(QStringLiteral("RATE")), 1.25);
    EXPECT_TRUE(n.GetBooleanField(QStringLiteral("ACTIVE")));
    // NOTE keeps the default "def" padded to its width of 8.
    EXPECT_EQ(n.GetStringField(QStringLiteral("NOTE")), QStringLiteral("def     "));
    EXPECT_EQ(n.GetDateFieldAsString(QStringLiteral("SINCE")), QString()); // other types stay blank
  }
}

TEST(CBDatabase, ConvertTableStructureWithAnEmptyDefaultsTableLeavesNewFieldsBlank)
{
  TCBDatabase db;
  const Conversion t = MakeConversionTables(db, dxtest::MakeTempFolder(), false);
  // No defaults record and no progress callback; nullptr is accepted for the callback.
  db.ConvertTableStructure(*t.newTable, *t.oldTable, *t.defaults, nullptr);
  TCBTable &n = *t.newTable;
  ASSERT_EQ(n.GetRecordCount(), 3);
  n.First();
  EXPECT_EQ(n.GetLongField(QStringLiteral("KEY")), 10);
  // After the deletion flag (1 byte), KEY (5) and NAME (10), the remaining 5 + 6 + 1 + 8 + 8 = 28
  // bytes of SEQ, RATE, ACTIVE, NOTE and SINCE are all blanks.
  EXPECT_EQ(n.GetRecordBuffer().mid(1 + 5 + 10), QByteArray(5 + 6 + 1 + 8 + 8, ' '));
}

TEST(CBDatabase, ConvertTableTagsRebuildsTheTargetIndexAndRefusesMoreThanTwentyTags)
{
  TCBDatabase db;
  const QString folder = dxtest::MakeTempFolder();
  // The last flag makes NAMETAG descending, which the copied tag must keep; Dst starts with no
  // tags.
  TCBTable &source =
      CreateTable(db, folder, QStringLiteral("Src.dbf"), {{"KEY", 'N', 5, 0}, {"NAME", 'C', 10, 0}},
                  {{"KEYTAG", "KEY"}, {"NAMETAG", "UPPER(NAME)", "", false, true}});
  TCBTable &target =
      CreateTable(db, folder, QStringLiteral("Dst.dbf"), {{"KEY", 'N', 5, 0}, {"NAME", 'C', 10, 0}}, {});
  // Afterwards the target is open again and the store's access mode and automatic index opening
  // are back at their defaults.
  db.ConvertTableTags(source, target);
  EXPECT_TRUE(target.Active());
  EXPECT_EQ(db.AccessMode(), 0);
  EXPECT_TRUE(db.AutoOpenIndex());
  // Tag lookup ignores case, so "nametag" finds NAMETAG.
  ASSERT_NE(target.GetTagInfoByName(QStringLiteral("nametag")), nullptr);
  EXPECT_EQ(target.GetTagInfoByName(QStringLiteral("NAMETAG"))->Expression, QStringLiteral("UPPER(NAME)"));
  EXPECT_TRUE(target.GetTagInfoByName(QStringLiteral("NAMETAG"))->Descending);

  TCBTable &many = CreateTable(db, folder, QStringLiteral("Many.dbf"), {{"KEY", 'N', 5, 0}}, {{"T0", "KEY"}});
  // T0 from creation plus T1 to T20 give Many 21 tags, one more than the 20 ConvertTableTags
  // accepts.
  for (int i = 1; i < 21; ++i) {
    TTagInfo tag;
    tag.Name = QStringLiteral("T%1").arg(i);
    tag.Expression = QStringLiteral("KEY");
    many.AddTag(tag);
  }
  EXPECT_EQ(MessageOf([&] { db.ConvertTableTags(many, target); }),
            QStringLiteral("Table Tag count greater than Max Tags allowed on ConvertTableTags"));
}
