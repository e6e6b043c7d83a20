// The form window on the sample saved form of DX101: opened in the frame as the command layer opens it,
// until its first page is painted, side by side with the plain viewer loading the same file and painting
// it; then the form written as a PDF. Medians of several runs; the last line is
//   open F ms, plain viewer V ms, ratio R; write PDF P ms
// (goals: F under 50, P under 100).
#include "FormWindowFixture.h"

#include "app/pdfoutput/FormPDF.h"
#include "platform/Folders.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMdiArea>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr int kRuns = 15;
const QString kProgram = QStringLiteral(DX_BINARY_DIR "/bin/");
const QString kSaved = kProgram + QStringLiteral("Data/Saved Forms/Okonkwo Auto Application.afd");

// Waits until the widget has painted once.
class FirstPaint : public QObject {
public:
  bool painted = false;
  bool eventFilter(QObject *, QEvent *event) override
  {
    painted = painted || event->type() == QEvent::Paint;
    return false;
  }
  void Wait()
  {
    while (!painted)
      QApplication::processEvents(QEventLoop::AllEvents, 5);
  }
};

double Median(const std::function<double()> &run)
{
  std::vector<double> times;
  for (int i = 0; i < kRuns; ++i)
    times.push_back(run());
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

double Elapsed(const QElapsedTimer &timer)
{
  return double(timer.nsecsElapsed()) / 1e6;
}

double OpenInFormWindow(TDextrelMain &frame)
{
  QElapsedTimer timer;
  timer.start();
  TFormViewForm &form = dxtest::OpenSavedForm(frame, kSaved);
  FirstPaint paint;
  form.Viewer1()->viewport()->installEventFilter(&paint);
  paint.Wait();
  const double ms = Elapsed(timer);
  form.Viewer1()->viewport()->removeEventFilter(&paint);
  form.CloseWindow();
  QApplication::processEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  return ms;
}

double OpenInPlainViewer(TDextrelMain &frame)
{
  QElapsedTimer timer;
  timer.start();
  TQVLDextrelControl viewer;
  viewer.resize(frame.MdiArea()->size());
  viewer.SetDataPath(frame.AppInfo()->FormDefFilesDataPath());
  TDBRecords formList(*frame.AppInfo()->DB(), frame.AppInfo()->DataPath(), kFormMapTable);
  TFormDataIO::CreateIOStream(kSaved, formList)->LoadData(viewer);
  FirstPaint paint;
  viewer.viewport()->installEventFilter(&paint);
  viewer.show();
  paint.Wait();
  return Elapsed(timer);
}

double WritePdf(TDextrelMain &frame, const QString &target)
{
  TQVLDextrelControl viewer;
  viewer.SetDataPath(frame.AppInfo()->FormDefFilesDataPath());
  TDBRecords formList(*frame.AppInfo()->DB(), frame.AppInfo()->DataPath(), kFormMapTable);
  TFormDataIO::CreateIOStream(kSaved, formList)->LoadData(viewer);
  QElapsedTimer timer;
  timer.start();
  if (!CreatePDF(viewer, target))
    std::fprintf(stderr, "bench_formwindow: no PDF written to %s\n", qPrintable(target));
  return Elapsed(timer);
}

} // namespace

int main(int argc, char **argv)
{
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  const QTemporaryDir home;
  qputenv("HOME", home.path().toUtf8());
  qputenv("XDG_CONFIG_HOME", (home.path() + "/config").toUtf8());
  QApplication app(argc, argv);
  dxp::SetFolderOverride(dxp::Folder::Program, kProgram);
  TDextrelMain frame(nullptr, {QStringLiteral("/NOQSM")});
  frame.setWindowState(Qt::WindowNoState);
  frame.resize(1000, 900);
  frame.show();
  QApplication::processEvents();
  OpenInFormWindow(frame); // fonts and caches warm up once for both

  const double plain = Median([&frame] { return OpenInPlainViewer(frame); });
  const double window = Median([&frame] { return OpenInFormWindow(frame); });
  const QString pdf = home.path() + QStringLiteral("/DX101.pdf");
  const double write = Median([&frame, &pdf] { return WritePdf(frame, pdf); });
  std::printf("form window: open %.2f ms; plain viewer: load and paint %.2f ms; PDF of DX101 %.2f ms\n",
              window, plain, write);
  std::printf("open %.1f ms, plain viewer %.1f ms, ratio %.2f; write PDF %.1f ms\n", window, plain,
              window / plain, write);
  std::fflush(stdout);
  std::_Exit(0);
}
