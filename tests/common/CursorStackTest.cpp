/*
 * Tests the cursor list and its stack. TCursorList keeps a TCursorStack whose bottom entry comes
 * from the constructor, and it shows the top entry on screen after each Push and Pop. TCursorStack
 * is an indexed list that throws EListError for a bad index.
 */
#include "common/CursorStack.h"
#include "common/SortedList.h"

#include <gtest/gtest.h>

namespace {

// Leaves the screen cursor at the default after each test.
class CursorListTest : public testing::Test {
protected:
  void TearDown() override { SetScreenCursor(crDefault); }
};

TEST_F(CursorListTest, PushAndPopShowTheTopEntry)
{
  TCursorList cursors(crDefault);
  cursors.Push(crHourGlass);
  EXPECT_EQ(ScreenCursor(), crHourGlass);
  cursors.Push(crCross);
  EXPECT_EQ(ScreenCursor(), crCross);
  // The three entries are the bottom crDefault and the two pushes.
  EXPECT_EQ(cursors.CursorStack.GetNumItems(), 3);
  cursors.Pop();
  EXPECT_EQ(ScreenCursor(), crHourGlass);
  cursors.Pop();
  EXPECT_EQ(ScreenCursor(), crDefault);
  // The bottom entry stays; an unmatched Pop fails and changes nothing.
  EXPECT_THROW(cursors.Pop(), EListError);
  EXPECT_EQ(cursors.CursorStack.GetNumItems(), 1);
  EXPECT_EQ(cursors.CursorStack.GetElement(0), crDefault);
}

TEST(CursorStack, Entries)
{
  TCursorStack stack;
  stack.AddToList(crArrow);
  stack.AddToList(crIBeam);
  stack.SetElement(crHelp, 1);
  EXPECT_EQ(stack.GetElement(1), crHelp);
  stack.KillItem(0);
  EXPECT_EQ(stack.GetNumItems(), 1);
  EXPECT_EQ(stack.GetElement(0), crHelp);
  // After KillItem only index 0 remains, so both 1 and -1 are out of range.
  EXPECT_THROW(stack.GetElement(1), EListError);
  EXPECT_THROW(stack.KillItem(-1), EListError);
}

} // namespace
