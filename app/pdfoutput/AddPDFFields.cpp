/*
 * Lays PDF text fields over a form's printed PDF. FieldsIntoPDF shows TfrmAddPDFFields, prints the
 * form through CreatePDF to a temporary file, and then calls AddFormFieldsToPDF. That function
 * opens the temporary file, places one text field per form field through PlacedRect, and saves the
 * result to the output. The dialog loads its placement text from the INI section when shown and
 * writes it back on Save. Placement and StartPage parse the edits only when called, so bad text
 * raises an Exception in FieldsIntoPDF after the dialog has closed.
 */
#include "app/pdfoutput/AddPDFFields.h"

#include "app/pdfoutput/FormPDF.h"
#include "common/DialogSeam.h"
#include "common/General.h"
#include "common/Messages.h"
#include "common/ShellHelpers.h"
#include "common/ShellLaunch.h"
#include "forms/DialogLayout.h"
#include "forms/FormField.h"
#include "forms/QVLDextrel.h"
#include "platform/AsciiText.h"
#include "platform/Exception.h"
#include "platform/IniFile.h"
#include "platform/pdfform/PdfForm.h"

#include <QCheckBox>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QShowEvent>

#include <charconv>
#include <cmath>

namespace {

// The INI section read by FormShow and written by Button4Click; Button4Click's message spells the
// same name out in its own text.
const QString kSection = QStringLiteral("PDFFieldInfo");
// Compared with case; a form field whose name starts with it only raises the warning and still
// gets its PDF field.
const QString kMirrorPrefix = QStringLiteral("MAP:");

// Reads "10.5" whatever the locale; the locale's own decimal separator is taken as well.
double EditNumber(const QLineEdit &edit, const QString &what)
{
  QString text = dxp::SysTrim(edit.text());
  // from_chars always expects ".", so the locale's separator is mapped to it first; in a ","
  // locale, "10,5" becomes "10.5".
  text.replace(QLocale().decimalPoint(), QStringLiteral("."));
  const QByteArray bytes = text.toLatin1();
  double value = 0;
  // Accepted only when every byte is consumed and the result is finite: "10.5x" stops before "x"
  // and is refused, and "inf" parses but fails isfinite. Characters outside Latin-1 become '?' and
  // fail the parse.
  const auto [end, error] = std::from_chars(bytes.data(), bytes.data() + bytes.size(), value);
  if (bytes.isEmpty() || error != std::errc() || end != bytes.data() + bytes.size() || !std::isfinite(value))
    throw Exception(QStringLiteral("\"%1\" is not a valid number for %2").arg(edit.text(), what));
  return value;
}

// The offsets are whole pixels: "1.5" is refused, not rounded.
int EditWholeNumber(const QLineEdit &edit, const QString &what)
{
  int value = 0;
  if (!TryStrToInt(dxp::SysTrim(edit.text()), value))
    throw Exception(QStringLiteral("\"%1\" is not a valid whole number for %2").arg(edit.text(), what));
  return value;
}

// Example: an edge at 1050 with divisor 10.5 and offset 18 gives 100 + 18 = 118.
double PlacedEdge(int formUnits, double divisor, int offset)
{
  return double(RealRound(formUnits / divisor)) + offset;
}

// Left and right use the width divisor and the left offset, while top and bottom use the height
// ones. The offset shifts both edges, so only the divisor changes a field's size: Left 1050 and
// Right 2100 with 10.5 and 18 give 118 and 218.
dxp::PdfPixelRect PlacedRect(const TPDFFieldPlacement &placement, const dxp::TRect &bounds)
{
  return {PlacedEdge(bounds.Left, placement.WidthAdj, placement.LeftAdj),
          PlacedEdge(bounds.Top, placement.HeightAdj, placement.TopAdj),
          PlacedEdge(bounds.Right, placement.WidthAdj, placement.LeftAdj),
          PlacedEdge(bounds.Bottom, placement.HeightAdj, placement.TopAdj)};
}

// PDFFileTitle turns "/" into spaces, so a title cannot add folders to the proposed path.
QString ProposedFileName(const QString &formTitle)
{
  return RemoveFileExtension(GetMyDocumentsFolder() + PDFFileTitle(formTitle)) +
         QStringLiteral("_Fields.pdf");
}

} // namespace

bool AddFormFieldsToPDF(const TQVLDextrel &viewer, const QString &input, const QString &output,
                        const TPDFFieldPlacement &placement, int startPage, bool insertNames, bool pdfNames)
{
  // Checked before the PDF is opened, so a zero never reaches the division in PlacedEdge.
  if (placement.WidthAdj == 0 || placement.HeightAdj == 0)
    throw Exception(QStringLiteral("The scaling divisors must not be 0."));
  bool mirrors = false;
  try {
    // Open, AddTextField and Save failures arrive as PdfFormError and are turned into Exception
    // with the same text at the catch below.
    dxp::PdfForm pdf = dxp::PdfForm::Open(QFile::encodeName(input).toStdString());
    // Form pages count from 1, so with startPage 2 form page 1 lands on PDF page 2.
    for (int p = 1; p <= viewer.PageCount(); ++p)
      for (const TFormField *field : viewer.GetPages(p).Fields()) {
        const std::string name = (pdfNames ? viewer.GetPDFFieldName(*field) : field->Name()).toStdString();
        // Tested on the form field's own name even when pdfNames picks the PDF name.
        mirrors = mirrors || field->Name().startsWith(kMirrorPrefix);
        pdf.AddTextField(startPage + p - 1, PlacedRect(placement, field->BoundsRect()), name,
                         insertNames ? name : std::string());
      }
    pdf.Save(QFile::encodeName(output).toStdString());
  } catch (const dxp::PdfFormError &error) {
    throw Exception(QString::fromStdString(error.what()));
  }
  return mirrors;
}

void FieldsIntoPDF(TQVLDextrel &viewer, const QString &formTitle)
{
  TfrmAddPDFFields dialog;
  dialog.SetFieldStart(QStringLiteral("1"));
  dialog.SetFileName(ProposedFileName(formTitle));
  if (ShowModal(dialog) != QDialog::Accepted)
    return;
  const QString output = dxp::SysTrim(dialog.FileName());
  // Sits beside the output: "a.pdf" gives "a.pdftemp".
  const QString temporary = output + QStringLiteral("temp");
  try {
    // Raised inside the try so this problem reaches the user through the same box as every other
    // failure.
    if (output.isEmpty())
      throw Exception(QStringLiteral("No output file name was given."));
    CreatePDF(viewer, temporary);
    // Placement and StartPage are parsed only here, after the dialog has closed, so a bad edit
    // ends the run and the user must reopen the dialog. pdfNames keeps its default false, so the
    // fields take the form field names.
    const bool mirrors = AddFormFieldsToPDF(viewer, temporary, output, dialog.Placement(), dialog.StartPage(),
                                            dialog.InsertNames());
    OpenDocumentOrReport(output);
    QFile::remove(temporary);
    if (mirrors)
      InfoMessage(QStringLiteral(
          "There are \"mapped\" fields in this document.  If there are more than one field with the same "
          "name, only the first will appear.  Check subsequent pages for missing fields"));
  } catch (const std::exception &error) {
    // Exception's own Message is preferred when the error is one; any other exception shows
    // what().
    const auto *own = dynamic_cast<const Exception *>(&error);
    InfoMessage(QStringLiteral("Sorry, an exception was raised. Exception:") +
                (own ? own->Message() : QString::fromUtf8(error.what())));
  }
}

// The dialog -------------------------------------------------------------------------------------

TfrmAddPDFFields::TfrmAddPDFFields(QWidget *parent) : QDialog(parent)
{
  setObjectName(QStringLiteral("frmAddPDFFields"));
  setWindowTitle(QStringLiteral("Add fields to PDF"));
  // Fixed, because every control is placed at absolute pixel positions.
  setFixedSize(374, 350);
  setFont(DialogPixelFont("Tahoma", 11));
  setAutoFillBackground(true);
  QPalette white = palette();
  white.setColor(QPalette::Window, Qt::white);
  setPalette(white);

  const auto label = [this](const char *name, int x, int y, const char *text) {
    auto *control = PlaceDialogControl<QLabel>(this, name, QRect(x, y, 0, 0));
    control->setText(QString::fromUtf8(text));
    control->adjustSize();
  };
  const auto edit = [this](const char *name, int x, int y, int width) {
    return PlaceDialogControl<QLineEdit>(this, name, QRect(x, y, width, 21));
  };
  // With auto-default off on every button, a focused button does not become the dialog's Enter
  // default.
  const auto button = [this](const char *name, QRect geometry, const char *text) {
    auto *control = PlaceDialogControl<QPushButton>(this, name, geometry);
    control->setText(QString::fromUtf8(text));
    control->setAutoDefault(false);
    return control;
  };

  label("Label1", 16, 16, "Scaling Divisors");
  label("Label2", 35, 50, "Width");
  fWidth = edit("txtWidth", 72, 47, 52);
  label("Label3", 162, 50, "Height");
  fHeight = edit("txtHeight", 204, 47, 52);
  label("Label5", 16, 88, "Positional Adjustments");
  QPushButton *save = button("Button4", QRect(284, 86, 65, 20), "Save");
  label("Label6", 35, 122, "Left");
  fLeft = edit("txtLeft", 72, 119, 52);
  label("Label7", 162, 122, "Top");
  fTop = edit("txtTop", 204, 119, 52);
  label("Label4", 16, 160, "Page # Fields shoudl start on (RMV is Page 2)");
  fFieldStart = edit("txtFieldStart", 265, 157, 52);
  fFieldStart->setText(QStringLiteral("1"));
  fInsertNames = PlaceDialogControl<QCheckBox>(this, "chkInsertNames", QRect(16, 194, 350, 17));
  fInsertNames->setText(
      QStringLiteral("Insert the field name into the Text of the field (helps with mapping)"));
  auto *rule = PlaceDialogControl<QFrame>(this, "Shape1", QRect(8, 224, 353, 1));
  rule->setFrameShape(QFrame::HLine);
  label("Label8", 18, 240, "Output File Name");
  fFileName = edit("txtFileName", 18, 264, 321);
  QPushButton *browse = button("Button3", QRect(339, 263, 22, 23), "...");
  QPushButton *create = button("Button2", QRect(205, 311, 75, 25), "Create");
  QPushButton *cancel = button("Button1", QRect(286, 311, 75, 25), "Cancel");

  // Each widget tabs to the next one in this list.
  const QList<QWidget *> tabOrder{fWidth,       fHeight,   fLeft,  fTop,   save,  fFieldStart,
                                  fInsertNames, fFileName, browse, create, cancel};
  for (qsizetype i = 1; i < tabOrder.size(); ++i)
    setTabOrder(tabOrder[i - 1], tabOrder[i]);
  connect(save, &QPushButton::clicked, this, [this] { Button4Click(); });
  connect(browse, &QPushButton::clicked, this, [this] { Button3Click(); });
  // Create only accepts; nothing is validated before the dialog closes.
  connect(create, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject); // Esc rejects as well
}

QString TfrmAddPDFFields::SettingsFile()
{
  return GetLocalAppDataQVL() + QStringLiteral("QvlForms.Ini");
}

void TfrmAddPDFFields::showEvent(QShowEvent *event)
{
  QDialog::showEvent(event);
  // Spontaneous shows are skipped, so a restore by the window system does not overwrite text the
  // user has typed; each show from the program reloads the INI values.
  if (!event->spontaneous())
    FormShow();
}

void TfrmAddPDFFields::FormShow()
{
  try {
    const TIniFile settings(SettingsFile());
    // The fallbacks match TPDFFieldPlacement's defaults. The values are read as text, so a stored
    // bad value shows up as a failure only in Placement.
    fWidth->setText(settings.ReadString(kSection, QStringLiteral("WidthAdj"), QStringLiteral("10.5")));
    fHeight->setText(settings.ReadString(kSection, QStringLiteral("HeightAdj"), QStringLiteral("10.5")));
    fTop->setText(settings.ReadString(kSection, QStringLiteral("TopAdj"), QStringLiteral("13")));
    fLeft->setText(settings.ReadString(kSection, QStringLiteral("LeftAdj"), QStringLiteral("18")));
  } catch (const Exception &error) {
    ErrorMessage(error.Message());
  }
}

void TfrmAddPDFFields::Button4Click()
{
  try {
    TIniFile settings(SettingsFile());
    // Stored as typed, without validation.
    settings.WriteString(kSection, QStringLiteral("WidthAdj"), fWidth->text());
    settings.WriteString(kSection, QStringLiteral("HeightAdj"), fHeight->text());
    settings.WriteString(kSection, QStringLiteral("TopAdj"), fTop->text());
    settings.WriteString(kSection, QStringLiteral("LeftAdj"), fLeft->text());
    InfoMessage(QStringLiteral("Values saved to section [PDFFieldInfo]\r\r") + SettingsFile() +
                QStringLiteral("\r\rDelete any keys or entire section to revert to Default values"));
  } catch (const Exception &error) {
    ErrorMessage(error.Message());
  }
}

void TfrmAddPDFFields::Button3Click()
{
  TFileDialogRequest request;
  request.kind = TFileDialogKind::Save;
  request.fileName = fFileName->text();
  request.filter = QStringLiteral("PDF Files|*.pdf");
  request.defaultSuffix = QStringLiteral("pdf");
  const QString chosen = RunFileDialogForOne(request);
  // An empty result, as from a cancelled dialog, leaves the name unchanged.
  if (!chosen.isEmpty())
    fFileName->setText(chosen);
}

TPDFFieldPlacement TfrmAddPDFFields::Placement() const
{
  TPDFFieldPlacement placement;
  // Parsed in this order, so when several edits are bad only the first one is named.
  placement.WidthAdj = EditNumber(*fWidth, QStringLiteral("Width"));
  placement.HeightAdj = EditNumber(*fHeight, QStringLiteral("Height"));
  placement.LeftAdj = EditWholeNumber(*fLeft, QStringLiteral("Left"));
  placement.TopAdj = EditWholeNumber(*fTop, QStringLiteral("Top"));
  return placement;
}

int TfrmAddPDFFields::StartPage() const
{
  int page = 0;
  // No range check here; a page the PDF lacks surfaces from AddFormFieldsToPDF.
  if (!TryStrToInt(fFieldStart->text(), page))
    throw Exception(QStringLiteral("\"%1\" is not a valid page number").arg(fFieldStart->text()));
  return page;
}

bool TfrmAddPDFFields::InsertNames() const
{
  return fInsertNames->isChecked();
}

QString TfrmAddPDFFields::FileName() const
{
  return fFileName->text();
}

void TfrmAddPDFFields::SetFileName(const QString &fileName)
{
  fFileName->setText(fileName);
}

void TfrmAddPDFFields::SetFieldStart(const QString &text)
{
  fFieldStart->setText(text);
}
