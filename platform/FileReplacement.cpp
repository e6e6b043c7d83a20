#include "platform/FileReplacement.h"

#include "platform/SystemError.h"
#include "platform/TextFile.h"

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace dxp {

namespace {

// Writers such as the PDF engine hand over a few bytes at a time: they are gathered into writes of
// this size.
constexpr qsizetype kBufferSize = 1 << 16;

// A pipe, socket or device: replacing it would remove it.
bool IsSpecialFile(const QByteArray &path)
{
  struct stat st {};
  return ::stat(path.constData(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode);
}

bool WriteAll(int fd, const char *data, qint64 size)
{
  while (size > 0) {
    const ssize_t written = ::write(fd, data, static_cast<size_t>(size));
    if (written < 0 && errno == EINTR)
      continue;
    if (written < 0)
      return false;
    if (written == 0) {
      errno = ENOSPC;
      return false;
    }
    data += written;
    size -= written;
  }
  return true;
}

} // namespace

TFileReplacement::TFileReplacement(const QString &path)
{
  if (path.isEmpty() || path.contains(QChar(u'\0'))) {
    errno = EINVAL;
    Fail();
    return;
  }
  fTarget = SaveTargetOf(path);
  if (IsSpecialFile(fTarget)) {
    setErrorString(QStringLiteral("it is not a file"));
    fError = EINVAL;
    return;
  }
  fFd = CreateLockedTemporaryBeside(fTarget, fTemp);
  if (fFd < 0) {
    Fail();
    return;
  }
  fBuffer.reserve(kBufferSize);
  open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

TFileReplacement::~TFileReplacement()
{
  if (fFd < 0)
    return;
  if (!fCommitted)
    ::unlink(fTemp.constData());
  ::close(fFd);
}

bool TFileReplacement::Fail()
{
  fError = errno;
  setErrorString(LastSystemError());
  return false;
}

bool TFileReplacement::FlushBuffer()
{
  const bool written = WriteAll(fFd, fBuffer.constData(), fBuffer.size());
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
    return WriteAll(fFd, data, size) || Fail() ? size : -1;
  fBuffer.append(data, size);
  return size;
}

// The data reaches the disk before the rename: a crash after it never leaves an empty or half file
// under the old name. The lock on the temporary is held until the rename is done.
bool TFileReplacement::Commit()
{
  if (fFd < 0 || fCommitted) {
    errno = fError;
    return fCommitted;
  }
  if (fError == 0 && FlushBuffer() && (::fsync(fFd) == 0 || Fail()) &&
      (::rename(fTemp.constData(), fTarget.constData()) == 0 || Fail()))
    fCommitted = true;
  close();
  errno = fError;
  return fCommitted;
}

} // namespace dxp
