#pragma once

#include "TestEnv.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QProcess>
#include <QStringList>
#include <gtest/gtest.h>

namespace dxtest {

// One dxauto client process with its own bus connection. While it waits for an answer the test
// process keeps its own events running, so a server in the test process answers too.
class TAutomationClient {
public:
  TAutomationClient()
  {
    fProcess.setProgram(BinaryDir() + QStringLiteral("/testbin/dxauto"));
    fProcess.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    fProcess.start();
    EXPECT_TRUE(fProcess.waitForStarted());
  }
  ~TAutomationClient() { Leave(); }
  TAutomationClient(const TAutomationClient &) = delete;
  TAutomationClient &operator=(const TAutomationClient &) = delete;

  // The answer to one command; the events printed before it are kept for Events.
  QString Send(const QString &command)
  {
    fProcess.write((command + u'\n').toUtf8());
    QString line;
    while (ReadLine(line, 150000)) {
      if (!line.startsWith(QStringLiteral("signal ")))
        return line;
      fEvents << line;
    }
    return QStringLiteral("no answer to ") + command;
  }
  // Waits until count events arrived (or a while passed) and hands over the events so far.
  QStringList TakeEvents(qsizetype count = 0)
  {
    QString line;
    while (fEvents.size() < count && ReadLine(line, 20000))
      fEvents << line;
    return std::exchange(fEvents, {});
  }

  void Leave()
  {
    if (fProcess.state() == QProcess::NotRunning)
      return;
    fProcess.write("quit\n");
    if (!fProcess.waitForFinished(10000))
      fProcess.kill();
    fProcess.waitForFinished();
  }

private:
  bool ReadLine(QString &line, int timeoutMs)
  {
    const QDeadlineTimer deadline(timeoutMs);
    while (!fProcess.canReadLine()) {
      if (deadline.hasExpired() || fProcess.state() == QProcess::NotRunning)
        return false;
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
      fProcess.waitForReadyRead(5);
    }
    line = QString::fromUtf8(fProcess.readLine()).trimmed();
    return true;
  }

  QProcess fProcess;
  QStringList fEvents;
};

// The object path in the answer to "create".
inline QString ObjectOf(const QString &answer)
{
  EXPECT_TRUE(answer.startsWith(QStringLiteral("object "))) << answer.toStdString();
  return answer.section(u' ', 1);
}

} // namespace dxtest
