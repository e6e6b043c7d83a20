#pragma once

// Another user of the machine, for tests of folders that others share with us: a second process that
// becomes user "nobody" when we are root, and the folders and links it may plant.
#include "TestEnv.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <QUuid>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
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

// A hard link to existing planted at at, by the other user where the kernel lets them link a file of
// ours (fs.protected_hardlinks is 0). Where it does not and we are root, we make the link ourselves,
// standing in for such a machine: the file then has the same second name. 0 when it was made, else why
// not (errno).
inline int PlantHardLink(const QString &existing, const QString &at)
{
  const QByteArray from = QFile::encodeName(existing);
  const QByteArray link = QFile::encodeName(at);
  const int planted =
      InAnotherProcess([&] { return ::link(from.constData(), link.constData()) == 0 ? 0 : errno; });
  if ((planted != EPERM && planted != EACCES) || ::geteuid() != 0)
    return planted;
  return ::link(from.constData(), link.constData()) == 0 ? 0 : errno;
}

// The folders shared with the other user lie in a folder of this run below /tmp, which they can pass
// through: the test home lies in TMPDIR, and a TMPDIR of the user's own (mktemp -d) is closed to
// everyone else. Removed, with everything in it, when the test program ends.
class SharedFolderRoot {
public:
  SharedFolderRoot()
  {
    QByteArray path("/tmp/dxtest-shared-XXXXXX");
    if (::mkdtemp(path.data()) == nullptr) {
      fWhyNot = QStringLiteral("no folder can be made in /tmp: %1")
                    .arg(QString::fromLocal8Bit(std::strerror(errno)));
      return;
    }
    fPath = path;
    ::chmod(fPath.constData(), 0711);
    const int reached = InAnotherProcess([&] { return ::access(path.constData(), X_OK) == 0 ? 0 : errno; });
    if (reached != 0)
      fWhyNot = QStringLiteral("the other user cannot reach %1: %2")
                    .arg(QFile::decodeName(fPath), QString::fromLocal8Bit(std::strerror(reached)));
  }
  ~SharedFolderRoot()
  {
    std::error_code ignored;
    if (!fPath.isEmpty() && ::getpid() == fOwner)
      std::filesystem::remove_all(fPath.constData(), ignored);
  }
  SharedFolderRoot(const SharedFolderRoot &) = delete;
  SharedFolderRoot &operator=(const SharedFolderRoot &) = delete;

  // A new empty folder in the root, with a trailing "/"; empty when there is no root.
  QString MakeFolder(const QString &hint) const
  {
    if (!WhyNot().isEmpty())
      return {};
    const QString folder = QFile::decodeName(fPath) + QStringLiteral("/") + hint + QStringLiteral("-") +
                           QUuid::createUuid().toString(QUuid::Id128) + QStringLiteral("/");
    return ::mkdir(QFile::encodeName(folder).constData(), 0755) == 0 ? folder : QString();
  }
  // Why no folder can be shared; empty when they can.
  const QString &WhyNot() const { return fWhyNot; }

private:
  QByteArray fPath;
  QString fWhyNot;
  pid_t fOwner = ::getpid();
};

inline const SharedFolderRoot &TheSharedFolderRoot()
{
  static const SharedFolderRoot root;
  return root;
}

// A new folder, with a trailing "/", that the other user can reach; its mode is the caller's to set.
// Empty when none can be made (DX_SKIP_UNLESS_FOLDERS_CAN_BE_SHARED says why).
inline QString MakeFolderToShare(const QString &hint = QStringLiteral("shared"))
{
  return TheSharedFolderRoot().MakeFolder(hint);
}

// A new folder everyone may write, as a shared data or log folder is (sticky, as /tmp).
inline QString MakeSharedFolder()
{
  const QString folder = MakeFolderToShare();
  ::chmod(QFile::encodeName(folder).constData(), 01777);
  return folder;
}

} // namespace dxtest

// Skips the current test, saying why, when no folder can be made that the other user can reach.
#define DX_SKIP_UNLESS_FOLDERS_CAN_BE_SHARED()                                                               \
  if (const QString whyNot = dxtest::TheSharedFolderRoot().WhyNot(); !whyNot.isEmpty())                      \
  GTEST_SKIP() << whyNot.toStdString()
