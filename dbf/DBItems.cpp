/*
 * Keeps a list of key items read from one table and writes items back through hooks. Record copies
 * and item creation each go through a Do method that prefers the std::function handler or the
 * ItemType factory and otherwise calls a virtual whose base raises the "method not assigned"
 * error. Load fills FItems either from every record or from successive key seeks. Add, Update and
 * Remove hand the copy to the data layer's append, rewrite and delete-by-key helpers. Add never
 * puts the item in FItems, while Remove drops the loaded item after a successful delete.
 */
#include "dbf/DBItems.h"

#include <cxxabi.h>

#include <cstdlib>
#include <typeinfo>

namespace {

// The class name as its declaration spells it, for messages.
QString ObjectClassName(const std::type_info &type)
{
  // abi::__cxa_demangle returns a malloc'd buffer, so it is freed with std::free; when demangling
  // fails the mangled name is shown.
  int status = 0;
  std::unique_ptr<char, void (*)(void *)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                               std::free);
  return status == 0 && name ? QString::fromLatin1(name.get()) : QString::fromLatin1(type.name());
}

} // namespace

TDBItems::TDBItems(TCBDatabase &store, const QString &dataPath, const QString &tableName)
    : TCBDataLayer(store, dataPath, tableName)
{
  SetKeyFieldName(QStringLiteral("Key"));
  SetKeyFieldTagName(QStringLiteral("KeyTag"));
}

TDBItems::~TDBItems() = default;

void TDBItems::RaiseNotAssigned(const char *operation) const
{
  // typeid of *this gives the dynamic type, so a descendant's own class name appears, e.g.
  // "TDBItems.SetRecord method not assigned on call".
  throw ECBDBError(QStringLiteral("%1.%2 method not assigned on call")
                       .arg(ObjectClassName(typeid(*this)), QLatin1String(operation)));
}

void TDBItems::GetRecord(TKeyItem &)
{
  RaiseNotAssigned("GetRecord");
}

void TDBItems::SetRecord(TKeyItem &)
{
  RaiseNotAssigned("SetRecord");
}

std::unique_ptr<TKeyItem> TDBItems::CreateItemObject()
{
  // No return is needed: RaiseNotAssigned is [[noreturn]].
  RaiseNotAssigned("CreateItemObject");
}

void TDBItems::DoGetRecord(TKeyItem &item)
{
  if (OnGetRecord)
    OnGetRecord(item);
  else
    GetRecord(item);
}

void TDBItems::DoSetRecord(TKeyItem &item)
{
  if (OnSetRecord)
    OnSetRecord(item);
  else
    SetRecord(item);
}

std::unique_ptr<TKeyItem> TDBItems::DoCreateItemObject()
{
  // A set ItemType factory wins over CreateItemObject.
  return ItemType ? ItemType() : CreateItemObject();
}

std::unique_ptr<TKeyItem> TDBItems::CreateSpecificItemObject()
{
  return DoCreateItemObject();
}

void TDBItems::LoadCurrentDBRecord(TKeyItem &item)
{
  // Copies the table's current record as it stands; nothing is moved.
  DoGetRecord(item);
}

void TDBItems::CheckKeyField(const char *operation) const
{
  if (NoKeyField())
    throw ECBDBError(
        QStringLiteral("TDBItems.%1 invoked when table has no KEY field").arg(QLatin1String(operation)));
}

void TDBItems::Load()
{
  OpenWhenClosed();
  FItems.Clear();
  TCBTable &table = DataSource();
  // With a query the walk steps with SeekNext on the same key; without one every record from the
  // first is visited with Next.
  const bool query = !QueryString.isEmpty();
  bool positioned = true;
  if (query) {
    positioned = table.Seek(QueryString, QueryOrder);
  } else {
    table.First();
  }
  // A key that is not found leaves the list empty, as the table then sits on a record of another
  // key.
  if (!positioned)
    return;
  while (!table.Eof()) {
    // Deleted records are skipped but still stepped past.
    if (!table.RecordDeleted()) {
      std::unique_ptr<TKeyItem> item = DoCreateItemObject();
      DoGetRecord(*item);
      FItems.AddOwned(item);
    }
    if (query) {
      if (!table.SeekNext(QueryString))
        break;
    } else {
      table.Next();
    }
  }
}

void TDBItems::Add(TKeyItem &item)
{
  OpenWhenClosed();
  // A plain list with no handler cannot fill the record: refuse before a blank row is appended.
  if (!OnSetRecord && typeid(*this) == typeid(TDBItems))
    RaiseNotAssigned("SetRecord");
  // The key is kept only when above 0 and absent from the table: 0, negatives and a key already
  // used all get GetNewKey. With no key field the item's key is left untouched.
  if (!NoKeyField() && !(item.Key() > 0 && !FindByKey(item.Key())))
    item.SetKey(GetNewKey());
  AppendRecordWith("TDBItems.Add", [&] { DoSetRecord(item); });
}

void TDBItems::Update(TKeyItem &item)
{
  // Unlike Add, Update and Remove raise when the table has no key field.
  CheckKeyField("Update");
  WriteRecordOfKey(item.Key(), "TDBItems.Update", [&] { DoSetRecord(item); });
}

void TDBItems::Remove(int key)
{
  CheckKeyField("Remove");
  if (!DeleteRecordOfKey(key, "TDBItems.Remove"))
    return;
  int index = -1;
  // Only the found flag matters; the list removes by key.
  if (FindInList(key, index))
    FItems.Remove(key);
}

bool TDBItems::FindQuery()
{
  // An empty QueryString gives false without moving the table.
  if (QueryString.isEmpty())
    return false;
  return DataSource().Seek(QueryString, QueryOrder);
}

bool TDBItems::FindNextQuery()
{
  if (QueryString.isEmpty())
    return false;
  return DataSource().SeekNext(QueryString);
}

bool TDBItems::FindInList(int key, int &index) const
{
  // Linear in the list length; index is -1 when no item has the key.
  for (qsizetype i = 0; i < FItems.Count(); ++i) {
    if (FItems.GetByIndex(i)->Key() == key) {
      index = static_cast<int>(i);
      return true;
    }
  }
  index = -1;
  return false;
}
