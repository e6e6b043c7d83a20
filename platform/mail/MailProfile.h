#pragma once

#include <QString>

namespace dxp {

// How a message leaves this machine.
enum class TMailTransportKind { Auto, Smtp, Sendmail };
// STARTTLS on an smtp:// server: used when offered (Auto), demanded (Required) or never tried (Off).
// With a login, Auto demands it too: a password goes without TLS only when the profile says Off. An
// smtps:// server always speaks TLS. The server's certificate is always checked.
enum class TMailTls { Auto, Required, Off };

// The mail profile of this user: the [Mail] section of "qvlEmail.ini" in the maker's per-user folder.
//   Transport       auto (default), smtp or sendmail
//   SmtpUrl         smtp://host[:port] or smtps://host[:port]; never a password
//   TLS             auto (default), required or off; auto demands TLS when SmtpUser is set, off sends
//                   the login without TLS
//   CAFile          PEM file of the certificates to trust (default: the system CA bundle)
//   SmtpUser        login name; the password comes from PasswordCommand
//   PasswordCommand a program and its arguments (no shell) whose first output line is the password
//   From            sender address (default: user@host)
//   SendmailPath    default /usr/sbin/sendmail
//   SentMaildir     Maildir that gets a copy of every sent message
//   AddressBook     file of "Name <address>" lines
//   TimeoutSeconds  default 30
struct TMailProfile {
  QString fileName;
  TMailTransportKind transport = TMailTransportKind::Auto;
  QString smtpUrl;
  TMailTls tls = TMailTls::Auto;
  QString caFile;
  QString smtpUser;
  QString passwordCommand;
  QString from;
  QString sendmailPath = QStringLiteral("/usr/sbin/sendmail");
  QString sentMaildir;
  QString addressBook;
  int timeoutSeconds = 30;
};

// The path of "qvlEmail.ini" in the maker folder.
QString MailProfilePath();

// Reads the [Mail] section of an ini file; a missing file or key gives the defaults. Raises Exception
// naming the file and the key for a value it cannot use, and for a password written into SmtpUrl (the
// URL itself is never repeated).
TMailProfile ReadMailProfile(const QString &iniPath);

// The transport a send uses: Auto picks smtp when SmtpUrl is set, else sendmail when SendmailPath is
// an executable file. Raises Exception saying what to configure when neither can be used.
TMailTransportKind EffectiveTransport(const TMailProfile &profile);

// The sender address: From, else the login name at this host.
QString SenderAddress(const TMailProfile &profile);

} // namespace dxp
