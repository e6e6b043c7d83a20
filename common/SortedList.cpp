/*
 * Implements the list error raisers and the keyed list. TKeyItemsList wraps a TSortedList ordered
 * by KeyItemCompare, so Add inserts in key order, and the sorted list's duplicate check (off by
 * default) rejects a repeated key. Remove looks the key up with a temporary probe item, deletes at
 * the position that search leaves in Current, and frees the item only when the list owns its
 * items. GetNextAvailableKey walks the stored key order to find the lowest free key from 1.
 */
#include "common/SortedList.h"

#include <algorithm>

void RaiseSortListError(int code)
{
  switch (code) {
  case 0:
    throw ESortedListError(QStringLiteral("Compare function not assigned for sorted list."));
  case 1:
    throw ESortedListError(QStringLiteral("Sorted list index is out of bounds."));
  case 2:
    throw ESortedListError(QStringLiteral("Inserting item that already exists in sorted list."));
  default:
    throw ESortedListError(QStringLiteral("An unknown sort list error has occurred"));
  }
}

void RaiseListIndexError(qsizetype index)
{
  throw EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
}

int KeyItemCompare(const TKeyItem *Item1, const TKeyItem *Item2)
{
  if (Item1->Key() < Item2->Key())
    return -1;
  if (Item1->Key() > Item2->Key())
    return 1;
  return 0;
}

TKeyItemsList::TKeyItemsList() : FList(KeyItemCompare) {}

TKeyItemsList::~TKeyItemsList()
{
  if (FResponsibleForMemory)
    FreeItems();
}

void TKeyItemsList::Add(TKeyItem *oItem)
{
  // A key of 0 counts as unassigned only when DefaultItemKeys is set. The key is set before
  // InsertItem, so a duplicate error leaves the caller's item holding its new key.
  if (oItem->Key() == 0 && FDefaultItemKeys)
    oItem->SetKey(GetNextAvailableKey());
  FList.InsertItem(oItem);
}

void TKeyItemsList::Remove(int Key)
{
  // The probe only feeds the compare function, which reads nothing but Key.
  const TKeyItem probe(Key);
  if (!FList.FindKey(&probe))
    return;
  // The pointer is taken before Delete, which removes it from the list.
  TKeyItem *item = FList.GetCurrent();
  FList.Delete(FList.Current());
  FList.Pack();
  if (FResponsibleForMemory)
    delete item;
}

bool TKeyItemsList::FindKey(int Key, int &nPos) const
{
  nPos = -1;
  // Keys are unique, so the first item not below the key decides.
  const QList<TKeyItem *> &items = FList.List();
  // Unlike TSortedList's own search, this always bisects, whatever the count.
  const auto it = std::lower_bound(items.begin(), items.end(), Key,
                                   [](const TKeyItem *item, int key) { return item->Key() < key; });
  if (it == items.end() || (*it)->Key() != Key)
    return false;
  nPos = static_cast<int>(it - items.begin());
  return true;
}

TKeyItem *TKeyItemsList::GetByKey(int Key) const
{
  int pos = -1;
  return FindKey(Key, pos) ? FList.Items(pos) : nullptr;
}

TKeyItem *TKeyItemsList::GetByIndex(qsizetype Index) const
{
  return FList.Items(Index);
}

qsizetype TKeyItemsList::IndexOf(const TKeyItem *oItem) const
{
  return FList.IndexOf(oItem);
}

int TKeyItemsList::GetNextAvailableKey() const
{
  // Example: for keys 1, 2, 4, k steps to 2, then to 3, and stops at 4, giving 3. For keys 2, 3 it
  // stops at once and gives 1. An empty list gives 1.
  int k = 1;
  for (const TKeyItem *item : FList.List()) {
    if (k < item->Key())
      break;
    if (k == item->Key())
      ++k;
  }
  return k;
}

void TKeyItemsList::Clear()
{
  if (FResponsibleForMemory)
    FreeItems();
  // This runs in both cases, so a list that does not own its items just forgets them.
  FList.Clear();
}

qsizetype TKeyItemsList::Count() const
{
  return FList.Count();
}

void TKeyItemsList::FreeItems()
{
  for (TKeyItem *item : FList.List())
    delete item;
  FList.Clear();
}
