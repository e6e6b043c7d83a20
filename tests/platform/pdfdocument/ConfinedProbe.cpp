// dxpdfjob <call>, a probe for the tests only: confines itself as the program that does the PDF work
// does (PdfJobConfine.h), then makes the call named and says "done" on standard output if it came back.
// Named as that program beside its test program, the PDF layer starts it as its job: given the job's
// arguments instead of a call, it opens a file, as a job that reached for one would.
#include "platform/pdfdocument/PdfJobConfine.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <map>
#include <spawn.h>
#include <string>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace {

void Write(int descriptor, const std::string &words)
{
  [[maybe_unused]] const ssize_t written = ::write(descriptor, words.data(), words.size());
}

int Connect(int socket)
{
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strcpy(address.sun_path, "/nonexistent/probe.socket");
  return ::connect(socket, reinterpret_cast<const sockaddr *>(&address), sizeof address);
}

int Spawn()
{
  pid_t child = -1;
  char program[] = "/bin/true";
  char *arguments[] = {program, nullptr};
  return ::posix_spawn(&child, program, nullptr, nullptr, arguments, environ);
}

int Memory()
{
  // More than malloc takes from the heap: a mapping of its own, then moved by realloc.
  void *block = std::malloc(size_t(8) << 20);
  block = std::realloc(block, size_t(16) << 20);
  std::memset(block, 1, size_t(16) << 20);
  std::free(block);
  void *page = ::mmap(nullptr, 4096, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  return page != MAP_FAILED && ::mprotect(page, 4096, PROT_READ) == 0 && ::munmap(page, 4096) == 0 ? 0 : -1;
}

// glibc finds its heap damaged, says so and aborts, as a job whose memory a crafted file damaged would.
int FreeTwice()
{
  void *volatile block = std::malloc(32);
  std::free(block);
  std::free(block);
  return 0;
}

int MakeExecutable()
{
  void *page = ::mmap(nullptr, 4096, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  return page == MAP_FAILED ? -1 : ::mprotect(page, 4096, PROT_READ | PROT_EXEC);
}

} // namespace

int main(int argc, char **argv)
{
  const std::string call = argc == 2 ? argv[1] : "open";
  // Made before the confinement, as a job holds its socket: only connecting it is tried.
  const int unconnected = ::socket(AF_UNIX, SOCK_STREAM, 0);
  const pid_t parent = ::getppid();
  const std::map<std::string, std::function<int()>> calls = {
      {"write", [] { return 0; }},
      {"memory", Memory},
      {"raise", [] { return ::raise(SIGUSR1); }},
      {"abort", []() -> int { std::abort(); }},
      {"free twice", FreeTwice},
      {"open", [] { return ::open("/etc/passwd", O_RDONLY); }},
      {"socket", [] { return ::socket(AF_INET, SOCK_STREAM, 0); }},
      {"connect", [unconnected] { return Connect(unconnected); }},
      {"exec", [] { return ::execl("/bin/true", "true", nullptr); }},
      {"fork", [] { return static_cast<int>(::fork()); }},
      {"spawn", Spawn},
      {"kill", [parent] { return ::kill(parent, 0); }},
      {"executable",
       [] {
         return ::mmap(nullptr, 4096, PROT_READ | PROT_EXEC, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0) == MAP_FAILED
                    ? -1
                    : 0;
       }},
      {"make executable", MakeExecutable},
  };
  const auto found = calls.find(call);
  if (found == calls.end()) {
    std::fprintf(stderr, "usage: %s <call>: %s is none\n", argv[0], call.c_str());
    return 2;
  }
  if (!dxp::PdfJobConfine()) {
    std::fprintf(stderr, "unable to confine itself: %s\n", std::strerror(errno));
    return 2;
  }
  const int result = found->second();
  Write(STDOUT_FILENO, result < 0 ? "failed: " + std::string(std::strerror(errno)) : "done");
  return 0;
}
