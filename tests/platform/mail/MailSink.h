#pragma once

#include "Loopback.h"

#include <QJsonArray>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace dxtest {

// A mail sink on a free loopback port, started by the test and stopped by its process id: Debian's
// aiosmtpd filing every message in a Maildir, or one of the sinks of mail_sink.py (asking for a login
// without offering STARTTLS, refusing some recipients, demanding STARTTLS, offering STARTTLS and
// refusing it, never answering, or filing the data of each message byte for byte as it arrived), or a
// server that answers STARTTLS with 220 and then sends no handshake, hangs up or sends text that is no
// TLS (it takes no mail).
class TMailSink {
public:
  enum class TMode { Mailbox, Login, Refuse, Tls, RefuseTls, Stall, Raw, SilentTls, ClosingTls, GarbageTls };
  // Login takes SINK_USER and SINK_PASSWORD, Tls SINK_CERT and SINK_KEY (PEM files) from settings.
  explicit TMailSink(TMode mode = TMode::Mailbox, const QProcessEnvironment &settings = {});
  ~TMailSink();
  TMailSink(const TMailSink &) = delete;
  TMailSink &operator=(const TMailSink &) = delete;

  int Port() const { return fPort; }
  QString Url() const { return QStringLiteral("smtp://127.0.0.1:%1").arg(fPort); }
  const QString &Maildir() const { return fMaildir; }
  // The login names a Login sink was sent, in order, whether it accepted them or not.
  QStringList Logins() const;

private:
  QProcess fProcess;
  int fPort = 0;
  QString fMaildir;
};

// The messages of a Maildir, read by Python's email parser (read_maildir.py): objects with rcpt, from,
// subject, headers, body and attachments (name, size, sha256).
QJsonArray ReadMaildir(const QString &maildir);

// The bytes of every message in a Maildir's "new" folder, in the order of their names.
QList<QByteArray> MaildirFiles(const QString &maildir);

// Writes "qvlEmail.ini" into the maker folder with a [Mail] section of the given lines.
void WriteMailProfile(const QStringList &lines);

// Writes an executable stand-in for sendmail into a new folder and returns its path. It records its
// arguments, one a line, in "args" beside it, files its input as a message of the Maildir "mail" beside
// it, writes "refused" to standard error and ends with the given exit code.
QString MakeSendmailStandIn(int exitCode = 0);

// A self-signed certificate for "localhost" and its key, made by openssl in a new folder: {cert, key}.
QStringList MakeLocalhostCertificate();
// The same for another common name, with the given DNS names as subject alternative names (none when
// the list is empty).
QStringList MakeCertificate(const QString &commonName, const QStringList &altNames);

// The SHA-256 of bytes, in lower-case hexadecimal.
QString Sha256(const QByteArray &bytes);

} // namespace dxtest
