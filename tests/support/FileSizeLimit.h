#pragma once

// A full disk, as far as this process can tell: while it lives, no file of this process grows past a
// size, and a write beyond it fails (EFBIG, "File too large") instead of raising SIGXFSZ.
#include <csignal>
#include <sys/resource.h>

namespace dxtest {

class FileSizeLimit {
public:
  explicit FileSizeLimit(rlim_t bytes)
  {
    fSavedHandler = std::signal(SIGXFSZ, SIG_IGN);
    ::getrlimit(RLIMIT_FSIZE, &fSaved);
    const rlimit limit{bytes, fSaved.rlim_max};
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit()
  {
    ::setrlimit(RLIMIT_FSIZE, &fSaved);
    std::signal(SIGXFSZ, fSavedHandler);
  }
  FileSizeLimit(const FileSizeLimit &) = delete;
  FileSizeLimit &operator=(const FileSizeLimit &) = delete;

private:
  rlimit fSaved{};
  void (*fSavedHandler)(int) = SIG_DFL;
};

} // namespace dxtest
