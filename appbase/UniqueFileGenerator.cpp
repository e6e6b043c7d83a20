#include "appbase/UniqueFileGenerator.h"

#include "appbase/AppClock.h"
#include "common/General.h"
#include "common/StringSupport.h"
#include "platform/AsciiText.h"
#include "platform/Exception.h"
#include "platform/Folders.h"
#include "platform/StoredPath.h"

#include <QFile>

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

constexpr int kDrawsPerCandidate = 100;
// A clock that does not move must not hang the caller: after this long the request gives up.
constexpr std::chrono::seconds kMaxWait{3};

QString CleanExtension(const QString &ext)
{
  QString clean = ext;
  clean.remove(QLatin1Char('.'));
  return clean.isEmpty() ? QStringLiteral("tmp") : clean;
}

QString WithTrailingSeparator(QString path)
{
  CheckAddTrailingBackSlash(path);
  return path;
}

QString FileNamePart(const QString &fullPath)
{
  return fullPath.mid(fullPath.lastIndexOf(QLatin1Char('/')) + 1);
}

// A link whose target is missing is a name taken all the same: a save there would write through it.
bool ExistsOnDisk(const QString &path)
{
  struct stat st {};
  return dxp::PathExistsIgnoringCase(path) || ::lstat(QFile::encodeName(path).constData(), &st) == 0;
}

// In a folder that other users can write, a name is handed out only once it is ours: created new and
// empty, so a link planted there before the caller's save makes the creation fail instead of being
// followed; the save then replaces the empty file. Only a name found taken is refused: a folder that
// is missing or closed to us fails the save itself, with its own message.
enum class TClaim { Taken, Free, Made };
TClaim ClaimName(const QString &folder, const QString &path)
{
  if (!dxp::OthersCanWriteFolder(folder))
    return TClaim::Free;
  const int fd =
      ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0)
    return errno == EEXIST ? TClaim::Taken : TClaim::Free;
  ::close(fd);
  return TClaim::Made;
}

// Whether the file is still the empty one made for the name, not something that took its place.
bool IsEmptyFileOfOurs(const QByteArray &path)
{
  struct stat st {};
  return ::lstat(path.constData(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size == 0 &&
         st.st_uid == ::geteuid();
}

QString DatePart(const QDate &date, bool shortOnly)
{
  if (shortOnly)
    return QString::number(date.day());
  return QString::number(date.month()) + QString::number(date.day()) + QString::number(date.year());
}

// One time-based name from the clock, or an empty text after that many names that all exist.
QString GetUniqueFileName(const QString &path, const QString &ext, bool shortOnly)
{
  const QString folder = WithTrailingSeparator(path);
  const QString cleanExt = CleanExtension(ext);
  for (int attempt = 0; attempt < kDrawsPerCandidate; ++attempt) {
    const QDateTime now = AppNow();
    const QTime time = now.time();
    QString name = folder + DatePart(now.date(), shortOnly) + QString::number(time.hour()) +
                   QString::number(time.minute()) + QString::number(time.second());
    if (!shortOnly)
      name += QString::number(time.msec());
    name += QLatin1Char('.') + cleanExt;
    if (!ExistsOnDisk(name))
      return name;
  }
  return QString();
}

} // namespace

TqvlUniqueFileGenerator &TqvlUniqueFileGenerator::GetInstance()
{
  static TqvlUniqueFileGenerator instance;
  return instance;
}

QString TqvlUniqueFileGenerator::GetFileName(const QString &ext)
{
  QString temp;
  try {
    temp = dxp::FolderPath(dxp::Folder::Temp);
  } catch (const Exception &) {
    return QString();
  }
  if (temp.isEmpty())
    return QString();
  return DoGetFileName(temp, std::nullopt, ext, false);
}

QString TqvlUniqueFileGenerator::GetFileName(const QString &path, const QString &ext, bool shortOnly)
{
  return DoGetFileName(path, std::nullopt, ext, shortOnly);
}

QString TqvlUniqueFileGenerator::GetFileName(const QString &path, const QString &name, const QString &ext)
{
  return DoGetFileName(path, StripInvalidFileNameChars(name), ext, false);
}

void TqvlUniqueFileGenerator::Clear()
{
  const std::lock_guard lock(fLock);
  fPathList.clear();
}

bool TqvlUniqueFileGenerator::Claim(const QString &folder, const QString &path)
{
  const TClaim claim = ClaimName(folder, path);
  if (claim == TClaim::Made)
    fMade.insert(path);
  return claim != TClaim::Taken;
}

void TqvlUniqueFileGenerator::ReleaseFileName(const QString &name)
{
  const std::lock_guard lock(fLock);
  const QByteArray path = QFile::encodeName(name);
  if (fMade.remove(name) && IsEmptyFileOfOurs(path))
    ::unlink(path.constData());
}

QSet<QString> &TqvlUniqueFileGenerator::NamesFor(const QString &path)
{
  return fPathList[dxp::AsciiUpper(path)];
}

QString TqvlUniqueFileGenerator::DoGetFileName(const QString &path, const std::optional<QString> &name,
                                               const QString &ext, bool shortOnly)
{
  const std::lock_guard lock(fLock);
  QSet<QString> &taken = NamesFor(path);
  if (!name)
    return NextTimeBasedName(path, ext, shortOnly, taken);

  // The numbered form skips names handed out before as well as names on disk; when all are taken
  // there is no name to give.
  const QString folder = WithTrailingSeparator(path);
  const QString cleanExt = CleanExtension(ext);
  for (int n = 1; n <= kDrawsPerCandidate; ++n) {
    const QString fileName =
        *name + qvlPadLeft(QString::number(n), 3, QLatin1Char('0')) + QLatin1Char('.') + cleanExt;
    const QString key = dxp::AsciiUpper(fileName);
    if (taken.contains(key) || ExistsOnDisk(folder + fileName) || !Claim(folder, folder + fileName))
      continue;
    taken.insert(key);
    return folder + fileName;
  }
  return QString();
}

// Draws until the clock gives a name that is neither on disk nor handed out before; a name taken in
// this very moment frees itself as soon as the clock moves on.
QString TqvlUniqueFileGenerator::NextTimeBasedName(const QString &path, const QString &ext, bool shortOnly,
                                                   QSet<QString> &taken)
{
  const auto deadline = std::chrono::steady_clock::now() + kMaxWait;
  while (std::chrono::steady_clock::now() < deadline) {
    const QString candidate = GetUniqueFileName(path, ext, shortOnly);
    const QString key = dxp::AsciiUpper(FileNamePart(candidate));
    if (!candidate.isEmpty() && !taken.contains(key) && Claim(WithTrailingSeparator(path), candidate)) {
      taken.insert(key);
      return candidate;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return QString();
}
