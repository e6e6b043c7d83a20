#include "common/ShellLaunch.h"

#include "common/TestSeam.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QProcess>
#include <QThread>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

TTestSeam<TProcessStarter> &InstalledStarter()
{
  static TTestSeam<TProcessStarter> starter;
  return starter;
}

bool StartDetached(const QString &program, const QStringList &arguments, const QString &workingFolder)
{
  return QProcess::startDetached(program, arguments, workingFolder);
}

const QString kDesktopOpener = QStringLiteral("xdg-open");

// xdg-open ends with an error (its reason on standard error) when no program takes the target. When one
// does, xdg-open either ends once the program has started or, outside a desktop environment it knows,
// runs the program itself and ends with it. So it is given this long to fail; still running then, it is
// showing the target.
constexpr int kOpenerVerdictMs = 3000;

// The application object, when there is one and this is its thread: only there can an opener still
// running be handed to it.
QCoreApplication *ApplicationOfThisThread()
{
  QCoreApplication *const application = QCoreApplication::instance();
  return application && QThread::currentThread() == application->thread() ? application : nullptr;
}

// The desktop's opener for target, not started yet; its messages go where ours go.
std::unique_ptr<QProcess> NewDesktopOpener(const QString &target, const QString &workingFolder = QString())
{
  auto opener = std::make_unique<QProcess>();
  opener->setProgram(kDesktopOpener);
  opener->setArguments({target});
  opener->setWorkingDirectory(workingFolder);
  opener->setProcessChannelMode(QProcess::ForwardedChannels);
  opener->setStandardInputFile(QProcess::nullDevice());
  return opener;
}

bool RunDesktopOpener(const QString &target, const QString &workingFolder)
{
  QObject *const owner = ApplicationOfThisThread();
  if (!owner)
    return StartDetached(kDesktopOpener, {target}, workingFolder);
  std::unique_ptr<QProcess> opener = NewDesktopOpener(target, workingFolder);
  opener->start();
  if (!opener->waitForStarted())
    return false;
  if (opener->waitForFinished(kOpenerVerdictMs))
    return opener->exitStatus() == QProcess::NormalExit && opener->exitCode() == 0;
  // The program it started keeps it running: the application owns it until it ends.
  QProcess *const running = opener.release();
  running->setParent(owner);
  QObject::connect(running, &QProcess::finished, running, &QObject::deleteLater);
  return true;
}

// Openers left running when the application quit. A QProcess that goes kills its process and waits for
// it, so these are never deleted; the list itself is never freed, so they stay reachable.
std::vector<QProcess *> &OpenersLeftRunning()
{
  static auto *const left = new std::vector<QProcess *>;
  return *left;
}

// The openers OpenDocument started, children of this object, which belongs to the application object.
// A finished one reports a failure and goes; when the application quits, those still running are
// released unheard instead.
class TRunningOpeners : public QObject {
public:
  static TRunningOpeners &Of(QCoreApplication &application)
  {
    static QPointer<TRunningOpeners> openers;
    if (!openers)
      openers = new TRunningOpeners(application);
    return *openers;
  }

  void Start(const QString &document, std::function<void()> onFailure)
  {
    QProcess *const opener = NewDesktopOpener(document).release();
    opener->setParent(this);
    const auto ended = [opener, onFailure = std::move(onFailure)](bool failed) {
      // Heard once: a crash brings an error and a finish.
      opener->disconnect();
      opener->deleteLater();
      if (failed && onFailure)
        onFailure();
    };
    connect(opener, &QProcess::finished, opener, [ended](int exitCode, QProcess::ExitStatus status) {
      ended(status != QProcess::NormalExit || exitCode != 0);
    });
    connect(opener, &QProcess::errorOccurred, opener, [ended](QProcess::ProcessError error) {
      if (error == QProcess::FailedToStart)
        ended(true);
    });
    opener->start();
  }

  int RunningCount() const
  {
    const QList<QProcess *> openers = findChildren<QProcess *>(Qt::FindDirectChildrenOnly);
    return int(std::count_if(openers.cbegin(), openers.cend(), IsRunning));
  }

private:
  explicit TRunningOpeners(QCoreApplication &application) : QObject(&application)
  {
    connect(&application, &QCoreApplication::aboutToQuit, this, &TRunningOpeners::LeaveRunning);
  }
  ~TRunningOpeners() override { LeaveRunning(); }

  static bool IsRunning(const QProcess *opener) { return opener->state() != QProcess::NotRunning; }

  void LeaveRunning()
  {
    for (QProcess *opener : findChildren<QProcess *>(Qt::FindDirectChildrenOnly)) {
      if (!IsRunning(opener))
        continue;
      opener->disconnect();
      opener->setParent(nullptr);
      OpenersLeftRunning().push_back(opener);
    }
  }
};

} // namespace

void SetProcessStarter(TProcessStarter starter)
{
  InstalledStarter().Set(std::move(starter));
}

bool StartProcess(const QString &program, const QStringList &arguments, const QString &workingFolder)
{
  const TProcessStarter starter = InstalledStarter().Get();
  return starter ? starter(program, arguments, workingFolder)
                 : StartDetached(program, arguments, workingFolder);
}

bool IsProgramFile(const QString &path)
{
  const QFileInfo info(path);
  if (!info.isFile() || !info.isExecutable())
    return false;
  QFile file(info.absoluteFilePath());
  if (!file.open(QIODevice::ReadOnly))
    return false;
  const QByteArray head = file.read(4);
  return head.startsWith("\x7f"
                         "ELF") ||
         head.startsWith("#!");
}

QStringList SplitParameters(const QString &parameters)
{
  return QProcess::splitCommand(parameters);
}

bool OpenWithDesktop(const QString &target, const QString &workingFolder)
{
  if (const TProcessStarter starter = InstalledStarter().Get())
    return starter(kDesktopOpener, {target}, workingFolder);
  return RunDesktopOpener(target, workingFolder);
}

TStartOutcome StartFileOrProgram(const QString &file, const QString &parameters, const QString &workingFolder)
{
  const QString path = QFileInfo(file).absoluteFilePath();
  if (!IsProgramFile(path))
    return {false, OpenWithDesktop(path, workingFolder)};
  return {true, StartProcess(path, SplitParameters(parameters), workingFolder)};
}

void OpenDocument(const QString &document, std::function<void()> onFailure)
{
  // Absolute, so a name beginning with "-" is never read as an option of the opener.
  const QString path = QFileInfo(document).absoluteFilePath();
  if (const TProcessStarter starter = InstalledStarter().Get()) {
    if (!starter(kDesktopOpener, {path}, QString()) && onFailure)
      onFailure();
    return;
  }
  QCoreApplication *const application = ApplicationOfThisThread();
  if (!application) {
    StartDetached(kDesktopOpener, {path}, QString());
    return;
  }
  TRunningOpeners::Of(*application).Start(path, std::move(onFailure));
}

int RunningOpenerCount()
{
  QCoreApplication *const application = QCoreApplication::instance();
  return application ? TRunningOpeners::Of(*application).RunningCount() : 0;
}
