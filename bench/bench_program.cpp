// Start-up of the program to its first painted frame, beside a bare Qt Widgets window started the same
// way: each is a child process on the offscreen platform that ends at its first paint. Then the quit:
// the program started on a saved form of the sample data, its frame closed as a user closes it, timed
// from the close to the end of the process. Prints the medians, the start-up ratio and the quit time.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QMainWindow>
#include <QMdiArea>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int Runs = 9;

// The bare window: a main window with an MDI area that ends the process when it is first painted.
class TFirstPaintExit : public QObject {
protected:
  bool eventFilter(QObject *watched, QEvent *event) override
  {
    if (event->type() == QEvent::Paint)
      QCoreApplication::exit(0);
    return QObject::eventFilter(watched, event);
  }
};

int RunBareWindow(int argc, char **argv)
{
  QApplication application(argc, argv);
  QMainWindow window;
  auto *area = new QMdiArea(&window);
  window.setCentralWidget(area);
  TFirstPaintExit exitAtPaint;
  area->viewport()->installEventFilter(&exitAtPaint);
  window.showMaximized();
  return QApplication::exec();
}

double StartOnce(const QString &program, const QStringList &arguments, const QProcessEnvironment &environment)
{
  QProcess process;
  process.setProcessEnvironment(environment);
  process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  QElapsedTimer timer;
  timer.start();
  process.start(program, arguments);
  if (!process.waitForFinished(60000) || process.exitCode() != 0) {
    std::fprintf(stderr, "%s did not end at its first paint\n", qPrintable(program));
    return -1;
  }
  return double(timer.nsecsElapsed()) / 1e6;
}

// The program marks the moment it closes its frame with a line on standard output; the time runs from
// that line to the end of the process.
double QuitOnce(const QString &program, const QStringList &arguments, const QProcessEnvironment &environment)
{
  QProcess process;
  process.setProcessEnvironment(environment);
  process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  process.start(program, arguments);
  QElapsedTimer sinceClose;
  while (!sinceClose.isValid() && process.waitForReadyRead(60000)) {
    if (process.readAllStandardOutput().contains("closing\n"))
      sinceClose.start();
  }
  if (!sinceClose.isValid() || !process.waitForFinished(60000) || process.exitCode() != 0) {
    std::fprintf(stderr, "%s did not end after closing its frame\n", qPrintable(program));
    return -1;
  }
  return double(sinceClose.nsecsElapsed()) / 1e6;
}

double Median(std::vector<double> values)
{
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
  if (argc > 1 && QByteArray(argv[1]) == "--bare")
    return RunBareWindow(argc, argv);

  QCoreApplication application(argc, argv);
  const QTemporaryDir home;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  environment.insert(QStringLiteral("HOME"), home.path());
  environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path() + QStringLiteral("/config"));
  environment.insert(QStringLiteral("XDG_DATA_HOME"), home.path() + QStringLiteral("/data"));
  environment.insert(QStringLiteral("DX_EXIT_AT_FIRST_PAINT"), QStringLiteral("1"));
  environment.insert(QStringLiteral("DX_MESSAGE_LOG"), home.path() + QStringLiteral("/boxes.log"));
  environment.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));

  const QString dextrel = QStringLiteral(DX_BINARY_DIR "/testbin/dxprogram");
  const QString self = QCoreApplication::applicationFilePath();
  std::vector<double> program;
  std::vector<double> bare;
  for (int i = 0; i < Runs; ++i) {
    program.push_back(StartOnce(dextrel, {QStringLiteral("/NOQSM")}, environment));
    bare.push_back(StartOnce(self, {QStringLiteral("--bare")}, environment));
  }

  // The quit runs on a copy of the sample data folder, with one saved form open and the frame closed
  // once everything is up.
  const QString data = home.path() + QStringLiteral("/Data");
  QProcess::execute(QStringLiteral("cp"),
                    {QStringLiteral("-a"), QStringLiteral(DX_BINARY_DIR "/bin/Data"), data});
  QDir().mkpath(home.path() + QStringLiteral("/config/Quillmere Software"));
  QFile settings(home.path() + QStringLiteral("/config/Quillmere Software/QvlForms.Ini"));
  QFile form(home.path() + QStringLiteral("/quote.afd"));
  if (!settings.open(QIODevice::WriteOnly) || !form.open(QIODevice::WriteOnly)) {
    std::fprintf(stderr, "cannot write the settings and the saved form in %s\n", qPrintable(home.path()));
    return 1;
  }
  settings.write("[DataPath]\r\nUseAltDataPath=1\r\nAlternateDataPath=" + data.toUtf8() + "/\r\n");
  form.write("DX 101\r\nAgencyName=BENCH AGENCY\r\nApplicantName=JANE WALKER\r\n");
  settings.close();
  form.close();
  // A user's program serves automation on the session bus, when there is one, and gives it up at the end.
  QProcessEnvironment quitting = environment;
  quitting.remove(QStringLiteral("DX_EXIT_AT_FIRST_PAINT"));
  if (const QString bus = qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS"); !bus.isEmpty())
    quitting.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus);
  quitting.insert(QStringLiteral("DX_CLOSE_AFTER_MS"), QStringLiteral("500"));
  std::vector<double> quit;
  for (int i = 0; i < Runs; ++i)
    quit.push_back(QuitOnce(dextrel, {QStringLiteral("/NOQSM"), form.fileName()}, quitting));

  const double programMedian = Median(program);
  const double bareMedian = Median(bare);
  std::printf("start-up to the first painted frame, median of %d runs (offscreen)\n", Runs);
  std::printf("  dextrel /NOQSM      %8.1f ms\n", programMedian);
  std::printf("  bare Qt window      %8.1f ms\n", bareMedian);
  std::printf("  ratio               %8.2f x (goal: within 1.5 x)\n", programMedian / bareMedian);
  std::printf("quit, from the frame's close to the end of the process, median of %d runs (offscreen, %s)\n",
              Runs,
              quitting.contains(QStringLiteral("DBUS_SESSION_BUS_ADDRESS")) ? "on a session bus" : "no bus");
  std::printf("  dextrel, one form   %8.1f ms (goal: under 300 ms)\n", Median(quit));
  return 0;
}
