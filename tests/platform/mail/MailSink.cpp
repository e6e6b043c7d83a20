#include "MailSink.h"

#include "Loopback.h"

#include "TestEnv.h"

#include "platform/mail/MailProfile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QThread>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>

namespace dxtest {

namespace {

// The interpreter runs by absolute path, so neither the sink nor the Maildir reader depends on
// PATH.
const QString kPython = QStringLiteral("/usr/bin/python3");

// Both helper scripts are looked up beside this test's source, under SourceDir().
QString Script(const char *name)
{
  return SourceDir() + QStringLiteral("/tests/platform/mail/") + QString::fromLatin1(name);
}

} // namespace

// fMaildir is a "Maildir" folder inside a new temporary folder, whose parent also receives the
// "logins" file that Logins() reads.
TMailSink::TMailSink(TMode mode, const QProcessEnvironment &settings)
    : fPort(FreeLoopbackPort()), fMaildir(MakeTempFolder(QStringLiteral("sink")) + QStringLiteral("Maildir"))
{
  const QString port = QString::number(fPort);
  // The settings are laid over the full system environment, so a Login or Tls sink finds its SINK_
  // variables without losing PATH or the rest.
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(settings);
  fProcess.setProcessEnvironment(environment);
  // Arguments are script, mode word and port, then the Maildir when asked; only Stall passes none.
  const auto script = [&](const char *name, bool maildir) {
    fProcess.setProgram(kPython);
    QStringList arguments{Script("mail_sink.py"), QString::fromLatin1(name), port};
    if (maildir)
      arguments << fMaildir;
    fProcess.setArguments(arguments);
  };
  // Broken TLS sinks take a behaviour word after the port and no Maildir.
  const auto brokenTls = [&](const char *how) {
    fProcess.setProgram(kPython);
    fProcess.setArguments(
        {Script("mail_sink.py"), QStringLiteral("brokentls"), port, QString::fromLatin1(how)});
  };
  switch (mode) {
  case TMode::Mailbox:
    fProcess.setProgram(QStringLiteral("/usr/bin/aiosmtpd"));
    fProcess.setArguments({QStringLiteral("-n"), QStringLiteral("-l"), QStringLiteral("127.0.0.1:") + port,
                           QStringLiteral("-c"), QStringLiteral("aiosmtpd.handlers.Mailbox"), fMaildir});
    break;
  case TMode::Login:
    script("login", true);
    break;
  case TMode::Refuse:
    script("refuse", true);
    break;
  case TMode::Tls:
    script("tls", true);
    break;
  case TMode::RefuseTls:
    script("refusetls", true);
    break;
  case TMode::Stall:
    script("stall", false);
    break;
  case TMode::Raw:
    script("raw", true);
    break;
  case TMode::SilentTls:
    brokenTls("silent");
    break;
  case TMode::ClosingTls:
    brokenTls("close");
    break;
  case TMode::GarbageTls:
    brokenTls("garbage");
    break;
  }
  // The sink dies with the test program, whatever ends it, and never holds the test's output open.
  fProcess.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
  fProcess.setStandardOutputFile(QProcess::nullDevice());
  fProcess.setStandardErrorFile(QProcess::nullDevice());
  fProcess.start();
  // A failed start or a port that never listens is recorded as a non-fatal failure; the
  // constructor still returns and the test goes on.
  if (!fProcess.waitForStarted(10000))
    ADD_FAILURE() << "mail sink did not start: " << fProcess.errorString().toStdString();
  // Polls every 50 ms, at most 200 times, giving the sink about 10 seconds to listen.
  for (int i = 0; i < 200 && !LoopbackListening(fPort); ++i)
    QThread::msleep(50);
  if (!LoopbackListening(fPort))
    ADD_FAILURE() << "mail sink does not listen on port " << fPort;
}

// processId() is 0 once the process is not running, so a sink that never started is not signalled;
// the wait then reaps the killed child for up to 5 seconds.
TMailSink::~TMailSink()
{
  // Stopped by its own process id.
  if (fProcess.processId() > 0)
    ::kill(pid_t(fProcess.processId()), SIGKILL);
  fProcess.waitForFinished(5000);
}

QStringList TMailSink::Logins() const
{
  // The file sits beside the Maildir, not inside it; when no login was attempted it does not exist
  // and the list is empty.
  const QString path = QFileInfo(fMaildir).dir().filePath(QStringLiteral("logins"));
  if (!QFileInfo::exists(path))
    return {};
  return QString::fromUtf8(ReadFileBytes(path)).split(u'\n', Qt::SkipEmptyParts);
}

QList<QByteArray> MaildirFiles(const QString &maildir)
{
  // Only the "new" subfolder is read; files are sorted by name, so the order follows the names the
  // server gave them.
  const QDir folder(maildir + QStringLiteral("/new"));
  QList<QByteArray> messages;
  for (const QString &name : folder.entryList(QDir::Files, QDir::Name))
    messages << ReadFileBytes(folder.filePath(name));
  return messages;
}

QJsonArray ReadMaildir(const QString &maildir)
{
  QProcess reader;
  reader.start(kPython, {Script("read_maildir.py"), maildir});
  // A run over 30 seconds or a non-zero exit gives a recorded failure and an empty array; output
  // that is not a JSON array also yields an empty array.
  if (!reader.waitForFinished(30000) || reader.exitCode() != 0) {
    ADD_FAILURE() << "read_maildir.py failed: " << reader.readAllStandardError().toStdString();
    return {};
  }
  return QJsonDocument::fromJson(reader.readAllStandardOutput()).array();
}

void WriteMailProfile(const QStringList &lines)
{
  // Lines use CRLF endings with a trailing one, so {"A=1"} becomes "[Mail]\r\nA=1\r\n"; any
  // existing profile is overwritten.
  WriteFileBytes(
      dxp::MailProfilePath(),
      (QStringLiteral("[Mail]\r\n") + lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8());
}

QString MakeSendmailStandIn(int exitCode)
{
  const QString folder = MakeTempFolder(QStringLiteral("sendmail"));
  const QString path = folder + QStringLiteral("sendmail");
  // The shell's $$ names each filed message, so repeated runs add messages, while "args" is
  // rewritten by each run.
  const QByteArray script = "#!/bin/sh\n"
                            "here=$(dirname \"$0\")\n"
                            "printf '%s\\n' \"$@\" > \"$here/args\"\n"
                            "mkdir -p \"$here/mail/new\" \"$here/mail/cur\" \"$here/mail/tmp\"\n"
                            "cat > \"$here/mail/new/$$\"\n"
                            "echo refused >&2\n"
                            "exit " +
                            QByteArray::number(exitCode) + "\n";
  WriteFileBytes(path, script);
  // Owner read, write and execute only, enough for the test to run it directly.
  QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  return path;
}

QStringList MakeLocalhostCertificate()
{
  return MakeCertificate(QStringLiteral("localhost"), {QStringLiteral("localhost")});
}

QStringList MakeCertificate(const QString &commonName, const QStringList &altNames)
{
  const QString folder = MakeTempFolder(QStringLiteral("cert"));
  const QStringList files{folder + QStringLiteral("cert.pem"), folder + QStringLiteral("key.pem")};
  // A self-signed RSA 2048 certificate with an unencrypted key, valid for two days.
  QStringList arguments{"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2"};
  arguments += {"-subj", "/CN=" + commonName};
  if (!altNames.isEmpty())
    arguments += {"-addext", "subjectAltName=DNS:" + altNames.join(QStringLiteral(",DNS:"))};
  arguments += {"-out", files[0], "-keyout", files[1]};
  QProcess openssl;
  openssl.start(QStringLiteral("openssl"), arguments);
  if (!openssl.waitForFinished(60000) || openssl.exitCode() != 0)
    ADD_FAILURE() << "openssl failed: " << openssl.readAllStandardError().toStdString();
  // The paths come back even when openssl failed, in which case the files may not exist.
  return files;
}

QString Sha256(const QByteArray &bytes)
{
  // toHex() writes lower-case digits, 64 characters for the 32-byte digest.
  return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

} // namespace dxtest
