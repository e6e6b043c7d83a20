#pragma once

#include "common/SortedList.h"
#include "dbf/CBDataLayer.h"

#include <QString>

#include <functional>
#include <memory>
#include <type_traits>
#include <variant>
#include <vector>

class TDBRecord;

// The value kinds of stored properties. Integer and Set go to numeric fields; an Enumeration whose
// type name is "Boolean" goes to a logical field, any other enumeration as its ordinal; Float goes to
// a date field as a day count from 30 December 1899, to any other field as a number; Text goes to a
// date field as MM/DD/CCYY, to any other field as text. Other kinds are never read or written.
enum class TDBPropertyKind { Integer, Set, Enumeration, Float, Text, Other };

using TDBValue = std::variant<qint32, bool, double, QString>;

// One stored property of a record class: the name of its field, its kind, the name of its type (for
// enumerations) and how to read and set it on a record of that class.
struct TDBProperty {
  QString Name;
  TDBPropertyKind Kind = TDBPropertyKind::Other;
  QString TypeName;
  std::function<TDBValue(const TDBRecord &)> Get;
  std::function<void(TDBRecord &, const TDBValue &)> Set;
};
using TDBPropertyList = std::vector<TDBProperty>;

// A keyed record object whose class declares its stored properties; a record list reads and writes
// them to the table fields of the same names with no code per class. A class declares them by
// overriding DeclaredProperties with a static list built from the helpers below, Key first:
//
//   const TDBPropertyList &TFormMapRecord::DeclaredProperties() const {
//     static const TDBPropertyList list = {KeyProperty(),
//         TextProperty<TFormMapRecord>("FormName", &TFormMapRecord::FormName, &TFormMapRecord::SetFormName)};
//     return list;
//   }
class TDBRecord : public TKeyItem {
public:
  TDBRecord() = default;
  ~TDBRecord() override = default;

  // The stored properties of this record's class; the base declares none.
  virtual const TDBPropertyList &DeclaredProperties() const;

  // The integer Key every record has.
  static TDBProperty KeyProperty();

protected:
  template <typename R, typename T, typename G, typename S>
  static TDBProperty MakeProperty(const QString &name, TDBPropertyKind kind, const QString &typeName, G get,
                                  S set)
  {
    static_assert(std::is_base_of_v<TDBRecord, R>, "a stored property belongs to a TDBRecord class");
    TDBProperty property;
    property.Name = name;
    property.Kind = kind;
    property.TypeName = typeName;
    property.Get = [get](const TDBRecord &record) {
      return TDBValue(static_cast<T>(std::invoke(get, static_cast<const R &>(record))));
    };
    property.Set = [set](TDBRecord &record, const TDBValue &value) {
      std::invoke(set, static_cast<R &>(record), std::get<T>(value));
    };
    return property;
  }

  // Getters and setters are member functions (or callables) of the record class R.
  template <typename R, typename G, typename S>
  static TDBProperty IntegerProperty(const QString &name, G get, S set)
  {
    return MakeProperty<R, qint32>(name, TDBPropertyKind::Integer, QString(), get, set);
  }
  template <typename R, typename G, typename S>
  static TDBProperty SetProperty(const QString &name, G get, S set)
  {
    return MakeProperty<R, qint32>(name, TDBPropertyKind::Set, QString(), get, set);
  }
  template <typename R, typename G, typename S>
  static TDBProperty BooleanProperty(const QString &name, G get, S set)
  {
    return MakeProperty<R, bool>(name, TDBPropertyKind::Enumeration, QStringLiteral("Boolean"), get, set);
  }
  template <typename R, typename G, typename S>
  static TDBProperty FloatProperty(const QString &name, G get, S set)
  {
    return MakeProperty<R, double>(name, TDBPropertyKind::Float, QString(), get, set);
  }
  template <typename R, typename G, typename S>
  static TDBProperty TextProperty(const QString &name, G get, S set)
  {
    return MakeProperty<R, QString>(name, TDBPropertyKind::Text, QString(), get, set);
  }
  // A scoped enumeration E stored as its ordinal.
  template <typename R, typename E>
  static TDBProperty EnumProperty(const QString &name, const QString &typeName, E (R::*get)() const,
                                  void (R::*set)(E))
  {
    static_assert(std::is_enum_v<E> && !std::is_convertible_v<E, int>, "a scoped enumeration");
    return MakeProperty<R, qint32>(
        name, TDBPropertyKind::Enumeration, typeName,
        [get](const R &record) { return static_cast<qint32>((record.*get)()); },
        [set](R &record, qint32 ordinal) { (record.*set)(static_cast<E>(ordinal)); });
  }
  // A property the list never reads or writes (a character, a 64-bit integer, an object...).
  static TDBProperty OtherProperty(const QString &name);
};

// Creates a record of a class chosen at run time (RecordClassOf<R>() gives one).
using TDBRecordClass = std::unique_ptr<TDBRecord> (*)();
template <typename R> TDBRecordClass RecordClassOf()
{
  return [] { return std::unique_ptr<TDBRecord>(std::make_unique<R>()); };
}

// A data layer whose items are record objects (key field "Key", key tag "KeyTag"): each declared
// property of a record is matched with the table field of its name and converted by its kind and the
// field's type. A property without a field of its name fails with the field read or write error.
// Add, Update, Remove, Load and UpdateAll open the table themselves; a failed append or lock raises
// ECBDBError and writes nothing.
class TDBRecords : public TCBDataLayer {
public:
  TDBRecords(TCBDatabase &store, const QString &dataPath, const QString &tableName);
  ~TDBRecords() override;

  // One record per undeleted table record, in the order of the selected tag (record order when none).
  virtual void Load(TDBRecordClass recordClass);
  template <typename R> void Load() { Load(RecordClassOf<R>()); }
  TDBRecord *GetItems(qsizetype index) const;
  int GetRecordCount() const { return static_cast<int>(FRecords.Count()); }
  int RecordCount() const { return GetRecordCount(); }
  // The first loaded record with the key.
  bool FindInList(int key, int &index) const;
  // The table's current record into the record (which stays the caller's).
  void LoadCurrentDBRecord(TDBRecord &record);
  virtual void GetRecord(TDBRecord &record);
  virtual void SetRecord(TDBRecord &record);
  // Appends a table record for the record (keeping a key above 0 that the table lacks, else a new
  // key) and adds it to the list, which owns it from then on.
  TDBRecord &Add(std::unique_ptr<TDBRecord> record);
  // Rewrites the table record with the record's key; nothing when the table has none.
  void Update(TDBRecord &record);
  // Deletes the table record with the key and drops the loaded record.
  void Remove(int key);
  virtual void UpdateAll();

private:
  // The table field of a declared property and how it is read, found once per load.
  struct TPropertyField {
    dxdbf::Field *Field = nullptr;
    bool Boolean = false;
    bool Date = false;
  };

  TKeyItemsList FRecords;
  bool FLoading = false;
  const TDBPropertyList *FFieldsOf = nullptr;
  std::vector<TPropertyField> FPropertyFields;

  const std::vector<TPropertyField> &PropertyFields(TCBTable &table, const TDBPropertyList &properties);
};
