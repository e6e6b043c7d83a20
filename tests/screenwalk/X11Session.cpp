/*
 * Runs a private X screen for the screen walk and drives it only through X client programs. Start
 * launches Xvfb, which names a free display, then openbox on that display, then binds two free
 * keycodes with xmodmap; each step needs the one before, and the chain stops at the first failure
 * with Error() set. Every later query runs an X client (xdotool, xprop, import) with DISPLAY
 * pointed at the screen and parses its text output, and the Wait methods poll such queries every
 * 100 ms until a deadline. Stop ends the window manager before the server.
 */
#include "X11Session.h"

#include <QDeadlineTimer>
#include <QRegularExpression>
#include <QThread>

#include <csignal>
#include <sys/prctl.h>

namespace dxtest {

namespace {

// Separate bounds for the server to start and name its display, and for openbox to start and
// announce itself; each wait gets the full 20 s.
constexpr int kStartMs = 20000;
// A client that runs longer than this is killed and counts as failed, with empty output.
constexpr int kClientMs = 10000;
// The pause between two polls in every waiting loop here.
constexpr int kPollMs = 100;
// How long Activate keeps checking after it asks for the activation.
constexpr int kActivateMs = 3000;

// Whatever ends the test program, the processes of its screen end with it.
void DieWithParent(QProcess &process)
{
  // The modifier runs in the child before exec, so the kernel sends SIGKILL to the child once its
  // parent goes.
  process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
}

// The process gets 5 s to end on terminate, then another 5 s after kill; the pointer is reset
// either way, so a null pointer or an already ended process is fine.
void StopProcess(std::unique_ptr<QProcess> &process)
{
  if (process && process->state() != QProcess::NotRunning) {
    process->terminate();
    if (!process->waitForFinished(5000)) {
      process->kill();
      process->waitForFinished(5000);
    }
  }
  process.reset();
}

struct TRunResult {
  bool ok = false;
  QString output;
};

// ok needs a normal exit with code 0, but the output is kept even on a nonzero code; a client that
// times out yields ok false and empty output, whatever it had written.
TRunResult RunClient(const QProcessEnvironment &environment, const QString &program,
                     const QStringList &arguments)
{
  QProcess process;
  process.setProcessEnvironment(environment);
  DieWithParent(process);
  process.start(program, arguments);
  if (!process.waitForFinished(kClientMs)) {
    process.kill();
    process.waitForFinished(kClientMs);
    return {};
  }
  return {process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0,
          QString::fromUtf8(process.readAllStandardOutput())};
}

// Keycodes that carry no symbol in the server's keymap, as `xmodmap -pke` lists them.
QStringList FreeKeycodes(const QString &keymap)
{
  // Multiline makes ^ and $ match at each line, so "keycode  93 = \nkeycode  94 = less greater"
  // yields only "93".
  static const QRegularExpression emptyLine(QStringLiteral(R"(^keycode\s+(\d+)\s*=\s*$)"),
                                            QRegularExpression::MultilineOption);
  QStringList codes;
  for (auto it = emptyLine.globalMatch(keymap); it.hasNext();)
    codes << it.next().captured(1);
  return codes;
}

} // namespace

TX11Session::~TX11Session()
{
  // Stops the processes this session started.
  Stop();
}

bool TX11Session::Start(QSize screen)
{
  fError.clear();
  // The order matters: openbox needs fDisplay from StartServer, and the bindings need a running
  // server. Processes started before a failing step keep running until Stop.
  return StartServer(screen) && StartWindowManager() && BindTypedCharacters();
}

void TX11Session::Stop()
{
  // The window manager goes first, while its display still exists.
  StopProcess(fWindowManager);
  StopProcess(fServer);
}

QProcessEnvironment TX11Session::Environment(QProcessEnvironment base) const
{
  // Forcing xcb and dropping WAYLAND_DISPLAY keeps a Qt client from opening on the host's Wayland
  // session instead of this screen.
  base.insert(QStringLiteral("DISPLAY"), fDisplay);
  base.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
  base.remove(QStringLiteral("WAYLAND_DISPLAY"));
  return base;
}

bool TX11Session::StartServer(QSize screen)
{
  // Standard output is kept open: the display number arrives there.
  fServer = std::make_unique<QProcess>();
  DieWithParent(*fServer);
  fServer->setStandardErrorFile(QProcess::nullDevice());
  // -displayfd: the server takes the first free display number and writes it to its standard output.
  fServer->start(QStringLiteral("Xvfb"),
                 {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                  QStringLiteral("0"), QStringLiteral("%1x%2x24").arg(screen.width()).arg(screen.height()),
                  QStringLiteral("-nolisten"), QStringLiteral("tcp"), QStringLiteral("-noreset")});
  if (!fServer->waitForStarted(kStartMs)) {
    fError =
        QStringLiteral("Xvfb does not start (is the xvfb package installed?): ") + fServer->errorString();
    return false;
  }
  QByteArray number;
  const QDeadlineTimer deadline(kStartMs);
  // Reads until a whole line has arrived, the deadline passes, or the server exits; Xvfb writing
  // "99\n" gives the display ":99".
  while (!number.contains('\n') && !deadline.hasExpired() && fServer->state() == QProcess::Running) {
    fServer->waitForReadyRead(kPollMs);
    number += fServer->readAllStandardOutput();
  }
  // No full line means no display; the server, if still running, is left for Stop.
  if (!number.contains('\n')) {
    fError = QStringLiteral("Xvfb named no display within %1 s").arg(kStartMs / 1000);
    return false;
  }
  fDisplay = QStringLiteral(":") + QString::fromLatin1(number.trimmed());
  fScreen = screen;
  return true;
}

bool TX11Session::StartWindowManager()
{
  fWindowManager = std::make_unique<QProcess>();
  DieWithParent(*fWindowManager);
  // openbox gets this screen's DISPLAY; its output is discarded.
  fWindowManager->setProcessEnvironment(Environment(QProcessEnvironment::systemEnvironment()));
  fWindowManager->setStandardOutputFile(QProcess::nullDevice());
  fWindowManager->setStandardErrorFile(QProcess::nullDevice());
  fWindowManager->start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
  if (!fWindowManager->waitForStarted(kStartMs)) {
    fError = QStringLiteral("openbox does not start (is the openbox package installed?): ") +
             fWindowManager->errorString();
    return false;
  }
  // A window manager that runs announces itself on the root window.
  const QDeadlineTimer deadline(kStartMs);
  // Polls xprop until its output holds a window id for the property, which only a running window
  // manager sets.
  while (!deadline.hasExpired()) {
    if (Run(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")})
            .contains(QStringLiteral("window id")))
      return true;
    QThread::msleep(kPollMs);
  }
  fError =
      QStringLiteral("openbox did not take the screen %1 within %2 s").arg(fDisplay).arg(kStartMs / 1000);
  return false;
}

bool TX11Session::BindTypedCharacters()
{
  const QStringList free = FreeKeycodes(Run(QStringLiteral("xmodmap"), {QStringLiteral("-pke")}));
  // Two keys are needed; the keymap text is empty when xmodmap fails, which also ends here.
  if (free.size() < 2) {
    fError =
        QStringLiteral("no free keycodes for the typed characters on %1 (is x11-xserver-utils installed?)")
            .arg(fDisplay);
    return false;
  }
  // ë goes to the last free keycode and € to the one before it. RunClient is used directly because
  // Run drops the exit status.
  const TRunResult bound = RunClient(
      Environment(QProcessEnvironment::systemEnvironment()), QStringLiteral("xmodmap"),
      {QStringLiteral("-e"), QStringLiteral("keycode %1 = ediaeresis Ediaeresis").arg(free.last()),
       QStringLiteral("-e"), QStringLiteral("keycode %1 = EuroSign EuroSign").arg(free[free.size() - 2])});
  if (!bound.ok)
    fError = QStringLiteral("xmodmap cannot bind the keys for the typed characters on %1").arg(fDisplay);
  return bound.ok;
}

QString TX11Session::Run(const QString &program, const QStringList &arguments) const
{
  // Output only: a failing client and one that printed nothing look the same.
  return RunClient(Environment(QProcessEnvironment::systemEnvironment()), program, arguments).output;
}

bool TX11Session::Xdotool(const QStringList &arguments) const
{
  return RunClient(Environment(QProcessEnvironment::systemEnvironment()), QStringLiteral("xdotool"),
                   arguments)
      .ok;
}

QStringList TX11Session::VisibleWindows(const QString &titlePattern) const
{
  // xdotool prints one window id per line and matches --name as a regular expression against
  // titles; no output gives an empty list.
  return Run(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                         QStringLiteral("--name"), titlePattern})
      .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

QString TX11Session::WaitForWindow(const QString &titlePattern, int timeoutMs) const
{
  const QDeadlineTimer deadline(timeoutMs);
  // The first check happens before the deadline is consulted, so a timeout of 0 still looks once;
  // when several windows match, the last listed is returned.
  for (;;) {
    const QStringList windows = VisibleWindows(titlePattern);
    if (!windows.isEmpty())
      return windows.last();
    if (deadline.hasExpired())
      return {};
    QThread::msleep(kPollMs);
  }
}

bool TX11Session::WaitUntilNoWindow(const QString &titlePattern, int timeoutMs) const
{
  const QDeadlineTimer deadline(timeoutMs);
  for (;;) {
    // True as soon as one poll finds no match.
    if (VisibleWindows(titlePattern).isEmpty())
      return true;
    if (deadline.hasExpired())
      return false;
    QThread::msleep(kPollMs);
  }
}

QString TX11Session::WaitForTitle(const QString &window, const QString &title, int timeoutMs) const
{
  const QDeadlineTimer deadline(timeoutMs);
  for (;;) {
    const QString seen = Title(window);
    // The caller tells success by comparing the result with title: on timeout the last title seen
    // comes back, such as "Untitled".
    if (seen == title || deadline.hasExpired())
      return seen;
    QThread::msleep(kPollMs);
  }
}

QString TX11Session::WaitForTitleMatching(const QString &window, const QRegularExpression &pattern,
                                          int timeoutMs) const
{
  const QDeadlineTimer deadline(timeoutMs);
  for (;;) {
    const QString seen = Title(window);
    // As WaitForTitle, with a pattern match in place of equality.
    if (pattern.match(seen).hasMatch() || deadline.hasExpired())
      return seen;
    QThread::msleep(kPollMs);
  }
}

QString TX11Session::Title(const QString &window) const
{
  // trimmed drops the newline that ends xdotool's output.
  return Run(QStringLiteral("xdotool"), {QStringLiteral("getwindowname"), window}).trimmed();
}

QStringList TX11Session::ProgramWindows(const QString &program) const
{
  // Anchored and escaped so the whole instance name must equal program: "a.b" becomes "^a\.b$",
  // which matches neither "a.bc" nor "axb".
  return Run(QStringLiteral("xdotool"),
             {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--classname"),
              QStringLiteral("^%1$").arg(QRegularExpression::escape(program))})
      .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

QString TX11Session::WaitForNewWindow(const QString &program, const QStringList &before, int timeoutMs) const
{
  const QDeadlineTimer deadline(timeoutMs);
  for (;;) {
    // before is a ProgramWindows list taken earlier; the first listed window not in it is
    // returned.
    for (const QString &window : ProgramWindows(program))
      if (!before.contains(window))
        return window;
    if (deadline.hasExpired())
      return {};
    QThread::msleep(kPollMs);
  }
}

bool TX11Session::WaitUntilHidden(const QString &program, const QString &window, int timeoutMs) const
{
  const QDeadlineTimer deadline(timeoutMs);
  for (;;) {
    // True once the window is missing from the program's visible windows, whether hidden or
    // destroyed.
    if (!ProgramWindows(program).contains(window))
      return true;
    if (deadline.hasExpired())
      return false;
    QThread::msleep(kPollMs);
  }
}

QSize TX11Session::WindowSize(const QString &window) const
{
  // xdotool's --shell position counts the frame twice under a reparenting manager; the size is right.
  const QString shell = Run(QStringLiteral("xdotool"),
                            {QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), window});
  static const QRegularExpression width(QStringLiteral(R"(WIDTH=(\d+))"));
  static const QRegularExpression height(QStringLiteral(R"(HEIGHT=(\d+))"));
  const auto w = width.match(shell);
  const auto h = height.match(shell);
  // A missing WIDTH or HEIGHT gives an invalid QSize, which is empty.
  if (!w.hasMatch() || !h.hasMatch())
    return {};
  return {w.captured(1).toInt(), h.captured(1).toInt()};
}

QString TX11Session::ActiveWindow() const
{
  return Run(QStringLiteral("xdotool"), {QStringLiteral("getactivewindow")}).trimmed();
}

bool TX11Session::Activate(const QString &window) const
{
  // Already active: no xdotool call at all.
  if (ActiveWindow() == window)
    return true;
  // Not --sync: xdotool would wait for ever on a window that a modal dialog keeps from the focus.
  Xdotool({QStringLiteral("windowactivate"), window});
  const QDeadlineTimer deadline(kActivateMs);
  while (!deadline.hasExpired()) {
    if (ActiveWindow() == window)
      return true;
    QThread::msleep(kPollMs);
  }
  return false;
}

QList<quint32> TX11Session::NumberProperty(const QString &window, const QString &property) const
{
  // "32c" reads the property as unsigned numbers whatever its type; "=$0+" lists them all, split by commas.
  const QString output = Run(QStringLiteral("xprop"),
                             {QStringLiteral("-id"), window, QStringLiteral("-notype"), QStringLiteral("-f"),
                              property, QStringLiteral("32c"), QStringLiteral("=$0+"), property});
  // With output "_NET_WM_ICON = 16, 16, 4278190080" the values after the first "=" give [16, 16,
  // 4278190080]; output with no "=" gives an empty list, and a value that is no number reads as 0.
  const qsizetype equals = output.indexOf(u'=');
  if (!output.startsWith(property) || equals < 0)
    return {};
  QList<quint32> values;
  for (const QString &value : output.mid(equals + 1).split(u',', Qt::SkipEmptyParts))
    values << value.trimmed().toUInt();
  return values;
}

QImage TX11Session::Screenshot(const QString &path) const
{
  // The display is passed on the command line, so the plain system environment serves; the exit
  // status is not checked, and the picture is whatever path then holds, null when it cannot be
  // read.
  RunClient(QProcessEnvironment::systemEnvironment(), QStringLiteral("import"),
            {QStringLiteral("-display"), fDisplay, QStringLiteral("-window"), QStringLiteral("root"), path});
  return QImage(path);
}

QImage TX11Session::WindowPicture(const QString &window, const QString &path) const
{
  // As Screenshot, with the window id in place of the root window.
  RunClient(QProcessEnvironment::systemEnvironment(), QStringLiteral("import"),
            {QStringLiteral("-display"), fDisplay, QStringLiteral("-window"), window, path});
  return QImage(path);
}

} // namespace dxtest
