#include "forms/OutputDevicePDF.h"

#include "forms/OutputDevicePrinter.h"

#include "common/General.h"

#include "platform/Exception.h"
#include "platform/Folders.h"
#include "platform/canvas/CanvasPainter.h"
#include "platform/pdfform/PdfForm.h"

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPageLayout>
#include <QScreen>

#include <cmath>

namespace {

constexpr float kFormWidthInches = 8.0f;
constexpr double kFormHeightInches = 10.8;

QString CannotWrite(const QString &file, const QString &cause)
{
  return QStringLiteral("Cannot write the PDF file \"%1\": %2").arg(file, cause);
}

QString PrivateTemporaryName()
{
  return dxp::FolderPath(dxp::Folder::Temp) + QStringLiteral("joined-XXXXXX.pdf");
}

} // namespace

TQVLOutputPDF_WPDF::TQVLOutputPDF_WPDF() : fFileName(dxp::FolderPath(dxp::Folder::Program) + "Quote.PDF") {}

TQVLOutputPDF_WPDF::~TQVLOutputPDF_WPDF() = default;

int TQVLOutputPDF_WPDF::Resolution() const
{
  const QScreen *screen = QGuiApplication::primaryScreen();
  return screen ? int(std::lround(screen->logicalDotsPerInchX())) : 96;
}

int TQVLOutputPDF_WPDF::GetHorizontalPixels() const
{
  return int(RealRound(kFormWidthInches * Resolution()));
}

int TQVLOutputPDF_WPDF::GetVerticalPixels() const
{
  return int(RealRound(kFormHeightInches * Resolution()));
}

void TQVLOutputPDF_WPDF::SetCanvas()
{
  fCanvas = fPages ? &fPages->Canvas() : nullptr;
}

void TQVLOutputPDF_WPDF::CheckPrependFile() const
{
  QFile file(fPrependFile);
  if (!file.open(QIODevice::ReadOnly))
    throw Exception(
        QStringLiteral("Cannot read the instruction PDF \"%1\": %2").arg(fPrependFile, file.errorString()));
  if (!file.read(5).startsWith("%PDF-"))
    throw Exception(QStringLiteral("The instruction file \"%1\" is not a PDF file.").arg(fPrependFile));
}

void TQVLOutputPDF_WPDF::InternalStart()
{
  AbandonJob();
  try {
    BeginJob();
  } catch (...) {
    AbandonJob();
    throw;
  }
}

// What a job left that never reached Quit (it raised while drawing, or never started): its pages
// end on their own file while it still exists, then the files go, the target left as it was.
void TQVLOutputPDF_WPDF::AbandonJob()
{
  FinishDrawing();
  fDrawn.reset();
  fTarget.reset();
}

void TQVLOutputPDF_WPDF::BeginJob()
{
  if (!fPrependFile.isEmpty())
    CheckPrependFile();
  fTarget = std::make_unique<dxp::TFileReplacement>(fFileName);
  if (!fTarget->isOpen())
    throw Exception(CannotWrite(fFileName, fTarget->errorString()));
  QIODevice *pages = fTarget.get();
  if (!fPrependFile.isEmpty()) {
    // Both files the instruction PDF is joined through stay in the private temporary folder: beside the
    // output, in a folder others can write, qpdf would open whatever was swapped in under the name.
    fDrawn = std::make_unique<QTemporaryFile>(PrivateTemporaryName());
    if (!fDrawn->open())
      throw Exception(CannotWrite(fFileName, fDrawn->errorString()));
    pages = fDrawn.get();
  }
  fPages = std::make_unique<TPdfPageSurface>(
      *pages, Resolution(),
      QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                  QPageLayout::Point),
      fTitle, CannotWrite(fFileName, QStringLiteral("the PDF writer did not start")));
  fPageNumber = 1;
}

void TQVLOutputPDF_WPDF::InternalNewPage()
{
  if (!fPages)
    return;
  fPages->NewPage();
  ++fPageNumber;
  SetCanvas();
}

void TQVLOutputPDF_WPDF::FinishDrawing()
{
  fCanvas = nullptr;
  fPages.reset();
}

void TQVLOutputPDF_WPDF::InternalQuit()
{
  if (!fTarget)
    return;
  FinishDrawing();
  if (fDrawn) {
    fDrawn->close();
    try {
      // The instruction PDF comes from the data folder, which others may share: the PDF layer joins the
      // files in its process under limits.
      const std::string joined = dxp::PdfForm::PrependPages(
          QFile::encodeName(fPrependFile).toStdString(), QFile::encodeName(fDrawn->fileName()).toStdString());
      fTarget->write(joined.data(), static_cast<qint64>(joined.size()));
    } catch (const std::exception &e) {
      throw Exception(QStringLiteral("Cannot put the instruction PDF \"%1\" before the form: %2")
                          .arg(fPrependFile, QString::fromLocal8Bit(e.what())));
    }
    fDrawn.reset();
  }
  const bool written = fTarget->Commit();
  const QString cause = fTarget->errorString();
  fTarget.reset();
  if (!written)
    throw Exception(CannotWrite(fFileName, cause));
}

void TQVLOutputPDF_WPDF::CalculateMeasurements()
{
  SetFixedMeasurements(800, 1050, 8.5f, 11.0f);
}

int TQVLOutputPDF_WPDF_2::Resolution() const
{
  return SystemPrinterResolution();
}
