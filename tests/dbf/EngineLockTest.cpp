// Locks and sharing between two open descriptions of one table (as two users would have).
#include "dbf/engine/DbfEngine.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

namespace {

// Gives two engines that open the same file, so each table handle holds its own locks. Every test
// builds a fresh pair in a new temporary folder.
struct TwoUsers {
  QString path = dxtest::MakeTempFolder() + QStringLiteral("shared.dbf");
  dxdbf::Engine first;
  dxdbf::Engine second;
  std::unique_ptr<dxdbf::Table> a;
  std::unique_ptr<dxdbf::Table> b;

  TwoUsers()
  {
    // With two attempts 1 ms apart, a contended lock is refused almost at once instead of stalling
    // the test.
    for (dxdbf::Engine *engine : {&first, &second}) {
      engine->SetLockAttempts(2);
      engine->SetLockDelay(std::chrono::milliseconds(1));
    }
    // The table is created with one tag, KEYTAG, on KEY. Seeks through either handle then go
    // through a shared index.
    auto created =
        first.Create(path, {{QStringLiteral("KEY"), 'N', 5, 0}, {QStringLiteral("NAME"), 'C', 10, 0}},
                     {{QStringLiteral("KEYTAG"), QStringLiteral("KEY")}});
    // This gives records 1 to 3 with keys 1, 2 and 3. The record counts and numbers in every test
    // start from this state.
    for (int key = 1; key <= 3; ++key) {
      created->AppendBlank();
      created->FieldByName(u"KEY")->AssignInt(key);
    }
    // Appended records stay locked for their writer until Unlock, as the append test shows. They
    // are released here before both users reopen the file.
    created->Unlock();
    created.reset();
    a = first.Open(path);
    b = second.Open(path);
  }
};

TEST(EngineLocks, RecordAndTableLocksContend)
{
  TwoUsers users;
  struct Step {
    const char *name;
    std::function<bool()> action;
    bool expected;
  };
  // Each step depends on the locks left by the steps before it. A locking record 1 a second time
  // succeeds because it already holds that lock. Both table locks fail while the other user holds
  // a record. Once A holds the table, B can lock neither a record nor the table until A unlocks.
  const Step steps[] = {
      {"A locks record 1", [&] { return users.a->LockRecord(1); }, true},
      {"B cannot lock record 1", [&] { return users.b->LockRecord(1); }, false},
      {"B locks record 2", [&] { return users.b->LockRecord(2); }, true},
      {"A locks record 1 again", [&] { return users.a->LockRecord(1); }, true},
      {"B cannot lock the table", [&] { return users.b->LockAll(); }, false},
      {"A cannot lock the table", [&] { return users.a->LockAll(); }, false},
      {"B unlocks", [&] { return users.b->Unlock(); }, true},
      {"A locks the table", [&] { return users.a->LockAll(); }, true},
      {"B cannot lock record 3", [&] { return users.b->LockRecord(3); }, false},
      {"B cannot lock the table", [&] { return users.b->LockAll(); }, false},
      {"A unlocks", [&] { return users.a->Unlock(); }, true},
      {"B locks record 3", [&] { return users.b->LockRecord(3); }, true},
  };
  // The step name goes with each failure, so a mismatch points at the step that broke.
  for (const Step &step : steps) {
    EXPECT_EQ(step.action(), step.expected) << step.name;
  }
}

TEST(EngineLocks, AppendWaitsForTheTableLockAndFails)
{
  TwoUsers users;
  ASSERT_TRUE(users.a->LockAll());
  // B's append needs the lock that A holds. After its two attempts it throws, and the engine
  // records eLock. The count stays 3, so nothing is half-added.
  EXPECT_THROW(users.b->AppendBlank(), dxdbf::DbfError);
  EXPECT_EQ(users.second.ErrorCode(), dxdbf::eLock);
  EXPECT_EQ(users.b->RecordCount(), 3);
  users.a->Unlock();
  users.b->AppendBlank();
  // The new record stays locked for its writer until Unlock.
  EXPECT_FALSE(users.a->LockRecord(4));
  users.b->FieldByName(u"KEY")->AssignInt(9);
  users.b->Unlock();
  EXPECT_TRUE(users.a->LockRecord(4));
}

TEST(EngineLocks, ChangesOfOneUserReachTheOther)
{
  TwoUsers users;
  // B appends and unlocks. A then sees four records without reopening the table.
  users.b->AppendBlank();
  users.b->FieldByName(u"KEY")->AssignInt(42);
  users.b->FieldByName(u"NAME")->Assign(u"late");
  users.b->Unlock();
  EXPECT_EQ(users.a->RecordCount(), 4);
  users.a->SelectTag(users.a->FindTag(u"KEYTAG"));
  ASSERT_TRUE(users.a->Seek(u"42"));
  EXPECT_EQ(users.a->FieldByName(u"NAME")->Str().trimmed(), QStringLiteral("late"));
  users.b->Go(1);
  users.b->FieldByName(u"KEY")->AssignInt(50);
  // The other user sees the change once the record is written.
  EXPECT_TRUE(users.a->Seek(u"1"));
  users.b->Flush();
  EXPECT_FALSE(users.a->Seek(u"1"));
  EXPECT_TRUE(users.a->Seek(u"50"));
  // In KEYTAG order, Bottom reaches the highest key, which is now 50.
  users.a->Bottom();
  EXPECT_EQ(users.a->FieldByName(u"KEY")->Int(), 50);
}

TEST(EngineLocks, ExclusiveOpenShutsOthersOut)
{
  TwoUsers users;
  dxdbf::Engine third;
  // One attempt makes the refused exclusive open fail quickly.
  third.SetLockAttempts(1);
  third.SetAccessMode(dxdbf::amExclusive);
  // The exclusive open is refused with eOpen while a and b still hold the file.
  EXPECT_THROW(third.Open(users.path), dxdbf::DbfError);
  EXPECT_EQ(third.ErrorCode(), dxdbf::eOpen);
  // Dropping both handles frees the file for the exclusive open.
  users.a.reset();
  users.b.reset();
  const auto alone = third.Open(users.path);
  EXPECT_TRUE(alone->IsExclusive());
  dxdbf::Engine fourth;
  fourth.SetLockAttempts(1);
  // While the exclusive handle lives, an ordinary open is refused as well.
  EXPECT_THROW(fourth.Open(users.path), dxdbf::DbfError);
}

TEST(EngineLocks, GroupLockTakesAllOrNone)
{
  TwoUsers users;
  const QString otherPath = dxtest::MakeTempFolder() + QStringLiteral("other.dbf");
  const auto other = users.first.Create(otherPath, {{QStringLiteral("X"), 'C', 1, 0}}, {});
  ASSERT_TRUE(users.b->LockRecord(2));
  // LockAddAll queues a whole-table lock with the engine's group, and LockGroup then tries every
  // queued lock together. Here B's record lock makes the first try fail.
  users.a->LockAddAll();
  other->LockAddAll();
  EXPECT_FALSE(users.first.LockGroup());
  users.b->Unlock();
  EXPECT_TRUE(users.first.LockGroup());
  // While the group lock is held, B cannot lock record 2. UnlockGroup frees it.
  EXPECT_FALSE(users.b->LockRecord(2));
  users.first.UnlockGroup();
  EXPECT_TRUE(users.b->LockRecord(2));
}

TEST(EngineLocks, GroupUnlockWritesTheRecordBeingAddedBeforeOthersMayAdd)
{
  TwoUsers users;
  users.a->LockAddAll();
  ASSERT_TRUE(users.first.LockGroup());
  // The append happens under the group lock and becomes record 4, with key 7.
  users.a->AppendBlank();
  users.a->FieldByName(u"KEY")->AssignInt(7);
  // UnlockGroup writes the pending record. B then counts 4, and its own append becomes record 5.
  users.first.UnlockGroup();
  EXPECT_EQ(users.b->RecordCount(), 4);
  users.b->AppendBlank();
  users.b->FieldByName(u"KEY")->AssignInt(8);
  users.b->Unlock();
  users.b->Go(4);
  EXPECT_EQ(users.b->FieldByName(u"KEY")->Int(), 7);
  users.b->Go(5);
  EXPECT_EQ(users.b->FieldByName(u"KEY")->Int(), 8);
}

} // namespace
