// The program (its own start, through the test driver dxprogram) on a session bus of its own (the test
// runs inside dbus-run-session): registration, activation by a client, the end at the last release, and the
// question before the end while objects live. DX_BUS_DATA_HOME is the data folder whose activation files that
// bus reads.
#include "app/automation/AutomationServer.h"
#include "app/automation/BusService.h"
#include "app/frame/DextrelMain.h"

#include "AutomationClient.h"
#include "ProgramTestSupport.h"
#include "common/Messages.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>
#include <gtest/gtest.h>

namespace {

// The bus name the program owns while it serves automation.
const QString Service = QStringLiteral("com.quillmere.Dextrel");

QString Program()
{
  // The test driver, not the program itself: it honours DX_EXIT_AT_FIRST_PAINT and DX_MESSAGE_LOG.
  return dxtest::BinaryDir() + QStringLiteral("/testbin/dxprogram");
}

QString BusDataHome()
{
  return qEnvironmentVariable("DX_BUS_DATA_HOME");
}

// XDG_DATA_HOME decides where registration writes its service file: under
// dataHome/dbus-1/services.
QProcessEnvironment ProgramEnvironment(const QString &dataHome)
{
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("XDG_DATA_HOME"), dataHome);
  environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  environment.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
  environment.insert(QStringLiteral("DX_MESSAGE_LOG"), dxtest::TestHome() + QStringLiteral("/boxes.log"));
  return environment;
}

bool NameOwned()
{
  // Asks the bus whether anyone owns the name; value() waits for the answer.
  return QDBusConnection::sessionBus().interface()->isServiceRegistered(Service).value();
}

// Polls every 100 ms until the name reaches the wanted state, returning false after timeoutMs;
// ownership changes only some time after a process starts or ends.
bool WaitForName(bool owned, int timeoutMs = 60000)
{
  const QDeadlineTimer deadline(timeoutMs);
  while (!deadline.hasExpired()) {
    if (NameOwned() == owned)
      return true;
    QThread::msleep(100);
  }
  return false;
}

using dxtest::ObjectOf;
using TClient = dxtest::TAutomationClient;

struct RegistrationCase {
  QString argument;
  bool fileAfter;
  int exitCode;
};

TEST(ProgramBus, RegistersAndUnregistersWithoutADisplay)
{
  const QString dataHome = dxtest::MakeTempFolder(QStringLiteral("data"));
  const QString serviceFile = dataHome + QStringLiteral("dbus-1/services/com.quillmere.Dextrel.service");
  // Upper and lower case, with "/" or "-", all work; the last case registers again so the file
  // exists for the comparison below.
  const RegistrationCase cases[] = {
      {QStringLiteral("/REGSERVER"), true, 0},
      {QStringLiteral("-unregserver"), false, 0},
      {QStringLiteral("-RegServer"), true, 0},
  };
  QProcessEnvironment environment = ProgramEnvironment(dataHome);
  // No display variable at all: registration must work without one.
  for (const char *name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
    environment.remove(QString::fromLatin1(name));
  for (const RegistrationCase &c : cases) {
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(Program(), {c.argument});
    ASSERT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(process.exitCode(), c.exitCode) << c.argument.toStdString();
    EXPECT_EQ(QFile::exists(serviceFile), c.fileAfter) << c.argument.toStdString();
  }
  // The file written is the text ServiceFileText makes for this program's path.
  EXPECT_EQ(dxtest::ReadFileBytes(serviceFile), dxbus::ServiceFileText(Program()).toUtf8());

  // A data folder that cannot hold the file: one line naming it, status 1.
  const QString blocker = dxtest::MakeTempFolder(QStringLiteral("blocked")) + QStringLiteral("file");
  dxtest::WriteFileBytes(blocker, "x");
  QProcess process;
  // XDG_DATA_HOME now names a plain file, so no dbus-1 folder can be made under it.
  environment.insert(QStringLiteral("XDG_DATA_HOME"), blocker);
  process.setProcessEnvironment(environment);
  process.start(Program(), {QStringLiteral("-regserver")});
  ASSERT_TRUE(process.waitForFinished(60000));
  EXPECT_EQ(process.exitCode(), 1);
  EXPECT_TRUE(
      QString::fromUtf8(process.readAllStandardError()).contains(blocker + QStringLiteral("/dbus-1")));

  // Started by hand, the program says so in a box and starts all the same.
  const QString boxes = dxtest::MakeTempFolder(QStringLiteral("boxes")) + QStringLiteral("boxes.log");
  environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  environment.insert(QStringLiteral("DX_MESSAGE_LOG"), boxes);
  // The driver ends at its first paint, so the hand start finishes; in the log the box's line
  // break shows as the two characters backslash and r.
  environment.insert(QStringLiteral("DX_EXIT_AT_FIRST_PAINT"), QStringLiteral("1"));
  process.setProcessEnvironment(environment);
  process.start(Program(), {QStringLiteral("/NOQSM")});
  ASSERT_TRUE(process.waitForFinished(60000));
  EXPECT_EQ(process.exitCode(), 0);
  EXPECT_TRUE(
      dxtest::ReadFileBytes(boxes).startsWith("Information: The Dextrel was not able to Register itself "
                                              "correctly but may run OK.  Options to resolve are:\\r"));
}

// The settings of the test driver mean nothing to the program itself: it neither ends at its first paint
// nor hands its boxes to a file.
TEST(ProgramBus, TheProgramReadsNoTestSetting)
{
  const QString dataHome = dxtest::MakeTempFolder(QStringLiteral("plain"));
  const QString boxes = dxtest::MakeTempFolder(QStringLiteral("plainboxes")) + QStringLiteral("boxes.log");
  QProcessEnvironment environment = ProgramEnvironment(dataHome);
  environment.insert(QStringLiteral("DX_MESSAGE_LOG"), boxes);
  environment.insert(QStringLiteral("DX_EXIT_AT_FIRST_PAINT"), QStringLiteral("1"));
  QProcess process;
  process.setProcessEnvironment(environment);
  // The real program, not the driver, with the same test settings.
  process.start(dxtest::BinaryDir() + QStringLiteral("/bin/dextrel"), {QStringLiteral("/NOQSM")});
  ASSERT_TRUE(process.waitForStarted(60000));
  // Still running after 8 seconds shows it did not end at its first paint; it is then terminated,
  // and killed if that takes over 30 seconds.
  EXPECT_FALSE(process.waitForFinished(8000)) << "the program ended by itself";
  process.terminate();
  if (!process.waitForFinished(30000))
    process.kill();
  EXPECT_FALSE(QFile::exists(boxes));
}

void RegisterOnTheTestBus()
{
  QProcess process;
  // Registers in the data folder the test bus reads, so the bus can start the program when a
  // client asks for it.
  process.setProcessEnvironment(ProgramEnvironment(BusDataHome()));
  process.start(Program(), {QStringLiteral("-RegServer")});
  ASSERT_TRUE(process.waitForFinished(60000));
  ASSERT_EQ(process.exitCode(), 0);
}

TEST(ProgramBus, BusStartedProgramEndsAtTheLastRelease)
{
  RegisterOnTheTestBus();
  // Nobody owns the name yet, so the program that serves the creates below is one the bus started.
  ASSERT_FALSE(NameOwned());
  TClient client;
  const QString first = ObjectOf(client.Send(QStringLiteral("create")));
  const QString second = ObjectOf(client.Send(QStringLiteral("create")));
  EXPECT_NE(first, second);
  EXPECT_TRUE(NameOwned());
  const QString savedForms = client.Send(QStringLiteral("call ") + second + QStringLiteral(" SavedFormPath"));
  // The reply is quoted text, hence the closing quote after the folder.
  EXPECT_TRUE(savedForms.endsWith(QStringLiteral("/bin/Data/Rating/\""))) << savedForms.toStdString();
  // A new, modified form stays open: the last release ends the program all the same.
  const QString prepared = dxtest::MakeTempFolder(QStringLiteral("client")) + QStringLiteral("Prepared.afd");
  ASSERT_TRUE(QFile::copy(
      dxtest::BinaryDir() + QStringLiteral("/bin/Data/Saved Forms/Okonkwo Auto Application.afd"), prepared));
  EXPECT_EQ(
      client.Send(QStringLiteral("call ") + second + QStringLiteral(" OpenFormNew \"") + prepared + u'"'),
      QStringLiteral("reply"));
  // Opening a form as new takes the file away from where it was.
  EXPECT_FALSE(QFileInfo::exists(prepared));
  EXPECT_EQ(client.Send(QStringLiteral("release ") + first), QStringLiteral("released"));
  // One object still lives, so the program keeps its name.
  EXPECT_TRUE(NameOwned());
  EXPECT_EQ(client.Send(QStringLiteral("release ") + second), QStringLiteral("released"));
  // The last release ends the program; the name goes once the process is gone, hence the wait.
  EXPECT_TRUE(WaitForName(false));
}

TEST(ProgramBus, BusStartedProgramEndsWhenItsClientLeaves)
{
  RegisterOnTheTestBus();
  TClient client;
  ObjectOf(client.Send(QStringLiteral("create")));
  // The client leaves without releasing its object; the program ends all the same.
  client.Leave();
  EXPECT_TRUE(WaitForName(false));
}

TEST(ProgramBus, HandStartedProgramRunsOnAndKeepsItsName)
{
  QProcess program;
  program.setProcessEnvironment(ProgramEnvironment(BusDataHome()));
  program.start(Program(), {QStringLiteral("/NOQSM")});
  ASSERT_TRUE(program.waitForStarted());
  ASSERT_TRUE(WaitForName(true));
  {
    TClient client;
    const QString object = ObjectOf(client.Send(QStringLiteral("create")));
    // Only the client that created an object may release it.
    QDBusInterface stranger(Service, object, QStringLiteral("com.quillmere.Dextrel.IqvlDextrelAuto"));
    EXPECT_EQ(stranger.call(QStringLiteral("Release")).errorName(),
              QStringLiteral("com.quillmere.Dextrel.Error.Unexpected"));
    EXPECT_EQ(client.Send(QStringLiteral("release ") + object), QStringLiteral("released"));
  }
  // Half a second after the last release the hand-started program still runs.
  QThread::msleep(500);
  EXPECT_EQ(program.state(), QProcess::Running);

  // The name is taken: started for automation it gives up; started by hand it runs without automation.
  QProcess second;
  second.setProcessEnvironment(ProgramEnvironment(BusDataHome()));
  // "-Embedding" is an automation start; with the name taken it ends with status 1.
  second.start(Program(), {QStringLiteral("-Embedding")});
  ASSERT_TRUE(second.waitForFinished(60000));
  EXPECT_EQ(second.exitCode(), 1);
  EXPECT_TRUE(QString::fromUtf8(second.readAllStandardError()).contains(QStringLiteral("cannot serve")));

  // Killing the first program frees the name.
  program.kill();
  program.waitForFinished();
  EXPECT_TRUE(WaitForName(false));
}

TEST(ComServer, ClosingWhileObjectsLiveAsksFirst)
{
  const dxtest::TProgramFolders folders;
  // The server runs inside the test process; the counter shows how often its last object was
  // released.
  TComServer server(TStartMode::smAutomation);
  int lastReleases = 0;
  server.SetOnLastRelease([&lastReleases] { ++lastReleases; });
  QString error;
  ASSERT_TRUE(server.Serve(error)) << error.toStdString();

  {
    // A connection of its own, so the object belongs to a separate client that can be dropped
    // later.
    QDBusConnection client =
        QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("client"));
    // The server answers from this thread, so the call must not block it.
    QDBusPendingCall call = client.asyncCall(QDBusMessage::createMethodCall(
        Service, dxbus::FactoryPath, dxbus::FactoryInterface, QStringLiteral("CreateObject")));
    const QDeadlineTimer deadline(10000);
    // The events are processed here until the answer comes or 10 seconds pass, so the server can
    // answer from this thread.
    while (!call.isFinished() && !deadline.hasExpired())
      QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    ASSERT_FALSE(call.isError());
  }
  EXPECT_EQ(server.ObjectCount(), 1);

  TScopedMessageHandler messages({mrNo});
  // The frame asks the server whether it may end; the handler answers No to the warning, so the
  // close is refused.
  TDextrelMain frame([&server] { return server.MayTerminate(); }, {QStringLiteral("/NOQSM")});
  frame.show();
  QCoreApplication::processEvents();
  EXPECT_FALSE(frame.close());
  ASSERT_EQ(messages.Requests().size(), 1);
  EXPECT_EQ(messages.Requests()[0].caption, QStringLiteral("COM Server Warning"));
  EXPECT_EQ(messages.Requests()[0].text, ComServerWarningText());
  // The warning offers No as its default answer.
  EXPECT_TRUE(messages.Requests()[0].defaultNo);
  EXPECT_TRUE(frame.isVisible());

  // Dropping the client connection releases its object; the server learns of it only while events
  // are processed.
  QDBusConnection::disconnectFromBus(QStringLiteral("client"));
  const QDeadlineTimer deadline(10000);
  while (server.ObjectCount() > 0 && !deadline.hasExpired())
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  EXPECT_EQ(server.ObjectCount(), 0);
  EXPECT_EQ(lastReleases, 1);
  messages.Reset();
  EXPECT_TRUE(frame.close());
  // With no object left the frame closes without asking.
  EXPECT_TRUE(messages.Requests().isEmpty());
}

} // namespace
