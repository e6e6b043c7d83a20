#pragma once

#include "TestEnv.h"
#include "appbase/AppClock.h"
#include "appbase/LoggerObj.h"
#include "appbase/QvlAppLauncher.h"
#include "platform/Folders.h"

#include <QDateTime>
#include <QFile>
#include <QString>

#include <atomic>
#include <cerrno>
#include <functional>
#include <grp.h>
#include <memory>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace dxtest {

// A clock that starts at a moment and moves on by a step at every reading; installed while it lives.
class TScopedClock {
public:
  TScopedClock(const QDateTime &start, qint64 stepMs) : fState(std::make_shared<State>())
  {
    fState->start = start;
    fState->stepMs = stepMs;
    const std::shared_ptr<State> state = fState;
    SetAppClock([state] { return state->start.addMSecs(state->stepMs * state->readings++); });
  }
  ~TScopedClock() { SetAppClock({}); }
  int Readings() const { return fState->readings; }

private:
  struct State {
    QDateTime start;
    qint64 stepMs = 0;
    std::atomic<int> readings{0};
  };
  std::shared_ptr<State> fState;
};

// Machine information from the test; installed while it lives.
class TScopedMachineInfo {
public:
  explicit TScopedMachineInfo(std::optional<TMachineInfo> info)
  {
    SetMachineInfoSource([info] { return info; });
  }
  ~TScopedMachineInfo() { SetMachineInfoSource({}); }
};

// A folder of the system replaced by a test folder while it lives.
class TScopedFolder {
public:
  TScopedFolder(dxp::Folder which, const QString &path) : fWhich(which)
  {
    dxp::SetFolderOverride(which, path);
  }
  ~TScopedFolder() { dxp::SetFolderOverride(fWhich, QString()); }

private:
  dxp::Folder fWhich;
};

constexpr uid_t kOtherUser = 65534; // nobody

// Runs act in a second process, as another user when we may become one: someone who shares a folder
// with us. The result is the child's exit status; act makes system calls only.
inline int InAnotherProcess(const std::function<int()> &act)
{
  const pid_t child = ::fork();
  if (child == 0) {
    if (::geteuid() == 0 &&
        (::setgroups(0, nullptr) != 0 || ::setgid(kOtherUser) != 0 || ::setuid(kOtherUser) != 0))
      ::_exit(126);
    ::_exit(act());
  }
  int status = 0;
  if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status))
    return -1;
  return WEXITSTATUS(status);
}

// Another user plants a link at at: 0 when it was made, else why not (errno).
inline int PlantLink(const QString &pointsAt, const QString &at)
{
  const QByteArray target = QFile::encodeName(pointsAt);
  const QByteArray link = QFile::encodeName(at);
  return InAnotherProcess([&] { return ::symlink(target.constData(), link.constData()) == 0 ? 0 : errno; });
}

// A new folder everyone may write, as a shared data or log folder is (sticky, as /tmp).
inline QString MakeSharedFolder()
{
  const QString folder = MakeTempFolder(QStringLiteral("shared"));
  ::chmod(QFile::encodeName(folder).constData(), 01777);
  return folder;
}

// The test home is closed to everyone else; another user must pass through it to reach a folder they
// share with us below it.
class THomeOpenToPassThrough {
public:
  THomeOpenToPassThrough() : fHome(QFile::encodeName(TestHome()))
  {
    struct stat st {};
    ::stat(fHome.constData(), &st);
    fMode = st.st_mode & 07777;
    ::chmod(fHome.constData(), fMode | 0111);
  }
  ~THomeOpenToPassThrough() { ::chmod(fHome.constData(), fMode); }
  THomeOpenToPassThrough(const THomeOpenToPassThrough &) = delete;
  THomeOpenToPassThrough &operator=(const THomeOpenToPassThrough &) = delete;

private:
  QByteArray fHome;
  mode_t fMode = 0;
};

inline QDateTime LocalMoment(int y, int mo, int d, int h, int mi, int s, int ms)
{
  return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms));
}

// A launcher over the program list file, with its relative-path markers resolved against root.
inline std::unique_ptr<TqvlAppLauncher> LoadLauncher(const QString &iniFile, const QString &root)
{
  auto launcher = TAppLauncher::Create<TqvlAppLauncher>(iniFile);
  launcher->SetRootPath(root);
  return launcher;
}

} // namespace dxtest
