// The caller's side of the check: a sealed copy of the bytes as the check program's standard input, the
// program spawned beside the module that holds the layer, its end awaited within the wall-clock limit.
// Spawned, never forked: Fieldpress lives inside other programs, whose signal handlers, limits and
// threads stay as they are.
#include "platform/PdfFormCheck.h"

#include "platform/PdfForm.h"
#include "platform/UniqueFd.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <link.h>
#include <poll.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>

extern char **environ;

namespace dxp {

namespace {

constexpr size_t kMegabyte = size_t(1) << 20;
// What is kept of the program's output for a message.
constexpr size_t kOutputKept = 4096;

[[noreturn]] void Refuse(const std::string &description, const std::string &cause)
{
  throw PdfFormError("Unable to read the PDF file \"" + description + "\": " + cause);
}

// A descriptor above the three standard ones: a host that closed its standard input must not have the
// copies of the child's standard descriptors overwrite each other.
UniqueFd AboveStandard(int descriptor)
{
  if (descriptor < 0 || descriptor > STDERR_FILENO)
    return UniqueFd(descriptor);
  UniqueFd low(descriptor);
  return UniqueFd(::fcntl(low.Get(), F_DUPFD_CLOEXEC, STDERR_FILENO + 1));
}

// The folder of the module (the shared library, or the program) that holds this code.
std::string ModuleFolder()
{
  Dl_info info{};
  link_map *module = nullptr;
  std::string path;
  if (::dladdr1(reinterpret_cast<void *>(&ModuleFolder), &info, reinterpret_cast<void **>(&module),
                RTLD_DL_LINKMAP) != 0 &&
      module && module->l_name && module->l_name[0] != '\0')
    path = module->l_name;
  else {
    // The main program has no name of its own among the loaded modules.
    char buffer[4096];
    const ssize_t length = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (length > 0)
      path.assign(buffer, static_cast<size_t>(length));
  }
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? "." : path.substr(0, std::max<size_t>(slash, 1));
}

const std::string &CheckProgramPath()
{
  static const std::string path = ModuleFolder() + "/" + kPdfCheckProgram;
  return path;
}

// A copy of the bytes that nobody can change any more, at its start.
UniqueFd SealedCopy(const std::string &description, const std::string &bytes)
{
  UniqueFd copy = AboveStandard(::memfd_create("pdf-check", MFD_CLOEXEC | MFD_ALLOW_SEALING));
  if (copy.Get() < 0)
    Refuse(description, std::strerror(errno));
  for (size_t done = 0; done < bytes.size();) {
    const ssize_t written = ::write(copy.Get(), bytes.data() + done, bytes.size() - done);
    if (written < 0 && errno == EINTR)
      continue;
    if (written <= 0)
      Refuse(description, std::strerror(errno));
    done += static_cast<size_t>(written);
  }
  if (::fcntl(copy.Get(), F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE | F_SEAL_SEAL) != 0 ||
      ::lseek(copy.Get(), 0, SEEK_SET) != 0)
    Refuse(description, std::strerror(errno));
  return copy;
}

// Spawns the check program with input as its standard input and output as its standard output and
// error, its signals unblocked and at their defaults; the host's stay as they are. Its process id, or
// the error number of the failed start.
pid_t Spawn(const PdfCheckLimits &limits, int input, int output, int &error)
{
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
  posix_spawn_file_actions_init(&actions);
  posix_spawnattr_init(&attributes);
  posix_spawn_file_actions_adddup2(&actions, input, STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, output, STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, output, STDERR_FILENO);
  sigset_t none;
  sigset_t all;
  sigemptyset(&none);
  sigfillset(&all);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setsigdefault(&attributes, &all);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  std::string memory = std::to_string(limits.memoryMegabytes);
  std::string seconds = std::to_string(limits.cpuSeconds);
  std::string program = CheckProgramPath();
  char *arguments[] = {program.data(), memory.data(), seconds.data(), nullptr};
  pid_t child = -1;
  error = ::posix_spawn(&child, program.c_str(), &actions, &attributes, arguments, environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  return error == 0 ? child : -1;
}

struct Outcome {
  bool stopped = false;
  // The wait status; none when the host lets its children go unawaited (SIGCHLD ignored).
  bool known = false;
  int status = 0;
  std::string output;
};

// Reads the child's output until it ends or the wall-clock limit passes, when the child is killed; then
// waits for that child alone.
Outcome Await(pid_t child, UniqueFd &output, int wallSeconds)
{
  Outcome outcome;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(wallSeconds);
  for (;;) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      ::kill(child, SIGKILL);
      outcome.stopped = true;
      break;
    }
    pollfd ready{output.Get(), POLLIN, 0};
    const int polled = ::poll(&ready, 1, static_cast<int>(left.count()) + 1);
    if (polled <= 0)
      continue;
    char buffer[1024];
    const ssize_t got = ::read(output.Get(), buffer, sizeof buffer);
    if (got < 0 && errno == EINTR)
      continue;
    if (got <= 0)
      break;
    outcome.output.append(buffer, std::min(static_cast<size_t>(got),
                                           kOutputKept - std::min(kOutputKept, outcome.output.size())));
  }
  output.Reset();
  pid_t waited = -1;
  do
    waited = ::waitpid(child, &outcome.status, 0);
  while (waited < 0 && errno == EINTR);
  outcome.known = waited == child;
  return outcome;
}

std::string LimitsText(const PdfCheckLimits &limits)
{
  return std::to_string(limits.memoryMegabytes) + " MB and " + std::to_string(limits.cpuSeconds) + " s";
}

// The last line the program wrote.
std::string LastLine(std::string output)
{
  while (!output.empty() && (output.back() == '\n' || output.back() == '\r'))
    output.pop_back();
  return output.substr(output.rfind('\n') == std::string::npos ? 0 : output.rfind('\n') + 1);
}

void Judge(const std::string &description, const PdfCheckLimits &limits, const Outcome &outcome)
{
  const std::string tooMuch = "too large or too complex to read within " + LimitsText(limits);
  if (outcome.stopped)
    Refuse(description, tooMuch);
  if (!outcome.known) {
    if (LastLine(outcome.output).rfind("finished", 0) == 0)
      return;
    Refuse(description, "the check of PDF files failed on it: " + LastLine(outcome.output));
  }
  const int status = outcome.status;
  if (WIFEXITED(status) && WEXITSTATUS(status) == kPdfCheckFinished)
    return;
  if (WIFEXITED(status) && WEXITSTATUS(status) == kPdfCheckOutOfMemory)
    Refuse(description, tooMuch);
  if (WIFSIGNALED(status) && (WTERMSIG(status) == SIGXCPU || WTERMSIG(status) == SIGKILL))
    Refuse(description, tooMuch);
  if (WIFSIGNALED(status))
    Refuse(description, "the PDF library failed on it (signal " + std::to_string(WTERMSIG(status)) + ")");
  Refuse(description, "the check of PDF files failed on it: " + LastLine(outcome.output));
}

} // namespace

PdfCheckLimits PdfCheckLimitsFor(size_t fileSize)
{
  const size_t beyond = (fileSize > kMegabyte ? fileSize - kMegabyte : 0) / kMegabyte;
  PdfCheckLimits limits;
  limits.memoryMegabytes = std::min<size_t>(150 + 8 * beyond, 1024);
  limits.cpuSeconds = static_cast<int>(std::min<size_t>(2 + beyond / 2, 20));
  limits.wallSeconds = 3 * limits.cpuSeconds;
  return limits;
}

void PdfCheckInProcessOfItsOwn(const std::string &description, const std::string &bytes)
{
  const PdfCheckLimits limits = PdfCheckLimitsFor(bytes.size());
  UniqueFd input = SealedCopy(description, bytes);
  int ends[2] = {-1, -1};
  if (::pipe2(ends, O_CLOEXEC) != 0)
    Refuse(description, std::strerror(errno));
  UniqueFd reading = AboveStandard(ends[0]);
  UniqueFd writing = AboveStandard(ends[1]);
  if (reading.Get() < 0 || writing.Get() < 0)
    Refuse(description, std::strerror(errno));
  int error = 0;
  const pid_t child = Spawn(limits, input.Get(), writing.Get(), error);
  if (child < 0)
    Refuse(description, "the program that checks PDF files, \"" + CheckProgramPath() +
                            "\", cannot be started: " + std::strerror(error));
  writing.Reset();
  input.Reset();
  Judge(description, limits, Await(child, reading, limits.wallSeconds));
}

} // namespace dxp
