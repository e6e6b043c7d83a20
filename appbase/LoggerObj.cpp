#include "appbase/LoggerObj.h"

#include "appbase/AppClock.h"
#include "common/TestSeam.h"
#include "common/VersionInfo.h"
#include "platform/Cp1252.h"
#include "platform/Exception.h"
#include "platform/Folders.h"
#include "platform/SystemError.h"
#include "platform/TextFile.h"
#include "platform/UniqueFd.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>

#include <pwd.h>
#include <unistd.h>

namespace {

const QString kMachineInfoRule = QStringLiteral("---< MachineInfo >---");

TTestSeam<TMachineInfoSource> &InstalledSource()
{
  static TTestSeam<TMachineInfoSource> source;
  return source;
}

QString SystemUserName()
{
  if (const passwd *entry = getpwuid(geteuid()); entry && entry->pw_name)
    return QString::fromLocal8Bit(entry->pw_name);
  return qEnvironmentVariable("USER");
}

// The domain is the NIS domain when one is set, else what follows the first dot of the host name.
QString SystemDomain(const QString &hostName)
{
  char buffer[256] = {};
  if (getdomainname(buffer, sizeof buffer - 1) == 0) {
    const QString nis = QString::fromLocal8Bit(buffer);
    if (!nis.isEmpty() && nis != QLatin1String("(none)"))
      return nis;
  }
  const qsizetype dot = hostName.indexOf(QLatin1Char('.'));
  return dot < 0 ? QString() : hostName.mid(dot + 1);
}

std::optional<TMachineInfo> SystemMachineInfo()
{
  char buffer[256] = {};
  if (gethostname(buffer, sizeof buffer - 1) != 0)
    return std::nullopt;
  const QString hostName = QString::fromLocal8Bit(buffer);
  TMachineInfo info;
  info.ComputerName = hostName.section(QLatin1Char('.'), 0, 0);
  info.UserDomain = SystemDomain(hostName);
  info.UserName = SystemUserName();
  return info;
}

QString OrDefault(const QString &value, const char *fallback)
{
  return value.isEmpty() ? QString::fromLatin1(fallback) : value;
}

QString FolderOrEmpty(dxp::Folder which)
{
  try {
    return dxp::FolderPath(which);
  } catch (const Exception &) {
    return QString();
  }
}

QByteArray EncodeLines(const QStringList &lines)
{
  QByteArray bytes;
  for (const QString &line : lines) {
    bytes += dxp::EncodeCp1252(line);
    bytes += "\r\n";
  }
  return bytes;
}

bool IsControl(QChar c)
{
  return c.unicode() < 0x20 || c.unicode() == 0x7f;
}

bool IsEscaped(QChar c)
{
  return IsControl(c) || c == u'\\';
}

// Text from outside (arguments, file and form names) must not break a line or start one of its own;
// a backslash is doubled, so that a name holding the text "\n" does not read as an escaped line break.
QString OneLine(const QString &text)
{
  if (std::none_of(text.cbegin(), text.cend(), IsEscaped))
    return text;
  QString line;
  line.reserve(text.size() + 8);
  for (const QChar c : text) {
    if (c == u'\\')
      line += QStringLiteral("\\\\");
    else if (!IsControl(c))
      line += c;
    else if (c == u'\r')
      line += QStringLiteral("\\r");
    else if (c == u'\n')
      line += QStringLiteral("\\n");
    else
      line += QString::asprintf("\\x%02X", c.unicode());
  }
  return line;
}

// A log that cannot be created (missing folder, no rights, a read-only file) is given up quietly; a
// failure after that point is reported.
bool CanCreateFile(const QString &path)
{
  const QFileInfo file(path);
  if (file.exists())
    return file.isFile() && file.isWritable();
  const QFileInfo folder(file.absolutePath());
  return folder.isDir() && folder.isWritable();
}

} // namespace

void SetMachineInfoSource(TMachineInfoSource source)
{
  InstalledSource().Set(std::move(source));
}

std::optional<TMachineInfo> ReadMachineInfo()
{
  const TMachineInfoSource source = InstalledSource().Get();
  return source ? source() : SystemMachineInfo();
}

QString ProgramFilePath()
{
  return QCoreApplication::instance() ? QCoreApplication::applicationFilePath() : QString();
}

QString DefaultLogFileName()
{
  const QString program = ProgramFilePath();
  if (program.isEmpty())
    return QString();
  const QFileInfo info(program);
  const QString name = info.fileName();
  const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
  const QString base = dot <= 0 ? name : name.left(dot);
  return info.absolutePath() + QLatin1Char('/') + base + QStringLiteral(".log");
}

TLoggerObj::TLoggerObj()
{
  Initialize();
}

TLoggerObj::~TLoggerObj()
{
  // The last save runs while the program ends: nothing may escape from here.
  try {
    SaveToDisk();
  } catch (...) {
  }
}

void TLoggerObj::Initialize()
{
  QString winDir = FolderOrEmpty(dxp::Folder::UserConfig);
  if (winDir.size() > 1 && winDir.endsWith(QLatin1Char('/')))
    winDir.chop(1);
  fWinDir = winDir;
  fTempDir = FolderOrEmpty(dxp::Folder::Temp);
  fTimeStamp = true;
  fMachineInfo = true;
  SetFlushInterval(0);
  fFileName = DefaultLogFileName();
  fEnabled = true;
  fAppend = false;
  fDenyDiskWrite = false;
}

void TLoggerObj::SetFlushInterval(int interval)
{
  fFlushInterval = interval;
  fLinesWritten = 0;
}

QString TLoggerObj::FormatTimeStamp(const QDateTime &moment)
{
  const QDate date = moment.date();
  const QTime time = moment.time();
  const QString day = QString::asprintf("%04d-%02d-%02d", date.year(), date.month(), date.day());
  if (time == QTime(0, 0))
    return day;
  return day +
         QString::asprintf(" %02d:%02d:%02d.%03d", time.hour(), time.minute(), time.second(), time.msec());
}

void TLoggerObj::AddToLog(const QString &line)
{
  if (!fEnabled)
    return;
  // Taken first, so that the lines of the machine-information block, added through here, find none.
  const QString note = dxp::TakeFolderNote();
  if (fLogList.isEmpty() && fMachineInfo && !(fAppend && QFileInfo::exists(fFileName)))
    LogMachineInfo();
  if (!note.isEmpty())
    AppendLine(note);
  AppendLine(line);
  Flush(note.isEmpty() ? 1 : 2);
}

void TLoggerObj::AppendLine(const QString &text)
{
  const QString line = OneLine(text);
  if (!line.isEmpty() && fTimeStamp)
    fLogList.append(FormatTimeStamp(AppNow()) + QLatin1Char(' ') + line);
  else
    fLogList.append(line);
}

void TLoggerObj::AddToLog(const QStringList &lines, bool append)
{
  if (!fEnabled)
    return;
  if (!append)
    ClearLog();
  fLogList += lines;
  Flush(static_cast<int>(lines.size()));
}

void TLoggerObj::Flush(int n)
{
  if (fFlushInterval <= 0)
    return;
  fLinesWritten += n;
  if (fLinesWritten < fFlushInterval)
    return;
  fLinesWritten = 0;
  SaveToDisk();
}

void TLoggerObj::LogMachineInfo()
{
  const bool timeStamp = fTimeStamp;
  fTimeStamp = false;
  // Added directly: it makes the list non-empty, so the lines below do not start another block.
  fLogList.append(QString());
  AddToLog(QStringLiteral("[MachineInfo]"));
  AddToLog(kMachineInfoRule);
  const QString version = GetVersionInfo(ProgramFilePath(), viFileVersion);
  const std::optional<TMachineInfo> machine = ReadMachineInfo();
  if (!machine)
    AddToLog(QStringLiteral("Network information not available."));
  const TMachineInfo info = machine.value_or(TMachineInfo{});
  AddToLog(QStringLiteral("Application=") + ProgramFilePath());
  AddToLog(QStringLiteral("ApplicationVersion=") + OrDefault(version, "UnknownVersion"));
  AddToLog(QStringLiteral("UserDomain=") + OrDefault(info.UserDomain, "UnnamedDomain"));
  AddToLog(QStringLiteral("ComputerName=") + OrDefault(info.ComputerName, "UnnamedComputer"));
  AddToLog(QStringLiteral("UserName=") + OrDefault(info.UserName, "UnnamedUser"));
  AddToLog(QStringLiteral("WinDir=") + fWinDir);
  AddToLog(QStringLiteral("TempDir=") + fTempDir);
  // The block ends with an empty line: this entry carries the line end of its own.
  fLogList.append(kMachineInfoRule + QStringLiteral("\r\n"));
  Flush(1);
  AddToLog(QStringLiteral("[Log]"));
  fTimeStamp = timeStamp;
}

void TLoggerObj::SaveToDisk()
{
  if (fDenyDiskWrite || fFileName.isEmpty() || !fEnabled || fLogList.isEmpty())
    return;
  const bool written = fAppend && QFileInfo::exists(fFileName) ? AppendNewLines() : WriteWholeFile();
  if (written)
    fLinesOnDisk = fLogList.size();
}

bool TLoggerObj::WriteWholeFile()
{
  if (!CanCreateFile(fFileName))
    return false;
  dxp::WriteFileAtomically(fFileName, EncodeLines(fLogList)); // its message says why
  return true;
}

// Only the lines that no save has written yet go to the end of the file, all of them in one write. A
// line that a crash cut off at the end of the file is ended first, so the new lines start whole. A
// write that fails part way (a disk that fills) is cut off again: the file keeps whole lines only, and
// the next save writes the same lines once.
bool TLoggerObj::AppendNewLines()
{
  if (fLinesOnDisk >= fLogList.size())
    return true;
  const int fd = dxp::OpenToAppend(fFileName);
  if (fd < 0)
    return false;
  const dxp::UniqueFd closed(fd);
  const off_t oldSize = ::lseek(fd, 0, SEEK_END);
  QByteArray bytes;
  char last = '\n';
  if (oldSize > 0 && ::pread(fd, &last, 1, oldSize - 1) == 1 && last != '\n')
    bytes = "\r\n";
  bytes += EncodeLines(fLogList.mid(fLinesOnDisk));
  if (!dxp::WriteAll(fd, bytes)) {
    const QString reason = dxp::LastSystemError();
    if (oldSize >= 0) [[maybe_unused]]
      const int ignored = ::ftruncate(fd, oldSize);
    throw Exception(QStringLiteral("Unable to write to %1: %2").arg(fFileName, reason));
  }
  return true;
}

void TLoggerObj::LogToStrings(QStringList &lines, bool append) const
{
  if (!append)
    lines.clear();
  lines += fLogList;
}

void TLoggerObj::ClearLog()
{
  fLogList.clear();
  fLinesOnDisk = 0;
}
