/*
 * Prints by drawing pages into a temporary PDF through a TPdfPageSurface and then handing that
 * file to CUPS. The printer name and one shared QPrinter are process-wide statics. InternalStart
 * must come first: it chooses the printer, opens the spool file and creates the surface. SetCanvas
 * exposes the surface's canvas, and InternalNewPage adds pages. InternalQuit then submits the job,
 * or InternalAbort drops the pages and the file.
 */
#include "forms/QVLOutputPrinter.h"

#include "platform/CanvasPainter.h"
#include "platform/Exception.h"
#include "platform/Folders.h"

#include <QFile>
#include <QPrinter>
#include <QPrinterInfo>

#include <cups/cups.h>

#include <algorithm>

// Created on first use with the default printer, then shared by every print job of the process.
QPrinter &SystemPrinter()
{
  static QPrinter printer(QPrinterInfo::defaultPrinter(), QPrinter::HighResolution);
  return printer;
}

namespace {

// The name given to SelectSystemPrinter; while it is empty, ChoosePrinter uses the shared
// printer's own name.
QString &SelectedPrinterName()
{
  static QString name;
  return name;
}

// The printer's own resolution: the highest its driver offers (Qt's high resolution is a fixed
// 1200 whatever the printer).
int ResolutionOf(const QPrinter &printer)
{
  const QList<int> offered = printer.supportedResolutions();
  // A driver that lists no resolutions gets 600; for example, an offer of {300, 600, 1200} gives
  // 1200.
  return offered.isEmpty() ? 600 : *std::max_element(offered.begin(), offered.end());
}

} // namespace

void SelectSystemPrinter(const QString &name)
{
  SelectedPrinterName() = name;
  // The name is kept apart as well, so ChoosePrinter prefers it over whatever name the shared
  // printer reports.
  SystemPrinter().setPrinterName(name);
}

int SystemPrinterResolution()
{
  const QPrinterInfo info = QPrinterInfo::printerInfo(SystemPrinter().printerName());
  // A name the system does not know gives the fallback without asking any driver.
  if (info.isNull())
    return 600;
  return ResolutionOf(SystemPrinter());
}

TQVLOutputPrinter::TQVLOutputPrinter() = default;

TQVLOutputPrinter::~TQVLOutputPrinter() = default;

void TQVLOutputPrinter::ChoosePrinter()
{
  QPrinter &printer = SystemPrinter();
  fPrinterName = SelectedPrinterName().isEmpty() ? printer.printerName() : SelectedPrinterName();
  // Both checks throw before any spool file exists, so a failed start leaves nothing to clean up.
  if (fPrinterName.isEmpty())
    throw Exception(QStringLiteral("No printer is installed: the form cannot be printed."));
  const QPrinterInfo info = QPrinterInfo::printerInfo(fPrinterName);
  if (info.isNull())
    throw Exception(
        QStringLiteral("The printer \"%1\" is not available: it is not installed or its print server "
                       "does not answer.")
            .arg(fPrinterName));
  // The page size and resolution are set first, so the layout taken last already reflects both.
  printer.setPageSize(info.defaultPageSize());
  fResolution = ResolutionOf(printer);
  printer.setResolution(fResolution);
  fLayout = printer.pageLayout();
}

void TQVLOutputPrinter::InternalStart()
{
  fAborted = false;
  ChoosePrinter();
  // QTemporaryFile fills in the XXXXXX part and removes the file when fSpool is reset.
  fSpool = std::make_unique<QTemporaryFile>(dxp::FolderPath(dxp::Folder::Temp) +
                                            QStringLiteral("print-XXXXXX.pdf"));
  if (!fSpool->open())
    throw Exception(
        QStringLiteral("Cannot make the print file for \"%1\": %2").arg(fPrinterName, fSpool->errorString()));
  // The surface draws into the open spool file; the last argument is the message it reports if it
  // cannot start.
  fPages =
      std::make_unique<TPdfPageSurface>(*fSpool, fResolution, fLayout, fTitle,
                                        QStringLiteral("Cannot start printing on \"%1\".").arg(fPrinterName));
  // Counts pages from 1; each InternalNewPage adds one.
  fPageNumber = 1;
}

void TQVLOutputPrinter::SetCanvas()
{
  // Without a surface (before a start, or after finishing or aborting), the canvas is null. Call
  // this again after each new page.
  fCanvas = fPages ? &fPages->Canvas() : nullptr;
}

void TQVLOutputPrinter::InternalNewPage()
{
  // Does nothing before a start and after an abort.
  if (!fPages || fAborted)
    return;
  fPages->NewPage();
  ++fPageNumber;
  SetCanvas();
}

void TQVLOutputPrinter::InternalSetOrientation(TPrinterOrientation orient)
{
  // This only changes the shared printer; ChoosePrinter reads the page layout from it at the next
  // start.
  SystemPrinter().setPageOrientation(orient == TPrinterOrientation::Landscape ? QPageLayout::Landscape
                                                                              : QPageLayout::Portrait);
}

void TQVLOutputPrinter::FinishDrawing()
{
  // Cleared first, because it points into the surface that is freed next.
  fCanvas = nullptr;
  fPages.reset();
}

void TQVLOutputPrinter::InternalAbort()
{
  fAborted = true;
  FinishDrawing();
  // Resetting the spool deletes the temporary file, so an aborted job leaves no PDF behind.
  fSpool.reset();
}

void TQVLOutputPrinter::InternalQuit()
{
  // Nothing is sent after an abort, or when no start opened a spool file.
  if (!fSpool || fAborted)
    return;
  FinishDrawing();
  // Flushed so that CUPS reads the whole file and not just what has been buffered.
  fSpool->flush();
  const QByteArray spool = QFile::encodeName(fSpool->fileName());
  // cupsPrintFile returns the new job's number, or 0 when the job is refused; cupsLastErrorString
  // then holds the reason.
  const int job = cupsPrintFile(fPrinterName.toUtf8().constData(), spool.constData(),
                                fTitle.toUtf8().constData(), 0, nullptr);
  // The spool file is removed whether or not the job was taken; an error is thrown only
  // afterwards.
  fSpool.reset();
  if (job == 0)
    throw Exception(QStringLiteral("The printer \"%1\" did not take the job \"%2\": %3")
                        .arg(fPrinterName, fTitle, QString::fromUtf8(cupsLastErrorString())));
}
