#include "platform/mail/MailTransport.h"

#include "platform/Exception.h"
#include "platform/mail/MailAddress.h"

#include <QAtomicInteger>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QProcess>
#include <QSysInfo>
#include <QUrl>

#include <vmime/net/smtp/SMTPConnection.hpp>
#include <vmime/net/smtp/SMTPExceptions.hpp>
#include <vmime/net/smtp/SMTPTransport.hpp>
#include <vmime/security/cert/certificateException.hpp>
#include <vmime/security/cert/serverIdentityException.hpp>
#include <vmime/vmime.hpp>

#include <gnutls/x509.h>

#include <chrono>
#include <memory>
#include <netdb.h>
#include <string_view>

namespace dxp {

namespace {

const char *const kSystemCaBundle = "/etc/ssl/certs/ca-certificates.crt";

std::string Utf8(const QString &text)
{
  return text.toStdString();
}

QString FromUtf8(const char *text)
{
  return QString::fromUtf8(text);
}

void CheckAddress(const QString &address, const QString &role)
{
  if (!IsMailAddress(address) || address.startsWith(u'-'))
    throw Exception(QStringLiteral("The %1 \"%2\" is not a valid e-mail address.").arg(role, address));
}

QString SingleLine(QString text)
{
  text.replace(u'\r', u' ');
  text.replace(u'\n', u' ');
  return text;
}

void CheckReadable(const QString &path)
{
  QFile file(path);
  if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
    throw Exception(
        QStringLiteral("Unable to read the attachment %1: %2")
            .arg(path, file.errorString().isEmpty() ? QStringLiteral("not a file") : file.errorString()));
}

// The type an attachment goes with, from its file name alone, never its content: a PDF or a picture
// as such, anything else as plain bytes, which every mail program offers to save.
std::string AttachmentType(const QString &path)
{
  const QString type = QMimeDatabase().mimeTypeForFile(path, QMimeDatabase::MatchExtension).name();
  if (type == u"application/pdf" || type.startsWith(u"image/"))
    return Utf8(type);
  return "application/octet-stream";
}

std::shared_ptr<vmime::message> BuildMessage(const TMailMessage &message)
{
  CheckAddress(message.from, QStringLiteral("sender"));
  vmime::messageBuilder builder;
  builder.setExpeditor(vmime::mailbox(Utf8(message.from)));
  for (const QString &to : message.to) {
    CheckAddress(to, QStringLiteral("recipient"));
    builder.getRecipients().appendAddress(std::make_shared<vmime::mailbox>(Utf8(to)));
  }
  builder.setSubject(vmime::text(Utf8(SingleLine(message.subject)), vmime::charsets::UTF_8));

  QByteArray body;
  for (const QString &line : message.bodyLines)
    body += line.toUtf8() + "\r\n";
  builder.getTextPart()->setCharset(vmime::charsets::UTF_8);
  builder.getTextPart()->setText(
      std::make_shared<vmime::stringContentHandler>(std::string(body.constData(), size_t(body.size()))));

  for (const QString &path : message.attachments) {
    CheckReadable(path);
    auto attachment = std::make_shared<vmime::fileAttachment>(QFile::encodeName(path).toStdString(),
                                                              vmime::mediaType(AttachmentType(path)));
    attachment->getFileInfo().setFilename(
        vmime::word(Utf8(QFileInfo(path).fileName()), vmime::charsets::UTF_8));
    builder.appendAttachment(attachment);
  }
  auto built = builder.construct();
  built->getHeader()->MessageId()->setValue(vmime::messageId::generateId());
  return built;
}

QByteArray Generate(const vmime::message &message)
{
  std::string bytes;
  vmime::utility::outputStreamStringAdapter out(bytes);
  message.generate(out);
  return QByteArray(bytes.data(), qsizetype(bytes.size()));
}

// Gives every network wait of a send the profile's limit.
class TSendTimeout : public vmime::net::timeoutHandler {
public:
  explicit TSendTimeout(int seconds) : fLimit(seconds) {}
  bool isTimeOut() override { return std::chrono::steady_clock::now() - fStart >= fLimit; }
  void resetTimeOut() override { fStart = std::chrono::steady_clock::now(); }
  bool handleTimeOut() override { return false; }

private:
  std::chrono::seconds fLimit;
  std::chrono::steady_clock::time_point fStart = std::chrono::steady_clock::now();
};

class TSendTimeoutFactory : public vmime::net::timeoutHandlerFactory {
public:
  explicit TSendTimeoutFactory(int seconds) : fSeconds(seconds) {}
  std::shared_ptr<vmime::net::timeoutHandler> create() override
  {
    return std::make_shared<TSendTimeout>(fSeconds);
  }

private:
  int fSeconds;
};

std::vector<std::shared_ptr<vmime::security::cert::X509Certificate>> LoadCertificates(const QString &path)
{
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    throw Exception(
        QStringLiteral("Unable to read the certificate file %1: %2").arg(path, file.errorString()));
  const QByteArray pem = file.readAll();
  static const QByteArray begin = "-----BEGIN CERTIFICATE-----";
  std::vector<std::shared_ptr<vmime::security::cert::X509Certificate>> certificates;
  for (qsizetype at = pem.indexOf(begin); at >= 0;) {
    const qsizetype next = pem.indexOf(begin, at + begin.size());
    const QByteArray one = pem.mid(at, next < 0 ? -1 : next - at);
    try {
      if (auto cert = vmime::security::cert::X509Certificate::import(
              reinterpret_cast<const vmime::byte_t *>(one.constData()), size_t(one.size())))
        certificates.push_back(cert);
    } catch (const vmime::exception &) {
      // One damaged entry of a bundle does not make the others untrusted.
    }
    at = next;
  }
  if (certificates.empty())
    throw Exception(QStringLiteral("The certificate file %1 holds no certificate.").arg(path));
  return certificates;
}

// Runs PasswordCommand (a program and its arguments, no shell) and takes the first line it prints.
std::string ReadPassword(const TMailProfile &profile)
{
  const QStringList words = QProcess::splitCommand(profile.passwordCommand);
  const QString failure = QStringLiteral("The PasswordCommand in the [Mail] section of %1 gave no password.")
                              .arg(profile.fileName);
  if (words.isEmpty())
    throw Exception(QStringLiteral("SmtpUser is set but no PasswordCommand in the [Mail] section of %1.")
                        .arg(profile.fileName));
  QProcess process;
  process.setProgram(words.first());
  process.setArguments(words.mid(1));
  process.setStandardInputFile(QProcess::nullDevice());
  process.setStandardErrorFile(QProcess::nullDevice());
  process.start();
  if (!process.waitForFinished(profile.timeoutSeconds * 1000)) {
    process.kill();
    process.waitForFinished();
    throw Exception(failure);
  }
  if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
    throw Exception(failure);
  QByteArray output = process.readAllStandardOutput();
  if (const qsizetype end = output.indexOf('\n'); end >= 0)
    output.truncate(end);
  if (output.endsWith('\r'))
    output.chop(1);
  if (output.isEmpty())
    throw Exception(failure);
  return output.toStdString();
}

QString ServerName(const QUrl &url)
{
  const int defaultPort = url.scheme().compare(u"smtps", Qt::CaseInsensitive) == 0 ? 465 : 25;
  return url.host() + u':' + QString::number(url.port(defaultPort));
}

// A login travels only over TLS unless the profile turned TLS off in so many words; "auto" must not
// let a server without STARTTLS, or a network that strips it, receive the password in clear.
bool DemandsStartTls(const TMailProfile &profile)
{
  return profile.tls == TMailTls::Required || (profile.tls == TMailTls::Auto && !profile.smtpUser.isEmpty());
}

QString NoTlsMessage(const TMailProfile &profile, const QString &server)
{
  if (profile.smtpUser.isEmpty())
    return QStringLiteral("The mail server %1 offers no TLS (STARTTLS), which TLS=required in the [Mail] "
                          "section of %2 demands.")
        .arg(server, profile.fileName);
  return QStringLiteral("The mail server %1 offers no TLS (STARTTLS), so the password of SmtpUser %2 was not "
                        "sent. A password is sent only over TLS; to send it without TLS, set TLS=off in the "
                        "[Mail] section of %3.")
      .arg(server, profile.smtpUser, profile.fileName);
}

// What a server that listed STARTTLS answered when asked for it: TLS that is broken for now, which is
// other trouble than having none.
QString RefusedTlsMessage(const TMailProfile &profile, const QString &server, const QString &answer)
{
  if (profile.smtpUser.isEmpty())
    return QStringLiteral(
               "The mail server %1 refused TLS (STARTTLS), which TLS=required in the [Mail] section "
               "of %2 demands. It answered: %3")
        .arg(server, profile.fileName, answer);
  return QStringLiteral("The mail server %1 refused TLS (STARTTLS), so the password of SmtpUser %2 was not "
                        "sent. A password is sent only over TLS; to send it without TLS, set TLS=off in the "
                        "[Mail] section of %3. The server answered: %4")
      .arg(server, profile.smtpUser, profile.fileName, answer);
}

bool OffersStartTls(const std::shared_ptr<vmime::net::transport> &transport)
{
  const auto smtp = std::dynamic_pointer_cast<vmime::net::smtp::SMTPTransport>(transport);
  const auto connection = smtp ? smtp->getConnection() : nullptr;
  return connection && connection->hasExtension("STARTTLS");
}

QString ServerAnswer(const vmime::exceptions::command_error &error)
{
  const QString text = FromUtf8(error.response().c_str()).trimmed();
  const auto *smtp = dynamic_cast<const vmime::net::smtp::SMTPCommandError *>(&error);
  return smtp ? QString::number(smtp->statusCode()) + u' ' + text : text;
}

QString TrustedCertificates(const TMailProfile &profile)
{
  return profile.caFile.isEmpty() ? QString::fromLatin1(kSystemCaBundle) : profile.caFile;
}

QString UnverifiedCertificateMessage(const TMailProfile &profile, const QString &server, const QString &why)
{
  return QStringLiteral("The certificate of the mail server %1 cannot be verified: %2 CAFile in the [Mail] "
                        "section of %3 names the certificates to trust (now %4), and TLS sets whether mail "
                        "goes over TLS.")
      .arg(server, why, profile.fileName, TrustedCertificates(profile));
}

// The host names a certificate is made for, as a client matches them: its DNS alternative names, or its
// common name when it has none.
QStringList CertificateHostNames(const vmime::security::cert::certificate &certificate)
{
  gnutls_x509_crt_t handle = nullptr;
  if (gnutls_x509_crt_init(&handle) < 0)
    return {};
  const std::unique_ptr<std::remove_pointer_t<gnutls_x509_crt_t>, decltype(&gnutls_x509_crt_deinit)> owner(
      handle, &gnutls_x509_crt_deinit);
  vmime::byteArray der = certificate.getEncoded();
  const gnutls_datum_t data{der.data(), unsigned(der.size())};
  if (gnutls_x509_crt_import(handle, &data, GNUTLS_X509_FMT_DER) < 0)
    return {};
  // A host name has at most 253 characters; a longer entry names no host this send could ask for.
  char name[256];
  QStringList names;
  for (unsigned index = 0;; ++index) {
    size_t size = sizeof name;
    const int kind = gnutls_x509_crt_get_subject_alt_name(handle, index, name, &size, nullptr);
    if (kind == GNUTLS_SAN_DNSNAME)
      names << QString::fromUtf8(name);
    else if (kind < 0 && kind != GNUTLS_E_SHORT_MEMORY_BUFFER)
      break;
  }
  size_t size = sizeof name;
  if (names.isEmpty() &&
      gnutls_x509_crt_get_dn_by_oid(handle, GNUTLS_OID_X520_COMMON_NAME, 0, 0, name, &size) >= 0)
    names << QString::fromUtf8(name);
  return names;
}

QString QuotedNames(const QStringList &names)
{
  // A certificate shared by many sites may carry hundreds of names; a few tell the story.
  const qsizetype shown = 10;
  QStringList quoted;
  for (const QString &name : names.mid(0, shown))
    quoted << u'"' + name + u'"';
  QString text = quoted.join(QStringLiteral(", "));
  if (names.size() > shown)
    text += QStringLiteral(" and %1 more").arg(names.size() - shown);
  return text;
}

QString WrongHostMessage(const TMailProfile &profile, const QString &server, const QString &host,
                         const QStringList &names)
{
  const QString shown =
      names.isEmpty() ? QStringLiteral("a certificate that names no host")
                      : QStringLiteral("a certificate for %1, not for \"%2\"").arg(QuotedNames(names), host);
  return QStringLiteral(
             "The mail server \"%1\" shows %2, so %3 cannot be verified to be that server. The "
             "host of SmtpUrl in the [Mail] section of %4 must be a name the certificate is made "
             "for; CAFile there names the certificates to trust (now %5), and TLS sets whether mail "
             "goes over TLS.")
      .arg(host, shown, server, profile.fileName, TrustedCertificates(profile));
}

QString TlsSettingText(TMailTls tls)
{
  switch (tls) {
  case TMailTls::Required:
    return QStringLiteral("required");
  case TMailTls::Off:
    return QStringLiteral("off");
  case TMailTls::Auto:
    break;
  }
  return QStringLiteral("auto");
}

// Why a handshake broke, in the TLS library's words. A server that hung up reaches us as ENOTCONN
// (vmime's word for a read that found the end), ECONNRESET or EPIPE, and only by text: vmime passes a
// socket error through GnuTLS as a plain exception.
QString HandshakeFailure(const vmime::exception &error, const TMailProfile &profile)
{
  const QString why = FromUtf8(error.what()).trimmed();
  if (dynamic_cast<const vmime::exceptions::operation_timed_out *>(&error))
    return QStringLiteral("the server did not answer within %1 seconds.").arg(profile.timeoutSeconds);
  if (why.startsWith(u"ENOTCONN:") || why.startsWith(u"ECONNRESET:") || why.startsWith(u"EPIPE:"))
    return QStringLiteral("the server closed the connection (%1).").arg(why);
  return why.endsWith(u'.') ? why : why + u'.';
}

// The server took STARTTLS and then the handshake broke: it offers TLS that does not work, which the
// server's keeper mends, or the profile's TLS and CAFile settle.
QString FailedTlsMessage(const TMailProfile &profile, const QString &server, const QString &why)
{
  QString text =
      QStringLiteral("TLS with the mail server %1 failed: %2 TLS in the [Mail] section of %3 sets "
                     "whether mail goes over TLS (now %4), and CAFile there names the certificates "
                     "to trust (now %5).")
          .arg(server, why, profile.fileName, TlsSettingText(profile.tls), TrustedCertificates(profile));
  if (!profile.smtpUser.isEmpty())
    text += QStringLiteral(" The password of SmtpUser %1 was not sent.").arg(profile.smtpUser);
  return text;
}

// How far a send got with TLS, so that a failure during the handshake is told as a TLS failure: the
// server answered STARTTLS with 220, and the certificate check, which follows a completed handshake,
// was not reached.
struct TTlsProgress {
  bool startTlsSent = false;
  bool startTlsAccepted = false;
  bool handshakeDone = false;
  std::string verifiedHost;

  bool Handshaking() const { return startTlsAccepted && !handshakeDone; }
};

// Watches the command lines only; it keeps no text, so no login ever stays in it.
class TTlsTracer : public vmime::net::tracer {
public:
  explicit TTlsTracer(std::shared_ptr<TTlsProgress> progress) : fProgress(std::move(progress)) {}
  void traceSend(const vmime::string &line) override
  {
    fProgress->startTlsSent =
        vmime::utility::stringUtils::isStringEqualNoCase(line, vmime::string("STARTTLS"));
  }
  void traceReceive(const vmime::string &line) override
  {
    if (fProgress->startTlsSent && line.rfind("220", 0) == 0)
      fProgress->startTlsAccepted = true;
    fProgress->startTlsSent = false;
  }

private:
  std::shared_ptr<TTlsProgress> fProgress;
};

class TTlsTracerFactory : public vmime::net::tracerFactory {
public:
  explicit TTlsTracerFactory(std::shared_ptr<TTlsProgress> progress) : fProgress(std::move(progress)) {}
  std::shared_ptr<vmime::net::tracer> create(std::shared_ptr<vmime::net::service>, int) override
  {
    return std::make_shared<TTlsTracer>(fProgress);
  }

private:
  std::shared_ptr<TTlsProgress> fProgress;
};

// The default check of the server's certificate, noting that the handshake got that far and which host
// name the certificate had to carry.
class TServerCertificateCheck : public vmime::security::cert::certificateVerifier {
public:
  TServerCertificateCheck(const std::vector<std::shared_ptr<vmime::security::cert::X509Certificate>> &trusted,
                          std::shared_ptr<TTlsProgress> progress)
      : fProgress(std::move(progress))
  {
    fDefault.setX509RootCAs(trusted);
  }
  void verify(std::shared_ptr<vmime::security::cert::certificateChain> chain,
              const vmime::string &hostname) override
  {
    fProgress->handshakeDone = true;
    fProgress->verifiedHost = hostname;
    fDefault.verify(chain, hostname);
  }

private:
  vmime::security::cert::defaultCertificateVerifier fDefault;
  std::shared_ptr<TTlsProgress> fProgress;
};

// The end-of-data marker that vmime sends after the data begins with the line break that ends the last
// line; a message that already ends in one would arrive with an empty line more.
std::string SmtpData(const QByteArray &bytes)
{
  const qsizetype size = bytes.endsWith("\r\n") ? bytes.size() - 2 : bytes.size();
  return std::string(bytes.constData(), size_t(size));
}

// vmime waits for the server's address with gai_suspend, which also wakes when the lookup of an earlier
// connection of the process ends; vmime then takes the lookup still under way for a failed one
// ("Processing request in progress"). Nothing has reached the server yet, so the connection is tried again.
void ConnectOutlastingAnEarlierLookup(vmime::net::transport &transport)
{
  constexpr int kAttempts = 5;
  const std::string_view inProgress = ::gai_strerror(EAI_INPROGRESS);
  for (int attempt = 1;; ++attempt) {
    try {
      transport.connect();
      return;
    } catch (const vmime::exceptions::connection_error &error) {
      if (attempt == kAttempts || std::string_view(error.what()).find(inProgress) == std::string_view::npos)
        throw;
    }
  }
}

void SendBySmtp(const TMailProfile &profile, const TMailMessage &message, const QByteArray &bytes)
{
  const QUrl url(profile.smtpUrl);
  const QString server = ServerName(url);
  const bool implicitTls = url.scheme().compare(u"smtps", Qt::CaseInsensitive) == 0;
  // The password stays in memory only; it is never written to a message.
  const std::string password = profile.smtpUser.isEmpty() ? std::string() : ReadPassword(profile);
  std::shared_ptr<vmime::net::transport> transport;
  const auto progress = std::make_shared<TTlsProgress>();
  try {
    auto session = vmime::net::session::create();
    transport = session->getTransport(vmime::utility::url(implicitTls ? "smtps" : "smtp", Utf8(url.host()),
                                                          url.port(implicitTls ? 465 : 25)));
    transport->setProperty("connection.tls", profile.tls != TMailTls::Off);
    transport->setProperty("connection.tls.required", DemandsStartTls(profile));
    if (!profile.smtpUser.isEmpty()) {
      transport->setProperty("options.need-authentication", true);
      transport->setProperty("auth.username", Utf8(profile.smtpUser));
      transport->setProperty("auth.password", password);
    }
    if (implicitTls || profile.tls != TMailTls::Off)
      transport->setCertificateVerifier(std::make_shared<TServerCertificateCheck>(
          LoadCertificates(TrustedCertificates(profile)), progress));
    transport->setTimeoutHandlerFactory(std::make_shared<TSendTimeoutFactory>(profile.timeoutSeconds));
    transport->setTracerFactory(std::make_shared<TTlsTracerFactory>(progress));

    vmime::mailboxList recipients;
    for (const QString &to : message.to)
      recipients.appendMailbox(std::make_shared<vmime::mailbox>(Utf8(to)));
    const std::string data = SmtpData(bytes);
    vmime::utility::inputStreamStringAdapter input(data);
    ConnectOutlastingAnEarlierLookup(*transport);
    transport->send(vmime::mailbox(Utf8(message.from)), recipients, input, data.size());
    transport->disconnect();
  } catch (const vmime::exceptions::command_error &error) {
    if (error.command() == "STARTTLS")
      throw Exception(OffersStartTls(transport) ? RefusedTlsMessage(profile, server, ServerAnswer(error))
                                                : NoTlsMessage(profile, server));
    throw Exception(QStringLiteral("The mail server %1 did not accept the message: %2")
                        .arg(server, FromUtf8(error.response().c_str()).trimmed()));
  } catch (const vmime::security::cert::serverIdentityException &error) {
    const auto certificate = error.getCertificate();
    const QString host =
        progress->verifiedHost.empty() ? url.host() : FromUtf8(progress->verifiedHost.c_str());
    throw Exception(WrongHostMessage(profile, server, host,
                                     certificate ? CertificateHostNames(*certificate) : QStringList()));
  } catch (const vmime::security::cert::certificateException &error) {
    throw Exception(UnverifiedCertificateMessage(profile, server, FromUtf8(error.what())));
  } catch (const vmime::exception &error) {
    if (progress->Handshaking())
      throw Exception(FailedTlsMessage(profile, server, HandshakeFailure(error, profile)));
    if (dynamic_cast<const vmime::exceptions::operation_timed_out *>(&error))
      throw Exception(QStringLiteral("The mail server %1 did not answer within %2 seconds.")
                          .arg(server)
                          .arg(profile.timeoutSeconds));
    throw Exception(QStringLiteral("Unable to send the message through the mail server %1: %2")
                        .arg(server, FromUtf8(error.what())));
  }
}

void SendBySendmail(const TMailProfile &profile, const TMailMessage &message, QByteArray bytes)
{
  // Argument list only, never a shell; "--" ends the options before the recipients.
  QProcess process;
  process.setProgram(profile.sendmailPath);
  process.setArguments(
      QStringList{QStringLiteral("-i"), QStringLiteral("-f"), message.from, QStringLiteral("--")} +
      message.to);
  process.start();
  const int limit = profile.timeoutSeconds * 1000;
  if (!process.waitForStarted(limit))
    throw Exception(QStringLiteral("Unable to start the mail program %1: %2")
                        .arg(profile.sendmailPath, process.errorString()));
  // A local mail program takes lines ended by LF.
  bytes.replace("\r\n", "\n");
  process.write(bytes);
  process.closeWriteChannel();
  if (!process.waitForFinished(limit)) {
    process.kill();
    process.waitForFinished();
    throw Exception(QStringLiteral("The mail program %1 did not finish within %2 seconds.")
                        .arg(profile.sendmailPath)
                        .arg(profile.timeoutSeconds));
  }
  if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
    const QString detail = QString::fromLocal8Bit(process.readAllStandardError()).trimmed();
    throw Exception(QStringLiteral("The mail program %1 failed with exit code %2.%3")
                        .arg(profile.sendmailPath)
                        .arg(process.exitCode())
                        .arg(detail.isEmpty() ? QString() : u' ' + detail));
  }
}

} // namespace

QByteArray ComposeMailMessage(const TMailMessage &message)
{
  try {
    return Generate(*BuildMessage(message));
  } catch (const vmime::exception &error) {
    throw Exception(QStringLiteral("Unable to compose the message: %1").arg(FromUtf8(error.what())));
  }
}

QString SubmitMail(const TMailProfile &profile, const TMailMessage &message)
{
  if (message.to.isEmpty())
    throw Exception(QStringLiteral("The message has no recipient."));
  const QByteArray bytes = ComposeMailMessage(message);
  if (EffectiveTransport(profile) == TMailTransportKind::Smtp)
    SendBySmtp(profile, message, bytes);
  else
    SendBySendmail(profile, message, bytes);
  if (profile.sentMaildir.isEmpty())
    return {};
  try {
    DeliverToMaildir(profile.sentMaildir, bytes);
  } catch (const Exception &error) {
    return QStringLiteral("The message was sent, but no copy could be kept: %1").arg(error.Message());
  }
  return {};
}

void DeliverToMaildir(const QString &maildir, const QByteArray &bytes)
{
  static QAtomicInteger<quint32> counter;
  const QDir dir(maildir);
  for (const char *sub : {"tmp", "new", "cur"})
    if (!dir.mkpath(QString::fromLatin1(sub)))
      throw Exception(
          QStringLiteral("Unable to create the mail folder %1").arg(dir.filePath(QString::fromLatin1(sub))));
  const QString name = QStringLiteral("%1.P%2Q%3.%4")
                           .arg(QDateTime::currentSecsSinceEpoch())
                           .arg(QCoreApplication::applicationPid())
                           .arg(counter.fetchAndAddRelaxed(1))
                           .arg(QSysInfo::machineHostName());
  const QString temporary = dir.filePath(QStringLiteral("tmp/") + name);
  QFile file(temporary);
  if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly) || file.write(bytes) != bytes.size() ||
      !file.flush()) {
    file.remove();
    throw Exception(QStringLiteral("Unable to write to %1").arg(temporary));
  }
  file.close();
  if (!QFile::rename(temporary, dir.filePath(QStringLiteral("new/") + name))) {
    QFile::remove(temporary);
    throw Exception(QStringLiteral("Unable to write to %1").arg(dir.filePath(QStringLiteral("new"))));
  }
}

} // namespace dxp
