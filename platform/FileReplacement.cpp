#include "platform/FileReplacement.h"

#include "platform/Folders.h"
#include "platform/SystemError.h"
#include "platform/TextFile.h"

#include <QFile>
#include <QRandomGenerator>

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace dxp {

namespace {

// Writers such as the PDF engine hand over a few bytes at a time: they are gathered into writes of
// this size.
constexpr qsizetype kBufferSize = 1 << 16;

// Temporaries of a save lie beside the target as ".<name>.dxtmp-XXXXXX" and are locked while they are
// written: one that nobody holds was left by a save that was killed, and the next save of the same
// target removes it.
constexpr char kTempMarker[] = ".dxtmp-";
constexpr qsizetype kTempNameRoom = 200; // keeps the temporary's name within NAME_MAX
constexpr qsizetype kTempRandomLength = 6;
constexpr int kTempNameAttempts = 100;

// The target's folder without a trailing slash: a slash there would make the system follow a link at
// the folder's place even when told not to.
QByteArray FolderPathOf(const QByteArray &target)
{
  const qsizetype slash = target.lastIndexOf('/');
  if (slash < 0)
    return QByteArray(".");
  QByteArray folder = target.left(slash);
  while (folder.endsWith('/'))
    folder.chop(1);
  return folder.isEmpty() ? QByteArray("/") : folder;
}

// A folder we may write but not list is held by a handle that only names it: stale temporaries are
// then not looked for, and the folder is not synced.
int OpenFolder(const QByteArray &folder, int follow)
{
  const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | follow | O_CLOEXEC);
  if (fd >= 0 || errno != EACCES)
    return fd;
  return ::open(folder.constData(), O_PATH | O_DIRECTORY | follow | O_CLOEXEC);
}

// A link at the folder's place is followed only where the user keeps it, in a folder no one else can
// write: one in a shared folder may have been swapped in since the save's path was checked.
int OpenFolderNotFollowingAPlantedLink(const QByteArray &folder)
{
  const int fd = OpenFolder(folder, O_NOFOLLOW);
  if (fd >= 0 || (errno != ELOOP && errno != ENOTDIR) ||
      OthersCanWriteFolder(QFile::decodeName(FolderPathOf(folder))))
    return fd;
  const int error = errno;
  struct stat st {};
  if (::lstat(folder.constData(), &st) != 0 || !S_ISLNK(st.st_mode)) {
    errno = error;
    return -1;
  }
  return OpenFolder(folder, 0);
}

QByteArray RandomSuffix()
{
  static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  QByteArray suffix(kTempRandomLength, '\0');
  for (char &letter : suffix)
    letter = kLetters[QRandomGenerator::global()->bounded(int(sizeof kLetters - 1))];
  return suffix;
}

bool SameFile(const struct stat &a, const struct stat &b)
{
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Removes the temporary of that name when no save holds it.
void RemoveWhenStale(int folder, const char *name)
{
  const int fd = ::openat(folder, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0)
    return;
  struct stat held {};
  struct stat named {};
  if (::fstat(fd, &held) == 0 && S_ISREG(held.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
      ::fstatat(folder, name, &named, AT_SYMLINK_NOFOLLOW) == 0 && SameFile(held, named))
    ::unlinkat(folder, name, 0);
  ::close(fd);
}

void RemoveStaleTemporaries(int folder, const QByteArray &prefix)
{
  const int listing = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (listing < 0)
    return;
  DIR *dir = ::fdopendir(listing);
  if (dir == nullptr) {
    ::close(listing);
    return;
  }
  while (const dirent *entry = ::readdir(dir)) {
    const QByteArrayView name(entry->d_name);
    if (name.size() == prefix.size() + kTempRandomLength && name.startsWith(prefix))
      RemoveWhenStale(folder, entry->d_name);
  }
  ::closedir(dir);
}

// The new file takes the permissions (and, for the superuser, the owner) of the one it replaces. The
// target's links are followed already: one found there now was planted since, and lends nothing.
void CopyAttributes(int fd, int folder, const QByteArray &name)
{
  struct stat st {};
  if (::fstatat(folder, name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode)) {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);
    return;
  }
  ::fchmod(fd, st.st_mode & 07777);
  if (::geteuid() == 0 && (st.st_uid != 0 || st.st_gid != 0)) [[maybe_unused]]
    const int ignored = ::fchown(fd, st.st_uid, st.st_gid);
}

} // namespace

TTemporaryBeside::TTemporaryBeside(const QByteArray &target) : fName(target.mid(target.lastIndexOf('/') + 1))
{
  if (fName.isEmpty() || fName == "." || fName == "..") {
    errno = EISDIR;
    return;
  }
  fFolder = OpenFolderNotFollowingAPlantedLink(FolderPathOf(target));
  if (fFolder < 0)
    return;
  const QByteArray prefix = '.' + fName.left(kTempNameRoom) + kTempMarker;
  RemoveStaleTemporaries(fFolder, prefix);
  for (int attempt = 0; attempt < kTempNameAttempts; ++attempt) {
    fTempName = prefix + RandomSuffix();
    const int fd =
        ::openat(fFolder, fTempName.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0 && errno == EEXIST)
      continue;
    if (fd < 0)
      return;
    struct stat st {};
    // Another save may have taken it for stale before it was locked: then it is gone, try again.
    if (::flock(fd, LOCK_EX) == 0 && ::fstat(fd, &st) == 0 && st.st_nlink > 0) {
      CopyAttributes(fd, fFolder, fName);
      fFd = fd;
      return;
    }
    ::close(fd);
  }
  errno = EEXIST;
}

TTemporaryBeside::~TTemporaryBeside()
{
  if (fFd >= 0) {
    if (!fRenamed)
      ::unlinkat(fFolder, fTempName.constData(), 0);
    ::close(fFd);
  }
  if (fFolder >= 0)
    ::close(fFolder);
}

bool TTemporaryBeside::RenameOverTarget()
{
  fRenamed = ::renameat(fFolder, fTempName.constData(), fFolder, fName.constData()) == 0;
  return fRenamed;
}

void TTemporaryBeside::SyncFolder() const
{
  ::fsync(fFolder); // some file systems cannot sync a folder; the rename is done all the same
}

int TTemporaryBeside::ReleaseDescriptor()
{
  return std::exchange(fFd, -1);
}

TFileReplacement::TFileReplacement(const QString &path)
{
  if (path.isEmpty() || path.contains(QChar(u'\0'))) {
    errno = EINVAL;
    Fail();
    return;
  }
  const QByteArray target = SaveTargetOf(path);
  if (IsSpecialFile(target)) {
    setErrorString(QStringLiteral("it is not a file"));
    fError = EINVAL;
    return;
  }
  fTemp = std::make_unique<TTemporaryBeside>(target);
  if (!fTemp->Valid()) {
    Fail();
    fTemp.reset();
    return;
  }
  fBuffer.reserve(kBufferSize);
  open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

TFileReplacement::~TFileReplacement() = default;

bool TFileReplacement::Fail()
{
  fError = errno;
  setErrorString(LastSystemError());
  return false;
}

bool TFileReplacement::FlushBuffer()
{
  const bool written = WriteAll(fTemp->Descriptor(), fBuffer);
  fBuffer.clear();
  return written || Fail();
}

qint64 TFileReplacement::readData(char *, qint64)
{
  return -1;
}

qint64 TFileReplacement::writeData(const char *data, qint64 size)
{
  if (fError != 0)
    return -1;
  if (fBuffer.size() + size > kBufferSize && !FlushBuffer())
    return -1;
  if (size >= kBufferSize)
    return WriteAll(fTemp->Descriptor(), QByteArrayView(data, size)) || Fail() ? size : -1;
  fBuffer.append(data, size);
  return size;
}

// The data reaches the disk before the rename: a crash after it never leaves an empty or half file
// under the old name. The lock on the temporary is held until the rename is done.
bool TFileReplacement::Commit()
{
  if (!fTemp || fCommitted) {
    errno = fError;
    return fCommitted;
  }
  if (fError == 0 && FlushBuffer() && (::fsync(fTemp->Descriptor()) == 0 || Fail()) &&
      (fTemp->RenameOverTarget() || Fail()))
    fCommitted = true;
  close();
  errno = fError;
  return fCommitted;
}

} // namespace dxp
