// The viewer's output check: required fields, then the form's field rules.
#include "forms/QVLDextrel.h"

#include "forms/Requirements.h"

namespace {

// A required radio button passes when it or another button of its ring is selected.
bool RequiredFieldPasses(const TFormField &field)
{
  // A field with its own value passes, whatever its type.
  if (field.HasValue())
    return true;
  if (field.FieldType() != fftRadio)
    return false;
  const QList<TFormField *> ring = field.RingMembers();
  // Any member of the ring with a value is enough. An empty ring gives false.
  return std::any_of(ring.begin(), ring.end(), [](const TFormField *m) { return m->HasValue(); });
}

} // namespace

void TQVLDextrel::SetFocusToField(TFormField *) {}

// Required fields are checked first, page 1 to PageCount() in order, and the method stops at the
// first one that fails. The field rules run only when every required field passes. With
// enforcement off, it returns true without checking anything.
bool TQVLDextrel::OKToPrint()
{
  if (!fEnforceRequirements)
    return true;
  for (int n = 1; n <= PageCount(); ++n)
    for (const auto &graphic : GetPages(n)) {
      auto *field = dynamic_cast<TFormField *>(graphic.get());
      // Graphics that are not fields, fields that are not required and fields that pass are all
      // skipped.
      if (!field || !field->Required() || RequiredFieldPasses(*field))
        continue;
      const QString message =
          field->FieldType() == fftRadio
              ? QStringLiteral("Printing can't be performed because one or more of the items related to the "
                               "following field needs to be completed:")
              : QStringLiteral(
                    "Printing can't be performed because you need to complete the following field:");
      ShowRequiredFieldWarning(message, nullptr, field->Description());
      // The flag is read again after the warning, because the warning call hands it to
      // ShowRequirements. If it is clear by now, printing goes ahead.
      if (!fEnforceRequirements)
        return true;
      SetFocusToField(field);
      return false;
    }
  // The field rules are reached only when no required field failed.
  return CheckLogic();
}

// Rules are tried in the order of fLogic, and only the first unsatisfied one is reported. An empty
// fLogic gives true.
bool TQVLDextrel::CheckLogic()
{
  for (const auto &rule : fLogic) {
    if (rule->Satisfied())
      continue;
    const QStringList items = CreateDescriptionStringsForField(rule->Fields());
    ShowRequiredFieldWarning(rule->GetWarning(), &items, QString());
    // Focus moves only when the rule names the field that failed.
    if (rule->FailedField())
      SetFocusToField(rule->FailedField());
    return false;
  }
  return true;
}

void TQVLDextrel::ShowRequiredFieldWarning(const QString &message, const QStringList *items,
                                           const QString &single)
{
  ShowRequirements(message, items, single, fEnforceRequirements);
  // Highlighting is switched on at the first warning. Invalidate runs only on that change, so
  // later warnings cause no repaint.
  if (fHighlightRequiredFields)
    return;
  fHighlightRequiredFields = true;
  Invalidate();
}

QStringList TQVLDextrel::CreateDescriptionStringsForField(const QList<TFormField *> &fields)
{
  QStringList descriptions;
  // There is one description per field, in the fields' order, and empty descriptions are kept.
  for (const TFormField *field : fields)
    descriptions.append(field->Description());
  return descriptions;
}
