/*
 * Wraps PendingReplacement in a write-only QIODevice. Writes gather in a 64 KiB buffer before
 * reaching the temporary, and Commit flushes, commits and closes. Any failure records errno in
 * fError and the system's text in errorString; writeData then refuses further bytes, so a broken
 * stream cannot be committed. The constructor sorts the failure the replacement reports when it is
 * built: link refusals raise, and other failures leave the device closed with the reason set.
 */
#include "platform/FileReplacement.h"

#include "platform/Exception.h"
#include "platform/SystemError.h"

#include <QFile>

#include <cerrno>
#include <string_view>

namespace dxp {

namespace {

// Writers such as the PDF engine hand over a few bytes at a time: they are gathered into writes of
// this size.
constexpr qsizetype kBufferSize = 1 << 16;

std::string_view ViewOf(QByteArrayView bytes)
{
  return std::string_view(bytes.data(), static_cast<size_t>(bytes.size()));
}

} // namespace

void RaiseSaveTargetRefused(const QString &path, const SaveFailure &failure)
{
  if (failure.cause != SaveFailure::Cause::PlantedLink)
    throw Exception(QStringLiteral("Unable to write to %1").arg(path));
  // Only a planted link gets its reason spelled out; other refusals get the bare message.
  const QString reason =
      QFile::decodeName(QByteArray::fromStdString(ReasonOf(failure, QFile::encodeName(path).toStdString())));
  throw Exception(QStringLiteral("Unable to write to %1: %2").arg(path, reason));
}

TFileReplacement::TFileReplacement(const QString &path) : fReplacement(QFile::encodeName(path).toStdString())
{
  const SaveFailure &failure = fReplacement.Failure();
  switch (failure.cause) {
  case SaveFailure::Cause::None:
    fBuffer.reserve(kBufferSize);
    open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    return;
  case SaveFailure::Cause::PlantedLink:
  case SaveFailure::Cause::LinkLeadsNowhere:
    // RaiseSaveTargetRefused never returns, so control does not fall into the NotAFile case.
    RaiseSaveTargetRefused(path, failure);
  case SaveFailure::Cause::NotAFile:
    setErrorString(QString::fromStdString(ReasonOf(failure, {})));
    fError = failure.error;
    return;
  case SaveFailure::Cause::System:
    break;
  }
  // errno is set from the recorded error so that Fail copies it into fError and reads the system's
  // text for it.
  errno = failure.error;
  Fail();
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
  const bool written = fReplacement.Write(ViewOf(fBuffer));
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
  // The buffer is flushed first when this piece would overflow it, which keeps the bytes in order.
  if (fBuffer.size() + size > kBufferSize && !FlushBuffer())
    return -1;
  // After that flush, a piece of at least 64 KiB (for example, 70000 bytes) is written directly
  // instead of being copied into the buffer.
  if (size >= kBufferSize)
    return fReplacement.Write(ViewOf(QByteArrayView(data, size))) || Fail() ? size : -1;
  fBuffer.append(data, size);
  return size;
}

bool TFileReplacement::Commit()
{
  // A repeated Commit, or one on a device that never opened, only reports the earlier outcome and
  // its errno again.
  if (!isOpen() || fCommitted) {
    errno = fError;
    return fCommitted;
  }
  if (fError == 0 && FlushBuffer() && (fReplacement.Commit() || Fail()))
    fCommitted = true;
  // The device closes whether or not the commit succeeded, so later writes are rejected.
  close();
  errno = fError;
  return fCommitted;
}

} // namespace dxp
