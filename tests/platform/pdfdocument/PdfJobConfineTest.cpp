#include "platform/pdfform/PdfForm.h"
#include "platform/pdfform/PdfJob.h"
#include "platform/pdfprotocol/PdfJobProgram.h"

#include "TestEnv.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <set>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

using dxp::PdfForm;
using dxp::PdfFormError;

namespace {

// The probe (ConfinedProbe.cpp) stands beside this test program under the job program's name.
const std::string &Probe()
{
  return dxp::PdfJobProgramPath();
}

struct ProbeRun {
  int status = -1;
  std::string said;
  std::string lastWords;
};

std::string ReadAll(int descriptor)
{
  std::string bytes;
  char buffer[4096];
  for (ssize_t got = 0; (got = read(descriptor, buffer, sizeof buffer)) > 0;)
    bytes.append(buffer, static_cast<size_t>(got));
  close(descriptor);
  return bytes;
}

// Runs the probe on call; what it said on its standard output and error, and how it ended.
ProbeRun RunProbe(const std::string &call)
{
  int said[2] = {-1, -1};
  int words[2] = {-1, -1};
  if (pipe2(said, O_CLOEXEC) != 0 || pipe2(words, O_CLOEXEC) != 0)
    return {};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, said[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, words[1], STDERR_FILENO);
  std::string program = Probe();
  std::string argument = call;
  char *arguments[] = {program.data(), argument.data(), nullptr};
  pid_t child = -1;
  const int error = posix_spawn(&child, program.c_str(), &actions, nullptr, arguments, environ);
  posix_spawn_file_actions_destroy(&actions);
  close(said[1]);
  close(words[1]);
  ProbeRun run;
  // Each says a line at most: neither pipe fills while the other is read.
  run.said = ReadAll(said[0]);
  run.lastWords = ReadAll(words[0]);
  if (error == 0)
    waitpid(child, &run.status, 0);
  return run;
}

std::string Forbidden(long call)
{
  return dxp::kPdfJobForbiddenCall + std::to_string(call) + "\n";
}

// What the filter lets through works: the job's own descriptors, its memory, a signal to itself (a crash
// handler raises the signal again, abort() too, after glibc's own last words on a damaged heap).
TEST(PdfJobConfineTest, AConfinedProcessWritesManagesMemoryAndSignalsItself)
{
  for (const char *call : {"write", "memory"}) {
    SCOPED_TRACE(call);
    const ProbeRun run = RunProbe(call);
    EXPECT_EQ(run.said, "done");
    EXPECT_EQ(run.lastWords, "");
    EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << run.status;
  }
  const struct {
    const char *call;
    int signal;
    std::string lastWordsStart;
  } raised[] = {
      {"raise", SIGUSR1, ""},
      {"abort", SIGABRT, ""},
      {"free twice", SIGABRT, "free(): double free detected"},
  };
  for (const auto &r : raised) {
    SCOPED_TRACE(r.call);
    const ProbeRun run = RunProbe(r.call);
    // Nothing but glibc's own words: no call was refused on the way.
    EXPECT_EQ(run.lastWords.substr(0, r.lastWordsStart.size()), r.lastWordsStart);
    EXPECT_EQ(run.lastWords.find(dxp::kPdfJobForbiddenCall), std::string::npos) << run.lastWords;
    EXPECT_TRUE(WIFSIGNALED(run.status) && WTERMSIG(run.status) == r.signal) << run.status;
  }
}

// Nothing outside it: no file opened, no socket made or connected, no program started, no process made,
// no other process signalled, no memory made executable. Each call ends the process, naming the call; or,
// where every signal was blocked around the call, the kernel ends it by SIGSYS.
TEST(PdfJobConfineTest, AConfinedProcessCannotOpenConnectExecOrFork)
{
  const struct {
    const char *call;
    std::set<long> numbers;
  } cases[] = {
      {"open", {SYS_openat}},
      {"socket", {SYS_socket}},
      {"connect", {SYS_connect}},
      {"exec", {SYS_execve}},
      // glibc makes the child with clone, or clone3 where the kernel has it.
      {"fork", {SYS_clone, SYS_clone3}},
      // posix_spawn blocks every signal while it makes the child.
      {"spawn", {}},
      {"kill", {SYS_kill}},
      {"executable", {SYS_mmap}},
      {"make executable", {SYS_mprotect}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.call);
    const ProbeRun run = RunProbe(c.call);
    EXPECT_EQ(run.said, "");
    if (c.numbers.empty()) {
      EXPECT_EQ(run.lastWords, "");
      EXPECT_TRUE(WIFSIGNALED(run.status) && WTERMSIG(run.status) == SIGSYS) << run.status;
      continue;
    }
    bool named = false;
    for (const long number : c.numbers)
      named = named || run.lastWords == Forbidden(number);
    EXPECT_TRUE(named) << run.lastWords;
    EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == dxp::kPdfJobForbiddenCallStatus)
        << run.status;
  }
}

// The layer starts the probe as its job, which opens a file: the file the job was for is refused, naming
// why.
TEST(PdfJobConfineTest, AJobStoppedForACallItMayNotMakeIsRefusedNamingTheCause)
{
  const QString path = dxtest::MakeTempFolder() + "form.pdf";
  dxtest::WriteFileBytes(path, "%PDF-1.4\n%%EOF\n");
  const std::string file = path.toStdString();
  try {
    PdfForm::Open(file);
    ADD_FAILURE() << "opened";
  } catch (const PdfFormError &error) {
    EXPECT_EQ(std::string(error.what()), "Unable to read the PDF file \"" + file +
                                             "\": the program that does the PDF work was stopped: it made a "
                                             "system call it may not make (" +
                                             std::to_string(SYS_openat) + ")");
  }
}

} // namespace
