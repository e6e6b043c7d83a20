// dxpdfjob <memory MB> <processor milliseconds> [front]: does the PDF work of one PdfForm (PdfJobProgram.h).
// Reads the file's bytes from standard input (and a second file's from descriptor 3 with "front"), serves the
// caller's requests on standard output (a socket) and writes its last words to standard error when a limit or
// a signal ends it: a host that reaps its children itself, or lets them go, learns the cause from them. It
// serves confined (PdfJobConfine.h). Exits 0 when the caller closed the socket, 3 when it ran out of memory
// or processor time, 4 when it made a system call it may not make, 2 for bad arguments, or limits or a
// confinement it cannot set. Built without sanitizers: AddressSanitizer reserves terabytes of address space.
#include "platform/pdfdocument/PdfJobConfine.h"
#include "platform/pdfdocument/PdfJobServe.h"
#include "platform/pdfprotocol/PdfJobProgram.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <new>
#include <string>
#include <string_view>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr rlim_t kMegabyte = rlim_t(1) << 20;
// What the limit on data leaves of the memory limit for what else counts in the resident set: the
// program's own code and stack, and the mapped file.
constexpr rlim_t kBesideData = 12 * kMegabyte;

void Say(const char *words)
{
  [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, words, std::strlen(words));
  [[maybe_unused]] const ssize_t newline = ::write(STDERR_FILENO, "\n", 1);
}

// Any allocation beyond the limit ends the job: qpdf turns some failures into warnings and goes on, which
// would hide that the limit was reached.
void OutOfMemory()
{
  Say(dxp::kPdfJobOutOfMemory);
  ::_exit(dxp::kPdfJobOverLimit);
}

void OutOfTime(int)
{
  Say(dxp::kPdfJobOutOfTime);
  ::_exit(dxp::kPdfJobOverLimit);
}

// A crash says which signal ended it, then ends by that signal.
void Crashed(int signal)
{
  char words[32] = "signal ";
  const auto [end, error] = std::to_chars(words + 7, words + sizeof words - 1, signal);
  *end = '\0';
  Say(words);
  ::signal(signal, SIG_DFL);
  ::raise(signal);
}

bool Number(const char *text, unsigned long long &value)
{
  const std::string_view digits(text);
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  return error == std::errc() && end == digits.data() + digits.size() && value > 0;
}

// Lowers a limit to soft and hard, never above the hard limit the caller already had: a host with lower
// limits has the job run within its own.
bool Lower(int resource, rlim_t soft, rlim_t hard)
{
  rlimit current{};
  if (::getrlimit(resource, &current) != 0)
    return false;
  hard = std::min(hard, current.rlim_max);
  const rlimit limit{std::min(soft, hard), hard};
  return ::setrlimit(resource, &limit) == 0;
}

size_t FileSize(int descriptor)
{
  struct stat status {};
  return ::fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode) ? static_cast<size_t>(status.st_size)
                                                                      : 0;
}

// The data limit counts the heap and every private writable mapping, which is what qpdf's work takes; the
// processor time is kept by a timer on the process's own clock, to the millisecond, with the system's
// limit in whole seconds above it in case the timer cannot fire.
bool SetLimits(unsigned long long megabytes, unsigned long long milliseconds, bool withFront)
{
  const rlim_t memory = megabytes * kMegabyte;
  const rlim_t beside = kBesideData + static_cast<rlim_t>(FileSize(STDIN_FILENO)) +
                        static_cast<rlim_t>(withFront ? FileSize(dxp::kPdfJobFrontDescriptor) : 0);
  const rlim_t data = memory > beside + 16 * kMegabyte ? memory - beside : memory;
  const rlim_t seconds = milliseconds / 1000 + 1;
  if (!Lower(RLIMIT_DATA, data, data) || !Lower(RLIMIT_CPU, seconds, seconds + 1) ||
      !Lower(RLIMIT_CORE, 0, 0))
    return false;
  timer_t timer{};
  sigevent event{};
  event.sigev_notify = SIGEV_SIGNAL;
  event.sigev_signo = SIGXCPU;
  if (::timer_create(CLOCK_PROCESS_CPUTIME_ID, &event, &timer) != 0)
    return false;
  itimerspec when{};
  when.it_value.tv_sec = static_cast<time_t>(milliseconds / 1000);
  when.it_value.tv_nsec = static_cast<long>(milliseconds % 1000) * 1000000L;
  return ::timer_settime(timer, 0, &when, nullptr) == 0;
}

void HandleSignals()
{
  // A stack overflow must still be able to say so.
  static char alternate[1 << 16];
  const stack_t stack{alternate, 0, sizeof alternate};
  ::sigaltstack(&stack, nullptr);
  struct sigaction action {};
  action.sa_handler = OutOfTime;
  ::sigaction(SIGXCPU, &action, nullptr);
  action.sa_handler = Crashed;
  action.sa_flags = SA_ONSTACK | SA_RESETHAND;
  for (const int signal : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT})
    ::sigaction(signal, &action, nullptr);
}

// A file the caller handed over, its sealed copy mapped; nothing when it is empty or not a file. Mapped
// before the process is confined: what it needs of the system then is only memory.
std::string_view Mapped(int descriptor)
{
  const size_t size = FileSize(descriptor);
  void *mapped = size > 0 ? ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, descriptor, 0) : MAP_FAILED;
  if (mapped == MAP_FAILED)
    return {};
  return {static_cast<const char *>(mapped), size};
}

} // namespace

int main(int argc, char **argv)
{
  unsigned long long megabytes = 0;
  unsigned long long milliseconds = 0;
  const bool withFront = argc == 4 && std::string_view(argv[3]) == dxp::kPdfJobWithFront;
  if ((argc != 3 && !withFront) || !Number(argv[1], megabytes) || !Number(argv[2], milliseconds) ||
      megabytes > (1u << 20)) {
    std::fprintf(stderr, "usage: %s <memory MB> <processor milliseconds> [front] < file.pdf\n", argv[0]);
    return dxp::kPdfJobBadArguments;
  }
  HandleSignals();
  if (!SetLimits(megabytes, milliseconds, withFront)) {
    std::fprintf(stderr, "%s: unable to set the limits: %s\n", argv[0], std::strerror(errno));
    return dxp::kPdfJobBadArguments;
  }
  // Nothing of the caller's stays open here but the three standard descriptors, and the front file.
  ::close_range(withFront ? dxp::kPdfJobFrontDescriptor + 1 : dxp::kPdfJobFrontDescriptor, ~0u, 0);
  std::set_new_handler(OutOfMemory);
  const std::string_view input = Mapped(STDIN_FILENO);
  const std::string_view front = withFront ? Mapped(dxp::kPdfJobFrontDescriptor) : std::string_view();
  if (!dxp::PdfJobConfine()) {
    const std::string words = std::string("unable to confine itself: ") + std::strerror(errno);
    Say(words.c_str());
    return dxp::kPdfJobBadArguments;
  }
  return dxp::PdfJobServe(input, STDOUT_FILENO, front);
}
