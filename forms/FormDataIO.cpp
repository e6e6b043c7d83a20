#include "forms/FormDataIO.h"

#include "forms/FormMapRecord.h"
#include "forms/QVLDextrel.h"

#include "platform/AsciiText.h"
#include "platform/Cp1252.h"
#include "platform/StoredPath.h"
#include "platform/TextFile.h"

#include <QFileInfo>
#include <QHash>

namespace {

// The records of the form map, skipping any that a caller loaded as another class.
template <typename F> const TFormMapRecord *FirstMapRow(const TDBRecords &list, F &&matches)
{
  for (int i = 0; i < list.RecordCount(); ++i)
    if (const auto *row = dynamic_cast<const TFormMapRecord *>(list.GetItems(i)); row && matches(*row))
      return row;
  return nullptr;
}

// Saved forms are a few kilobytes; a file over the limit is refused unread, with its name, rather than
// loaded into memory whole.
void RefuseOversizedFile(const QString &path)
{
  const QFileInfo info(path);
  if (info.isFile() && info.size() > kMaxFormDataFileSize)
    throw EDextrelIOError(QStringLiteral("The form file %1 is too large to be a saved form (%2 bytes)")
                              .arg(path)
                              .arg(info.size()));
}

bool DefinitionFilesExist(const QString &folder, const QString &baseName)
{
  return !baseName.isEmpty() && dxp::PathExistsIgnoringCase(folder + baseName + QStringLiteral(".crd")) &&
         dxp::PathExistsIgnoringCase(folder + baseName + QStringLiteral(".crf"));
}

// A line break inside a value would end the line and set another field on the next load.
QString OneLine(QString line)
{
  return line.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
}

// Saved forms are cp1252; a value that the code page cannot hold is kept by writing UTF-8 with its
// byte-order mark instead, which every reader of these files accepts.
dxp::TextEncoding EncodingFor(const QStringList &lines)
{
  for (const QString &line : lines)
    if (dxp::DecodeCp1252(dxp::EncodeCp1252(line)) != line)
      return dxp::TextEncoding::Utf8Bom;
  return dxp::TextEncoding::Cp1252;
}

} // namespace

// TFormDataIO -------------------------------------------------------------------------------------

std::unique_ptr<TFormDataIO> TFormDataIO::CreateIOStream(const QString &fileName, TDBRecords &formList)
{
  return std::make_unique<TTextFormDataIO>(fileName, formList);
}

TFormDataIO::TFormDataIO(const QString &fileName, TDBRecords &formList)
    : fFilename(fileName), fFormList(formList)
{
}

void TFormDataIO::LoadFormListWhenEmpty()
{
  if (fFormList.RecordCount() == 0)
    fFormList.Load<TFormMapRecord>();
}

QString TFormDataIO::GetFormFileName(const QString &formID)
{
  // An ID-less file (no ID line, or one of blanks only) must not match the rows that have no old ID.
  if (formID.isEmpty())
    return QString();
  LoadFormListWhenEmpty();
  const TFormMapRecord *row = FirstMapRow(fFormList, [&formID](const TFormMapRecord &r) {
    return dxp::AsciiEqualsIgnoreCase(r.FormName(), formID) ||
           dxp::AsciiEqualsIgnoreCase(r.OldName(), formID);
  });
  if (!row)
    return QString();
  fFormTitleName = row->LongName();
  fFormNumber = row->FormName();
  return row->FileName();
}

QString TFormDataIO::GetFormFileID(const QString &fileName)
{
  if (fileName.isEmpty())
    return QString();
  LoadFormListWhenEmpty();
  const TFormMapRecord *row = FirstMapRow(fFormList, [&fileName](const TFormMapRecord &r) {
    return dxp::AsciiEqualsIgnoreCase(r.FileName(), fileName);
  });
  if (!row)
    return QString();
  fFormTitleName = row->LongName();
  return row->FormName();
}

QStringList TFormDataIO::ReadFormRenames(const QString &formsFolder)
{
  const QString baseName = GetFormFileName(fFormNumber);
  return baseName.isEmpty() ? QStringList() : TQVLDextrel::ReadFieldRenames(formsFolder, baseName);
}

QString TFormDataIO::GetLoadedValue(const QString &fieldName, const QStringList &renames) const
{
  // Every line is taken as loading takes it, the later of two lines for a field winning.
  for (auto line = fData.crbegin(); line != fData.crend(); ++line)
    if (dxp::AsciiEqualsIgnoreCase(GetFieldName(&renames, *line), fieldName))
      return GetFieldValue(*line);
  return QString();
}

// TTextFormDataIO ---------------------------------------------------------------------------------

TTextFormDataIO::TTextFormDataIO(const QString &fileName, TDBRecords &formList)
    : TFormDataIO(fileName, formList)
{
}

void TTextFormDataIO::Read()
{
  fData.clear();
  fFormTitleName.clear();
  fFormNumber.clear();
  fFormToFind.clear();
  RefuseOversizedFile(fFilename);
  bool idLine = true;
  for (const QString &line : dxp::ReadTextFile(fFilename).lines) {
    if (line.startsWith(QLatin1Char('!')))
      continue;
    if (idLine && !line.isEmpty()) {
      fFormToFind = dxp::SysTrim(line);
      GetFormFileName(fFormToFind);
    }
    idLine = false;
    fData.append(line);
  }
}

void TTextFormDataIO::LoadData(TQVLDextrel &viewer)
{
  Read();
  if (fFormNumber.isEmpty()) {
    if (fFormToFind.isEmpty())
      throw EFormIDNotFoundInDB(QStringLiteral("Form ID was not found at expected location in form file"));
    throw EFormIDNotFoundInDB(QStringLiteral("Form ID, %1, was not found in the database").arg(fFormToFind));
  }
  const QString baseName = GetFormFileName(fFormNumber);
  const QString folder = viewer.FormsPath();
  if (!DefinitionFilesExist(folder, baseName))
    throw EDextrelIOError(QStringLiteral("Cannot find form definition file, %1, for %2 - %3 in %4")
                              .arg(baseName, fFormNumber, fFormTitleName, folder));
  const QStringList renames = TQVLDextrel::ReadFieldRenames(folder, baseName);
  viewer.LoadForm(baseName);
  ApplyValues(viewer, renames);
}

void TTextFormDataIO::ApplyValues(TQVLDextrel &viewer, const QStringList &renames) const
{
  // One look-up table per load instead of a search over every field for every line; the first field
  // of a name wins, as in the viewer's own search.
  QHash<QString, TFormField *> fieldsByName;
  for (int p = 1; p <= viewer.PageCount(); ++p)
    for (TFormField *field : viewer.GetPages(p).Fields())
      if (const QString key = dxp::AsciiUpper(field->Name()); !fieldsByName.contains(key))
        fieldsByName.insert(key, field);
  const QStringList *renameList = renames.isEmpty() ? nullptr : &renames;
  for (const QString &line : fData) {
    TFormField *field = fieldsByName.value(dxp::AsciiUpper(GetFieldName(renameList, line)));
    if (!field)
      continue;
    const QString value = GetFieldValue(line);
    if (field->IsCircleField())
      field->SetCircled(value == QLatin1String("X"));
    else
      field->SetText(value);
  }
}

void TTextFormDataIO::SaveData(TQVLDextrel &viewer)
{
  fData.clear();
  fData.append(OneLine(GetFormFileID(viewer.FormName())));
  for (int p = 1; p <= viewer.PageCount(); ++p)
    for (const TFormField *field : viewer.GetPages(p).Fields()) {
      const QString value = field->IsCircleField()
                                ? QString(field->Circled() ? QStringLiteral("X") : QString())
                                : field->Text();
      fData.append(OneLine(field->Name() + QLatin1Char('=') + value));
    }
  dxp::WriteTextFile(fFilename, fData, EncodingFor(fData));
}

QString TTextFormDataIO::GetDataByFieldName(const QString &fieldName) const
{
  for (const QString &line : fData)
    if (dxp::AsciiEqualsIgnoreCase(GetFieldName(nullptr, line), fieldName))
      return GetFieldValue(line);
  return QString();
}

// Data lines ---------------------------------------------------------------------------------------

QString GetFieldName(const QStringList *renames, const QString &line)
{
  const qsizetype eq = line.indexOf(QLatin1Char('='));
  const QString name = eq < 0 ? line : line.left(eq);
  if (!renames)
    return name;
  for (const QString &rename : *renames) {
    const qsizetype split = rename.indexOf(QLatin1Char('='));
    if (split >= 0 && dxp::AsciiEqualsIgnoreCase(QStringView(rename).left(split), name))
      return rename.mid(split + 1);
  }
  return name;
}

QString GetFieldValue(const QString &line)
{
  const qsizetype eq = line.indexOf(QLatin1Char('='));
  return eq < 0 ? line : line.mid(eq + 1);
}
