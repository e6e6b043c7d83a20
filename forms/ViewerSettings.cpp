// The viewer's per-form settings in "config.ini" and its operations on field values by name.
#include "forms/QVLDextrel.h"

#include "common/General.h"
#include "common/StringSupport.h"
#include "platform/AsciiText.h"
#include "platform/Exception.h"

#include <algorithm>

namespace {

const QString kConfigName = QStringLiteral("config.ini");

} // namespace

bool TQVLDextrel::UseCircleFields() const
{
  return fConfig && fConfig->ReadInteger(QStringLiteral("UseCircleFields"), fName, 0) != 0;
}

bool TQVLDextrel::UsesEStamp() const
{
  return fConfig && fConfig->ReadInteger(QStringLiteral("UseEStamp"), fName, 0) != 0;
}

QString TQVLDextrel::FlattenedPDFFileName() const
{
  return fConfig ? fConfig->ReadString(QStringLiteral("FlattenedPDFFileName"), fName, QString()) : QString();
}

QString TQVLDextrel::InstructionPDFFileName() const
{
  return fConfig ? fConfig->ReadString(QStringLiteral("InstructionPDFFileName"), fName, QString())
                 : QString();
}

QString TQVLDextrel::EStampByLineField() const
{
  return fConfig ? fConfig->ReadString(QStringLiteral("EStampByField"), fName, QString()) : QString();
}

void TQVLDextrel::GetEStampCoordinates(int &page, int &x, int &y) const
{
  const QString value =
      fConfig ? fConfig->ReadString(QStringLiteral("eStampPosition"), fName, QString()) : QString();
  QStringList parts;
  StringToWords(value, QStringLiteral(","), parts);
  int numbers[3] = {};
  // Parts after the third are never read, so whatever they hold is no error.
  const bool whole =
      parts.size() >= 3 && std::all_of(parts.begin(), parts.begin() + 3, [](const QString &part) {
        return !dxp::SysTrim(part).isEmpty() && IsNumeric(dxp::SysTrim(part));
      });
  if (!whole)
    throw Exception(QStringLiteral("%1: the stamp position of the form %2 is not a page, X and Y: \"%3\"")
                        .arg(kConfigName, fName, value));
  for (int i = 0; i < 3; ++i)
    numbers[i] = StrToInt(parts[i]);
  page = numbers[0];
  x = numbers[1];
  y = numbers[2];
}

QString TQVLDextrel::GetPDFFieldName(const TFormField &field) const
{
  const QString section = fName + QStringLiteral("_PDFMap");
  const auto mapped = [this, &section](const QString &key) {
    return fConfig ? fConfig->ReadString(section, key, key) : key;
  };
  if (field.FieldType() != fftRadio)
    return mapped(field.Name());
  const QString underscore = QStringLiteral("_");
  const QString key = ExtractStrBeforeSubStr(field.Name(), underscore);
  const QString rest = ExtractStrAfterSubStr(field.Name(), underscore);
  return mapped(key) + underscore + rest;
}

QString TQVLDextrel::GetPDFFieldValue(const TFormField &field)
{
  if (field.IsCircleField() && !field.Circled())
    return QString();
  return field.Text();
}

// Field values ------------------------------------------------------------------------------------

bool TQVLDextrel::AllFieldsAreBlank() const
{
  for (const auto &page : fPages)
    for (const TFormField *field : page->Fields()) {
      const bool blank = field->IsCircleField() ? !field->Circled() : dxp::SysTrim(field->Text()).isEmpty();
      if (!blank)
        return false;
    }
  return true;
}

QString TQVLDextrel::GetFieldValue(const QString &name) const
{
  const TFormField *field = GetFieldByName(name);
  return field ? field->Text() : QString();
}

void TQVLDextrel::SetFieldValue(const QString &name, const QString &value)
{
  if (TFormField *field = GetFieldByName(name))
    field->SetText(value);
}

void TQVLDextrel::ClearFields()
{
  for (const auto &page : fPages)
    for (TFormField *field : page->Fields())
      field->SetText(QString());
}

bool TQVLDextrel::GetFieldEditable(const QString &name) const
{
  const TFormField *field = GetFieldByName(name);
  return field && field->ReadOnly();
}

void TQVLDextrel::SetFieldEditable(const QString &name, bool value)
{
  if (TFormField *field = GetFieldByName(name)) {
    field->SetReadOnly(value);
    ReadOnlyChanged();
  }
}

void TQVLDextrel::SetReadOnly(bool value)
{
  fReadOnly = value;
  for (const auto &page : fPages)
    for (TFormField *field : page->Fields())
      field->SetReadOnly(value);
  ReadOnlyChanged();
}
