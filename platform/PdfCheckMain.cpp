// dxpdfcheck <memory MB> <processor seconds>: reads a PDF file's bytes from standard input and does with
// them, through qpdf, what the PDF-form layer will do, within the limits given. Exits 0 with "finished"
// when it finished (whether or not the library found the file damaged: the layer reports that), 3 when
// it ran out of memory, 2 for bad arguments; the processor limit ends it by SIGXCPU (or SIGKILL).
// Built without sanitizers: AddressSanitizer reserves terabytes of address space.
#include "platform/PdfFormCheck.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <string_view>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Says that the check finished, and ends the process there.
[[noreturn]] void Finish(const std::string &problem)
{
  const std::string line =
      (problem.empty() ? std::string("finished") : "finished; the PDF library reports: " + problem) + "\n";
  [[maybe_unused]] const ssize_t written = ::write(STDOUT_FILENO, line.data(), line.size());
  ::_exit(dxp::kPdfCheckFinished);
}

// Any allocation beyond the limit ends the check: qpdf turns some failures into warnings and goes on,
// which would hide that the limit was reached.
void OutOfMemory()
{
  static const char kLine[] = "out of memory\n";
  [[maybe_unused]] const ssize_t written = ::write(STDOUT_FILENO, kLine, sizeof kLine - 1);
  ::_exit(dxp::kPdfCheckOutOfMemory);
}

bool Number(const char *text, unsigned long long &value)
{
  const std::string_view digits(text);
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  return error == std::errc() && end == digits.data() + digits.size() && value > 0;
}

bool Limit(int resource, rlim_t soft, rlim_t hard)
{
  const rlimit limit{soft, hard};
  return ::setrlimit(resource, &limit) == 0;
}

// The data limit counts the heap and every private writable mapping, which is what qpdf's work takes; the
// file's bytes are mapped read-only and the program's own code is not counted, so the limit does not
// depend on the libraries it loads.
bool SetLimits(unsigned long long megabytes, unsigned long long seconds)
{
  return Limit(RLIMIT_DATA, megabytes << 20, megabytes << 20) && Limit(RLIMIT_CPU, seconds, seconds + 1) &&
         Limit(RLIMIT_CORE, 0, 0);
}

// Standard input: the caller's sealed copy of the file, mapped; or read when it cannot be mapped (a pipe).
std::string_view Input(std::string &storage)
{
  struct stat status {};
  if (::fstat(STDIN_FILENO, &status) == 0 && S_ISREG(status.st_mode)) {
    if (status.st_size == 0)
      return {};
    void *mapped =
        ::mmap(nullptr, static_cast<size_t>(status.st_size), PROT_READ, MAP_PRIVATE, STDIN_FILENO, 0);
    if (mapped != MAP_FAILED)
      return {static_cast<const char *>(mapped), static_cast<size_t>(status.st_size)};
  }
  char buffer[1 << 16];
  for (;;) {
    const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
    if (got > 0)
      storage.append(buffer, static_cast<size_t>(got));
    else if (got == 0 || errno != EINTR)
      return storage;
  }
}

} // namespace

int main(int argc, char **argv)
{
  unsigned long long megabytes = 0;
  unsigned long long seconds = 0;
  if (argc != 3 || !Number(argv[1], megabytes) || !Number(argv[2], seconds) || megabytes > (1u << 20)) {
    std::fprintf(stderr, "usage: %s <memory MB> <processor seconds> < file.pdf\n", argv[0]);
    return dxp::kPdfCheckBadArguments;
  }
  if (!SetLimits(megabytes, seconds)) {
    std::fprintf(stderr, "%s: unable to set the limits: %s\n", argv[0], std::strerror(errno));
    return dxp::kPdfCheckBadArguments;
  }
  // Nothing of the caller's stays open here but the three standard descriptors.
  ::close_range(3, ~0u, 0);
  std::set_new_handler(OutOfMemory);
  std::string storage;
  dxp::PdfProbe(Input(storage), Finish);
  return dxp::kPdfCheckFinished;
}
