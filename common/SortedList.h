#pragma once

#include "platform/Exception.h"

#include <QList>
#include <QString>

#include <memory>

// The error of the sorted and keyed lists; its message is one of the fixed texts below.
class ESortedListError : public Exception {
public:
  using Exception::Exception;
};

// The index error of a plain list: "List index out of bounds (<index>)".
class EListError : public Exception {
public:
  using Exception::Exception;
};

// Raises ESortedListError for an error code: 0 "Compare function not assigned for sorted list.",
// 1 "Sorted list index is out of bounds.", 2 "Inserting item that already exists in sorted list.",
// any other "An unknown sort list error has occurred".
[[noreturn]] void RaiseSortListError(int code);
[[noreturn]] void RaiseListIndexError(qsizetype index);

// A list of pointers kept in the order of a compare function, which is always called with the probe
// (or the new item) first and the stored item second. The list never owns its items.
// Below 128 items a search scans from the start and finds the first equal item; from 128 items on it
// bisects and finds the last equal item. A missing probe gives the index of the last item less than it.
template <typename T> class TSortedList {
public:
  using TCompareFunction = int (*)(const T *Item1, const T *Item2);

  explicit TSortedList(TCompareFunction compareFunc = nullptr) : FCompare(compareFunc) {}
  virtual ~TSortedList() = default;
  TSortedList(const TSortedList &) = delete;
  TSortedList &operator=(const TSortedList &) = delete;

  // Plain list operations; every index outside the list raises EListError.
  qsizetype Count() const { return FItems.size(); }
  T *Items(qsizetype index) const
  {
    CheckIndex(index);
    return FItems.at(index);
  }
  T *operator[](qsizetype index) const { return Items(index); }
  void Insert(qsizetype index, T *item)
  {
    if (index < 0 || index > FItems.size())
      RaiseListIndexError(index);
    FItems.insert(index, item);
  }
  void Delete(qsizetype index)
  {
    CheckIndex(index);
    FItems.removeAt(index);
  }
  // Index of that very pointer, or -1.
  qsizetype IndexOf(const T *item) const { return FItems.indexOf(const_cast<T *>(item)); }
  // Drops the null entries.
  void Pack() { FItems.removeAll(nullptr); }
  void Clear() { FItems.clear(); }
  const QList<T *> &List() const { return FItems; }

  // The position of the last successful FindKey or InsertItem; -1 after creation.
  int Current() const { return FCurrent; }
  bool AllowDuplicates() const { return FAllowDuplicates; }
  void SetAllowDuplicates(bool allow) { FAllowDuplicates = allow; }
  // Existing items are not sorted again.
  void SetCompareFunction(TCompareFunction func) { FCompare = func; }

  void CheckCompareFunction() const
  {
    if (!FCompare)
      RaiseSortListError(0);
  }
  bool IsLargeList() const { return FItems.size() >= 128; }

  // True and Current set to the found position when an equal item exists; Current unchanged otherwise.
  bool FindKey(const T *oToFind)
  {
    CheckCompareFunction();
    const Search found = SearchForKey(oToFind);
    if (found.found)
      FCurrent = found.position;
    return found.found;
  }

  // The item at Current; EListError when Current lies outside the list.
  T *GetCurrent() const { return Items(FCurrent); }

  // Puts the item right after the search position; raises the duplicate error (list unchanged) when an
  // equal item exists and duplicates are not allowed.
  virtual void InsertItem(T *oToInsert)
  {
    CheckCompareFunction();
    const Search found = SearchForKey(oToInsert);
    if (found.found && !FAllowDuplicates)
      RaiseSortListError(2);
    FItems.insert(found.position + 1, oToInsert);
    FCurrent = found.position;
  }

  // InsertItem, then Current: the position after which the item went (-1 when it went first).
  int Add(T *item)
  {
    InsertItem(item);
    return FCurrent;
  }

  void InsertItems(const QList<T *> &items)
  {
    for (T *item : items)
      InsertItem(item);
  }

private:
  struct Search {
    bool found = false;
    int position = -1;
  };

  void CheckIndex(qsizetype index) const
  {
    if (index < 0 || index >= FItems.size())
      RaiseListIndexError(index);
  }

  Search SearchForKey(const T *probe) const
  {
    return IsLargeList() ? BinarySearch(probe) : SequentialSearch(probe);
  }

  Search SequentialSearch(const T *probe) const
  {
    Search result;
    for (int i = 0; i < static_cast<int>(FItems.size()); ++i) {
      const int order = FCompare(probe, FItems.at(i));
      if (order == 0)
        return {true, i};
      if (order < 0)
        break;
      result.position = i;
    }
    return result;
  }

  Search BinarySearch(const T *probe) const
  {
    int lo = 0;
    int hi = static_cast<int>(FItems.size()) - 1;
    while (lo < hi) {
      const int mid = (lo + hi + 1) / 2;
      if (FCompare(probe, FItems.at(mid)) < 0)
        hi = mid - 1;
      else
        lo = mid;
    }
    const int order = FCompare(probe, FItems.at(hi));
    if (order == 0)
      return {true, hi};
    if (order < 0)
      return {false, -1};
    return {false, hi};
  }

  QList<T *> FItems;
  TCompareFunction FCompare = nullptr;
  int FCurrent = -1;
  bool FAllowDuplicates = false;
};

// The base of every keyed record object: an integer Key and a pointer for the owner's use, which the
// item never frees.
class TKeyItem {
public:
  TKeyItem() = default;
  explicit TKeyItem(int key) : FKey(key) {}
  virtual ~TKeyItem() = default;

  int Key() const { return FKey; }
  void SetKey(int key) { FKey = key; }
  void *KeyData() const { return FKeyData; }
  void SetKeyData(void *data) { FKeyData = data; }

private:
  int FKey = 0;
  void *FKeyData = nullptr;
};

// -1, 0 or 1 as the first item's Key is below, equal to or above the second's.
int KeyItemCompare(const TKeyItem *Item1, const TKeyItem *Item2);

// Items in key order, keys unique. When ResponsibleForMemory is set (the default) the list owns its
// items and frees them on Remove, Clear and destruction; otherwise it only points at them.
class TKeyItemsList {
public:
  TKeyItemsList();
  virtual ~TKeyItemsList();
  TKeyItemsList(const TKeyItemsList &) = delete;
  TKeyItemsList &operator=(const TKeyItemsList &) = delete;

  // Adds the item (a key of 0 first becomes GetNextAvailableKey when DefaultItemKeys is set). On
  // success the list takes the item over if ResponsibleForMemory is set; when its key is already
  // present ESortedListError "Inserting item that already exists in sorted list." is raised and the
  // item stays with the caller, unchanged but for a key it may have been given.
  virtual void Add(TKeyItem *oItem);
  // Add for a list responsible for memory: the pointer is released only when the item was added.
  template <typename T> T *AddOwned(std::unique_ptr<T> &item)
  {
    T *raw = item.get();
    Add(raw);
    if (FResponsibleForMemory)
      item.release();
    return raw;
  }
  // Takes the item with that key out of the list (freeing it when responsible); an absent key does nothing.
  virtual void Remove(int Key);

  // nPos is the item's index, or -1 when no item has the key.
  bool FindKey(int Key, int &nPos) const;
  TKeyItem *GetByKey(int Key) const;
  // EListError outside 0 to Count - 1.
  TKeyItem *GetByIndex(qsizetype Index) const;
  // Index of that very object, or -1.
  qsizetype IndexOf(const TKeyItem *oItem) const;
  // The lowest key from 1 up that no item has.
  int GetNextAvailableKey() const;
  void Clear();

  qsizetype Count() const;
  // The items in key order.
  const QList<TKeyItem *> &Items() const { return FList.List(); }
  bool DefaultItemKeys() const { return FDefaultItemKeys; }
  void SetDefaultItemKeys(bool value) { FDefaultItemKeys = value; }
  bool ResponsibleForMemory() const { return FResponsibleForMemory; }
  void SetResponsibleForMemory(bool value) { FResponsibleForMemory = value; }

protected:
  TSortedList<TKeyItem> &List() { return FList; }
  const TSortedList<TKeyItem> &List() const { return FList; }

private:
  void FreeItems();

  TSortedList<TKeyItem> FList;
  bool FDefaultItemKeys = false;
  bool FResponsibleForMemory = true;
};
