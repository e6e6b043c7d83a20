/*
 * Drives the system printer through the CUPS print server. One process-wide QPrinter holds the
 * chosen printer. At Start the device checks that the server answers and knows that printer, takes
 * the printer's default sheet and the resolution the server reports (600 when none), and opens a
 * temporary spool PDF laid out that way. NewPage moves the canvas to the spool's next page; Quit
 * ends the pages and submits the spool by file name, while Abort discards it.
 */
#include "forms/OutputDevicePrinter.h"

#include "platform/Exception.h"
#include "platform/Folders.h"
#include "platform/canvas/CanvasPainter.h"

#include <QFile>
#include <QPrinter>
#include <QPrinterInfo>

#include <cups/cups.h>

#include <cmath>
#include <optional>

QPrinter &SystemPrinter()
{
  // Built on the first call with the default printer at high resolution; every later caller shares
  // this same object.
  static QPrinter printer(QPrinterInfo::defaultPrinter(), QPrinter::HighResolution);
  return printer;
}

namespace {

constexpr int kResolutionWithoutPrinter = 600;

QString &SelectedPrinterName()
{
  // The name last given to SelectSystemPrinter, empty until then; ChoosePrinter prefers it to the
  // QPrinter's own name.
  static QString name;
  return name;
}

using IppMessage = std::unique_ptr<ipp_t, decltype(&ippDelete)>;

// The printer's default resolution as its print server gives it (for a driver's printer: the PPD's
// DefaultResolution); Qt's printer offers only a fixed 1200 or the highest resolution.
std::optional<int> DefaultResolutionOf(const QString &printer)
{
  if (printer.isEmpty())
    return std::nullopt;
  char uri[HTTP_MAX_URI];
  httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", 0, "/printers/%s",
                   printer.toUtf8().constData());
  ipp_t *request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr,
               "printer-resolution-default");
  // cupsDoRequest frees the request itself; the response is owned here and deleted on every
  // return.
  const IppMessage response(cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/"), &ippDelete);
  ipp_attribute_t *const attribute =
      response ? ippFindAttribute(response.get(), "printer-resolution-default", IPP_TAG_RESOLUTION) : nullptr;
  if (!attribute)
    return std::nullopt;
  int vertical = 0;
  ipp_res_t units = IPP_RES_PER_INCH;
  const int horizontal = ippGetResolution(attribute, 0, &vertical, &units);
  // A resolution given per centimetre becomes per inch, for example 236 per cm times 2.54 is
  // 599.44, which rounds to 599.
  const int perInch = units == IPP_RES_PER_CM ? int(std::lround(horizontal * 2.54)) : horizontal;
  // A zero or negative answer counts as no answer, so callers fall back to 600.
  return perInch > 0 ? std::optional<int>(perInch) : std::nullopt;
}

// Says that the print server does not answer; empty when it does.
QString ServerSilence()
{
  http_t *const server =
      httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, 5000, nullptr);
  if (!server)
    return QStringLiteral("the print server %1 does not answer").arg(QString::fromUtf8(cupsServer()));
  httpClose(server);
  return {};
}

// Why the print server cannot take jobs for the printer; empty when it can.
QString WhyNotAvailable(const QString &printer)
{
  // The server is checked first, so a silent server is reported as such rather than as a missing
  // printer.
  if (const QString silence = ServerSilence(); !silence.isEmpty())
    return silence;
  cups_dest_t *const dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, printer.toUtf8().constData(), nullptr);
  if (!dest)
    return QStringLiteral("it is not installed");
  cupsFreeDests(1, dest);
  return {};
}

} // namespace

void SelectSystemPrinter(const QString &name)
{
  SelectedPrinterName() = name;
  SystemPrinter().setPrinterName(name);
}

int SystemPrinterResolution()
{
  return DefaultResolutionOf(SystemPrinter().printerName()).value_or(kResolutionWithoutPrinter);
}

TQVLOutputPrinter::TQVLOutputPrinter() = default;

TQVLOutputPrinter::~TQVLOutputPrinter() = default;

void TQVLOutputPrinter::ChoosePrinter()
{
  QPrinter &printer = SystemPrinter();
  fPrinterName = SelectedPrinterName().isEmpty() ? printer.printerName() : SelectedPrinterName();
  if (fPrinterName.isEmpty()) {
    const QString silence = ServerSilence();
    throw Exception(
        silence.isEmpty()
            ? QStringLiteral("No printer is installed: the form cannot be printed.")
            : QStringLiteral("No printer is installed: the form cannot be printed (%1).").arg(silence));
  }
  const QString problem = WhyNotAvailable(fPrinterName);
  const QPrinterInfo info = QPrinterInfo::printerInfo(fPrinterName);
  // Both the server and Qt must know the printer; when only Qt lacks it, the cause reads "it is
  // not installed".
  if (!problem.isEmpty() || info.isNull())
    throw Exception(
        QStringLiteral("The printer \"%1\" is not available: %2.")
            .arg(fPrinterName, problem.isEmpty() ? QStringLiteral("it is not installed") : problem));
  // The sheet and resolution go on the printer before its layout is copied, so fLayout carries the
  // default sheet and the printer's margins.
  printer.setPageSize(info.defaultPageSize());
  fResolution = DefaultResolutionOf(fPrinterName).value_or(kResolutionWithoutPrinter);
  printer.setResolution(fResolution);
  fLayout = printer.pageLayout();
}

void TQVLOutputPrinter::InternalStart()
{
  // Cleared first so that a job cancelled earlier does not block this one.
  fAborted = false;
  ChoosePrinter();
  fSpool = std::make_unique<QTemporaryFile>(dxp::FolderPath(dxp::Folder::Temp) +
                                            QStringLiteral("print-XXXXXX.pdf"));
  if (!fSpool->open())
    throw Exception(
        QStringLiteral("Cannot make the print file for \"%1\": %2").arg(fPrinterName, fSpool->errorString()));
  fPages =
      std::make_unique<TPdfPageSurface>(*fSpool, fResolution, fLayout, fTitle,
                                        QStringLiteral("Cannot start printing on \"%1\".").arg(fPrinterName));
  fPageNumber = 1;
}

void TQVLOutputPrinter::SetCanvas()
{
  fCanvas = fPages ? &fPages->Canvas() : nullptr;
}

void TQVLOutputPrinter::InternalNewPage()
{
  if (!fPages || fAborted)
    return;
  fPages->NewPage();
  ++fPageNumber;
  SetCanvas();
}

void TQVLOutputPrinter::InternalSetOrientation(TPrinterOrientation orient)
{
  SystemPrinter().setPageOrientation(orient == TPrinterOrientation::Landscape ? QPageLayout::Landscape
                                                                              : QPageLayout::Portrait);
}

void TQVLOutputPrinter::FinishDrawing()
{
  fCanvas = nullptr;
  fPages.reset();
}

void TQVLOutputPrinter::InternalAbort()
{
  // Set before the spool goes, so that InternalQuit and InternalNewPage do nothing for the rest of
  // the job.
  fAborted = true;
  FinishDrawing();
  fSpool.reset();
}

void TQVLOutputPrinter::InternalQuit()
{
  if (!fSpool || fAborted)
    return;
  FinishDrawing();
  // FinishDrawing has ended the document; the flush puts the buffered bytes on disk before the
  // server reads the file by name.
  fSpool->flush();
  const QByteArray spool = QFile::encodeName(fSpool->fileName());
  const int job = cupsPrintFile(fPrinterName.toUtf8().constData(), spool.constData(),
                                fTitle.toUtf8().constData(), 0, nullptr);
  fSpool.reset();
  // cupsPrintFile returns job 0 on failure, with the cause in cupsLastErrorString; the spool is
  // already deleted either way.
  if (job == 0)
    throw Exception(QStringLiteral("The printer \"%1\" did not take the job \"%2\": %3")
                        .arg(fPrinterName, fTitle, QString::fromUtf8(cupsLastErrorString())));
}
