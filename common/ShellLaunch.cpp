#include "common/ShellLaunch.h"

#include "common/TestSeam.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

#include <memory>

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

bool RunDesktopOpener(const QString &target, const QString &workingFolder)
{
  // Only the application's own thread can hand a still-running opener to the application.
  QObject *const owner = QCoreApplication::instance();
  if (!owner || QThread::currentThread() != owner->thread())
    return StartDetached(kDesktopOpener, {target}, workingFolder);
  auto opener = std::make_unique<QProcess>();
  opener->setProgram(kDesktopOpener);
  opener->setArguments({target});
  opener->setWorkingDirectory(workingFolder);
  opener->setProcessChannelMode(QProcess::ForwardedChannels);
  opener->setStandardInputFile(QProcess::nullDevice());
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
