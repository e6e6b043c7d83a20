#pragma once

#include "common/WindowHelpers.h"

#include <memory>
#include <vector>

// One cursor value of a cursor stack.
class TContained {
public:
  explicit TContained(TCursor value) : fValue(value) {}
  void ChangeItem(TCursor value) { fValue = value; }
  TCursor GetValue() const { return fValue; }

private:
  TCursor fValue;
};

// The entries of a cursor stack, bottom first. Every index outside the list raises EListError.
class TCursorStack {
public:
  void AddToList(TCursor value);
  void KillItem(int index);
  TCursor GetElement(int index) const;
  void SetElement(TCursor value, int index);
  int GetNumItems() const { return static_cast<int>(theList.size()); }

private:
  void CheckIndex(int index) const;

  std::vector<std::unique_ptr<TContained>> theList;
};

// A stack of screen cursors over a bottom entry given at creation. Push shows the new cursor; Pop
// removes the top one and shows the one below. Pop without a matching Push raises EListError and
// leaves the stack and the screen cursor as they were.
class TCursorList {
public:
  explicit TCursorList(TCursor bottom);

  void Push(TCursor value);
  void Pop();

  TCursorStack CursorStack;
};
