#pragma once

#include "forms/OutputDeviceCanvas.h"
#include "forms/PdfPageSurface.h"

#include <QPageLayout>
#include <QTemporaryFile>

#include <memory>

class QPrinter;

// The process-wide printer that the print dialogs and the printer device share. It starts on the
// default printer (none when no printer is installed).
QPrinter &SystemPrinter();
// Makes the named printer the system printer; a name that the print server does not know is kept,
// so the next job fails naming it.
void SelectSystemPrinter(const QString &name);
// Pixels per inch of the system printer as its driver describes it; 600 without a printer.
int SystemPrinterResolution();

// The output device on the system printer. Pages are drawn into a spool PDF laid out as the
// printer's default sheet at its own resolution, with its unprintable strips as gutters; Quit submits
// the spool to the print server titled with the document title. Abort (the progress dialog's Cancel)
// deletes the spool and submits nothing. Raises Exception naming the printer and the cause when no
// printer is installed, the printer is unknown or its server does not take the job.
class TQVLOutputPrinter final : public TQVLOutputCanvas {
public:
  TQVLOutputPrinter();
  ~TQVLOutputPrinter() override;

  bool GetIsPrinter() const override { return true; }
  bool GetAborted() const override { return fAborted; }
  int GetHorizontalPixels() const override { return fLayout.paintRectPixels(fResolution).width(); }
  int GetVerticalPixels() const override { return fLayout.paintRectPixels(fResolution).height(); }
  // The printer of the job.
  const QString &PrinterName() const { return fPrinterName; }

protected:
  void SetCanvas() override;
  void InternalStart() override;
  void InternalQuit() override;
  void InternalSetOrientation(TPrinterOrientation orient) override;
  void InternalNewPage() override;
  int InternalGetPageNumber() override { return fPageNumber; }
  void InternalAbort() override;
  int InternalGetPageHeight() const override { return GetVerticalPixels(); }
  int InternalGetPageWidth() const override { return GetHorizontalPixels(); }
  void InternalSetTitle(const QString &title) override { fTitle = title; }
  int InternalPixelsPerInchVertical() const override { return fResolution; }
  int InternalPixelsPerInchHorizontal() const override { return fResolution; }
  QPoint PrintingOffset() const override { return fLayout.paintRectPixels(fResolution).topLeft(); }
  QSize PhysicalPageSize() const override { return fLayout.fullRectPixels(fResolution).size(); }

private:
  void ChoosePrinter();
  void FinishDrawing();

  QString fPrinterName;
  QString fTitle;
  QPageLayout fLayout;
  int fResolution = 600;
  int fPageNumber = 0;
  bool fAborted = false;
  std::unique_ptr<QTemporaryFile> fSpool;
  std::unique_ptr<TPdfPageSurface> fPages;
};
