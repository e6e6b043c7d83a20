// The form window's output commands: print, print on letterhead, print setup, PDF and e-mail, guarded by
// the form's requirements and by the rules of forms that carry an electronic stamp.
#include "app/formwindow/FormViewForm.h"

#include "app/appobject/DextrelApp.h"
#include "app/pdfoutput/FormPDF.h"
#include "common/DialogSeam.h"
#include "common/General.h"
#include "common/Messages.h"
#include "common/ShellHelpers.h"
#include "common/ShellLaunch.h"
#include "forms/LayoutGraphics.h"
#include "forms/OutputDevicePrinter.h"
#include "forms/QVLDextrelControl.h"
#include "platform/Folders.h"

#include <QDir>
#include <QPageSetupDialog>
#include <QPrinter>

#include <limits>

namespace {

const QString kFlattenedPrintFile = QStringLiteral("RMVForm_Prnt.pdf");

// The private temporary folder; raises with the reason when it cannot be used, so that no fixed name is
// ever written into a folder shared with other users.
QString TempFolder()
{
  return dxp::FolderPath(dxp::Folder::Temp);
}

// Inches to thousandths of an inch, when the result fits the viewer's offset.
bool InchesToThousandths(int inches, int &thousandths)
{
  const qint64 value = qint64(inches) * 1000;
  if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
    return false;
  thousandths = int(value);
  return true;
}

} // namespace

QString TFormViewForm::TitleAsFileName() const
{
  return PDFFileTitle(fFormName);
}

void TFormViewForm::OpenWithItsProgram(const QString &file) const
{
  if (const TFileOpener opener = FileOpener())
    opener(file);
  else
    OpenWithDesktop(file);
}

// The opener may take seconds to give up: the window goes on meanwhile, and the box comes when it does.
void TFormViewForm::OpenWithDesktop(const QString &file)
{
  OpenDocumentOrReport(file);
}

bool TFormViewForm::WritePdf(const QString &target)
{
  return PdfWriter()(*fViewer, target);
}

void TFormViewForm::PrintForm(double topShiftInches)
{
  if (fViewer->UsesFlattenedPDF()) {
    PrintUsingFlattenedPDF();
    return;
  }
  if (!fViewer->OKToPrint())
    return;
  if (fViewer->UsesEStamp() && HasActiveEStamp()) {
    if (YesNo(QStringLiteral(
            "You can't directly print this form if it has an EStamp on it due to RMV/MA rules.  "
            "Would you like to create a PDF instead?")))
      InitiatePDF();
    else
      InfoMessage(QStringLiteral("Printing cancelled"));
    return;
  }
  Log(QStringLiteral("Print Click"));
  Log(QStringLiteral("AcordFrm - Page Count = ") + QString::number(fViewer->PageCount()));
  TPrintDialogRequest request;
  request.printer = &SystemPrinter();
  request.minPage = 0;
  request.maxPage = fViewer->PageCount();
  Log(QStringLiteral("AcordFrm - PrintAcord Method - Dialog Settings Complete"));
  const TPrintDialogAnswer answer = RunPrintDialog(request);
  if (!answer.accepted)
    return;
  // The dialog may have chosen another printer: it stays chosen for the next jobs.
  SelectSystemPrinter(SystemPrinter().printerName());
  Log(QStringLiteral("Print Dialog Executed. Printing..."));
  fViewer->SetPrinterTopOffset(int(RealRound(topShiftInches * 1000)));
  // A selection has no meaning for a form: nothing is printed for it.
  if (answer.range == TPrintRange::All)
    fViewer->Print(0, 0);
  else if (answer.range == TPrintRange::Pages)
    fViewer->Print(answer.fromPage, answer.toPage);
  else
    return;
  Log(QStringLiteral("Form Printed"));
}

void TFormViewForm::PrintOnLetterhead()
{
  QString value = QStringLiteral("0");
  if (!InputQuery(QStringLiteral("Letterhead Shift"),
                  QStringLiteral("How many inches down should the printing adjust?"), value))
    return;
  int inches = 0;
  int thousandths = 0;
  if (!TryStrToInt(value, inches) || !InchesToThousandths(inches, thousandths)) {
    InfoMessage(QStringLiteral("The value must be numeric"));
    return;
  }
  PrintForm(double(inches));
}

void TFormViewForm::PrintSetup()
{
  QPageSetupDialog dialog(&SystemPrinter(), this);
  dialog.setObjectName(QStringLiteral("PrinterSetupDialog"));
  ShowModal(dialog);
}

void TFormViewForm::PrintUsingFlattenedPDF()
{
  if (!fViewer->OKToPrint() || !IsStampedAndSigned())
    return;
  const QString target = TempFolder() + kFlattenedPrintFile;
  if (!WritePdf(target))
    return;
  InfoMessage(
      QStringLiteral("ADOBE Reader will now open with the completed form.  Please choose the option to "
                     "Print from within ADOBE"));
  OpenWithItsProgram(target);
}

bool TFormViewForm::HasActiveEStamp() const
{
  QList<TAcordFormUserImage *> images;
  fViewer->GetUserImages(images);
  return !images.isEmpty() && !images.first()->Picture().isNull();
}

// A stamp place the form lacks counts as a stamp not applied; an authorised-name field the form lacks
// asks for no name.
bool TFormViewForm::IsStampedAndSigned()
{
  if (!fViewer->UsesEStamp())
    return true;
  const bool stamped = HasActiveEStamp();
  if (!stamped && !YesNo(QStringLiteral(
                      "You haven't applied an eStamp to the form.  If this was a Saved form, the eStamp will "
                      "need to be re-applied due to RMV/State regulations\r\rWould you still like to create "
                      "the PDF without the eStamp?")))
    return false;
  const QString nameField = fViewer->EStampByLineField();
  if (nameField.isEmpty())
    return true;
  const TFormField *field = fViewer->GetFieldByName(nameField);
  if (!field || !field->Text().trimmed().isEmpty() || !stamped)
    return true;
  WarningMessage(QStringLiteral("The RMV/State requires you to type an Authorized Name to accompany the "
                                "eStamp.  If you would like to use a "
                                "wet signature you will need to use the Rubber Stamp provided by your "
                                "carrier after removing the eStamp "
                                "from this form"));
  return false;
}

// The old file of the chosen name stays until the new one is complete: the writer replaces it whole.
void TFormViewForm::InitiatePDF()
{
  if (!fViewer->OKToPrint() || !IsStampedAndSigned())
    return;
  TFileDialogRequest request;
  request.kind = TFileDialogKind::Save;
  request.folder = GetMyDocumentsFolder();
  // A fresh account may have no documents folder yet; the dialog would fall back to the program's.
  QDir().mkpath(request.folder);
  request.fileName = TitleAsFileName();
  request.filter = QStringLiteral("PDF Forms (*.pdf)|*.PDF|All files (*.*)|*.*");
  request.defaultSuffix = QStringLiteral("pdf");
  request.confirmOverwrite = false;
  const QString target = RunFileDialogForOne(request);
  if (target.isEmpty())
    return;
  if (WritePdf(target) && YesNo(QStringLiteral("Show the PDF that was just created?")))
    OpenWithItsProgram(target);
}

void TFormViewForm::EmailClick()
{
  if (fViewer->OKToPrint() && IsStampedAndSigned())
    EmailPDF();
}

void TFormViewForm::EmailPDF()
{
  const QString name = TitleAsFileName();
  const QString attachment = TempFolder() + name + QStringLiteral(".pdf");
  if (WritePdf(attachment))
    EmailSender()(QString(), QString(), name, QString(), attachment, QString());
}
