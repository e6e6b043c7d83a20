#pragma once

// Another user of the machine, for tests of folders that others share with us: a second process that
// becomes user "nobody" when we are root, and the folders and links it may plant.
#include "TestEnv.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <cerrno>
#include <functional>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace dxtest {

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
class HomeOpenToPassThrough {
public:
  HomeOpenToPassThrough() : fHome(QFile::encodeName(TestHome()))
  {
    struct stat st {};
    ::stat(fHome.constData(), &st);
    fMode = st.st_mode & 07777;
    ::chmod(fHome.constData(), fMode | 0111);
  }
  ~HomeOpenToPassThrough() { ::chmod(fHome.constData(), fMode); }
  HomeOpenToPassThrough(const HomeOpenToPassThrough &) = delete;
  HomeOpenToPassThrough &operator=(const HomeOpenToPassThrough &) = delete;

private:
  QByteArray fHome;
  mode_t fMode = 0;
};

} // namespace dxtest
