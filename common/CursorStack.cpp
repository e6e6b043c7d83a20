/*
 * Keeps cursors in a vector of owned entries, bottom first; TCursorList pushes and pops on it and
 * shows each new top through SetScreenCursor.
 */
#include "common/CursorStack.h"

#include "common/SortedList.h"

void TCursorStack::AddToList(TCursor value)
{
  theList.push_back(std::make_unique<TContained>(value));
}

void TCursorStack::KillItem(int index)
{
  CheckIndex(index);
  // Entries above the index shift down by one.
  theList.erase(theList.begin() + index);
}

TCursor TCursorStack::GetElement(int index) const
{
  CheckIndex(index);
  return theList[index]->GetValue();
}

void TCursorStack::SetElement(TCursor value, int index)
{
  CheckIndex(index);
  theList[index]->ChangeItem(value);
}

void TCursorStack::CheckIndex(int index) const
{
  if (index < 0 || index >= GetNumItems())
    RaiseListIndexError(index);
}

TCursorList::TCursorList(TCursor bottom)
{
  CursorStack.AddToList(bottom);
}

void TCursorList::Push(TCursor value)
{
  CursorStack.AddToList(value);
  SetScreenCursor(value);
}

void TCursorList::Pop()
{
  // With only the bottom entry, top is 0 and the lookup below asks for index -1, so nothing is
  // removed.
  const int top = CursorStack.GetNumItems() - 1;
  // The bottom entry stays: check the entry below before taking the top one away.
  const TCursor below = CursorStack.GetElement(top - 1);
  CursorStack.KillItem(top);
  SetScreenCursor(below);
}
