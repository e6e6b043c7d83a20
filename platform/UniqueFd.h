#pragma once

// A file descriptor that closes itself. Plain POSIX, no Qt: the PDF-form layer and its check program use
// it as well as the table engine and the log.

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

} // namespace dxp
