// Data layers: new keys, and the table's registration in the store as the folder or name changes.
#include "ContactListFixture.h"

#include <gtest/gtest.h>

using namespace dbftest;

// The key order varies to show that the new key follows the highest key, not the last one
// appended: {7,3,1,2} gives 8, and an empty table gives 1.
TEST(CBDataLayer, NewKeyStartsAboveTheHighestKeyAndSkipsTakenOnes)
{
  struct Case {
    QList<int> keys;
    int expected;
  } cases[] = {
      {{}, 1}, {{1, 2, 3, 7}, 8}, {{7, 3, 1, 2}, 8}, {{5}, 6}, {{1, 3, 2, 5, 4}, 6},
  };
  for (const Case &c : cases) {
    Fixture f;
    auto list = f.ListWithKeys(c.keys);
    list->Open();
    EXPECT_EQ(list->GetNewKey(), c.expected);
  }
}

TEST(CBDataLayer, ResettingTheFolderOrNameRegistersAgain)
{
  Fixture f;
  auto list = f.ListWithKeys({1});
  list->Open();
  const QString second = dxtest::MakeTempFolder(QStringLiteral("second"));
  TCBTable &other = CreateKeyTable(f.db, second);
  AppendKeys(other, {5, 6});
  // The second table is dropped from the store after it is filled, so ResetDataPath has to
  // register it again to open it.
  f.db.RemoveTable(other.Alias());

  list->ResetDataPath(second);
  EXPECT_TRUE(list->IsOpen());
  EXPECT_EQ(list->DataSource().GetRecordCount(), 2);
  list->ResetTableName(QStringLiteral("Users.dbf"));
  EXPECT_FALSE(list->IsOpen());
  // A name with no file behind it throws, both from ResetTableName and from the constructor.
  EXPECT_TRUE(MessageOf([&] {
                list->ResetTableName(QStringLiteral("Missing.dbf"));
              }).startsWith(QStringLiteral("Cannot add table to database that does not exist")));
  EXPECT_TRUE(MessageOf([&] {
                TContacts none(f.db, f.folder, QStringLiteral("None.dbf"));
              }).startsWith(QStringLiteral("Cannot add table to database that does not exist")));
}

TEST(CBDataLayer, DestroyingTheListUnregistersItsTable)
{
  Fixture f;
  auto list = f.ListWithKeys({1});
  list->Load();
  ASSERT_EQ(f.db.TableCount(), 1);
  // Destroying the list should leave the store with no tables.
  list.reset();
  EXPECT_EQ(f.db.TableCount(), 0);
}
