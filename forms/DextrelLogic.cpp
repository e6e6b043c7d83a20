/*
 * Builds the field rules of a form from its logic items and evaluates them. Load turns each record
 * into a TDextrelLogic that holds pointers to the viewer's fields. Satisfied picks a check by rule
 * type, and each check records in fFailedField the field to point the user to. GetWarning gives
 * the matching introduction.
 */
#include "forms/DextrelLogic.h"

#include "forms/FormField.h"
#include "forms/LogicItems.h"
#include "forms/QVLDextrel.h"

#include "platform/AsciiText.h"

void TDextrelLogic::Load(TQVLDextrel &viewer, const QString &folder)
{
  TLogicItems items(folder);
  items.LoadForm(viewer.FormName());
  // Each record becomes one rule, appended to the viewer's Logic in file order.
  for (qsizetype i = 0; i < items.Count(); ++i) {
    const TLogicItem *item = items.At(i);
    auto rule = std::make_unique<TDextrelLogic>();
    rule->SetDescription(item->Description());
    // The file gives the type as a number; one this version does not know stays a number that
    // matches neither rule kind.
    rule->SetLogicType(TDextrelLogicType(item->LogicType()));
    for (const qint32 key : item->Fields())
      if (TFormField *field = viewer.GetFieldByKey(key))
        rule->Fields().append(field);
    viewer.Logic().push_back(std::move(rule));
  }
}

bool TDextrelLogic::Satisfied()
{
  switch (fLogicType) {
  case flAtLeastOne:
    return CheckLogicTypeAtLeastOne();
  case flIfAnyThenAll:
    return CheckLogicIfAnyThenAll();
  }
  // A type outside the two known ones falls out of the switch and counts as not satisfied.
  return false;
}

QString TDextrelLogic::GetWarning() const
{
  switch (fLogicType) {
  case flAtLeastOne:
    return QStringLiteral("At least one of the following fields must have a value:");
  case flIfAnyThenAll:
    return QStringLiteral(
        "If any of the following fields have a value you must complete the other fields in the list:");
  }
  return QString();
}

// A rule without fields is never satisfied and keeps the failed field it had.
bool TDextrelLogic::CheckLogicTypeAtLeastOne()
{
  if (fFields.isEmpty())
    return false;
  if (std::any_of(fFields.begin(), fFields.end(), [](const TFormField *f) { return f->HasValue(); }))
    return true;
  // When no field is filled, the first field of the list is marked as the one to fill.
  fFailedField = fFields.first();
  return false;
}

bool TDextrelLogic::CheckLogicIfAnyThenAll()
{
  // With no fields the rule holds, and fFailedField is left as it was.
  if (fFields.isEmpty())
    return true;
  // The first empty field is recorded even when the rule holds. For example, of three fields with
  // the second and third filled, filled is 2 and the first field is recorded; the rule fails
  // because 2 is neither 0 nor 3.
  fFailedField = nullptr;
  qsizetype filled = 0;
  for (TFormField *field : fFields) {
    if (field->HasValue())
      ++filled;
    else if (!fFailedField)
      fFailedField = field;
  }
  return filled == 0 || filled == fFields.size();
}
