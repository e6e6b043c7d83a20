// The automation interface of a running program under load: a bus of its own, the program started for
// automation on it (offscreen), then a soak of calls that open nothing (members, Advise and Unadvise, an
// object made and released every 100 calls), then SavedFormPath timed against
// org.freedesktop.DBus.Peer.Ping to the same process, alternating. The program's resident memory is
// read after 1,000 calls and at the end. The last line sums it up.
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// With CallsPerObject at 100, calls 100, 200, ... 10,000 each replace the object. That makes 100
// objects beyond the first.
constexpr int SoakCalls = 10000;
constexpr int CallsPerObject = 100;
constexpr int TimedPairs = 2000;

const QString Service = QStringLiteral("com.quillmere.Dextrel");
const QString ObjectInterface = QStringLiteral("com.quillmere.Dextrel.IqvlDextrelAuto");

// Takes the values by copy, so sorting leaves the caller's vector alone. For an even count it
// returns the upper of the two middle values (4 values give index 2); an empty vector gives 0.
double Median(std::vector<double> values)
{
  std::sort(values.begin(), values.end());
  return values.empty() ? 0 : values[values.size() / 2];
}

// Reads the VmRSS line of /proc/<pid>/status, which is in kB, and divides by 1024 to get MB.
// Returns 0 when the file cannot be opened or has no such line.
double ResidentMB(qint64 pid)
{
  QFile status(QStringLiteral("/proc/%1/status").arg(pid));
  if (!status.open(QIODevice::ReadOnly))
    return 0;
  for (const QByteArray &line : status.readAll().split('\n')) {
    if (line.startsWith("VmRSS:"))
      return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
  }
  return 0;
}

class TBench {
public:
  explicit TBench(QDBusConnection bus) : fBus(std::move(bus)) {}

  int Calls() const { return fCalls; }
  int Failures() const { return fFailures; }

  QDBusMessage Call(const QString &path, const QString &interface, const QString &member,
                    const QVariantList &arguments = {})
  {
    QDBusMessage message = QDBusMessage::createMethodCall(Service, path, interface, member);
    message.setArguments(arguments);
    // Blocks for at most 60 s per call, so a stalled program shows up as a failed reply rather
    // than hanging the bench.
    const QDBusMessage reply = fBus.call(message, QDBus::Block, 60000);
    ++fCalls;
    if (reply.type() != QDBusMessage::ReplyMessage) {
      // Every failure is counted, but only the first five are printed.
      if (++fFailures <= 5)
        std::fprintf(stderr, "%s failed: %s\n", qPrintable(member), qPrintable(reply.errorMessage()));
    }
    return reply;
  }
  QString CreateObject()
  {
    const QDBusMessage reply =
        Call(QStringLiteral("/com/quillmere/Dextrel"), QStringLiteral("com.quillmere.Dextrel.Factory"),
             QStringLiteral("CreateObject"));
    // The object path is the reply's first argument; a failed call gives an empty path.
    return reply.arguments().value(0).value<QDBusObjectPath>().path();
  }
  void Member(const QString &object, const QString &member, const QVariantList &arguments = {})
  {
    Call(object, ObjectInterface, member, arguments);
  }
  double Timed(const QString &path, const QString &interface, const QString &member)
  {
    QElapsedTimer timer;
    timer.start();
    Call(path, interface, member);
    // Nanoseconds divided by 1e6 give milliseconds; for example, 250,000 ns is 0.250 ms.
    return double(timer.nsecsElapsed()) / 1e6;
  }

private:
  QDBusConnection fBus;
  int fCalls = 0;
  int fFailures = 0;
};

// One call of the soak's round: the members that open nothing, and the event connection.
void SoakStep(TBench &bench, const QString &object, int step)
{
  // Cycles through five members, with Advise at step 2 and Unadvise at step 3, so the event
  // connection is made and dropped in pairs. Multiples of 100 never reach here: step 100 is
  // skipped, and step 101 is case 1.
  switch (step % 5) {
  case 0:
    return bench.Member(object, QStringLiteral("SavedFormPath"));
  case 1:
    return bench.Member(object, QStringLiteral("GetFormNameByID"), {QString()});
  case 2:
    return bench.Member(object, QStringLiteral("Advise"));
  case 3:
    return bench.Member(object, QStringLiteral("Unadvise"));
  default:
    return bench.Member(object, QStringLiteral("GetFormNameByID"), {QStringLiteral("DX 101")});
  }
}

} // namespace

int main(int argc, char **argv)
{
  QCoreApplication application(argc, argv);
  // A fresh home for the program, so that its configuration, data and message log go into a folder
  // that is removed when the bench ends.
  const QTemporaryDir home;
  QProcess busDaemon;
  busDaemon.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--session"), QStringLiteral("--nofork"),
                                                  QStringLiteral("--print-address=1")});
  // --print-address=1 writes the bus address to standard output, so the bench waits for that first
  // line before reading it.
  if (!busDaemon.waitForStarted() || !busDaemon.waitForReadyRead(10000)) {
    std::fprintf(stderr, "dbus-daemon did not start\n");
    return 1;
  }
  const QString address = QString::fromUtf8(busDaemon.readLine()).trimmed();
  const QDBusConnection bus = QDBusConnection::connectToBus(address, QStringLiteral("bench"));

  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), address);
  environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  environment.insert(QStringLiteral("HOME"), home.path());
  environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path() + QStringLiteral("/config"));
  environment.insert(QStringLiteral("XDG_DATA_HOME"), home.path() + QStringLiteral("/data"));
  environment.insert(QStringLiteral("DX_MESSAGE_LOG"), home.path() + QStringLiteral("/boxes.log"));
  QProcess program;
  program.setProcessEnvironment(environment);
  program.setProcessChannelMode(QProcess::ForwardedChannels);
  program.start(QStringLiteral(DX_BINARY_DIR "/testbin/dxprogram"), {QStringLiteral("-Embedding")});
  // Polls every 50 ms, for up to 60 s, until the program has registered its service name. If it
  // never does, the bench goes on anyway and its calls come back as failures.
  const QDeadlineTimer deadline(60000);
  while (!bus.interface()->isServiceRegistered(Service).value() && !deadline.hasExpired())
    QThread::msleep(50);

  TBench bench(bus);
  QString object = bench.CreateObject();
  double startMB = 0;
  for (int i = 1; i <= SoakCalls; ++i) {
    // The next object is made before the old one is released, so only the Release after the timed
    // phase leaves the program with no object. That is the point at which the program is expected
    // to end.
    if (i % CallsPerObject == 0) {
      const QString next = bench.CreateObject();
      bench.Member(object, QStringLiteral("Release"));
      object = next;
    } else {
      SoakStep(bench, object, i);
    }
    // The first memory reading is taken after 1,000 calls, so start-up allocations are already
    // behind it. The end reading then shows growth over the rest of the soak and the timed phase.
    if (i == 1000)
      startMB = ResidentMB(program.processId());
  }

  std::vector<double> calls;
  std::vector<double> pings;
  // Alternating each call with a Ping to the same process puts both under the same bus and machine
  // load. The ratio then shows the program's own cost for SavedFormPath.
  for (int i = 0; i < TimedPairs; ++i) {
    calls.push_back(bench.Timed(object, ObjectInterface, QStringLiteral("SavedFormPath")));
    pings.push_back(bench.Timed(object, QStringLiteral("org.freedesktop.DBus.Peer"), QStringLiteral("Ping")));
  }
  const double endMB = ResidentMB(program.processId());
  const double callMedian = Median(calls);
  const double pingMedian = Median(pings);

  bench.Member(object, QStringLiteral("Release"));
  // Gives the program up to 30 s to exit after its last release; otherwise it is killed, and the
  // summary says it did not end.
  const bool ended = program.waitForFinished(30000);
  if (!ended)
    program.kill();
  busDaemon.kill();
  busDaemon.waitForFinished();

  std::printf("soak: %d calls, an object made and released every %d; timed: %d pairs alternating\n",
              SoakCalls, CallsPerObject, TimedPairs);
  std::printf("program %s at its last release\n", ended ? "ended" : "did NOT end");
  std::printf("automation: %d calls, %d failures, call median %.3f ms, ping median %.3f ms, ratio %.2f, "
              "memory %.1f -> %.1f MB\n",
              bench.Calls(), bench.Failures(), callMedian, pingMedian,
              pingMedian > 0 ? callMedian / pingMedian : 0.0, startMB, endMB);
  // Only failed calls make the exit status 1; memory, timing and whether the program ended do not
  // affect it.
  return bench.Failures() == 0 ? 0 : 1;
}
