#include "platform/pdfdocument/PdfJobConfine.h"

#include "platform/pdfprotocol/PdfJobProgram.h"

#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstring>
#include <memory>
#include <seccomp.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <unistd.h>

namespace dxp {

namespace {

// Only what a job does once it serves: found by tracing every request of the test suite and the fuzz
// corpora, with the paths that end it (a limit, a crash, glibc's own fatal messages) besides.
constexpr int kAllowed[] = {
    // Its own descriptors: the socket and the pipe of its last words (glibc writes its fatal messages,
    // a heap found damaged, with writev).
    SCMP_SYS(read), SCMP_SYS(write), SCMP_SYS(writev),
    // Memory; mmap and mprotect only as below, never executable.
    SCMP_SYS(brk), SCMP_SYS(munmap), SCMP_SYS(mremap), SCMP_SYS(madvise),
    // The C++ library's once-only initialisations wake their waiters.
    SCMP_SYS(futex),
    // The clock and random bytes, when the vDSO or the library asks the kernel.
    SCMP_SYS(clock_gettime), SCMP_SYS(gettimeofday), SCMP_SYS(time), SCMP_SYS(getrandom),
    // A crash handler resets its signal and raises it again; abort() blocks signals first.
    SCMP_SYS(rt_sigaction), SCMP_SYS(rt_sigprocmask), SCMP_SYS(rt_sigreturn), SCMP_SYS(getpid),
    SCMP_SYS(gettid),
    // The end.
    SCMP_SYS(exit), SCMP_SYS(exit_group)};

// The call's number in the last words, then the end: nothing here may make a call of its own beyond
// write and _exit, which the filter lets through.
void ForbiddenCall(int, siginfo_t *info, void *)
{
  char words[64];
  const size_t said = std::strlen(kPdfJobForbiddenCall);
  std::memcpy(words, kPdfJobForbiddenCall, said);
  auto [end, error] = std::to_chars(words + said, words + sizeof words - 1, info->si_syscall);
  *end++ = '\n';
  [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, words, static_cast<size_t>(end - words));
  ::_exit(kPdfJobForbiddenCallStatus);
}

bool HandleForbiddenCalls()
{
  struct sigaction action {};
  action.sa_sigaction = ForbiddenCall;
  // On the alternate stack where the process has one: a call made by a crash handler on a stack that
  // overflowed must still be told.
  action.sa_flags = SA_SIGINFO | SA_ONSTACK;
  sigset_t unblocked;
  sigemptyset(&unblocked);
  sigaddset(&unblocked, SIGSYS);
  return ::sigaction(SIGSYS, &action, nullptr) == 0 && ::sigprocmask(SIG_UNBLOCK, &unblocked, nullptr) == 0;
}

struct FilterRelease {
  void operator()(void *filter) const { seccomp_release(filter); }
};

// libseccomp's calls answer a negative errno.
bool Done(int result)
{
  if (result == 0)
    return true;
  errno = -result;
  return false;
}

bool LoadFilter()
{
  const std::unique_ptr<void, FilterRelease> filter(seccomp_init(SCMP_ACT_TRAP));
  if (!filter) {
    errno = ENOMEM;
    return false;
  }
  scmp_filter_ctx context = filter.get();
  // A call of another architecture's numbering (int 0x80 on x86-64) is no way around the filter.
  if (!Done(seccomp_attr_set(context, SCMP_FLTATR_ACT_BADARCH, SCMP_ACT_KILL_PROCESS)))
    return false;
  for (const int call : kAllowed)
    if (!Done(seccomp_rule_add(context, SCMP_ACT_ALLOW, call, 0)))
      return false;
  // The protection (third argument) without PROT_EXEC; the process (first argument) itself.
  const scmp_arg_cmp notExecutable{2, SCMP_CMP_MASKED_EQ, PROT_EXEC, 0};
  const scmp_arg_cmp itself{0, SCMP_CMP_EQ, static_cast<scmp_datum_t>(::getpid()), 0};
  return Done(seccomp_rule_add(context, SCMP_ACT_ALLOW, SCMP_SYS(mmap), 1, notExecutable)) &&
         Done(seccomp_rule_add(context, SCMP_ACT_ALLOW, SCMP_SYS(mprotect), 1, notExecutable)) &&
         Done(seccomp_rule_add(context, SCMP_ACT_ALLOW, SCMP_SYS(tgkill), 1, itself)) &&
         Done(seccomp_load(context));
}

} // namespace

bool PdfJobConfine()
{
  return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 && HandleForbiddenCalls() && LoadFilter();
}

} // namespace dxp
