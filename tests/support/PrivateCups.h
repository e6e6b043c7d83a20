#pragma once

#include <QList>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>
#include <optional>

// A print server of the test's own: a cupsd in a temporary folder, reached through a socket in that
// folder, with one printer, the default, on file:/dev/null with the tests' PPD (PrivateCups.ppd: US
// Letter, left 18, top 36, right 54 and bottom 72 points unprintable, 300 dpi by default). The server
// keeps every submitted document and writes a page log, so tests can look at what was printed.
// Clients reach it through CUPS_SERVER: programs started with Environment(), or this process after
// UseInThisProcess(). The server is stopped by its own process id when the object goes.
class TPrivateCups {
public:
  // A finished job: its id ("dxtest-3") and its title from the page log (empty when not logged).
  struct TJob {
    QString id;
    QString title;
  };

  static constexpr int kResolution = 300;
  static constexpr int kGutterLeft = 18, kGutterTop = 36, kGutterRight = 54, kGutterBottom = 72;

  TPrivateCups();
  ~TPrivateCups();
  TPrivateCups(const TPrivateCups &) = delete;
  TPrivateCups &operator=(const TPrivateCups &) = delete;

  // Starts the server and adds the printer; false with Error() saying why.
  bool Start();
  // Stops the server; the documents and logs stay until the object goes.
  void Stop();
  const QString &Error() const { return fError; }

  QString ServerSocket() const;
  QString PrinterName() const { return QStringLiteral("dxtest"); }
  // The PPD the printer was added with.
  static QString PpdPath();
  // The environment of this process with CUPS_SERVER naming this server.
  QProcessEnvironment Environment() const;
  // Points this process's print clients (libcups, Qt's printer support) at this server until Stop.
  void UseInThisProcess();

  // The documents of every submitted job, in job order.
  QStringList KeptDocuments() const;
  // The jobs the server has finished (lpstat -W completed -o), in job order.
  QList<TJob> CompletedJobs() const;
  // The ids of every job the server knows, finished or not (lpstat -W all -o).
  QStringList AllJobs() const;
  // Waits up to thirty seconds until the server has finished count jobs; false when it has not.
  bool WaitForCompletedJobs(int count) const;
  QStringList PageLog() const;

private:
  bool WriteConfiguration();
  bool WaitUntilAnswering();
  bool RunOrSayWhy(const QString &program, const QStringList &args);
  QString Lpstat(const QStringList &args) const;
  QString Path(const QString &name) const;
  QString ErrorLogTail() const;

  QTemporaryDir fFolder;
  std::unique_ptr<QProcess> fDaemon;
  QString fError;
  std::optional<QByteArray> fOldServerVariable;
};
