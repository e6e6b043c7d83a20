// The viewer's window on DX101 in an 816 x 1056 viewport at 100 percent: a key typed into the
// editor until the repaint it causes is done, and a page change (Page Down at the end of page 1, and
// SetPage) until the whole viewport is painted again. Prints the first and mean milliseconds and their
// ratio to painting the page into an image (goals: a keystroke under 2 ms, a page change under 10 ms).
#include "forms/FormFieldEdit.h"
#include "forms/QVLDextrelControl.h"
#include "platform/canvas/CanvasPainter.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>

#include <cstdio>
#include <functional>
#include <utility>
#include <vector>

namespace {

constexpr int kRepeats = 60;

struct Figures {
  double first = 0;
  double mean = 0;
};

// Runs the step kRepeats times, each until the events it posted (the repaint) are handled.
Figures Measure(const std::function<void(int)> &step)
{
  std::vector<double> times;
  for (int i = 0; i < kRepeats; ++i) {
    QElapsedTimer timer;
    timer.start();
    step(i);
    QApplication::processEvents();
    times.push_back(timer.nsecsElapsed() / 1e6);
  }
  double sum = 0;
  for (const double t : times)
    sum += t;
  return Figures{times.front(), sum / times.size()};
}

void Print(const char *what, const Figures &f, double paintMean, int paints)
{
  std::printf("%-44s first %7.3f ms  mean %7.3f ms  mean / page paint %5.2f  (%d paint events)\n", what,
              f.first, f.mean, f.mean / paintMean, paints);
}

// Counts the paint events of the widgets it watches, to show that each step did repaint.
class PaintCounter : public QObject {
public:
  int paints = 0;
  bool eventFilter(QObject *, QEvent *event) override
  {
    if (event->type() == QEvent::Paint)
      ++paints;
    return false;
  }
};

void SendKey(QWidget *target, int key, const QString &text)
{
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
  QApplication::sendEvent(target, &press);
  QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
  QApplication::sendEvent(target, &release);
}

} // namespace

int main(int argc, char **argv)
{
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  TQVLDextrelControl viewer;
  viewer.setFrameShape(QFrame::NoFrame);
  viewer.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  viewer.resize(816, 1056);
  viewer.show();
  PaintCounter counter;
  viewer.viewport()->installEventFilter(&counter);
  viewer.Editor().installEventFilter(&counter);
  viewer.SetDataPath(QStringLiteral(DX_DATA_DIR "/DefFiles/"));
  viewer.LoadForm(QStringLiteral("DX101"));
  QApplication::processEvents();
  std::printf("DX101, viewport %d x %d at %d%%\n", viewer.viewport()->width(), viewer.viewport()->height(),
              viewer.Magnification());

  QImage image(viewer.viewport()->size(), QImage::Format_RGB32);
  image.setDotsPerMeterX(qRound(96 / 0.0254));
  image.setDotsPerMeterY(qRound(96 / 0.0254));
  const Figures paint = Measure([&](int) {
    QPainter painter(&image);
    dxp::CanvasPainter canvas(painter);
    viewer.Paint(canvas);
  });
  Print("page 1 painted into an image", paint, paint.mean, 0);

  viewer.SetFocusToField(viewer.GetFieldByName(QStringLiteral("ApplicantAddress1")));
  QApplication::processEvents();
  counter.paints = 0;
  const Figures key = Measure([&](int i) {
    if (i % 2 == 0)
      SendKey(&viewer.Editor(), Qt::Key_A, QStringLiteral("A"));
    else
      SendKey(&viewer.Editor(), Qt::Key_Backspace, QString());
  });
  Print("key typed into the editor", key, paint.mean, std::exchange(counter.paints, 0));

  const Figures pageDown = Measure([&](int i) {
    if (i % 2 == 0) {
      viewer.SetPage(1);
      viewer.verticalScrollBar()->setValue(viewer.verticalScrollBar()->maximum());
      QApplication::processEvents();
    }
    SendKey(viewer.focusWidget() ? viewer.focusWidget() : &viewer, Qt::Key_PageDown, QString());
  });
  Print("Page Down at the end of page 1 (and back)", pageDown, paint.mean, std::exchange(counter.paints, 0));

  viewer.SetPage(1);
  QApplication::processEvents();
  counter.paints = 0;
  const Figures setPage = Measure([&](int i) { viewer.SetPage(i % 2 == 0 ? 2 : 1); });
  Print("SetPage, pages 2 and 1 in turn", setPage, paint.mean, counter.paints);
  return 0;
}
