// Prints each sample form into a PDF device and, in the same run, times qpdf --linearize rewriting
// each result, so the writing speed is read against a known tool on the same machine. The last
// line: "both forms: write W ms, qpdf --linearize L ms, ratio R, peak M MB" (goal: R at most 1.5,
// M under 60).
#include "forms/OutputDevicePDF.h"
#include "forms/QVLDextrel.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <cstdio>

namespace {

constexpr int kRepeats = 5;

double WriteMs(const QString &form, const QString &pdf)
{
  TQVLDextrel viewer;
  viewer.SetDataPath(DX_DATA_DIR "/DefFiles/");
  viewer.LoadForm(form);
  QElapsedTimer timer;
  timer.start();
  for (int i = 0; i < kRepeats; ++i) {
    TQVLOutputPDF_WPDF device;
    device.SetFileName(pdf);
    device.SetDocumentTitle(form);
    viewer.SetAlternateOutputCanvas(&device);
    viewer.Print(0, 0);
  }
  return timer.nsecsElapsed() / 1e6 / kRepeats;
}

double LinearizeMs(const QString &pdf, const QString &out)
{
  QElapsedTimer timer;
  timer.start();
  for (int i = 0; i < kRepeats; ++i)
    QProcess::execute("qpdf", {"--linearize", pdf, out});
  return timer.nsecsElapsed() / 1e6 / kRepeats;
}

} // namespace

int main(int argc, char **argv)
{
  QApplication app(argc, argv);
  QTemporaryDir dir;
  double write = 0, linearize = 0;
  for (const QString form : {"DX101", "DX201"}) {
    const QString pdf = dir.filePath(form + ".pdf");
    const double w = WriteMs(form, pdf);
    const double l = LinearizeMs(pdf, dir.filePath(form + "-lin.pdf"));
    std::printf("%s: write %.1f ms, qpdf --linearize %.1f ms\n", qPrintable(form), w, l);
    write += w;
    linearize += l;
  }
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  std::printf("both forms: write %.1f ms, qpdf --linearize %.1f ms, ratio %.2f, peak %.1f MB\n", write,
              linearize, write / linearize, usage.ru_maxrss / 1024.0);
  return 0;
}
