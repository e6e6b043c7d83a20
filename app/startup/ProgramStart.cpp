/*
 * Takes the program from the command line to the event loop. RunDextrel turns the arguments into a
 * start mode and ends at once for the two registration modes. It then checks for a display and
 * hands over to RunProgram; an exception from RunProgram becomes a printed line and exit status 1.
 * RunProgram reads the font configuration on its own thread, creates the application, installs the
 * icon and handlers and rewrites the bus activation file. It then serves automation when it can,
 * builds the frame and runs the loop until the frame asks to end.
 */
#include "app/startup/ProgramStart.h"

#include "app/automation/AutomationServer.h"
#include "app/automation/BusService.h"
#include "app/automation/StartMode.h"
#include "app/frame/DextrelMain.h"
#include "app/startup/ProgramHandlers.h"
#include "app/startup/ProgramIcon.h"
#include "common/Messages.h"

#include <QApplication>

#include <cstdio>
#include <filesystem>
#include <thread>

#include <fontconfig/fontconfig.h>

namespace {

QString RegistrationFailedText()
{
  return QStringLiteral(
      "The Dextrel was not able to Register itself correctly but may run OK.  Options to resolve "
      "are:\r\r- Run the product as Administrator\r- Run the setup file again as Administrator\r- "
      "Change your user account to be a local administrator\r\rThis issue must be resolved if "
      "you're using Tarvokin and need access to forms");
}

// Messages go to standard error in the local encoding, each prefixed "dextrel: ", so they show
// without any window.
void PrintLine(const QString &text)
{
  std::fprintf(stderr, "dextrel: %s\n", text.toLocal8Bit().constData());
}

// The program file as the system knows it; no application object exists yet.
QString ProgramPath()
{
  // An unreadable link gives an empty path rather than an exception; this path is what the
  // activation file is written with.
  std::error_code error;
  const std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? QString() : QString::fromStdString(path.string());
}

// Gives the exit status for the registration modes: 0 when the file was written (-RegServer) or
// removed (any other mode passed here), and 1 with the error printed.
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
  // Any one of the three set is enough, so QT_QPA_PLATFORM=offscreen runs with neither X nor
  // Wayland.
  return !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") || !qEnvironmentVariableIsEmpty("DISPLAY") ||
         !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

// The first window that lays out text has the font configuration read, some sixty files: a third of
// the start. It is read beside the rest of the start, and the frame waits for it before it is shown.
class TFontConfigReader {
public:
  TFontConfigReader() : fThread([] { FcInit(); }) {}
  // Joining here covers every early return: a std::thread that is still joinable when destroyed
  // ends the program through std::terminate.
  ~TFontConfigReader() { Wait(); }
  TFontConfigReader(const TFontConfigReader &) = delete;
  TFontConfigReader &operator=(const TFontConfigReader &) = delete;
  void Wait()
  {
    if (fThread.joinable())
      fThread.join();
  }

private:
  std::thread fThread;
};

int RunProgram(int argc, char **argv, const QStringList &arguments, TStartMode mode, const QString &program,
               const TProgramStartHooks &hooks)
{
  // Declared first, so the reader thread starts before the application object exists and is the
  // last thing destroyed.
  TFontConfigReader fontConfig;
  QApplication application(argc, argv);
  // Closing the last window does not end the loop; the program ends only through the frame's
  // TerminateRequested signal.
  QApplication::setQuitOnLastWindowClosed(false);
  InstallProgramIcon();
  InstallProgramHandlers();
  if (hooks.handlersInstalled)
    hooks.handlersInstalled();
  // A failed rewrite only informs the user, and the start goes on.
  try {
    dxbus::WriteServiceFile(program);
  } catch (const std::exception &) {
    InfoMessage(RegistrationFailedText());
  }
  // Constructed before the frame, so it outlives the frame whose MayTerminate callback holds a
  // reference to it.
  TComServer server(mode);
  QString busError;
  const bool serving = server.Serve(busError);
  // A program started for automation has no use without the bus, so it ends with status 1. In any
  // other mode it runs on, and the frame gets an empty MayTerminate.
  if (!serving && mode == TStartMode::smAutomation) {
    PrintLine(QStringLiteral("started for automation, but cannot serve it: ") + busError);
    return 1;
  }
  TDextrelMain frame(serving ? TDextrelMain::TMayTerminate([&server] { return server.MayTerminate(); })
                             : TDextrelMain::TMayTerminate(),
                     arguments);
  if (!serving) {
    PrintLine(QStringLiteral("runs without automation: ") + busError);
    if (frame.AppInfo())
      frame.AppInfo()->AddAppLogEntry(QStringLiteral("Automation not available: ") + busError);
  }
  QObject::connect(&frame, &TDextrelMain::TerminateRequested, &application,
                   [] { QCoreApplication::exit(0); });
  if (hooks.frameCreated)
    hooks.frameCreated(frame);
  // The reader must finish before the first window lays out text.
  fontConfig.Wait();
  frame.show();
  return QApplication::exec();
}

} // namespace

int RunDextrel(int argc, char **argv)
{
  return RunDextrel(argc, argv, {});
}

int RunDextrel(int argc, char **argv, const TProgramStartHooks &hooks)
{
  QStringList arguments;
  // argv[0], the program itself, is skipped.
  for (int i = 1; i < argc; ++i)
    arguments << QString::fromLocal8Bit(argv[i]);
  // The mode is known before the display check, so -RegServer and -UnregServer work without a
  // display.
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
    return RunProgram(argc, argv, arguments, mode, program, hooks);
  } catch (const std::exception &error) {
    PrintLine(QString::fromUtf8(error.what()));
    return 1;
  }
}
