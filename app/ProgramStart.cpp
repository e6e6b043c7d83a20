#include "app/ProgramStart.h"

#include "app/ComServer.h"
#include "app/DBusService.h"
#include "app/DXUI.h"
#include "app/DextrelMain.h"
#include "app/StartMode.h"
#include "common/DialogSeam.h"
#include "common/Messages.h"
#include "common/WindowHelpers.h"

#include <QApplication>
#include <QFile>
#include <QTimer>

#include <cstdio>
#include <filesystem>

namespace {

QString RegistrationFailedText()
{
  return QStringLiteral(
      "The Dextrel was not able to Register itself correctly but may run OK.  Options to resolve "
      "are:\r\r- Run the product as Administrator\r- Run the setup file again as Administrator\r- "
      "Change your user account to be a local administrator\r\rThis issue must be resolved if "
      "you're using Tarvokin and need access to forms");
}

void PrintLine(const QString &text)
{
  std::fprintf(stderr, "dextrel: %s\n", text.toLocal8Bit().constData());
}

// The program file as the system knows it; no application object exists yet.
QString ProgramPath()
{
  std::error_code error;
  const std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? QString() : QString::fromStdString(path.string());
}

int UpdateRegistration(TStartMode mode, const QString &program)
{
  try {
    if (mode == TStartMode::smRegServer)
      dxbus::WriteServiceFile(program);
    else
      dxbus::RemoveServiceFile();
    return 0;
  } catch (const std::exception &error) {
    PrintLine(QString::fromUtf8(error.what()));
    return 1;
  }
}

bool DisplayAvailable()
{
  return !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") || !qEnvironmentVariableIsEmpty("DISPLAY") ||
         !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

// For the tests that run the program: DX_MESSAGE_LOG names a file that receives one line per box
// (caption, ": ", the text with CR and LF written as \r and \n), and DX_MESSAGE_ANSWERS gives the answers
// to questions in order (Yes, No, Cancel), and dialogs count as cancelled; without it every box and
// dialog is shown.
void InstallMessageHandler()
{
  const QString log = qEnvironmentVariable("DX_MESSAGE_LOG");
  if (log.isEmpty()) {
    InstallMessageBoxes();
    InstallDialogHandlers();
    return;
  }
  auto answers = std::make_shared<QStringList>(
      qEnvironmentVariable("DX_MESSAGE_ANSWERS").split(u',', Qt::SkipEmptyParts));
  SetMessageHandler([log, answers](const TMessageRequest &request) {
    QString text = request.text;
    text.replace(u'\r', QStringLiteral("\\r")).replace(u'\n', QStringLiteral("\\n"));
    QFile file(log);
    if (file.open(QIODevice::Append)) {
      const QString caption = request.caption.isEmpty() ? MessageCaption(request.kind) : request.caption;
      file.write((caption + QStringLiteral(": ") + text + u'\n').toUtf8());
    }
    if (request.buttons == TMsgDlgButtons::mbOK || answers->isEmpty())
      return UnansweredResult(request.buttons);
    const QString answer = answers->takeFirst();
    if (answer == QStringLiteral("Yes"))
      return mrYes;
    return answer == QStringLiteral("No") ? mrNo : mrCancel;
  });
}

int RunProgram(int argc, char **argv, const QStringList &arguments, TStartMode mode, const QString &program)
{
  QApplication application(argc, argv);
  QApplication::setQuitOnLastWindowClosed(false);
  InstallMessageHandler();
  InstallCommandLayer();
  try {
    dxbus::WriteServiceFile(program);
  } catch (const std::exception &) {
    InfoMessage(RegistrationFailedText());
  }
  TComServer server(mode);
  QString busError;
  const bool serving = server.Serve(busError);
  if (!serving && mode == TStartMode::smAutomation) {
    PrintLine(QStringLiteral("started for automation, but cannot serve it: ") + busError);
    return 1;
  }
  TDextrelMain frame(serving ? &server : nullptr, arguments);
  if (!serving) {
    PrintLine(QStringLiteral("runs without automation: ") + busError);
    if (frame.AppInfo())
      frame.AppInfo()->AddAppLogEntry(QStringLiteral("Automation not available: ") + busError);
  }
  QObject::connect(&frame, &TDextrelMain::TerminateRequested, &application,
                   [] { QCoreApplication::exit(0); });
  // For the start-up benchmark: end as soon as the frame has been painted.
  if (qEnvironmentVariableIsSet("DX_EXIT_AT_FIRST_PAINT"))
    QObject::connect(&frame, &TDextrelMain::FirstPainted, &application, [] { QCoreApplication::exit(0); });
  // For the quit benchmark: once the frame and the forms named on the command line are up, close the
  // frame as a user does, after a line on standard output that marks the moment.
  if (const int closeAfterMs = qEnvironmentVariableIntValue("DX_CLOSE_AFTER_MS"); closeAfterMs > 0)
    QTimer::singleShot(closeAfterMs, &frame, [&frame] {
      std::fputs("closing\n", stdout);
      std::fflush(stdout);
      frame.close();
    });
  frame.show();
  return QApplication::exec();
}

} // namespace

int RunDextrel(int argc, char **argv)
{
  QStringList arguments;
  for (int i = 1; i < argc; ++i)
    arguments << QString::fromLocal8Bit(argv[i]);
  const TStartMode mode = StartModeFromArguments(arguments);
  const QString program = ProgramPath();
  if (mode == TStartMode::smRegServer || mode == TStartMode::smUnregServer)
    return UpdateRegistration(mode, program);
  if (!DisplayAvailable()) {
    PrintLine(
        QStringLiteral("no display: set DISPLAY or WAYLAND_DISPLAY, or QT_QPA_PLATFORM=offscreen to run "
                       "without one"));
    return 1;
  }
  try {
    return RunProgram(argc, argv, arguments, mode, program);
  } catch (const std::exception &error) {
    PrintLine(QString::fromUtf8(error.what()));
    return 1;
  }
}
