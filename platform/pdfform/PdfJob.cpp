// The caller's side of a job: a sealed copy of the file's bytes as the program's standard input, a socket
// as its standard output for requests and answers, a pipe as its standard error for its last words; the
// program spawned beside the module that holds the layer, its answers awaited within the wall-clock limit.
// Spawned, never forked: Fieldpress lives inside other programs, whose signal handlers, limits and threads
// stay as they are. The program is known by a pidfd, so a host that reaps children itself, or lets them
// go, never has another process signalled in its place.
#include "platform/pdfform/PdfJob.h"

#include "platform/pdfform/PdfForm.h"
#include "platform/pdfprotocol/PdfJobMessage.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <link.h>
#include <optional>
#include <poll.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/sendfile.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

extern char **environ;

namespace dxp {

namespace {

constexpr size_t kMegabyte = size_t(1) << 20;
// waitid's identifier type for a pidfd (P_PIDFD of <linux/wait.h>, which clashes with <sys/wait.h>).
constexpr int kByPidfd = 3;
// Changes are held back until a question or this many bytes of them.
constexpr size_t kPendingSent = size_t(1) << 20;
// What is kept of the program's last words for a message, read in pieces of a pipe's buffer.
constexpr size_t kLastWordsKept = 4096;
constexpr size_t kLastWordsPiece = size_t(64) << 10;
// An answer's frame grows as its bytes come, by this much at first and then by what has come.
constexpr size_t kFramePiece = size_t(64) << 10;

using Clock = std::chrono::steady_clock;

[[noreturn]] void RefuseFile(const std::string &description, const std::string &cause)
{
  throw PdfFormError(PdfReadRefusal(description) + cause);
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

// The real folder of the module (the shared library, or the program) that holds this code. A module
// loaded by a relative path or through a link is known by that name: resolved while the module loads,
// before the current folder can change, the real file decides.
std::string RealModuleFolder()
{
  Dl_info info{};
  link_map *module = nullptr;
  std::string path = "/proc/self/exe";
  if (::dladdr1(reinterpret_cast<void *>(&RealModuleFolder), &info, reinterpret_cast<void **>(&module),
                RTLD_DL_LINKMAP) != 0 &&
      module && module->l_name && module->l_name[0] != '\0')
    path = module->l_name;
  char real[PATH_MAX];
  if (!::realpath(path.c_str(), real))
    return {};
  const std::string resolved = real;
  const size_t slash = resolved.rfind('/');
  return resolved.substr(0, std::max<size_t>(slash, 1));
}

// Found when the module is loaded; empty when its file could not be resolved.
const std::string gModuleFolder = RealModuleFolder();

[[noreturn]] void RefuseSystem(const std::string &description)
{
  RefuseFile(description, std::strerror(errno));
}

UniqueFd NewSealable(const std::string &description)
{
  UniqueFd copy = AboveStandard(::memfd_create("pdf-job", MFD_CLOEXEC | MFD_ALLOW_SEALING));
  if (!copy.Valid())
    RefuseSystem(description);
  return copy;
}

void Seal(const std::string &description, const UniqueFd &copy)
{
  if (::fcntl(copy.Get(), F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE | F_SEAL_SEAL) != 0 ||
      ::lseek(copy.Get(), 0, SEEK_SET) != 0)
    RefuseSystem(description);
}

std::string Megabytes(size_t bytes)
{
  return std::to_string((bytes + kMegabyte - 1) / kMegabyte) + " MB";
}

[[noreturn]] void RefuseTooLarge(const std::string &description, size_t size)
{
  RefuseFile(description, "it is " + Megabytes(size) + ", larger than the " + Megabytes(kPdfLargestFile) +
                              " a PDF file may be");
}

// The bytes of a regular file copied into the sealable copy by the kernel, without passing through here.
size_t CopyFile(const std::string &path, int from, int to)
{
  size_t copied = 0;
  for (;;) {
    const ssize_t sent = ::sendfile(to, from, nullptr, kPdfLargestFile + 1 - copied);
    if (sent < 0 && errno == EINTR)
      continue;
    if (sent < 0)
      RefuseSystem(path);
    if (sent == 0)
      return copied;
    copied += static_cast<size_t>(sent);
    if (copied > kPdfLargestFile)
      RefuseTooLarge(path, copied);
  }
}

std::string LimitsText(const PdfJobLimits &limits)
{
  return std::to_string(limits.memoryMegabytes) + " MB and " + std::to_string(limits.cpuSeconds) + " s";
}

// Runs a job's wall clock while a request is out: from when it is sent until its answer has been read,
// whatever the program does meanwhile and whatever the caller spends reading it. A request inside another
// (changes flushed before a question) runs on the outer one's clock.
class RunningClock {
public:
  RunningClock(Clock::duration &spent, std::optional<Clock::time_point> &deadline, Clock::duration limit)
      : fSpent(spent), fDeadline(deadline), fOwner(!deadline)
  {
    if (fOwner)
      fDeadline = fStart + (limit - fSpent);
  }
  ~RunningClock()
  {
    if (!fOwner)
      return;
    fSpent += Clock::now() - fStart;
    fDeadline.reset();
  }
  RunningClock(const RunningClock &) = delete;
  RunningClock &operator=(const RunningClock &) = delete;

private:
  Clock::duration &fSpent;
  std::optional<Clock::time_point> &fDeadline;
  const Clock::time_point fStart = Clock::now();
  const bool fOwner;
};

// The last line of what the program wrote.
std::string LastLine(std::string words)
{
  while (!words.empty() && (words.back() == '\n' || words.back() == '\r'))
    words.pop_back();
  const size_t newline = words.rfind('\n');
  return newline == std::string::npos ? words : words.substr(newline + 1);
}

// Why the program ended before it answered: outOfTime when the wall clock stopped it, else its wait
// status (none when the host reaped it first) and the last line it wrote. A limit of its own (memory,
// processor time) says the file is too much; the wall clock says only that the work did not finish, since
// a busy computer, not the file, can be what made it late.
std::string WhyItEnded(const PdfJobLimits &limits, bool outOfTime, const std::optional<int> &status,
                       const std::string &words)
{
  const std::string tooMuch = "too large or too complex to read within " + LimitsText(limits);
  const std::string forbidden =
      "the program that does the PDF work was stopped: it made a system call it may not make";
  if (words == kPdfJobOutOfMemory || words == kPdfJobOutOfTime)
    return tooMuch;
  if (outOfTime)
    return "the PDF work did not finish within its time (" + std::to_string(limits.wallSeconds) +
           " s); the computer may be busy";
  if (status && WIFEXITED(*status) && WEXITSTATUS(*status) == kPdfJobOverLimit)
    return tooMuch;
  if (status && WIFSIGNALED(*status) && (WTERMSIG(*status) == SIGXCPU || WTERMSIG(*status) == SIGKILL))
    return tooMuch;
  if (words.rfind(kPdfJobForbiddenCall, 0) == 0)
    return forbidden + " (" + words.substr(std::strlen(kPdfJobForbiddenCall)) + ")";
  if (status && (WIFSIGNALED(*status) ? WTERMSIG(*status) == SIGSYS
                                      : WEXITSTATUS(*status) == kPdfJobForbiddenCallStatus))
    return forbidden;
  if (status && WIFSIGNALED(*status))
    return "the PDF library failed on it (signal " + std::to_string(WTERMSIG(*status)) + ")";
  if (words.rfind("signal ", 0) == 0)
    return "the PDF library failed on it (" + words + ")";
  return "the program that does the PDF work failed on it: " +
         (words.empty() ? std::string("it ended without a word") : words);
}

} // namespace

PdfJobLimits PdfJobLimitsFor(size_t fileSize)
{
  const size_t beyond = (fileSize > kMegabyte ? fileSize - kMegabyte : 0) / kMegabyte;
  PdfJobLimits limits;
  limits.memoryMegabytes = std::min<size_t>(150 + 8 * beyond, 1024);
  limits.cpuSeconds = static_cast<int>(std::min<size_t>(2 + beyond / 2, 20));
  limits.wallSeconds = 3 * limits.cpuSeconds;
  return limits;
}

const std::string &PdfJobProgramPath()
{
  static const std::string path = gModuleFolder + "/" + kPdfJobProgram;
  return path;
}

UniqueFd PdfSealedCopyOfFile(const std::string &path, size_t &size)
{
  // Not blocking: a FIFO without a writer must not hold the open; it is refused below.
  const UniqueFd file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  if (!file.Valid())
    RefuseSystem(path);
  struct stat status {};
  if (::fstat(file.Get(), &status) != 0)
    RefuseSystem(path);
  if (!S_ISREG(status.st_mode))
    RefuseFile(path, "it is not a regular file");
  if (static_cast<unsigned long long>(status.st_size) > kPdfLargestFile)
    RefuseTooLarge(path, static_cast<size_t>(status.st_size));
  UniqueFd copy = NewSealable(path);
  size = CopyFile(path, file.Get(), copy.Get());
  Seal(path, copy);
  return copy;
}

UniqueFd PdfSealedCopyOfBytes(std::string_view bytes, const std::string &description)
{
  if (bytes.size() > kPdfLargestFile)
    RefuseTooLarge(description, bytes.size());
  UniqueFd copy = NewSealable(description);
  if (!WriteAllBytes(copy.Get(), bytes))
    RefuseSystem(description);
  Seal(description, copy);
  return copy;
}

struct PdfJob::Process {
  UniqueFd pidfd;
  UniqueFd socket;
  UniqueFd lastWordsPipe;
  std::string lastWords;
  std::vector<char> lastWordsPiece = std::vector<char>(kLastWordsPiece);
  // The wall-clock time the job has had so far, and while a request is out, when it must be answered by.
  Clock::duration spent{};
  std::optional<Clock::time_point> deadline;
  // Set once the job was refused: every later request is refused the same way.
  std::string refusal;
  // Changes not sent yet.
  std::string pending;
  bool reaped = false;

  void Kill() const { ::syscall(SYS_pidfd_send_signal, pidfd.Get(), SIGKILL, nullptr, 0); }

  // The program's end: its wait status, or none when the host reaped it first or lets children go.
  std::optional<int> Reap()
  {
    reaped = true;
    siginfo_t info{};
    int result = -1;
    do
      result = ::waitid(static_cast<idtype_t>(kByPidfd), static_cast<id_t>(pidfd.Get()), &info, WEXITED);
    while (result < 0 && errno == EINTR);
    if (result != 0)
      return std::nullopt;
    if (info.si_code == CLD_EXITED)
      return W_EXITCODE(info.si_status, 0);
    return info.si_status; // killed or dumped: the signal number is the status
  }

  // Reads what the program said on its standard error, keeping the first kLastWordsKept bytes; false at
  // its end.
  bool ReadLastWords()
  {
    const ssize_t got = ::read(lastWordsPipe.Get(), lastWordsPiece.data(), lastWordsPiece.size());
    if (got < 0 && errno == EINTR)
      return true;
    if (got < 0 && errno == EAGAIN)
      return true;
    if (got <= 0)
      return false;
    lastWords.append(
        lastWordsPiece.data(),
        std::min(static_cast<size_t>(got), kLastWordsKept - std::min(kLastWordsKept, lastWords.size())));
    return true;
  }

  // Once the program has said all that is kept of its words, it is heard no more: its standard error is
  // left unread, so a flood of it costs the caller nothing (the program waits on it as on any full pipe),
  // and its end is learned from its pidfd. What to poll for its words or its end.
  pollfd Hearing() const
  {
    return pollfd{lastWords.size() < kLastWordsKept ? lastWordsPipe.Get() : pidfd.Get(), POLLIN, 0};
  }
  // Takes what Hearing showed; false at the program's end.
  bool Heard() { return lastWords.size() < kLastWordsKept && ReadLastWords(); }
};

namespace {

// Spawns the program with input as its standard input, channel as its standard output and words as its
// standard error, its signals unblocked and at their defaults; the host's stay as they are. Its process
// id, or -1 with error set to why it did not start.
pid_t Spawn(const PdfJobLimits &limits, int input, int front, int channel, int words, int &error)
{
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
  posix_spawn_file_actions_init(&actions);
  posix_spawnattr_init(&attributes);
  posix_spawn_file_actions_adddup2(&actions, input, STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, channel, STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, words, STDERR_FILENO);
  if (front >= 0)
    posix_spawn_file_actions_adddup2(&actions, front, kPdfJobFrontDescriptor);
  sigset_t none;
  sigset_t all;
  sigemptyset(&none);
  sigfillset(&all);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setsigdefault(&attributes, &all);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  std::string memory = std::to_string(limits.memoryMegabytes);
  std::string milliseconds = std::to_string(limits.ProgramMilliseconds());
  std::string program = PdfJobProgramPath();
  std::string withFront = kPdfJobWithFront;
  char *arguments[] = {program.data(), memory.data(), milliseconds.data(),
                       front >= 0 ? withFront.data() : nullptr, nullptr};
  pid_t child = -1;
  error = ::posix_spawn(&child, program.c_str(), &actions, &attributes, arguments, environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  return error == 0 ? child : -1;
}

} // namespace

PdfJob::PdfJob(const std::string &description, UniqueFd input, size_t size, UniqueFd front)
    : fRefusedAs(PdfReadRefusal(description)), fLimits(PdfJobLimitsFor(size)),
      fProcess(std::make_unique<Process>())
{
  int sockets[2] = {-1, -1};
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sockets) != 0)
    RefuseSystem(description);
  fProcess->socket = AboveStandard(sockets[0]);
  UniqueFd programSocket = AboveStandard(sockets[1]);
  int words[2] = {-1, -1};
  if (::pipe2(words, O_CLOEXEC) != 0)
    RefuseSystem(description);
  fProcess->lastWordsPipe = AboveStandard(words[0]);
  UniqueFd programWords = AboveStandard(words[1]);
  if (!fProcess->socket.Valid() || !programSocket.Valid() || !fProcess->lastWordsPipe.Valid() ||
      !programWords.Valid())
    RefuseSystem(description);
  int error = 0;
  const pid_t child =
      Spawn(fLimits, input.Get(), front.Get(), programSocket.Get(), programWords.Get(), error);
  if (child < 0)
    RefuseFile(description, "the program that does the PDF work, \"" + PdfJobProgramPath() +
                                "\", cannot be started: " + std::strerror(error));
  // By system call: glibc 2.36's <sys/pidfd.h> declares its wrappers without C linkage.
  fProcess->pidfd = UniqueFd(static_cast<int>(::syscall(SYS_pidfd_open, child, 0)));
  if (!fProcess->pidfd.Valid()) {
    const int reason = errno;
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    RefuseFile(description, std::strerror(reason));
  }
  ::fcntl(fProcess->lastWordsPipe.Get(), F_SETFL, O_NONBLOCK);
  ::fcntl(fProcess->socket.Get(), F_SETFL, O_NONBLOCK);
}

PdfJob::~PdfJob()
{
  if (fProcess->reaped)
    return;
  fProcess->Kill();
  fProcess->Reap();
}

bool PdfJob::PollWithinLimit(pollfd *ready, nfds_t count)
{
  const Clock::time_point now = Clock::now();
  const Clock::time_point deadline =
      fProcess->deadline.value_or(now + (std::chrono::seconds(fLimits.wallSeconds) - fProcess->spent));
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - now);
  if (left.count() <= 0)
    return false;
  if (::poll(ready, count, static_cast<int>(std::min<int64_t>(left.count(), INT_MAX))) <= 0)
    for (nfds_t index = 0; index < count; ++index)
      ready[index].revents = 0;
  return true;
}

bool PdfJob::Await(short events)
{
  for (;;) {
    pollfd ready[2] = {{fProcess->socket.Get(), events, 0}, fProcess->Hearing()};
    if (!PollWithinLimit(ready, 2))
      return false;
    if (ready[1].revents != 0 && !fProcess->Heard())
      return false;
    if (ready[0].revents != 0)
      return true;
  }
}

bool PdfJob::DrainLastWords()
{
  for (;;) {
    pollfd ready = fProcess->Hearing();
    if (!PollWithinLimit(&ready, 1))
      return false;
    if (ready.revents != 0 && !fProcess->Heard())
      return true;
  }
}

void PdfJob::WriteFrame(const std::string &frame)
{
  for (size_t done = 0; done < frame.size();) {
    const ssize_t sent =
        ::send(fProcess->socket.Get(), frame.data() + done, frame.size() - done, MSG_NOSIGNAL);
    if (sent > 0) {
      done += static_cast<size_t>(sent);
      continue;
    }
    if (sent < 0 && errno == EINTR)
      continue;
    if (sent < 0 && errno == EAGAIN && Await(POLLOUT))
      continue;
    Refuse();
  }
}

void PdfJob::Receive(char *data, size_t size)
{
  for (size_t done = 0; done < size;) {
    const ssize_t got = ::recv(fProcess->socket.Get(), data + done, size - done, 0);
    if (got > 0)
      done += static_cast<size_t>(got);
    else if (got < 0 && errno == EINTR)
      continue;
    else if (!(got < 0 && errno == EAGAIN && Await(POLLIN)))
      Refuse();
  }
}

std::string PdfJob::ReadFrame(size_t largest)
{
  uint32_t length = 0;
  Receive(reinterpret_cast<char *>(&length), sizeof length);
  if (length > largest)
    RefuseAnswer(
        PdfJobDamagedAnswer("of " + Megabytes(length) + ", where at most " + Megabytes(largest) + " may come")
            .Cause());
  // The length is the program's word only: the frame is never ahead of its bytes by more than those that
  // came.
  std::string frame;
  while (frame.size() < length) {
    const size_t have = frame.size();
    frame.resize(std::min<size_t>(length, have + std::max(kFramePiece, have)));
    Receive(frame.data() + have, frame.size() - have);
  }
  return frame;
}

void PdfJob::Send(PdfJobWriter &request)
{
  if (!fProcess->refusal.empty())
    throw PdfFormError(fProcess->refusal);
  // Changes go out together with the next question: one write and one wake-up of the program for a
  // whole fill instead of one for each field.
  fProcess->pending += request.Frame();
  if (fProcess->pending.size() >= kPendingSent)
    Flush();
}

void PdfJob::Flush()
{
  const RunningClock clock(fProcess->spent, fProcess->deadline, std::chrono::seconds(fLimits.wallSeconds));
  const std::string pending = std::move(fProcess->pending);
  fProcess->pending.clear();
  WriteFrame(pending);
}

std::string PdfJob::Ask(PdfJobWriter &request)
{
  return Ask(request, kPdfJobLargestFrame);
}

std::string PdfJob::Ask(PdfJobWriter &request, size_t largestAnswer)
{
  const RunningClock clock(fProcess->spent, fProcess->deadline, std::chrono::seconds(fLimits.wallSeconds));
  Send(request);
  Flush();
  // The program cannot make more than its memory holds: a longer frame is not one of its answers.
  std::string answer =
      ReadFrame(std::min({largestAnswer, size_t(kPdfJobLargestFrame), fLimits.memoryMegabytes * kMegabyte}));
  int64_t outcome = -1;
  std::string failure;
  try {
    PdfJobReader reader(answer);
    outcome = reader.Int();
    if (outcome == static_cast<int64_t>(PdfJobAnswer::Failed))
      failure = reader.Text();
  } catch (const PdfJobDamagedAnswer &damaged) {
    RefuseAnswer(damaged.Cause());
  }
  if (outcome == static_cast<int64_t>(PdfJobAnswer::Failed))
    throw PdfFormError(failure);
  if (outcome != static_cast<int64_t>(PdfJobAnswer::Done))
    RefuseAnswer(PdfJobDamagedAnswer().Cause());
  answer.erase(0, sizeof(int64_t));
  return answer;
}

void PdfJob::RefuseAs(std::string words)
{
  fRefusedAs = std::move(words);
}

void PdfJob::RefuseAnswer(const std::string &cause)
{
  if (fProcess->refusal.empty()) {
    if (!fProcess->reaped) {
      fProcess->Kill();
      fProcess->Reap();
    }
    fProcess->refusal = fRefusedAs + cause;
  }
  throw PdfFormError(fProcess->refusal);
}

void PdfJob::Refuse()
{
  if (!fProcess->refusal.empty())
    throw PdfFormError(fProcess->refusal);
  const bool outOfTime = !DrainLastWords();
  if (outOfTime)
    fProcess->Kill();
  const std::optional<int> status = fProcess->Reap();
  fProcess->refusal = fRefusedAs + WhyItEnded(fLimits, outOfTime, status, LastLine(fProcess->lastWords));
  throw PdfFormError(fProcess->refusal);
}

} // namespace dxp
