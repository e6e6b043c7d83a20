#pragma once

#include "common/AppClock.h"
#include "common/QVL_LoggerObj.h"
#include "platform/Folders.h"

#include <QDateTime>
#include <QString>

#include <atomic>
#include <memory>
#include <ostream>

// Readable texts in the test output.
inline void PrintTo(const QString &text, std::ostream *os)
{
  *os << '"' << text.toStdString() << '"';
}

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

} // namespace dxtest
