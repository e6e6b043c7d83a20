/*
 * Reads and writes record objects through their class's declared property list, with no code per
 * class. GetRecord picks a TCBTable getter for each property by its kind, its type name and
 * whether its field is a date field, using a vector of field pointers and flags that
 * PropertyFields builds and, during Load, reuses for every record. SetRecord makes the same choice
 * by looking the field up on each write. Load sets FLoading and a scope guard clears it, so the
 * cache never outlives the load. Add, Update, Remove and UpdateAll pass SetRecord to the data
 * layer's append, rewrite and delete-by-key helpers, and FRecords owns the loaded and added
 * records.
 */
#include "dbf/DBRecords.h"

#include "platform/AsciiText.h"

#include <QScopeGuard>

namespace {

bool IsBooleanType(const TDBProperty &property)
{
  // Compared in ASCII upper case, so "Boolean" and "BOOLEAN" both count.
  return dxp::AsciiUpper(property.TypeName) == QLatin1String("BOOLEAN");
}

// Whether the property's field is a date field (the type its field description gives); a property
// without a field is taken as not a date, and its read or write then fails on the missing field.
bool IsDateField(TCBTable &table, const TDBProperty &property)
{
  const dxdbf::Field *field = table.D4Table()->FieldByName(property.Name);
  return field && field->Type() == 'D';
}

} // namespace

// TDBRecord ---------------------------------------------------------------------------------------

const TDBPropertyList &TDBRecord::DeclaredProperties() const
{
  // One shared empty list: a record class that declares nothing is neither read nor written.
  static const TDBPropertyList none;
  return none;
}

TDBProperty TDBRecord::KeyProperty()
{
  // Built on TKeyItem's Key and SetKey, so any record class can put it first in its list.
  return IntegerProperty<TDBRecord>(QStringLiteral("Key"), &TKeyItem::Key, &TKeyItem::SetKey);
}

TDBProperty TDBRecord::OtherProperty(const QString &name)
{
  TDBProperty property;
  property.Name = name;
  // Get and Set stay empty; GetRecord and SetRecord skip this kind without calling them.
  property.Kind = TDBPropertyKind::Other;
  return property;
}

// TDBRecords --------------------------------------------------------------------------------------

TDBRecords::TDBRecords(TCBDatabase &store, const QString &dataPath, const QString &tableName)
    : TCBDataLayer(store, dataPath, tableName)
{
  SetKeyFieldName(QStringLiteral("Key"));
  SetKeyFieldTagName(QStringLiteral("KeyTag"));
}

TDBRecords::~TDBRecords() = default;

const std::vector<TDBRecords::TPropertyField> &TDBRecords::PropertyFields(TCBTable &table,
                                                                          const TDBPropertyList &properties)
{
  // While loading, the table stays open with the same fields, so one search serves every record.
  if (FLoading && FFieldsOf == &properties)
    return FPropertyFields;
  FPropertyFields.clear();
  FPropertyFields.reserve(properties.size());
  const dxdbf::Table *engine = table.D4Table();
  for (const TDBProperty &property : properties) {
    // A property without a field gets nullptr; its getter then searches by name itself and raises
    // the read error.
    dxdbf::Field *field = engine ? engine->FieldByName(property.Name) : nullptr;
    FPropertyFields.push_back({field, IsBooleanType(property), field && field->Type() == 'D'});
  }
  // Outside a load the vector is rebuilt on every call and marked as belonging to no list.
  FFieldsOf = FLoading ? &properties : nullptr;
  return FPropertyFields;
}

void TDBRecords::GetRecord(TDBRecord &record)
{
  TCBTable &table = DataSource();
  const TDBPropertyList &properties = record.DeclaredProperties();
  const std::vector<TPropertyField> &fields = PropertyFields(table, properties);
  for (size_t i = 0; i < properties.size(); ++i) {
    const TDBProperty &property = properties[i];
    // fields[i] belongs to properties[i], as the vector is built in the same order.
    const TPropertyField &found = fields[i];
    const QString &name = property.Name;
    switch (property.Kind) {
    case TDBPropertyKind::Integer:
    case TDBPropertyKind::Set:
      // Both kinds come back through GetLongField as qint32, the alternative their Set expects.
      property.Set(record, table.GetLongField(name, found.Field));
      break;
    case TDBPropertyKind::Enumeration:
      // Only an enumeration whose type name is Boolean reads the logical field; any other reads
      // its ordinal.
      if (found.Boolean)
        property.Set(record, table.GetBooleanField(name, found.Field));
      else
        property.Set(record, table.GetLongField(name, found.Field));
      break;
    case TDBPropertyKind::Float:
      // A date field gives its day count from 30 December 1899, 0 when blank or unreadable.
      property.Set(record, found.Date ? table.GetDateField(name, found.Field)
                                      : table.GetFloatField(name, found.Field));
      break;
    case TDBPropertyKind::Text:
      // A date field gives MM/DD/CCYY text, empty when blank.
      property.Set(record, found.Date ? table.GetDateFieldAsString(name, found.Field)
                                      : table.GetStringField(name, found.Field));
      break;
    case TDBPropertyKind::Other:
      break;
    }
  }
}

void TDBRecords::SetRecord(TDBRecord &record)
{
  TCBTable &table = DataSource();
  // Boolean and date choices are worked out on each write rather than cached, so this works
  // outside Load.
  for (const TDBProperty &property : record.DeclaredProperties()) {
    const QString &name = property.Name;
    switch (property.Kind) {
    case TDBPropertyKind::Integer:
    case TDBPropertyKind::Set:
      table.SetLongField(std::get<qint32>(property.Get(record)), name);
      break;
    case TDBPropertyKind::Enumeration:
      if (IsBooleanType(property))
        table.SetBooleanField(std::get<bool>(property.Get(record)), name);
      else
        table.SetLongField(std::get<qint32>(property.Get(record)), name);
      break;
    case TDBPropertyKind::Float:
      // A property without a field is not taken as a date, so it reaches SetFloatField or
      // SetStringField and fails with the write error.
      if (IsDateField(table, property))
        table.SetDateField(std::get<double>(property.Get(record)), name);
      else
        table.SetFloatField(std::get<double>(property.Get(record)), name);
      break;
    case TDBPropertyKind::Text:
      if (IsDateField(table, property))
        table.SetDateFieldAsString(std::get<QString>(property.Get(record)), name);
      else
        table.SetStringField(std::get<QString>(property.Get(record)), name);
      break;
    case TDBPropertyKind::Other:
      break;
    }
  }
}

void TDBRecords::Load(TDBRecordClass recordClass)
{
  OpenWhenClosed();
  FRecords.Clear();
  TCBTable &table = DataSource();
  FLoading = true;
  // The guard resets the cache flags even when a record read raises, so a later GetRecord does not
  // reuse field pointers from this load.
  const auto loaded = qScopeGuard([this] {
    FLoading = false;
    FFieldsOf = nullptr;
  });
  table.First();
  while (!table.Eof()) {
    if (!table.RecordDeleted()) {
      std::unique_ptr<TDBRecord> record = recordClass();
      GetRecord(*record);
      FRecords.AddOwned(record);
    }
    table.Next();
  }
}

TDBRecord *TDBRecords::GetItems(qsizetype index) const
{
  // Every entry comes from Load or Add, both of which insert TDBRecord objects, so the static_cast
  // matches.
  return static_cast<TDBRecord *>(FRecords.GetByIndex(index));
}

bool TDBRecords::FindInList(int key, int &index) const
{
  for (qsizetype i = 0; i < FRecords.Count(); ++i) {
    if (FRecords.GetByIndex(i)->Key() == key) {
      index = static_cast<int>(i);
      return true;
    }
  }
  index = -1;
  return false;
}

void TDBRecords::LoadCurrentDBRecord(TDBRecord &record)
{
  GetRecord(record);
}

TDBRecord &TDBRecords::Add(std::unique_ptr<TDBRecord> record)
{
  OpenWhenClosed();
  // Same key rule as TDBItems::Add: 0, negatives and keys already used get GetNewKey.
  if (!(record->Key() > 0 && !FindByKey(record->Key())))
    record->SetKey(GetNewKey());
  // Appended before the list takes ownership, so a failed append leaves the record out of the
  // list, destroyed with its unique_ptr.
  AppendRecordWith("TDBRecords.Add", [&] { SetRecord(*record); });
  return *FRecords.AddOwned(record);
}

void TDBRecords::Update(TDBRecord &record)
{
  // Unlike TDBItems::Update, there is no key-field check here.
  WriteRecordOfKey(record.Key(), "TDBRecords.Update", [&] { SetRecord(record); });
}

void TDBRecords::Remove(int key)
{
  if (!DeleteRecordOfKey(key, "TDBRecords.Remove"))
    return;
  int index = -1;
  if (FindInList(key, index))
    FRecords.Remove(key);
}

void TDBRecords::UpdateAll()
{
  OpenWhenClosed();
  // One rewrite per loaded record in list order; a record whose key the table lacks is passed
  // over.
  for (qsizetype i = 0; i < FRecords.Count(); ++i)
    Update(*GetItems(i));
}
