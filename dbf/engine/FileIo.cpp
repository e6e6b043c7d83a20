/*
 * Low-level POSIX helpers for the table engine: positioned reads and writes that continue past
 * short transfers, size and existence checks, finding a companion file next to a table file,
 * atomic whole-file replacement, and byte-range locks. HeaderMap keeps an optional read-only
 * shared mapping of a file's start and serves reads from it when the whole range lies inside,
 * falling back to pread otherwise. Locks are open-file-description locks set with F_OFD_SETLK, so
 * they belong to the descriptor and never wait; LockWithRetries polls them a set number of times.
 */
#include "dbf/engine/Internal.h"

#include "platform/TextFile.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace dxdbf::detail {

void HeaderMap::Map(int fd, size_t length)
{
  Unmap();
  // On failure the map stays empty, since Unmap already cleared it, and every Read then falls back
  // to pread.
  void *address = ::mmap(nullptr, length, PROT_READ, MAP_SHARED, fd, 0);
  if (address != MAP_FAILED) {
    fAddress = address;
    fLength = length;
  }
}

void HeaderMap::Unmap()
{
  if (fAddress != nullptr) {
    ::munmap(fAddress, fLength);
  }
  fAddress = nullptr;
  fLength = 0;
}

bool HeaderMap::Read(int fd, void *buffer, size_t size, int64_t offset) const
{
  // A range past the mapping falls back to pread: with 32 bytes mapped, 10 bytes at offset 30 is
  // read from the file.
  if (fAddress == nullptr || offset < 0 || size_t(offset) + size > fLength) {
    return ReadAt(fd, buffer, size, offset);
  }
  std::memcpy(buffer, static_cast<const char *>(fAddress) + offset, size);
  return true;
}

bool ReadAt(int fd, void *buffer, size_t size, int64_t offset)
{
  auto *bytes = static_cast<char *>(buffer);
  while (size > 0) {
    const ssize_t got = ::pread(fd, bytes, size, offset);
    // Interrupted reads are retried; end of file before size bytes (got == 0) or any other error
    // returns false, and short reads loop with the offset advanced.
    if (got < 0 && errno == EINTR) {
      continue;
    }
    if (got <= 0) {
      return false;
    }
    bytes += got;
    size -= size_t(got);
    offset += got;
  }
  return true;
}

// Through the project's one write loop, so that a failed write always leaves its reason in errno.
bool WriteAt(int fd, const void *buffer, size_t size, int64_t offset)
{
  return dxp::WriteAllBytesAt(fd, std::string_view(static_cast<const char *>(buffer), size), offset);
}

int64_t FileSize(int fd)
{
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    return -1;
  }
  return info.st_size;
}

QByteArray PathBytes(const QString &path)
{
  return QFile::encodeName(path);
}

bool FileExists(const QString &path)
{
  struct stat info {};
  return ::stat(PathBytes(path).constData(), &info) == 0 && S_ISREG(info.st_mode);
}

QString CompanionPath(const QString &dbfPath, const char *extension)
{
  const QFileInfo info(dbfPath);
  // A name with no suffix is used whole as the base; otherwise completeBaseName drops the final
  // suffix.
  const QString base = info.completeSuffix().isEmpty() ? info.fileName() : info.completeBaseName();
  const QString folder = info.path() + QLatin1Char('/');
  const QString lower = QString::fromLatin1(extension).toLower();
  // Tries the all-lowercase and then the all-uppercase extension before scanning the directory
  // case-insensitively.
  for (const QString &candidate : {base + lower, base + lower.toUpper()}) {
    if (FileExists(folder + candidate)) {
      return folder + candidate;
    }
  }
  // Hidden is included so names beginning with a dot can also match.
  const QStringList names = QDir(info.path()).entryList(QDir::Files | QDir::Hidden);
  for (const QString &name : names) {
    if (name.compare(base + lower, Qt::CaseInsensitive) == 0) {
      return folder + name;
    }
  }
  // When nothing matches, returns the lowercase path of a file that does not exist.
  return folder + base + lower;
}

bool WriteFileAtomically(const QString &path, const QByteArray &bytes)
{
  try {
    dxp::WriteFileAtomically(path, bytes);
    return true;
  } catch (const Exception &) {
    return false;
  }
}

bool TryLock(int fd, short type, int64_t start, int64_t length)
{
  struct flock lock {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  lock.l_start = start;
  lock.l_len = length;
  // OFD locks require l_pid to be 0.
  lock.l_pid = 0;
  while (::fcntl(fd, F_OFD_SETLK, &lock) != 0) {
    if (errno != EINTR) {
      return false;
    }
  }
  return true;
}

bool LockWithRetries(int fd, short type, int64_t start, int64_t length, int attempts,
                     std::chrono::milliseconds delay)
{
  // attempts counts all tries and sleeps happen only between them, so 3 attempts sleep at most
  // twice and 1 attempt never sleeps.
  for (int attempt = 1;; ++attempt) {
    if (TryLock(fd, type, start, length)) {
      return true;
    }
    if (attempt >= attempts) {
      return false;
    }
    std::this_thread::sleep_for(delay);
  }
}

void ReleaseLock(int fd, int64_t start, int64_t length)
{
  // Unlocking goes through the same call with F_UNLCK, and its result is ignored.
  TryLock(fd, F_UNLCK, start, length);
}

} // namespace dxdbf::detail
