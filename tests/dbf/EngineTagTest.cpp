// Tags: order, deleted records, partial-match seeks, unique, descending and filtered tags, the
// production index directory and its read-back.
#include "EngineFixtures.h"

#include "dbf/engine/DbfEngine.h"
#include "tests/support/TestEnv.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

// LNAME and CITY are character fields, so they sort as stored bytes. KEY sorts as a number and
// JOINED as a date.
const std::vector<dxdbf::FieldInfo> kFields = {{QStringLiteral("KEY"), 'N', 5, 0},
                                               {QStringLiteral("LNAME"), 'C', 12, 0},
                                               {QStringLiteral("CITY"), 'C', 8, 0},
                                               {QStringLiteral("JOINED"), 'D', 8, 0}};

// Each TagInfo holds an alias, a key expression, a filter, a unique flag and a descending flag,
// the same order the read-back test uses. NameTag joins the upper-cased name with KEY as 5
// characters. CityTag keeps one entry per city, and KeyDown runs high to low. Oslo keys on the
// date as CCYYMMDD, but only for Oslo records that are not deleted.
const std::vector<dxdbf::TagInfo> kTags = {
    {QStringLiteral("KeyTag"), QStringLiteral("KEY")},
    {QStringLiteral("NameTag"), QStringLiteral("UPPER(LNAME)+STR(KEY,5)")},
    {QStringLiteral("CityTag"), QStringLiteral("CITY"), QString(), true, false},
    {QStringLiteral("KeyDown"), QStringLiteral("KEY"), QString(), false, true},
    {QStringLiteral("Oslo"), QStringLiteral("DTOS(JOINED)"),
     QStringLiteral("CITY = \"Oslo\" .AND. .NOT. DELETED()")},
};

struct Row {
  int key;
  const char *name;
  const char *city;
  const char *joined;
};

// Array order gives record numbers 1 to 6, whose keys are 3, 1, 7, 2, 5 and 10. "smith" and
// "Smith" have the same UPPER key, so KEY decides their order in NameTag.
const Row kRows[] = {
    {3, "smith", "Oslo", "20200105"},    {1, "Jones", "Lima", "20191231"},
    {7, "Smithers", "Oslo", "20210301"}, {2, "\xC9mile", "Bergen", "20200101"},
    {5, "Smith", "Lima", "20180606"},    {10, "Adams", "Oslo", "20200105"},
};

// Each append and field assignment must update every tag as it goes, since the tests read the tags
// right after this.
std::unique_ptr<dxdbf::Table> MakeTable(dxdbf::Engine &engine, const QString &path)
{
  auto table = engine.Create(path, kFields, kTags);
  for (const Row &row : kRows) {
    table->AppendBlank();
    table->FieldByName(u"KEY")->AssignInt(row.key);
    table->FieldByName(u"LNAME")->Assign(QByteArrayView(row.name));
    table->FieldByName(u"CITY")->Assign(QByteArrayView(row.city));
    table->FieldByName(u"JOINED")->Assign(QByteArrayView(row.joined));
  }
  return table;
}

std::vector<int> KeysInOrder(dxdbf::Table &table, const char16_t *tag)
{
  // A null tag selects record order. Otherwise the tag is found by name.
  table.SelectTag(tag == nullptr ? nullptr : table.FindTag(tag));
  std::vector<int> keys;
  for (table.Top(); !table.Eof(); table.Skip(1)) {
    keys.push_back(table.FieldByName(u"KEY")->Int());
  }
  return keys;
}

TEST(EngineTags, OrderOfEveryKindOfTag)
{
  dxdbf::Engine engine;
  const auto table = MakeTable(engine, dxtest::MakeTempFolder() + QStringLiteral("t.dbf"));
  struct Case {
    const char16_t *tag;
    std::vector<int> keys;
  };
  // NameTag gives ADAMS, JONES, SMITH/3, SMITH/5, SMITHERS, then the name starting with byte 0xC9.
  // CityTag gives Bergen (2), the first Lima (1) and the first Oslo (3). The Oslo tag sorts the
  // dates 20200105, 20200105 and 20210301, so keys 3 and 10, which tie, keep record order. Tag
  // names match in any case.
  const Case cases[] = {
      {nullptr, {3, 1, 7, 2, 5, 10}},    {u"KeyTag", {1, 2, 3, 5, 7, 10}}, // numbers, not texts: 10 after 7
      {u"nametag", {10, 1, 3, 5, 7, 2}},                                   // cp1252 bytes: 0xC9 after ASCII
      {u"CITYTAG", {2, 1, 3}},                                  // unique: the first record of each key
      {u"KeyDown", {10, 7, 5, 3, 2, 1}}, {u"Oslo", {3, 10, 7}}, // filtered, equal keys in record order
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.tag == nullptr ? "record order" : QString::fromUtf16(c.tag).toStdString());
    EXPECT_EQ(KeysInOrder(*table, c.tag), c.keys);
  }
  // In descending order, Bottom is key 1. Skip(-2) passes 2 and reaches 3, and Skip(-10) stops on
  // the first entry, 10, with Bof set.
  table->SelectTag(table->FindTag(u"KeyDown"));
  table->Bottom();
  EXPECT_EQ(table->FieldByName(u"KEY")->Int(), 1);
  table->Skip(-2);
  EXPECT_EQ(table->FieldByName(u"KEY")->Int(), 3);
  table->Skip(-10);
  EXPECT_TRUE(table->Bof());
  EXPECT_EQ(table->FieldByName(u"KEY")->Int(), 10);
}

TEST(EngineTags, DeletedRecordsStayUntilPack)
{
  dxdbf::Engine engine;
  const auto table = MakeTable(engine, dxtest::MakeTempFolder() + QStringLiteral("t.dbf"));
  table->SelectTag(table->FindTag(u"KeyTag"));
  // Key 7 is record 3. Delete only marks it, so KeyTag still lists it.
  ASSERT_TRUE(table->Seek(u"7"));
  table->Delete();
  EXPECT_EQ(KeysInOrder(*table, u"KeyTag"), (std::vector<int>{1, 2, 3, 5, 7, 10}));
  // The highest key still counts, so a removed key is not handed out again before the pack.
  table->Bottom();
  EXPECT_EQ(table->FieldByName(u"KEY")->Int(), 10);
  // Record 6 holds key 10, the highest. It stays at the bottom of KeyTag while marked.
  table->Go(6);
  table->Delete();
  table->Bottom();
  EXPECT_EQ(table->FieldByName(u"KEY")->Int(), 10);
  EXPECT_TRUE(table->Deleted());
  // A filter on DELETED() follows the mark at once.
  EXPECT_EQ(KeysInOrder(*table, u"Oslo"), (std::vector<int>{3}));
  // Pack removes records 3 and 6 and rebuilds the keys, so 7 and 10 are gone.
  table->Pack();
  EXPECT_EQ(KeysInOrder(*table, u"KeyTag"), (std::vector<int>{1, 2, 3, 5}));
}

TEST(EngineTags, SeekWithPartialMatch)
{
  dxdbf::Engine engine;
  const auto table = MakeTable(engine, dxtest::MakeTempFolder() + QStringLiteral("t.dbf"));
  struct Case {
    const char16_t *tag;
    QByteArray key;
    bool found;
    int keyAfter; // the current record's key afterwards; 0 = end of file
  };
  // Seek matches the key given as a prefix of the tag key. When there is no match, it stops on the
  // next entry in tag order, or at Eof if there is none. "SMITH    5" fails because the name is
  // padded to 12 characters, so it sorts just before SMITHERS. An empty key matches the first
  // entry, 10. A key longer than the tag key fails, but trailing blanks past its end still match.
  // Numeric keys ignore surrounding blanks. "4" stops on 5 in KeyTag but on 3 in KeyDown, and "70"
  // reaches Eof.
  const Case cases[] = {
      {u"NameTag", "SMITH", true, 3},
      {u"NameTag", "SMITH    5", false, 7}, // blank-padded name: "SMITH       " + "    5"
      {u"NameTag", QByteArray("SMITH").leftJustified(12) + "    5", true, 5},
      {u"NameTag", "SMITHERS", true, 7},
      {u"NameTag", "SMITHZ", false, 2},
      {u"NameTag", "\xC9", true, 2},
      {u"NameTag", "ZZZ", false, 2},
      {u"NameTag", "\xFF", false, 0},
      {u"NameTag", "", true, 10},
      {u"NameTag", QByteArray("SMITH").leftJustified(12) + "    5 and more", false, 5},
      {u"NameTag", QByteArray("SMITH").leftJustified(12) + "    5    ", true, 5},
      {u"KeyTag", "7", true, 7},
      {u"KeyTag", "  7 ", true, 7},
      {u"KeyTag", "4", false, 5},
      {u"KeyTag", "70", false, 0},
      {u"KeyDown", "4", false, 3},
      {u"CityTag", "Li", true, 1},
      {u"Oslo", "20200105", true, 3},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(QString::fromUtf16(c.tag).toStdString() + " " + c.key.toStdString());
    table->SelectTag(table->FindTag(c.tag));
    EXPECT_EQ(table->Seek(QByteArrayView(c.key)), c.found);
    EXPECT_EQ(table->Eof(), c.keyAfter == 0);
    EXPECT_EQ(table->FieldByName(u"KEY")->Int(), c.keyAfter);
  }
  table->SelectTag(nullptr);
  // Seeking in record order, with no tag selected, throws.
  EXPECT_THROW(table->Seek(u"1"), dxdbf::DbfError);
}

TEST(EngineTags, SeekNextWalksEqualKeys)
{
  dxdbf::Engine engine;
  const auto table = MakeTable(engine, dxtest::MakeTempFolder() + QStringLiteral("t.dbf"));
  table->SelectTag(table->FindTag(u"NameTag"));
  std::vector<int> keys;
  // SeekNext moves on to the following entry as long as it still matches, so SMITHERS (7) counts
  // because "SMITH" is a prefix of its key.
  for (bool found = table->Seek(u"SMITH"); found; found = table->SeekNext(u"SMITH")) {
    keys.push_back(table->FieldByName(u"KEY")->Int());
  }
  EXPECT_EQ(keys, (std::vector<int>{3, 5, 7}));
  table->Go(2); // "JONES": not the key, so SeekNext seeks
  EXPECT_TRUE(table->SeekNext(u"SMITH"));
  EXPECT_EQ(table->FieldByName(u"KEY")->Int(), 3);
}

TEST(EngineTags, KeysFollowChangedAndAppendedRecords)
{
  dxdbf::Engine engine;
  const auto table = MakeTable(engine, dxtest::MakeTempFolder() + QStringLiteral("t.dbf"));
  table->SelectTag(table->FindTag(u"KeyTag"));
  ASSERT_TRUE(table->Seek(u"3"));
  // Changing the key moves the record within the tag at once: 3 is no longer found and 30 is.
  table->FieldByName(u"KEY")->AssignInt(30);
  EXPECT_FALSE(table->Seek(u"3"));
  EXPECT_TRUE(table->Seek(u"30"));
  table->AppendBlank();
  table->FieldByName(u"KEY")->AssignInt(4);
  EXPECT_EQ(KeysInOrder(*table, u"KeyTag"), (std::vector<int>{1, 2, 4, 5, 7, 10, 30}));
  // The appended record has a blank CITY, which sorts first in CityTag. Record 1, now holding 30,
  // is still the first Oslo entry.
  EXPECT_EQ(KeysInOrder(*table, u"CityTag"), (std::vector<int>{4, 2, 1, 30}));
}

TEST(EngineTags, ProductionIndexDirectoryReadsBack)
{
  const QString folder = dxtest::MakeTempFolder();
  dxdbf::Engine engine;
  // The returned table is destroyed at the end of this statement. The index file it created beside
  // the table stays.
  MakeTable(engine, folder + QStringLiteral("t.dbf"));
  ASSERT_TRUE(QFile::exists(folder + QStringLiteral("t.mdx")));
  const auto table = engine.Open(folder + QStringLiteral("t.dbf"));
  std::vector<dxdbf::TagInfo> read;
  for (dxdbf::Tag *tag = table->NextTag(nullptr); tag != nullptr; tag = table->NextTag(tag)) {
    read.push_back({tag->Alias(), tag->Expression(), tag->Filter(), tag->Unique(), tag->Descending()});
  }
  ASSERT_EQ(read.size(), kTags.size());
  for (size_t i = 0; i < read.size(); ++i) {
    SCOPED_TRACE(i);
    // Tag names read back in upper case; the expressions, filters and flags come back as given.
    EXPECT_EQ(read[i].Name, kTags[i].Name.toUpper());
    EXPECT_EQ(read[i].Expression, kTags[i].Expression);
    EXPECT_EQ(read[i].Filter, kTags[i].Filter);
    EXPECT_EQ(read[i].Unique, kTags[i].Unique);
    EXPECT_EQ(read[i].Descending, kTags[i].Descending);
  }
  EXPECT_EQ(KeysInOrder(*table, u"NameTag"), (std::vector<int>{10, 1, 3, 5, 7, 2}));
  EXPECT_EQ(table->FindTag(u"KeyTag")->KeyType(), 'N');
  // The 12-character LNAME plus 5 characters from STR gives 17.
  EXPECT_EQ(table->FindTag(u"NameTag")->KeyLength(), 17);
  // The independent reader still reads the table with its index flag set.
  EXPECT_EQ(dbftest::ReadWithDbfread(folder + QStringLiteral("t.dbf")).size(), 6);
}

TEST(EngineTags, AddTagAndCreateIndex)
{
  const QString folder = dxtest::MakeTempFolder();
  dxdbf::Engine engine;
  {
    const auto table = MakeTable(engine, folder + QStringLiteral("t.dbf"));
    // A tag can be added to the open table. A second tag named KEYTAG is refused with eTag, even
    // though kTags spells it KeyTag.
    table->AddTag({QStringLiteral("Joined"), QStringLiteral("JOINED")});
    EXPECT_THROW(table->AddTag({QStringLiteral("KEYTAG"), QStringLiteral("KEY")}), dxdbf::DbfError);
    EXPECT_EQ(engine.ErrorCode(), dxdbf::eTag);
  }
  {
    const auto table = engine.Open(folder + QStringLiteral("t.dbf"));
    // The dates run 20180606, 20191231, 20200101, 20200105 twice, then 20210301. Seek on this date
    // tag takes MM/DD/CCYY text and finds the first 01/05/2020 entry, key 3.
    EXPECT_EQ(KeysInOrder(*table, u"Joined"), (std::vector<int>{5, 1, 2, 3, 10, 7}));
    EXPECT_EQ(table->FindTag(u"Joined")->KeyType(), 'D');
    EXPECT_TRUE(table->Seek(u"01/05/2020"));
    EXPECT_EQ(table->FieldByName(u"KEY")->Int(), 3);
    // CreateIndex replaces every tag with the given list, so after reopening KeyTag is gone.
    table->CreateIndex({{QStringLiteral("Only"), QStringLiteral("CITY+LNAME")}});
  }
  {
    const auto table = engine.Open(folder + QStringLiteral("t.dbf"));
    EXPECT_EQ(table->FindTag(u"KeyTag"), nullptr);
    // CITY+LNAME has no UPPER, so in Oslo, Adams and Smithers come before "smith", since the
    // lower-case letter sorts after the capitals.
    EXPECT_EQ(KeysInOrder(*table, u"Only"), (std::vector<int>{2, 1, 5, 10, 7, 3}));
    // An empty list leaves no index: the .mdx file is deleted, and a fresh engine sees none.
    table->CreateIndex({});
    EXPECT_FALSE(table->HasIndex());
  }
  EXPECT_FALSE(QFile::exists(folder + QStringLiteral("t.mdx")));
  dxdbf::Engine other;
  EXPECT_FALSE(other.Open(folder + QStringLiteral("t.dbf"))->HasIndex());
}

TEST(EngineTags, TableWithoutAutoOpenHasNoTagsButKeepsTheDirectory)
{
  const QString folder = dxtest::MakeTempFolder();
  dxdbf::Engine engine;
  MakeTable(engine, folder + QStringLiteral("t.dbf"));
  // With auto-open off, the table shows no tags. Yet after reopening with it on, KeyTag lists 99
  // where 3 was.
  engine.SetAutoOpen(false);
  {
    const auto table = engine.Open(folder + QStringLiteral("t.dbf"));
    EXPECT_EQ(table->NextTag(nullptr), nullptr);
    table->Go(1);
    table->FieldByName(u"KEY")->AssignInt(99);
  }
  engine.SetAutoOpen(true);
  const auto table = engine.Open(folder + QStringLiteral("t.dbf"));
  EXPECT_EQ(KeysInOrder(*table, u"KeyTag"), (std::vector<int>{1, 2, 5, 7, 10, 99}));
}

TEST(EngineTags, NewKeyAboveTheHighest)
{
  dxdbf::Engine engine;
  const auto table =
      engine.Create(dxtest::MakeTempFolder() + QStringLiteral("k.dbf"), {{QStringLiteral("KEY"), 'N', 6, 0}},
                    {{QStringLiteral("KEYTAG"), QStringLiteral("KEY")}});
  for (const int key : {2, 7, 1, 3}) {
    table->AppendBlank();
    table->FieldByName(u"KEY")->AssignInt(key);
  }
  table->SelectTag(table->FindTag(u"KEYTAG"));
  table->Bottom();
  // The keys are 2, 7, 1 and 3, so Bottom gives 7 and the first candidate is 8. Seek("8") fails,
  // and the loop stops there.
  int candidate = table->FieldByName(u"KEY")->Int() + 1;
  while (table->Seek(QString::number(candidate))) {
    ++candidate;
  }
  EXPECT_EQ(candidate, 8);
}

} // namespace

namespace {

// The root page word of the first tag's header block in a production index.
qint64 FirstTagHeaderAt(const QByteArray &mdx)
{
  // Reads the 32-bit little-endian word at byte 544 and multiplies it by 512 to get the byte
  // offset of that header block.
  const auto *entry = reinterpret_cast<const unsigned char *>(mdx.constData() + 544);
  return qint64(entry[0] | entry[1] << 8 | entry[2] << 16 | entry[3] << 24) * 512;
}

TEST(EngineTags, IndexWithKeyPagesIsRewrittenWhenTheTableChanges)
{
  const QString folder = dxtest::MakeTempFolder();
  const QString mdxPath = folder + QStringLiteral("t.mdx");
  dxdbf::Engine engine;
  MakeTable(engine, folder + QStringLiteral("t.dbf"));
  // As another program would leave it: a root page of keys we do not maintain.
  QByteArray mdx = dxtest::ReadFileBytes(mdxPath);
  // Sets the first byte of the first tag's header block to 9, so the index looks as if it has a
  // root page of keys.
  mdx[FirstTagHeaderAt(mdx)] = 9;
  dxtest::WriteFileBytes(mdxPath, mdx);
  {
    const auto table = engine.Open(folder + QStringLiteral("t.dbf"));
    // The order still comes out right, and the next check shows that reading left the file
    // untouched.
    EXPECT_EQ(KeysInOrder(*table, u"KeyTag"), (std::vector<int>{1, 2, 3, 5, 7, 10}));
  }
  EXPECT_EQ(dxtest::ReadFileBytes(mdxPath), mdx); // reading changes nothing
  {
    const auto table = engine.Open(folder + QStringLiteral("t.dbf"));
    table->Go(1);
    table->FieldByName(u"KEY")->AssignInt(4);
  }
  const QByteArray rewritten = dxtest::ReadFileBytes(mdxPath);
  // After a change to the table, that byte is 0 again, the order shows key 4, and every tag is
  // still present.
  EXPECT_EQ(rewritten[FirstTagHeaderAt(rewritten)], 0);
  const auto table = engine.Open(folder + QStringLiteral("t.dbf"));
  EXPECT_EQ(KeysInOrder(*table, u"KeyTag"), (std::vector<int>{1, 2, 4, 5, 7, 10}));
  EXPECT_NE(table->FindTag(u"Oslo"), nullptr);
}

TEST(EngineTags, MissingOrBrokenIndexFiles)
{
  const QString folder = dxtest::MakeTempFolder();
  dxdbf::Engine engine;
  MakeTable(engine, folder + QStringLiteral("t.dbf"));
  const QByteArray table = dxtest::ReadFileBytes(folder + QStringLiteral("t.dbf"));
  const QByteArray mdx = dxtest::ReadFileBytes(folder + QStringLiteral("t.mdx"));
  // A missing index: the table opens without tags.
  QFile::remove(folder + QStringLiteral("t.mdx"));
  EXPECT_EQ(engine.Open(folder + QStringLiteral("t.dbf"))->NextTag(nullptr), nullptr);
  struct Case {
    const char *name;
    QByteArray mdx;
  };
  QByteArray badExpression = mdx;
  // The two cases overwrite text starting 24 bytes into the tag header: one with three open
  // parentheses, the other with 220 'K' bytes and no end.
  badExpression.replace(FirstTagHeaderAt(mdx) + 24, 3, "(((");
  QByteArray unterminated = mdx;
  unterminated.replace(FirstTagHeaderAt(mdx) + 24, 220, QByteArray(220, 'K'));
  // One cut leaves the file at 1000 bytes, the other stops it at 2048+512 bytes.
  const Case cases[] = {
      {"truncated", mdx.left(1000)},
      {"tag header past the end", mdx.left(2048 + 512)},
      {"bad key expression", badExpression},
      {"expression without end", unterminated},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    dxtest::WriteFileBytes(folder + QStringLiteral("t.mdx"), c.mdx);
    // Every broken index file makes Open throw with a message naming the folder. Both files must
    // stay byte for byte as they were.
    try {
      engine.Open(folder + QStringLiteral("t.dbf"));
      ADD_FAILURE() << "opened";
    } catch (const dxdbf::DbfError &error) {
      EXPECT_TRUE(error.Message().contains(folder)) << error.Message().toStdString();
    }
    EXPECT_EQ(dxtest::ReadFileBytes(folder + QStringLiteral("t.dbf")), table);
    EXPECT_EQ(dxtest::ReadFileBytes(folder + QStringLiteral("t.mdx")), c.mdx);
  }
}

TEST(EngineTags, RemoveDeletesEveryFileOfTheTable)
{
  const QString folder = dxtest::MakeTempFolder();
  dxdbf::Engine engine;
  // The memo field makes a .dbt file and the tag makes a .mdx file, beside the .dbf.
  auto table = engine.Create(folder + QStringLiteral("r.dbf"),
                             {{QStringLiteral("KEY"), 'N', 5, 0}, {QStringLiteral("NOTE"), 'M'}},
                             {{QStringLiteral("KEYTAG"), QStringLiteral("KEY")}});
  for (const char *extension : {".dbf", ".dbt", ".mdx"}) {
    EXPECT_TRUE(QFile::exists(folder + QStringLiteral("r") + QLatin1String(extension)));
  }
  // Remove closes the table and deletes all three files. Any later call, such as Top, throws.
  table->Remove();
  EXPECT_FALSE(table->IsOpen());
  EXPECT_THROW(table->Top(), dxdbf::DbfError);
  for (const char *extension : {".dbf", ".dbt", ".mdx"}) {
    EXPECT_FALSE(QFile::exists(folder + QStringLiteral("r") + QLatin1String(extension)));
  }
}

} // namespace
