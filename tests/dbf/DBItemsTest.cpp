// Keyed item lists: loading, adding, updating and removing by key, the
// handlers, and failed appends and locks that must write nothing.
#include "ContactListFixture.h"

#include <gtest/gtest.h>

using namespace dbftest;

// The table holds keys 1 to 500 under a key tag declared descending, so every candidate the key
// search tries is already taken and GetNewKey raises with a message naming the table file instead
// of returning a key.
TEST(DBItems, NewKeyGivesUpAfterFiveHundredAttemptsNamingTheTableFile)
{
  // With the key tag descending the search starts above the lowest key and meets only taken ones.
  Fixture f;
  // The table is built here rather than by CreateKeyTable so that its key tag can carry the
  // descending setting the comment above relies on.
  TCBTable &table =
      dbftest::CreateTable(f.db, f.folder, QStringLiteral("Users.dbf"),
                           {{"KEY", 'N', 8, 0}, {"FNAME", 'C', 20, 0}}, {{"KEYTAG", "KEY", "", false, true}});
  QList<int> keys;
  for (int key = 1; key <= 500; ++key)
    keys.append(key);
  AppendKeys(table, keys);
  // Dropping the table from the fixture's store leaves the file closed, so the list below opens
  // Users.dbf itself by name.
  f.db.RemoveTable(table.Alias());
  TContacts list(f.db, f.folder, QStringLiteral("Users.dbf"));
  list.Open();
  EXPECT_EQ(MessageOf([&] { list.GetNewKey(); }),
            QStringLiteral("Max attempts exceeded on new record key for Users.dbf"));
}

// With SetNoKeyField(true) set before Open, GetNewKey, Update and Remove each raise, while
// FindByKey answers false instead of raising.
TEST(DBItems, NewKeyOfATableWithoutKeyFieldIsRefused)
{
  Fixture f;
  auto list = f.ListWithKeys({1});
  list->SetNoKeyField(true);
  list->Open();
  EXPECT_EQ(MessageOf([&] { list->GetNewKey(); }),
            QStringLiteral("TCBDataLayer.GetKey invoked when table has no KEY field"));
  EXPECT_FALSE(list->FindByKey(1));
  TContact item;
  EXPECT_EQ(MessageOf([&] { list->Update(item); }),
            QStringLiteral("TDBItems.Update invoked when table has no KEY field"));
  EXPECT_EQ(MessageOf([&] { list->Remove(1); }),
            QStringLiteral("TDBItems.Remove invoked when table has no KEY field"));
}

// The keys taken are 1, 2, 3 and 7. Key 5 is free and above zero, so it is kept. Key 3 is taken,
// and 0 and -2 are not above zero, so each of those gets 8, one past the highest key; the free
// gaps 4 to 6 are not reused.
TEST(DBItems, AddKeepsAFreeKeyAboveZeroAndOtherwiseTakesANewOne)
{
  struct Case {
    int key;
    int expected;
  } cases[] = {{5, 5}, {3, 8}, {0, 8}, {-2, 8}};
  for (const Case &c : cases) {
    // Each case gets a new fixture, so a key added by one case cannot change what the next case
    // gets.
    Fixture f;
    auto list = f.ListWithKeys({1, 2, 3, 7});
    TContact item;
    item.SetKey(c.key);
    item.FirstName = QStringLiteral("New");
    list->Add(item);
    EXPECT_EQ(item.Key(), c.expected) << c.key;
    EXPECT_EQ(list->Items().Count(), 0); // the item is not added to the list
    // FindByKey also moves the data source onto the found record, and the next line reads FNAME
    // from that record.
    EXPECT_TRUE(list->FindByKey(c.expected));
    EXPECT_EQ(list->DataSource().GetStringField(QStringLiteral("FNAME")).trimmed(), QStringLiteral("New"));
  }
}

// Record numbers follow append order and are not keys: the rows hold keys 4, 1, 3, 2, 5 in that
// order.
TEST(DBItems, LoadTakesUndeletedRecordsOrOnlyThoseOfTheQuery)
{
  Fixture f;
  TCBTable &table = CreateKeyTable(f.db, f.folder);
  AppendKeys(table, {4, 1, 3, 2, 5});
  for (const int record : {2, 4}) { // keys 1 and 2
    table.GoToRecord(record);
    table.SetStringField(QStringLiteral("Smith"), QStringLiteral("LNAME"));
  }
  // Record 5 holds key 5, so deleting it leaves keys 1 to 4 for the first load.
  table.GoToRecord(5);
  table.DeleteRecord();
  f.db.RemoveTable(table.Alias());

  TContacts list(f.db, f.folder, QStringLiteral("Users.dbf"));
  list.Load();
  // The keys come back as 1, 2, 3, 4 although the records hold 4, 1, 3, 2, because the loaded
  // items are kept sorted by key.
  EXPECT_EQ(LoadedKeys(list), (QList<int>{1, 2, 3, 4}));
  // Rows written by AppendKeys carry a first name made of N and the key, as the checks in these
  // tests read them.
  EXPECT_EQ(static_cast<TContact *>(list.Items().GetByKey(3))->FirstName, QStringLiteral("N3"));

  TTagInfo tag;
  tag.Name = QStringLiteral("LNAMETAG");
  tag.Expression = QStringLiteral("UPPER(LNAME)");
  // The tag indexes UPPER(LNAME), so the query string SMITH matches the two rows stored as Smith
  // once QueryOrder selects this tag.
  list.DataSource().AddTag(tag);
  list.QueryString = QStringLiteral("SMITH");
  list.QueryOrder = QStringLiteral("LNAMETAG");
  list.Load();
  EXPECT_EQ(LoadedKeys(list), (QList<int>{1, 2}));
  // FindQuery lands on the first match, FindNextQuery moves to the second, and a third step finds
  // nothing.
  EXPECT_TRUE(list.FindQuery());
  EXPECT_TRUE(list.FindNextQuery());
  EXPECT_FALSE(list.FindNextQuery());
  list.QueryString = QStringLiteral("JONES");
  list.Load();
  EXPECT_EQ(list.Items().Count(), 0);
  list.QueryString.clear();
  // With an empty query string FindQuery returns false.
  EXPECT_FALSE(list.FindQuery());
}

// Keys 1, 2, 2 and 3 are read in record order. The second 2 raises the sorted list's duplicate
// error, which Load passes on, so 1 and 2 stay loaded and 3 is never read.
TEST(DBItems, LoadPassesOnTheDuplicateErrorAndKeepsWhatCameBefore)
{
  Fixture f;
  auto list = f.ListWithKeys({1, 2, 2, 3});
  EXPECT_EQ(MessageOf([&] { list->Load(); }),
            QStringLiteral("Inserting item that already exists in sorted list."));
  EXPECT_EQ(LoadedKeys(*list), (QList<int>{1, 2}));
}

TEST(DBItems, UpdateAndRemoveByKey)
{
  Fixture f;
  auto list = f.ListWithKeys({1, 2, 3});
  list->Load();
  auto *two = static_cast<TContact *>(list->Items().GetByKey(2));
  two->FirstName = QStringLiteral("Changed");
  list->Update(*two);
  TContact absent;
  absent.SetKey(9);
  // An update or remove of a key the table lacks neither raises nor writes anything.
  list->Update(absent); // not in the table: nothing happens
  list->Remove(3);
  list->Remove(42); // not in the table: nothing happens
  EXPECT_EQ(LoadedKeys(*list), (QList<int>{1, 2}));
  // A second store reads the file, so this shows what was written and not only the list's own
  // view.
  EXPECT_EQ(f.KeysOnDisk(), (QList<int>{1, 2}));
  ASSERT_TRUE(list->FindByKey(2));
  EXPECT_EQ(list->DataSource().GetStringField(QStringLiteral("FNAME")).trimmed(), QStringLiteral("Changed"));
  // A removed key stays taken until the table is packed.
  EXPECT_EQ(list->GetNewKey(), 4);
}

// Remove locks record 2, deletes it and then releases the lock, so a second store can take the
// lock at once and sees the deletion mark.
TEST(DBItems, RemoveReleasesTheRecordLock)
{
  Fixture f;
  auto list = f.ListWithKeys({1, 2});
  list->Remove(2);
  TCBDatabase other;
  int alias = 0;
  TCBTable &table = other.AddTable(QStringLiteral("Users.dbf"), f.folder, true, alias);
  table.GoToRecord(2);
  EXPECT_TRUE(table.LockRecord());
  EXPECT_TRUE(table.RecordDeleted());
}

// FindByKey on a closed list raises, naming the folder and file. Update and Remove open the list
// themselves, even after an explicit Close.
TEST(DBItems, FindByKeyNeedsAnOpenTableWhileUpdateAndRemoveOpenIt)
{
  Fixture f;
  auto list = f.ListWithKeys({1});
  EXPECT_FALSE(list->IsOpen());
  EXPECT_EQ(MessageOf([&] { list->FindByKey(1); }),
            QStringLiteral("Access to table (%1Users.dbf) via TCBDataLayer.FindByKey when table NOT OPEN")
                .arg(f.folder));
  TContact item;
  item.SetKey(1);
  list->Update(item);
  EXPECT_TRUE(list->IsOpen());
  list->Close();
  list->Remove(1);
  EXPECT_TRUE(list->IsOpen());
  // Update wrote key 1 back and Remove then deleted it, so no undeleted record remains on disk.
  EXPECT_EQ(f.KeysOnDisk(), QList<int>());
}

// A plain TDBItems has no overrides, so it needs the OnGetRecord and OnSetRecord handlers and an
// ItemType. Add checks for the set handler before it appends, and Load checks the item type before
// the get handler.
TEST(DBItems, HandlersCopyRecordsWhenSetAndTheirAbsenceIsRefusedBeforeAppending)
{
  Fixture f;
  TCBTable &table = CreateKeyTable(f.db, f.folder);
  AppendKeys(table, {1});
  f.db.RemoveTable(table.Alias());

  TDBItems plain(f.db, f.folder, QStringLiteral("Users.dbf"));
  TContact item;
  EXPECT_EQ(MessageOf([&] { plain.Add(item); }),
            QStringLiteral("TDBItems.SetRecord method not assigned on call"));
  EXPECT_EQ(plain.DataSource().GetRecordCount(), 1); // no blank row was appended
  EXPECT_EQ(MessageOf([&] { plain.Load(); }),
            QStringLiteral("TDBItems.CreateItemObject method not assigned on call"));
  // Once the item type is set, Load can create items, and the next missing piece it reports is the
  // get handler.
  plain.ItemType = KeyItemClassOf<TContact>();
  EXPECT_EQ(MessageOf([&] { plain.Load(); }),
            QStringLiteral("TDBItems.GetRecord method not assigned on call"));

  QList<int> seen;
  plain.OnGetRecord = [&](TKeyItem &i) {
    i.SetKey(plain.DataSource().GetLongField(QStringLiteral("KEY")));
    seen.append(i.Key());
  };
  plain.OnSetRecord = [&](TKeyItem &i) { plain.DataSource().SetLongField(i.Key(), QStringLiteral("KEY")); };
  // The item's key is 0, so Add gives it the new key 2 and the set handler writes it.
  plain.Add(item);
  plain.Load();
  // The get handler runs once for each record, in record order.
  EXPECT_EQ(seen, (QList<int>{1, 2}));
  EXPECT_EQ(LoadedKeys(plain), (QList<int>{1, 2}));
  EXPECT_NE(dynamic_cast<TContact *>(plain.CreateSpecificItemObject().get()), nullptr);
}

// Thirty characters do not fit the 20-wide FNAME field. The write raises instead of cutting the
// text, and the appended row is removed again, so both the second store and dbfread count one
// record.
TEST(DBItems, AFailedCopyIntoAnAppendedRecordLeavesNoRowBehind)
{
  Fixture f;
  auto list = f.ListWithKeys({1});
  TContact item;
  item.FirstName = QString(30, u'x'); // wider than the field: never cut
  EXPECT_TRUE(MessageOf([&] { list->Add(item); }).startsWith(QStringLiteral("Error writing field FNAME")));
  EXPECT_EQ(f.KeysOnDisk(), (QList<int>{1}));
  EXPECT_EQ(dbftest::ReadWithDbfread(f.folder + QStringLiteral("Users.dbf"))
                .value(QStringLiteral("records"))
                .toArray()
                .size(),
            1);
}

// A read-only list cannot append, so Add raises. The record current before the call, key 2, keeps
// its first name N2, as a later writable load shows.
TEST(DBItems, AFailedAppendRaisesAndNeverOverwritesTheCurrentRecord)
{
  Fixture f;
  auto list = f.ListWithKeys({1, 2});
  list->SetReadOnly(true);
  list->Open();
  list->DataSource().GoToRecord(2);
  TContact item;
  item.FirstName = QStringLiteral("Intruder");
  EXPECT_TRUE(
      MessageOf([&] { list->Add(item); })
          .startsWith(
              QStringLiteral("TDBItems.Add could not append a record to table %1Users.dbf").arg(f.folder)));
  list->Close();
  list->SetReadOnly(false);
  list->Load();
  EXPECT_EQ(LoadedKeys(*list), (QList<int>{1, 2}));
  EXPECT_EQ(static_cast<TContact *>(list->Items().GetByKey(2))->FirstName, QStringLiteral("N2"));
}

// A second store holds the lock on record 2. Update and Remove each raise naming that record, and
// neither the file nor the loaded keys change. The in-memory name change is not written either.
TEST(DBItems, AFailedLockRaisesAndWritesNothing)
{
  Fixture f;
  auto list = f.ListWithKeys({1, 2});
  list->Load();
  TCBDatabase other;
  int alias = 0;
  TCBTable &holder = other.AddTable(QStringLiteral("Users.dbf"), f.folder, true, alias);
  holder.GoToRecord(2);
  ASSERT_TRUE(holder.LockRecord());

  auto *two = static_cast<TContact *>(list->Items().GetByKey(2));
  two->FirstName = QStringLiteral("Changed");
  EXPECT_TRUE(MessageOf([&] {
                list->Update(*two);
              }).startsWith(QStringLiteral("TDBItems.Update could not lock record 2")));
  EXPECT_TRUE(MessageOf([&] {
                list->Remove(2);
              }).startsWith(QStringLiteral("TDBItems.Remove could not lock record 2")));
  holder.Unlock();

  EXPECT_EQ(f.KeysOnDisk(), (QList<int>{1, 2}));
  EXPECT_EQ(LoadedKeys(*list), (QList<int>{1, 2}));
  holder.GoToRecord(2);
  EXPECT_EQ(holder.GetStringField(QStringLiteral("FNAME")).trimmed(), QStringLiteral("N2"));
}
