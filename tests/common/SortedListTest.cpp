/*
 * Unit tests for two containers, driven only through their public calls. TSortedList<TItem> keeps
 * borrowed pointers ordered by a compare function, and TKeyItemsList keeps keyed items ordered by
 * key and can own them. The sorted-list tests check where Add and InsertItem place items and what
 * they return. They also check how FindKey moves Current, which equal item a search meets below
 * and above 128 items, and which error messages come back. The key-list tests count live
 * TCountedItem objects to check ownership, default key assignment, refused duplicates and removal.
 */
#include "common/SortedList.h"

#include <gtest/gtest.h>

#include <deque>
#include <memory>

namespace {

// A value with an identity, so tests can see which of several equal items went where.
struct TItem {
  int value;
  int id;
};

// Three-way compare on value only, so items with equal values but different ids compare equal and
// count as duplicates.
int CompareItems(const TItem *a, const TItem *b)
{
  return a->value < b->value ? -1 : (a->value > b->value ? 1 : 0);
}

class Pool {
public:
  // A deque keeps earlier elements in place when it grows at the end, so every pointer handed to a
  // list stays valid for the Pool's lifetime; the id is the item's creation order.
  TItem *Make(int value) { return &fItems.emplace_back(TItem{value, static_cast<int>(fItems.size())}); }

private:
  std::deque<TItem> fItems;
};

std::vector<int> Values(const TSortedList<TItem> &list)
{
  std::vector<int> values;
  for (const TItem *item : list.List())
    values.push_back(item->value);
  return values;
}

// Add returns the index just before the new item's slot. Adding 7 to [1,5,9] puts it at index 2
// and returns 1; adding at the front returns -1.
TEST(SortedList, AddKeepsOrderAndReturnsThePositionBefore)
{
  Pool pool;
  TSortedList<TItem> list(CompareItems);
  EXPECT_EQ(list.Current(), -1);
  EXPECT_EQ(list.Add(pool.Make(5)), -1);
  EXPECT_EQ(list.Add(pool.Make(9)), 0);
  EXPECT_EQ(list.Add(pool.Make(1)), -1);
  EXPECT_EQ(list.Add(pool.Make(7)), 1);
  EXPECT_EQ(Values(list), (std::vector<int>{1, 5, 7, 9}));
}

TEST(SortedList, NoCompareFunctionFailsEverySearch)
{
  Pool pool;
  // No compare function is passed, so FindKey and Add both throw, and the failed Add leaves Count
  // at 0.
  TSortedList<TItem> list;
  TItem probe{1, 0};
  const QString message = "Compare function not assigned for sorted list.";
  try {
    list.FindKey(&probe);
    FAIL();
  } catch (const ESortedListError &e) {
    EXPECT_EQ(e.Message(), message);
  }
  try {
    list.Add(pool.Make(1));
    FAIL();
  } catch (const ESortedListError &e) {
    EXPECT_EQ(e.Message(), message);
  }
  EXPECT_EQ(list.Count(), 0);
}

TEST(SortedList, ErrorMessages)
{
  struct Case {
    int code;
    const char *message;
  };
  // Codes 0 to 2 have their own messages, and any other code, such as 7, gets the generic one.
  const Case cases[] = {{0, "Compare function not assigned for sorted list."},
                        {1, "Sorted list index is out of bounds."},
                        {2, "Inserting item that already exists in sorted list."},
                        {7, "An unknown sort list error has occurred"}};
  for (const Case &c : cases) {
    try {
      RaiseSortListError(c.code);
    } catch (const Exception &e) {
      EXPECT_EQ(e.Message(), QString::fromLatin1(c.message));
    }
  }
}

// Small lists scan and meet the first equal item; large lists bisect and meet the last one.
TEST(SortedList, SearchAndDuplicatePlacementBelowAndAbove128)
{
  struct Case {
    int size; // items 0..size-1 with the values i / 1, except three items equal to 50
    bool foundIsFirstEqual;
  };
  for (const Case c : {Case{10, true}, Case{127, true}, Case{128, false}, Case{200, false}}) {
    Pool pool;
    TSortedList<TItem> list(CompareItems);
    list.SetAllowDuplicates(true);
    // For size 10, values 0..7 are added and then two more 5s, giving 0,1,2,3,4,5,5,5,6,7; the
    // first 5 is at index 5 and the last at index 7.
    const int equalValue = c.size / 2;
    for (int i = 0; i < c.size - 2; ++i)
      list.Add(pool.Make(i));
    TItem *second = pool.Make(equalValue);
    TItem *third = pool.Make(equalValue);
    list.Add(second);
    list.Add(third);
    // The search below runs on exactly c.size items, so sizes 127 and 128 sit on either side of
    // the scan/bisect switch.
    ASSERT_EQ(list.Count(), c.size);
    const qsizetype firstIndex = equalValue;
    const qsizetype lastIndex = equalValue + 2;

    TItem probe{equalValue, -1};
    ASSERT_TRUE(list.FindKey(&probe));
    EXPECT_EQ(list.Current(), c.foundIsFirstEqual ? firstIndex : lastIndex) << c.size;
    EXPECT_EQ(list.GetCurrent()->value, equalValue);

    TItem *fourth = pool.Make(equalValue);
    // InsertItem places the new equal item just after the one FindKey met, at index 6 for size 10
    // or at lastIndex + 1 for the large sizes.
    list.InsertItem(fourth);
    EXPECT_EQ(list.IndexOf(fourth), c.foundIsFirstEqual ? firstIndex + 1 : lastIndex + 1) << c.size;

    // Below every item: not found, and inserted first.
    TItem low{-5, -1};
    const int before = list.Current();
    EXPECT_FALSE(list.FindKey(&low));
    // A failed FindKey leaves Current where the last successful search put it.
    EXPECT_EQ(list.Current(), before);
    EXPECT_EQ(list.Add(pool.Make(-5)), -1);
    EXPECT_EQ(list.Items(0)->value, -5);

    // Above every item and in a gap.
    const int lastBefore = static_cast<int>(list.Count()) - 1;
    // An item larger than all others goes to the end, and Add returns the old last index.
    EXPECT_EQ(list.Add(pool.Make(100000)), lastBefore);
    const std::vector<int> values = Values(list);
    EXPECT_TRUE(std::is_sorted(values.begin(), values.end())) << c.size;
  }
}

TEST(SortedList, RefusedDuplicateLeavesListAndCurrentAlone)
{
  for (int size : {5, 150}) {
    Pool pool;
    TSortedList<TItem> list(CompareItems);
    for (int i = 0; i < size; ++i)
      list.Add(pool.Make(i * 2));
    TItem probe{4, -1};
    ASSERT_TRUE(list.FindKey(&probe));
    try {
      list.Add(pool.Make(6));
      FAIL();
    } catch (const ESortedListError &e) {
      EXPECT_EQ(e.Message(), u"Inserting item that already exists in sorted list.");
    }
    EXPECT_EQ(list.Count(), size);
    // The refused Add(6) neither inserts nor moves Current away from the found 4.
    EXPECT_EQ(list.Current(), 2);
    TItem gap{5, -1};
    EXPECT_FALSE(list.FindKey(&gap));
    // 5 falls between 4 (index 2) and 6, so Add returns 2.
    EXPECT_EQ(list.Add(pool.Make(5)), 2);
  }
}

TEST(SortedList, PlainListOperations)
{
  Pool pool;
  TSortedList<TItem> list(CompareItems);
  EXPECT_FALSE(list.IsLargeList());
  // GetCurrent on an empty list with no search yet throws.
  EXPECT_THROW(list.GetCurrent(), EListError);
  QList<TItem *> more{pool.Make(3), pool.Make(1), pool.Make(2)};
  list.InsertItems(more);
  EXPECT_EQ(Values(list), (std::vector<int>{1, 2, 3}));
  // Insert puts a null at a raw position without ordering it, and Pack removes it, so Count
  // returns to 3.
  list.Insert(1, nullptr);
  list.Pack();
  EXPECT_EQ(list.Count(), 3);
  EXPECT_THROW(list.Items(3), EListError);
  EXPECT_THROW(list.Delete(-1), EListError);
  try {
    list.Items(7);
  } catch (const EListError &e) {
    EXPECT_EQ(e.Message(), u"List index out of bounds (7)");
  }
  list.Delete(0);
  EXPECT_EQ(Values(list), (std::vector<int>{2, 3}));
  list.Clear();
  EXPECT_EQ(list.Count(), 0);
}

// Keyed items that count how many are alive, so leaks and double frees show.
class TCountedItem : public TKeyItem {
public:
  // fAlive refers to a counter owned by the test, so that counter must outlive every item made
  // with it.
  TCountedItem(int key, int &alive) : TKeyItem(key), fAlive(alive) { ++fAlive; }
  ~TCountedItem() override { --fAlive; }

private:
  int &fAlive;
};

std::vector<int> Keys(const TKeyItemsList &list)
{
  std::vector<int> keys;
  for (qsizetype i = 0; i < list.Count(); ++i)
    keys.push_back(list.GetByIndex(i)->Key());
  return keys;
}

TEST(KeyItemsList, NextAvailableKey)
{
  struct Case {
    std::vector<int> keys;
    int next;
  };
  // The expected key is the smallest positive key not in use. Zero and negative keys are ignored,
  // so {0,-5} gives 1 and {-5,0,1,2,3} gives 4.
  const Case cases[] = {{{1, 2, 4}, 3}, {{2, 3}, 1},           {{}, 1},
                        {{0, -5}, 1},   {{-5, 0, 1, 2, 3}, 4}, {{1, 7}, 2}};
  for (const Case &c : cases) {
    int alive = 0;
    TKeyItemsList list;
    for (int key : c.keys)
      list.Add(new TCountedItem(key, alive));
    EXPECT_EQ(list.GetNextAvailableKey(), c.next);
  }
}

TEST(KeyItemsList, DefaultKeysAndDuplicates)
{
  int alive = 0;
  {
    TKeyItemsList list;
    // With default keys off, key 0 is kept as it is.
    list.Add(new TCountedItem(0, alive));
    EXPECT_EQ(Keys(list), std::vector<int>{0});

    // A second key 0 is refused and stays with the caller.
    auto refused = std::make_unique<TCountedItem>(0, alive);
    try {
      // When AddOwned refuses the item, it leaves the unique_ptr still owning it, so nothing leaks
      // and nothing is freed twice.
      list.AddOwned(refused);
      FAIL();
    } catch (const ESortedListError &e) {
      EXPECT_EQ(e.Message(), u"Inserting item that already exists in sorted list.");
    }
    ASSERT_NE(refused, nullptr);
    EXPECT_EQ(list.Count(), 1);

    list.SetDefaultItemKeys(true);
    // With default keys on, key 0 is replaced by the next free key, 1, and AddOwned releases the
    // unique_ptr to the list.
    TCountedItem *given = list.AddOwned(refused);
    EXPECT_EQ(refused, nullptr);
    EXPECT_EQ(given->Key(), 1);
    list.Add(new TCountedItem(3, alive));
    // The second key-0 item gets 2, because 0, 1 and 3 are taken.
    list.Add(new TCountedItem(0, alive));
    EXPECT_EQ(Keys(list), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(alive, 4);
  }
  // The list deleted all four owned items when it went out of scope.
  EXPECT_EQ(alive, 0);
}

TEST(KeyItemsList, FindRemoveAndClear)
{
  int alive = 0;
  TKeyItemsList list;
  for (int key : {5, 1, 9})
    list.Add(new TCountedItem(key, alive));
  int pos = 99;
  EXPECT_TRUE(list.FindKey(9, pos));
  EXPECT_EQ(pos, 2);
  EXPECT_FALSE(list.FindKey(4, pos));
  // A miss sets pos to -1, not to an insertion point.
  EXPECT_EQ(pos, -1);
  EXPECT_EQ(list.GetByKey(5)->Key(), 5);
  EXPECT_EQ(list.GetByKey(6), nullptr);
  EXPECT_EQ(list.IndexOf(list.GetByKey(9)), 2);
  TCountedItem stranger(9, alive);
  // IndexOf matches by pointer, so an item with an equal key that is not in the list gives -1.
  EXPECT_EQ(list.IndexOf(&stranger), -1);
  EXPECT_THROW(list.GetByIndex(3), EListError);

  list.Remove(4); // absent: nothing happens
  EXPECT_EQ(alive, 4);
  list.Remove(5);
  EXPECT_EQ(Keys(list), (std::vector<int>{1, 9}));
  EXPECT_EQ(list.Items().size(), 2);
  EXPECT_EQ(list.Items().at(1), list.GetByKey(9));
  EXPECT_EQ(alive, 3);
  list.Clear();
  EXPECT_EQ(list.Count(), 0);
  // Clear deleted the two remaining owned items; only the stack item stranger is still counted.
  EXPECT_EQ(alive, 1);
}

TEST(KeyItemsList, NotResponsibleLeavesItemsAlive)
{
  int alive = 0;
  TCountedItem a(1, alive), b(2, alive), c(3, alive);
  {
    TKeyItemsList list;
    list.SetResponsibleForMemory(false);
    // The items live on the stack, so a list that deleted them on Remove, Clear or destruction
    // would break this test.
    list.Add(&a);
    list.Add(&b);
    list.Add(&c);
    list.Remove(2);
    EXPECT_EQ(alive, 3);
    list.Clear();
    EXPECT_EQ(alive, 3);
    list.Add(&a);
  }
  EXPECT_EQ(alive, 3);
}

TEST(KeyItemsList, LargeListKeepsKeyOrder)
{
  int alive = 0;
  TKeyItemsList list;
  list.SetDefaultItemKeys(true);
  for (int i = 0; i < 300; ++i)
    list.Add(new TCountedItem(i % 2 ? 0 : 1000 - i, alive));
  const std::vector<int> keys = Keys(list);
  EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end()));
  EXPECT_EQ(std::adjacent_find(keys.begin(), keys.end()), keys.end());
  EXPECT_EQ(list.GetByKey(1)->Key(), 1);
  list.Remove(150);
  EXPECT_EQ(list.GetByKey(150), nullptr);
  // Removing 150 frees the smallest missing positive key, so it is handed out next.
  EXPECT_EQ(list.GetNextAvailableKey(), 150);
}

} // namespace
