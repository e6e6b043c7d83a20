/*
 * Runs a cupsd of the test's own in a temporary folder, reached through a Unix socket in that
 * folder. Start writes both configuration files, starts the daemon, waits until lpstat says the
 * scheduler runs, then adds one printer that writes to /dev/null and makes it the default. Command
 * line clients reach the server through CUPS_SERVER in Environment(); UseInThisProcess points this
 * process's libcups at it too, and Stop ends the daemon and restores the variable. The job queries
 * combine lpstat output with the page log and the spool files that the preserve settings keep.
 */
#include "PrivateCups.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QThread>

#include <cups/cups.h>

#include <algorithm>

namespace {

// Generous: the tests share a loaded machine with sanitizer builds.
constexpr int kWaitMs = 30000;

// cupsd refuses to run its jobs as root: they run as lp, and the server's folders must let lp in.
const char *const kFilesConfiguration = R"(User lp
Group lp
SystemGroup root
FileDevice Yes
ServerRoot %1/etc
RequestRoot %1/spool
TempDir %1/spool/tmp
CacheDir %1/cache
StateDir %1/state
AccessLog %1/log/access_log
ErrorLog %1/log/error_log
PageLog %1/log/page_log
)";

// %1 is the socket path. The preserve settings keep the spool documents and the completed job list
// that KeptDocuments and CompletedJobs read, and no authentication lets lpadmin work without a
// password.
const char *const kServerConfiguration = R"(Listen %1
LogLevel warn
Browsing No
WebInterface No
DefaultAuthType None
PreserveJobFiles Yes
PreserveJobHistory Yes
<Location />
  Order allow,deny
  Allow all
</Location>
<Location /admin>
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
)";

bool WriteText(const QString &path, const QString &text)
{
  // Truncate replaces any older content; false when opening, writing or flushing fails.
  QFile file(path);
  return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(text.toUtf8()) >= 0 &&
         file.flush();
}

struct CommandResult {
  bool ok = false;
  QString output;
  QString error;
};

// A timeout counts as failure. Standard output is returned either way; error is set only on
// failure and holds the command line and its standard error.
CommandResult RunCommand(const QProcessEnvironment &env, const QString &program, const QStringList &args)
{
  QProcess process;
  process.setProcessEnvironment(env);
  process.start(program, args);
  CommandResult result;
  result.ok = process.waitForFinished(kWaitMs) && process.exitStatus() == QProcess::NormalExit &&
              process.exitCode() == 0;
  result.output = QString::fromLocal8Bit(process.readAllStandardOutput());
  if (!result.ok)
    result.error = QStringLiteral("%1 %2 failed: %3")
                       .arg(program, args.join(QLatin1Char(' ')),
                            QString::fromLocal8Bit(process.readAllStandardError()).trimmed());
  return result;
}

// The job number of an id such as "dxtest-12".
int JobNumber(const QString &id)
{
  // The text after the last "-": "dxtest-12" gives 12, and text with no number there gives 0.
  return id.section(QLatin1Char('-'), -1).toInt();
}

} // namespace

TPrivateCups::TPrivateCups() : fFolder(QDir::tempPath() + QStringLiteral("/cups-XXXXXX")) {}

TPrivateCups::~TPrivateCups()
{
  Stop();
}

QString TPrivateCups::PpdPath()
{
  // The PPD path is fixed at build time through this macro.
  return QStringLiteral(DX_PRIVATE_CUPS_PPD);
}

QString TPrivateCups::Path(const QString &name) const
{
  return fFolder.filePath(name);
}

QString TPrivateCups::ServerSocket() const
{
  return Path(QStringLiteral("cups.sock"));
}

QProcessEnvironment TPrivateCups::Environment() const
{
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  // Points lpstat and lpadmin at the private socket instead of the machine's server.
  env.insert(QStringLiteral("CUPS_SERVER"), ServerSocket());
  return env;
}

void TPrivateCups::UseInThisProcess()
{
  // Only the first call saves the variable, so repeated calls still restore the value from before
  // any of them; qgetenv gives a null array when it is unset, which Stop uses to unset it again.
  if (!fOldServerVariable)
    fOldServerVariable = qgetenv("CUPS_SERVER");
  qputenv("CUPS_SERVER", QFile::encodeName(ServerSocket()));
  // Makes libcups take its server from the new variable.
  cupsSetServer(nullptr);
}

bool TPrivateCups::WriteConfiguration()
{
  if (!fFolder.isValid()) {
    fError = QStringLiteral("cannot make a temporary folder: %1").arg(fFolder.errorString());
    return false;
  }
  const QString root = fFolder.path();
  // Mode 0755: the jobs run as lp, who must be able to pass through the folder.
  QFile::setPermissions(root, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                  QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                  QFileDevice::ExeOther);
  // mkpath also makes the parents, so "etc" and "spool" come with their subfolders.
  for (const char *sub : {"etc/ppd", "spool/tmp", "cache", "state", "log"}) {
    if (!QDir().mkpath(Path(QString::fromLatin1(sub)))) {
      fError = QStringLiteral("cannot make %1").arg(Path(QString::fromLatin1(sub)));
      return false;
    }
  }
  // Every %1 in the files template becomes the root folder; the server template gets the socket
  // path.
  if (!WriteText(Path(QStringLiteral("etc/cups-files.conf")),
                 QString::fromLatin1(kFilesConfiguration).arg(root)) ||
      !WriteText(Path(QStringLiteral("etc/cupsd.conf")),
                 QString::fromLatin1(kServerConfiguration).arg(ServerSocket()))) {
    fError = QStringLiteral("cannot write the configuration in %1").arg(root);
    return false;
  }
  return true;
}

bool TPrivateCups::Start()
{
  fError.clear();
  // Checked before anything is written: a socket path of 100 bytes or more is refused.
  if (ServerSocket().toUtf8().size() >= 100) {
    fError = QStringLiteral("the socket path %1 is too long").arg(ServerSocket());
    return false;
  }
  if (!WriteConfiguration())
    return false;
  fDaemon = std::make_unique<QProcess>();
  // cupsd's errors go to the test's own standard error; -f keeps it in the foreground, so this
  // QProcess tracks the daemon itself.
  fDaemon->setProcessChannelMode(QProcess::ForwardedErrorChannel);
  fDaemon->setStandardOutputFile(QProcess::nullDevice());
  fDaemon->start(QStringLiteral("/usr/sbin/cupsd"),
                 {QStringLiteral("-f"), QStringLiteral("-c"), Path(QStringLiteral("etc/cupsd.conf")),
                  QStringLiteral("-s"), Path(QStringLiteral("etc/cups-files.conf"))});
  if (!fDaemon->waitForStarted()) {
    fError = QStringLiteral("cannot start cupsd: %1").arg(fDaemon->errorString());
    // Reset so that Stop finds nothing to end.
    fDaemon.reset();
    return false;
  }
  // On failure the daemon is left running until Stop.
  if (!WaitUntilAnswering())
    return false;
  // -E enables the printer and lets it accept jobs; the second lpadmin, which makes it the
  // default, runs only when the first succeeded.
  return RunOrSayWhy(QStringLiteral("lpadmin"),
                     {QStringLiteral("-p"), PrinterName(), QStringLiteral("-E"), QStringLiteral("-v"),
                      QStringLiteral("file:/dev/null"), QStringLiteral("-P"), PpdPath()}) &&
         RunOrSayWhy(QStringLiteral("lpadmin"), {QStringLiteral("-d"), PrinterName()});
}

bool TPrivateCups::RunOrSayWhy(const QString &program, const QStringList &args)
{
  const CommandResult result = RunCommand(Environment(), program, args);
  // Each call overwrites fError, clearing it on success.
  fError = result.error;
  return result.ok;
}

bool TPrivateCups::WaitUntilAnswering()
{
  QElapsedTimer timer;
  timer.start();
  while (timer.elapsed() < kWaitMs) {
    // A daemon that has exited is reported at once, with the end of its error log, rather than
    // after the whole wait.
    if (fDaemon->state() != QProcess::Running) {
      fError = QStringLiteral("cupsd ended at once: %1").arg(ErrorLogTail());
      return false;
    }
    // Both the socket file and lpstat's "scheduler is running" are needed.
    if (QFile::exists(ServerSocket()) &&
        Lpstat({QStringLiteral("-r")}).contains(QStringLiteral("scheduler is running")))
      return true;
    QThread::msleep(50);
  }
  fError = QStringLiteral("cupsd does not answer on %1: %2").arg(ServerSocket(), ErrorLogTail());
  return false;
}

void TPrivateCups::Stop()
{
  if (fDaemon && fDaemon->state() != QProcess::NotRunning) {
    fDaemon->terminate();
    if (!fDaemon->waitForFinished(kWaitMs)) {
      fDaemon->kill();
      fDaemon->waitForFinished();
    }
  }
  fDaemon.reset();
  // Only when UseInThisProcess was called; a saved null array means the variable was unset before.
  if (fOldServerVariable) {
    if (fOldServerVariable->isNull())
      qunsetenv("CUPS_SERVER");
    else
      qputenv("CUPS_SERVER", *fOldServerVariable);
    cupsSetServer(nullptr);
    fOldServerVariable.reset();
  }
}

QString TPrivateCups::ErrorLogTail() const
{
  QFile log(Path(QStringLiteral("log/error_log")));
  if (!log.open(QIODevice::ReadOnly))
    return QStringLiteral("no error log");
  const QStringList lines =
      QString::fromLocal8Bit(log.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  // The last five non-empty lines joined with " | ", fewer when the log is shorter.
  return lines.mid(std::max<qsizetype>(0, lines.size() - 5)).join(QStringLiteral(" | "));
}

QString TPrivateCups::Lpstat(const QStringList &args) const
{
  return RunCommand(Environment(), QStringLiteral("lpstat"), args).output;
}

QStringList TPrivateCups::KeptDocuments() const
{
  const QDir spool(Path(QStringLiteral("spool")));
  QStringList documents;
  // Files named like d*-001, sorted by name.
  for (const QString &name : spool.entryList({QStringLiteral("d*-001")}, QDir::Files, QDir::Name))
    documents << spool.filePath(name);
  return documents;
}

QStringList TPrivateCups::PageLog() const
{
  QFile log(Path(QStringLiteral("log/page_log")));
  if (!log.open(QIODevice::ReadOnly))
    return {};
  return QString::fromUtf8(log.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

QStringList TPrivateCups::AllJobs() const
{
  const QString output = Lpstat({QStringLiteral("-W"), QStringLiteral("all"), QStringLiteral("-o")});
  QStringList ids;
  for (const QString &line : output.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
    ids << line.section(QLatin1Char(' '), 0, 0);
  // Sorted by number, not text, so "dxtest-10" follows "dxtest-9".
  std::sort(ids.begin(), ids.end(),
            [](const QString &a, const QString &b) { return JobNumber(a) < JobNumber(b); });
  return ids;
}

QList<TPrivateCups::TJob> TPrivateCups::CompletedJobs() const
{
  const QString output = Lpstat({QStringLiteral("-W"), QStringLiteral("completed"), QStringLiteral("-o")});
  // A page log line: printer user job-id [date] total pages - host title media sides.
  static const QRegularExpression logLine(
      QStringLiteral(R"(^\S+ \S+ (\d+) \[[^\]]*\] total \S+ \S+ \S+ (.*?) \S+ \S+$)"));
  const QStringList log = PageLog();
  QList<TJob> jobs;
  for (const QString &line : output.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
    TJob job{line.section(QLatin1Char(' '), 0, 0), {}};
    for (const QString &entry : log) {
      const QRegularExpressionMatch m = logLine.match(entry);
      // A later matching entry overwrites an earlier one; a job with no entry keeps an empty
      // title.
      if (m.hasMatch() && m.captured(1).toInt() == JobNumber(job.id))
        job.title = m.captured(2);
    }
    jobs << job;
  }
  std::sort(jobs.begin(), jobs.end(),
            [](const TJob &a, const TJob &b) { return JobNumber(a.id) < JobNumber(b.id); });
  return jobs;
}

bool TPrivateCups::WaitForCompletedJobs(int count) const
{
  QElapsedTimer timer;
  timer.start();
  // Each poll reruns lpstat and rereads the page log; a count of 0 or less returns true at once.
  while (CompletedJobs().size() < count) {
    if (timer.elapsed() > kWaitMs)
      return false;
    QThread::msleep(50);
  }
  return true;
}
