/*
 * Reads the [Mail] section of a user's ini file into a TMailProfile, checks each value as it is
 * read, and raises Exception naming the file and key for one it cannot use. Once a profile is
 * read, EffectiveTransport turns its Transport choice into the one a send can use now, testing
 * SmtpUrl and the sendmail program on each call. SenderAddress fills in the From address when the
 * profile leaves it empty.
 */
#include "platform/mail/MailProfile.h"

#include "platform/AsciiText.h"
#include "platform/Exception.h"
#include "platform/Folders.h"
#include "platform/IniFile.h"
#include "platform/StoredPath.h"

#include <QFileInfo>
#include <QSysInfo>
#include <QUrl>

namespace dxp {

namespace {

const QString kSection = QStringLiteral("Mail");

// Always throws, so the parsers below need no return after calling it.
[[noreturn]] void BadValue(const QString &file, const QString &key, const QString &expected)
{
  throw Exception(
      QStringLiteral("The setting %1 in the [Mail] section of %2 must be %3.").arg(key, file, expected));
}

TMailTransportKind ParseTransport(const QString &file, const QString &value)
{
  // An absent key reads as empty, so it means the same as "auto". Matching ignores ASCII case, so
  // "SMTP" gives Smtp.
  if (value.isEmpty() || AsciiEqualsIgnoreCase(value, u"auto"))
    return TMailTransportKind::Auto;
  if (AsciiEqualsIgnoreCase(value, u"smtp"))
    return TMailTransportKind::Smtp;
  if (AsciiEqualsIgnoreCase(value, u"sendmail"))
    return TMailTransportKind::Sendmail;
  // Any other word, such as "mail", raises an error naming the key Transport.
  BadValue(file, QStringLiteral("Transport"), QStringLiteral("auto, smtp or sendmail"));
}

TMailTls ParseTls(const QString &file, const QString &value)
{
  if (value.isEmpty() || AsciiEqualsIgnoreCase(value, u"auto"))
    return TMailTls::Auto;
  if (AsciiEqualsIgnoreCase(value, u"required"))
    return TMailTls::Required;
  if (AsciiEqualsIgnoreCase(value, u"off"))
    return TMailTls::Off;
  BadValue(file, QStringLiteral("TLS"), QStringLiteral("auto, required or off"));
}

void CheckSmtpUrl(const QString &file, const QString &value)
{
  // An empty SmtpUrl passes here; EffectiveTransport decides later whether one is needed.
  if (value.isEmpty())
    return;
  // The password check comes before the validity check, so a URL that carries a password is
  // reported for that even when it is malformed in other ways.
  const QUrl url(value, QUrl::StrictMode);
  // A password written into the URL is refused without repeating the URL anywhere.
  if (!url.password().isEmpty())
    throw Exception(QStringLiteral("The SmtpUrl in the [Mail] section of %1 holds a password. Remove it and "
                                   "name a PasswordCommand instead.")
                        .arg(file));
  const QString scheme = AsciiLower(url.scheme());
  if (!url.isValid() || (scheme != u"smtp" && scheme != u"smtps") || url.host().isEmpty())
    BadValue(file, QStringLiteral("SmtpUrl"), QStringLiteral("smtp://host:port or smtps://host:port"));
}

} // namespace

QString MailProfilePath()
{
  return FolderPath(Folder::Maker) + QStringLiteral("qvlEmail.ini");
}

TMailProfile ReadMailProfile(const QString &iniPath)
{
  const TIniFile ini(iniPath);
  TMailProfile profile;
  // Every error message below names this file.
  profile.fileName = ini.FileName();
  const auto read = [&](const char *key) {
    return ini.ReadString(kSection, QString::fromLatin1(key), QString());
  };
  profile.transport = ParseTransport(profile.fileName, read("Transport"));
  profile.smtpUrl = read("SmtpUrl");
  CheckSmtpUrl(profile.fileName, profile.smtpUrl);
  profile.tls = ParseTls(profile.fileName, read("TLS"));
  profile.caFile = StoredPath(read("CAFile"));
  profile.smtpUser = read("SmtpUser");
  profile.passwordCommand = read("PasswordCommand");
  profile.from = read("From");
  // An empty SendmailPath keeps the default /usr/sbin/sendmail instead of clearing it.
  if (const QString sendmail = read("SendmailPath"); !sendmail.isEmpty())
    profile.sendmailPath = StoredPath(sendmail);
  profile.sentMaildir = StoredPath(read("SentMaildir"));
  profile.addressBook = StoredPath(read("AddressBook"));
  // The default of 30 is passed as the fallback, so a missing key keeps 30; zero or a negative
  // number is then refused.
  profile.timeoutSeconds =
      ini.ReadInteger(kSection, QStringLiteral("TimeoutSeconds"), profile.timeoutSeconds);
  if (profile.timeoutSeconds <= 0)
    BadValue(profile.fileName, QStringLiteral("TimeoutSeconds"), QStringLiteral("a whole number above 0"));
  return profile;
}

TMailTransportKind EffectiveTransport(const TMailProfile &profile)
{
  const bool hasSmtp = !profile.smtpUrl.isEmpty();
  const QFileInfo sendmail(profile.sendmailPath);
  // A path that exists but cannot be executed counts as having no sendmail.
  const bool hasSendmail = sendmail.isFile() && sendmail.isExecutable();
  switch (profile.transport) {
  // An explicit smtp or sendmail choice never falls back to the other transport; it raises
  // instead.
  case TMailTransportKind::Smtp:
    if (hasSmtp)
      return TMailTransportKind::Smtp;
    throw Exception(QStringLiteral("Transport is smtp but no SmtpUrl is set in the [Mail] section of %1.")
                        .arg(profile.fileName));
  case TMailTransportKind::Sendmail:
    if (hasSendmail)
      return TMailTransportKind::Sendmail;
    throw Exception(QStringLiteral("The mail program %1 named by the [Mail] section of %2 cannot be run.")
                        .arg(profile.sendmailPath, profile.fileName));
  case TMailTransportKind::Auto:
    break;
  }
  // In Auto, SMTP wins when both transports are usable.
  if (hasSmtp)
    return TMailTransportKind::Smtp;
  if (hasSendmail)
    return TMailTransportKind::Sendmail;
  throw Exception(QStringLiteral("No way to send mail is set up. Set SmtpUrl (for example "
                                 "smtp://mail.example.com:587) or SendmailPath in the [Mail] section of %1.")
                      .arg(profile.fileName));
}

QString SenderAddress(const TMailProfile &profile)
{
  if (!profile.from.isEmpty())
    return profile.from;
  QString user = qEnvironmentVariable("USER");
  // With USER unset, the result becomes "dextrel@" followed by the host name.
  if (user.isEmpty())
    user = QStringLiteral("dextrel");
  return user + u'@' + QSysInfo::machineHostName();
}

} // namespace dxp
