#pragma once

#include "TestEnv.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QThread>

#include <functional>

namespace dxtest {

// Runs the event loop until the condition holds, or a generous deadline passes; whether it holds.
inline bool PumpUntil(const std::function<bool()> &condition)
{
  const QDeadlineTimer deadline(20000);
  while (!condition() && !deadline.hasExpired()) {
    QCoreApplication::processEvents();
    QThread::msleep(5);
  }
  return condition();
}

// Runs the event loop for a while, so that what is due comes (and what is held back shows that it is).
inline void PumpAWhile()
{
  const QDeadlineTimer settle(400);
  while (!settle.hasExpired()) {
    QCoreApplication::processEvents();
    QThread::msleep(5);
  }
}

// A stand-in for the desktop's opener, xdg-open, first on PATH while it lives. It notes the target it was
// given in "<opener>.seen" (written whole, so that a test never reads it half-written), then waits until the
// test lets it end with an exit code (3: no program for the type), so a test sees that nothing waits for it
// and hears its failure when the test chooses.
class TStandInOpener {
public:
  TStandInOpener()
  {
    WriteFileBytes(fOpener, "#!/bin/sh\n"
                            "printf '%s' \"$1\" > \"$0.seen.part\" && mv \"$0.seen.part\" \"$0.seen\"\n"
                            "while [ ! -e \"$0.go\" ]; do sleep 0.02; done\n"
                            "exit \"$(cat \"$0.go\")\"\n");
    QFile::setPermissions(fOpener, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("PATH", QFile::encodeName(fBin) + ':' + fSavedPath);
  }
  // One still waiting ends well, so that none outlives the test.
  ~TStandInOpener()
  {
    if (!QFileInfo::exists(fOpener + ".go"))
      LetEnd(0);
    qputenv("PATH", fSavedPath);
  }
  TStandInOpener(const TStandInOpener &) = delete;
  TStandInOpener &operator=(const TStandInOpener &) = delete;

  // Whether it was started, and the target it was given.
  bool HasSeen() const { return QFileInfo::exists(fOpener + ".seen"); }
  QString Seen() const { return QFile::decodeName(ReadFileBytes(fOpener + ".seen")); }
  // Lets it end with the exit code (the code written whole, so it never reads half of it).
  void LetEnd(int exitCode) const
  {
    WriteFileBytes(fOpener + ".go.part", QByteArray::number(exitCode));
    QFile::rename(fOpener + ".go.part", fOpener + ".go");
  }
  // Ready for the next target: nothing seen, waiting again.
  void Reset() const
  {
    QFile::remove(fOpener + ".seen");
    QFile::remove(fOpener + ".go");
  }

private:
  QString fBin = MakeTempFolder(QStringLiteral("bin"));
  QString fOpener = fBin + QStringLiteral("xdg-open");
  QByteArray fSavedPath = qgetenv("PATH");
};

} // namespace dxtest
