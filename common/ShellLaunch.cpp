#include "common/ShellLaunch.h"

#include "common/TestSeam.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>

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
  return StartProcess(QStringLiteral("xdg-open"), {target}, workingFolder);
}

TStartOutcome StartFileOrProgram(const QString &file, const QString &parameters, const QString &workingFolder)
{
  const QString path = QFileInfo(file).absoluteFilePath();
  if (!IsProgramFile(path))
    return {false, OpenWithDesktop(path, workingFolder)};
  return {true, StartProcess(path, SplitParameters(parameters), workingFolder)};
}
