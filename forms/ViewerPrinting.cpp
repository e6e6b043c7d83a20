// Printing a form onto an output device: the printer with its progress dialog, or the alternate
// output (a PDF device) that the caller sets for one job.
#include "forms/OutputDevicePrinter.h"
#include "forms/PrintProgressDialog.h"
#include "forms/QVLDextrel.h"

#include <QCoreApplication>
#include <QWidget>

#include <optional>

namespace {

// Puts the control back as it was before the job, however the job ends.
class PrintJobScope {
public:
  explicit PrintJobScope(TQVLDextrel &viewer)
      : fViewer(viewer), fLeft(viewer.PrinterLeftOffset()), fTop(viewer.PrinterTopOffset())
  {
  }
  PrintJobScope(const PrintJobScope &) = delete;
  PrintJobScope &operator=(const PrintJobScope &) = delete;
  ~PrintJobScope()
  {
    fViewer.SetPrinting(false);
    fViewer.SetAlternateOutputCanvas(nullptr);
    fViewer.SetPrinterLeftOffset(fLeft);
    fViewer.SetPrinterTopOffset(fTop);
  }

private:
  TQVLDextrel &fViewer;
  const int fLeft;
  const int fTop;
};

// Gives each field of the page the number of characters of its value that fit on screen, counted
// in the field's own font, for the time the page is drawn.
class ScreenLengths {
public:
  ScreenLengths(const TQVLDextrel &viewer, const TFormPage &page, dxp::Canvas &canvas) : fPage(page)
  {
    const dxp::CanvasFont font = canvas.Font();
    for (TFormField *field : fPage.Fields()) {
      viewer.SetupCanvasFontForDraw(*field, canvas);
      field->SetTextLength(viewer.GetScreenFieldLength(*field, canvas));
    }
    canvas.SetFont(font);
  }
  ScreenLengths(const ScreenLengths &) = delete;
  ScreenLengths &operator=(const ScreenLengths &) = delete;
  ~ScreenLengths()
  {
    for (TFormField *field : fPage.Fields())
      field->SetTextLength(0);
  }

private:
  const TFormPage &fPage;
};

// The widget of the viewer when it is one (the control on a form window), so the progress dialog
// stays with the window that prints.
QWidget *OwnerWindow(TQVLDextrel &viewer)
{
  return dynamic_cast<QWidget *>(&viewer);
}

} // namespace

void TQVLDextrel::SetupPrinterCoordinates(TQVLOutputBase &device)
{
  SetupPrintMapping(*device.Canvas(),
                    TPrintMapping{QSize(device.GetHorizontalPixels(), device.GetVerticalPixels()),
                                  fPrinterAdjust, fPrinterLeftOffset, fPrinterTopOffset});
}

void TQVLDextrel::Print(int startPage, int endPage)
{
  PrintJobScope scope(*this);
  // Only a start page that was asked for is held against the page count: "from the start" runs a
  // job even on a viewer without pages.
  if (startPage <= 0)
    startPage = 1;
  else if (startPage > PageCount())
    return;
  if (endPage <= 0 || endPage > PageCount())
    endPage = PageCount();
  fPrinterAdjust = 1.0;
  TQVLOutputCanvas *alternate = fAlternateOutputCanvas;
  if (alternate) {
    fPrinterAdjust = 0.99;
    fPrinterLeftOffset = 200;
    fPrinterTopOffset = 150;
  }
  std::unique_ptr<TQVLOutputPrinter> printer;
  if (!alternate) {
    printer = std::make_unique<TQVLOutputPrinter>();
    printer->SetDocumentTitle(fName);
  }
  TQVLOutputCanvas &device = alternate ? *alternate : *printer;
  device.Start();
  std::optional<TAbortForm> progress;
  if (printer) {
    progress.emplace(OwnerWindow(*this), device);
    // The progress dialog names the form being printed, so the user knows which job a Cancel stops.
    progress->SetDocName(fName);
    progress->SetPages(endPage - startPage + 1);
    progress->SetPage(0);
    progress->show();
  }
  fPrinting = true;
  TPageDrawing how;
  how.fOutput = alternate ? TPageOutput::Pdf : TPageOutput::Paper;
  how.fLayout = !fPrintFormFieldsOnly;
  how.fProceed = [&device] {
    QCoreApplication::processEvents();
    return !device.Aborted();
  };
  for (int p = startPage; p <= endPage; ++p) {
    if (!how.fProceed())
      return;
    if (progress)
      progress->SetPage(p - startPage + 1);
    SetupPrinterCoordinates(device);
    const ScreenLengths lengths(*this, GetPages(p), *device.Canvas());
    if (!DrawPage(*this, *device.Canvas(), GetPages(p), how))
      return;
    if (p != endPage)
      device.NewPage();
  }
  if (device.Aborted())
    return;
  device.Quit();
}
