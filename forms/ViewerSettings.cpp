// The viewer's per-form settings in "config.ini" and its operations on field values by name.
#include "forms/QVLDextrel.h"

#include "common/General.h"
#include "common/StringSupport.h"
#include "platform/AsciiText.h"
#include "platform/Exception.h"
#include "platform/StoredPath.h"
#include "platform/TextFile.h"

#include <algorithm>

namespace {

const QString kConfigName = QStringLiteral("config.ini");

// The key of the PDF map that a field of the name is found under: a radio button's is the part of its
// name before the first "_".
QString MapKey(const QString &name, bool radio)
{
  return radio ? ExtractStrBeforeSubStr(name, QStringLiteral("_")) : name;
}

// The names a field had before, as the form's renames give them: the old name of each rename line
// whose new name is the field's (ignoring case), in the lines' order.
QStringList OldNames(const QStringList &renames, const QString &name)
{
  QStringList oldNames;
  for (const QString &rename : renames) {
    const qsizetype split = rename.indexOf(QLatin1Char('='));
    if (split > 0 && dxp::AsciiEqualsIgnoreCase(QStringView(rename).mid(split + 1), name))
      oldNames << rename.left(split);
  }
  return oldNames;
}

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
  const bool radio = field.FieldType() == fftRadio;
  QString name = field.Name();
  // The renames are read only for a field the form's map does not name, and only when it has a map.
  if (fConfig && fConfig->SectionExists(section) && !fConfig->ValueExists(section, MapKey(name, radio))) {
    const QString form = fDataPath + fName;
    if (!fRenames || fRenames->form != form)
      fRenames = TRenamesRead{form, ReadFieldRenames(fDataPath, fName)};
    const QStringList oldNames = OldNames(fRenames->renames, name);
    const auto mapped = std::find_if(oldNames.begin(), oldNames.end(), [&](const QString &oldName) {
      return fConfig->ValueExists(section, MapKey(oldName, radio));
    });
    if (mapped != oldNames.end())
      name = *mapped;
  }
  const QString key = MapKey(name, radio);
  const QString value = fConfig ? fConfig->ReadString(section, key, key) : key;
  return radio ? value + QLatin1Char('_') + ExtractStrAfterSubStr(name, QStringLiteral("_")) : value;
}

QStringList TQVLDextrel::ReadFieldRenames(const QString &folder, const QString &baseName)
{
  const QString path = dxp::ResolvePath(folder + baseName + QStringLiteral(".trn"));
  return path.isEmpty() ? QStringList() : dxp::ReadTextFile(path).lines;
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
