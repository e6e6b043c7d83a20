#pragma once

#include <QList>
#include <QString>

class TFormField;
class TQVLDextrel;

enum TDextrelLogicType : int { flAtLeastOne, flIfAnyThenAll };

// One field rule of a form over a list of its fields (not owned): at least one of them must have a
// value, or when any has a value all must. The viewer holds the rules of its form in Logic.
class TDextrelLogic {
public:
  TDextrelLogicType LogicType() const { return fLogicType; }
  void SetLogicType(TDextrelLogicType value) { fLogicType = value; }
  QList<TFormField *> &Fields() { return fFields; }
  const QList<TFormField *> &Fields() const { return fFields; }
  const QString &Description() const { return fDescription; }
  void SetDescription(const QString &value) { fDescription = value; }
  // The field the last evaluation found wanting, or none.
  TFormField *FailedField() const { return fFailedField; }

  // Evaluates the rule by its type; a type this version does not know is not satisfied. A field has
  // a value when it is a circled circle field, or any other field whose trimmed text is not empty.
  bool Satisfied();
  // The message that introduces the rule's fields when it fails; empty for an unknown type.
  QString GetWarning() const;

  // Reads the rules file of the viewer's form: one rule per record, its field keys looked up among
  // the viewer's fields (keys that match no field are dropped). A form without the file has no rules.
  static void Load(TQVLDextrel &viewer, const QString &folder);

private:
  bool CheckLogicTypeAtLeastOne();
  bool CheckLogicIfAnyThenAll();

  TFormField *fFailedField = nullptr;
  TDextrelLogicType fLogicType = flAtLeastOne;
  QList<TFormField *> fFields;
  QString fDescription;
};
