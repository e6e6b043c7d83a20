#pragma once

// A file descriptor that closes itself. Plain POSIX, no Qt: the PDF-form layer and its check program use
// it as well as the table engine and the log.

#include <cerrno>
#include <string_view>
#include <unistd.h>
#include <utility>

namespace dxp {

class UniqueFd {
public:
  UniqueFd() = default;
  explicit UniqueFd(int fd) : fFd(fd) {}
  UniqueFd(UniqueFd &&other) noexcept : fFd(other.Release()) {}
  UniqueFd &operator=(UniqueFd &&other) noexcept
  {
    if (this != &other) {
      Reset();
      fFd = other.Release();
    }
    return *this;
  }
  ~UniqueFd() { Reset(); }
  int Get() const { return fFd; }
  bool Valid() const { return fFd >= 0; }
  int Release() { return std::exchange(fFd, -1); }
  void Reset()
  {
    if (fFd >= 0)
      ::close(std::exchange(fFd, -1));
  }

private:
  int fFd = -1;
};

// Hands bytes to write (a call that takes a piece and answers as write(2) does) until all are taken,
// going on after a short write (the system takes what fits on a nearly full disk or in a pipe) and after
// an interruption. False with errno set when a write failed; a write that took nothing counts as a full
// disk (ENOSPC).
template <typename Write> bool WriteAllPieces(std::string_view bytes, Write write)
{
  while (!bytes.empty()) {
    const ssize_t written = write(bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR)
      continue;
    if (written < 0)
      return false;
    if (written == 0) {
      errno = ENOSPC;
      return false;
    }
    bytes.remove_prefix(static_cast<size_t>(written));
  }
  return true;
}

// Writes all of bytes to fd at its position, as WriteAllPieces says.
inline bool WriteAllBytes(int fd, std::string_view bytes)
{
  return WriteAllPieces(bytes, [fd](const char *data, size_t size) { return ::write(fd, data, size); });
}

// Writes all of bytes to fd at offset, as WriteAllPieces says, leaving the file's position where it was.
inline bool WriteAllBytesAt(int fd, std::string_view bytes, off_t offset)
{
  return WriteAllPieces(bytes, [fd, &offset](const char *data, size_t size) {
    const ssize_t written = ::pwrite(fd, data, size, offset);
    if (written > 0)
      offset += written;
    return written;
  });
}

// Reads exactly size bytes from fd into data, going on after a short read and an interruption. False at
// the end of the stream before size bytes came, or when a read failed (errno then says why).
inline bool ReadAllBytes(int fd, char *data, size_t size)
{
  for (size_t done = 0; done < size;) {
    const ssize_t got = ::read(fd, data + done, size - done);
    if (got < 0 && errno == EINTR)
      continue;
    if (got <= 0)
      return false;
    done += static_cast<size_t>(got);
  }
  return true;
}

} // namespace dxp
