#include "app/pdfoutput/FillPDFFields.h"

#include "common/Messages.h"
#include "common/ShellLaunch.h"
#include "platform/Exception.h"
#include "platform/pdfform/PdfForm.h"
#include "platform/pdfform/PdfFormLines.h"
#include "platform/pdfform/PdfFormMessages.h"

#include <QFile>
#include <QFileInfo>

using dxp::PdfFieldKind;
using dxp::PdfForm;
using dxp::PdfFormLines;

namespace {

std::string Utf8(const QString &text)
{
  return text.toUtf8().toStdString();
}

std::string LocalPath(const QString &path)
{
  return QFile::encodeName(path).toStdString();
}

std::vector<std::string> Utf8Lines(const QStringList &lines)
{
  std::vector<std::string> result;
  result.reserve(static_cast<size_t>(lines.size()));
  for (const QString &line : lines)
    result.push_back(Utf8(line));
  return result;
}

// The field a line names, or none: by name an exact full name, by number a field counted from 1.
std::optional<int> FindLineField(const PdfForm &form, const std::string &name, bool byName)
{
  if (byName)
    return form.FindField(name);
  const int number = PdfFormLines::FieldNumber(name, form.Description());
  if (number < 1 || number > form.FieldCount())
    return std::nullopt;
  return number - 1;
}

void ApplyLine(PdfForm &form, const PdfFormLines &lines, size_t line, bool byName)
{
  const PdfFormLines::Line read = lines.Read(line, form.Description());
  if (const std::optional<int> field = FindLineField(form, read.target.name, byName))
    form.ApplyValue(*field, read.value, read.target.position, true);
}

// Every radio group shows a cross when selected; lines named group + "_" + option select that option.
void MarkRadioGroups(PdfForm &form, const PdfFormLines &lines)
{
  const PdfFormLines::OptionsByName byName(lines);
  for (int field = form.FieldCount() - 1; field >= 0; --field) {
    if (form.FieldKind(field) != PdfFieldKind::RadioGroup)
      continue;
    form.UseCrossCheckSymbol(field);
    if (const std::optional<int> position = byName.Selected(form.FieldName(field), form.RadioOptions(field)))
      form.SelectRadioOption(field, *position);
  }
}

bool StuffPDFFieldsInternal(const QString &InputFile, const QString &OutputFile, const QStringList &Fields,
                            bool OpenAfterSave, bool Flatten, bool ByName)
{
  if (!QFileInfo::exists(InputFile)) {
    ErrorMessage(QString::fromStdString(dxp::PdfMissingInputMessage(Utf8(InputFile))));
    return false;
  }
  try {
    PdfForm form = PdfForm::Open(LocalPath(InputFile));
    const PdfFormLines lines(Utf8Lines(Fields));
    for (size_t line = 0; line < lines.Count(); ++line)
      ApplyLine(form, lines, line, ByName);
    MarkRadioGroups(form, lines);
    if (Flatten)
      form.FlattenPages(1, form.PageCount());
    try {
      form.Save(LocalPath(OutputFile));
    } catch (const dxp::PdfFormWriteError &error) {
      ErrorMessage(QString::fromStdString(dxp::PdfOutputNotCreatedMessage(Utf8(OutputFile), error.Reason())));
      return false;
    }
  } catch (const std::exception &error) {
    const QString message = QString::fromUtf8(error.what());
    throw Exception(message.contains(InputFile) ? message : InputFile + QStringLiteral(": ") + message);
  }
  // The written file is only handed to the desktop's opener, never run; the caller does not wait for the
  // opener's verdict, and a failure is told in a box as the routine's other failures are.
  if (OpenAfterSave)
    OpenDocumentOrReport(OutputFile);
  return true;
}

} // namespace

bool StuffPDFFields2(const QString &InputFile, const QString &OutputFile, const QStringList &Fields,
                     bool OpenAfterSave, bool Flatten, bool ByName)
{
  return StuffPDFFieldsInternal(InputFile, OutputFile, Fields, OpenAfterSave, Flatten, ByName);
}
