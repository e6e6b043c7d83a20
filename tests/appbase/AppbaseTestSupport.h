#pragma once

#include "OtherUser.h"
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
