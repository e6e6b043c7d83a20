#include "platform/mail/MailTransport.h"
#include "platform/Exception.h"
#include "platform/mail/MailProfile.h"

#include "MailSink.h"
#include "TestEnv.h"

#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

using namespace dxp;
using dxtest::TMailSink;

namespace {

QString ErrorOf(const std::function<void()> &call)
{
  try {
    call();
  } catch (const Exception &error) {
    return error.Message();
  }
  return {};
}

TMailProfile Profile(const QStringList &lines)
{
  dxtest::WriteMailProfile(lines);
  return ReadMailProfile(MailProfilePath());
}

struct TFixtureFiles {
  QString pdf, picture;
  QByteArray pdfBytes, pictureBytes;
};

TFixtureFiles MakeAttachments()
{
  const QString folder = dxtest::MakeTempFolder(QStringLiteral("att"));
  TFixtureFiles files{folder + QStringLiteral("Form Copy.pdf"), folder + QStringLiteral("stamp.bin"), {}, {}};
  static const char pdf[] = "%PDF-1.4\r\n% not really a form\r\n\x00\x01\x02\xff";
  files.pdfBytes = QByteArray(pdf, sizeof pdf - 1);
  for (int i = 0; i < 70000; ++i)
    files.pictureBytes += char(i * 7 % 256);
  dxtest::WriteFileBytes(files.pdf, files.pdfBytes);
  dxtest::WriteFileBytes(files.picture, files.pictureBytes);
  return files;
}

TMailMessage Message(const QStringList &to, const QStringList &attachments = {})
{
  TMailMessage message;
  message.from = QStringLiteral("agent@example.com");
  message.to = to;
  message.subject = QStringLiteral("Quote – Ünited Freight");
  message.bodyLines = {QStringLiteral("Dear Ann"), QStringLiteral(" "), QStringLiteral("Prämie: 1.200 €"),
                       QString(), QStringLiteral("Regards")};
  message.attachments = attachments;
  return message;
}

} // namespace

TEST(MailTransportTest, SmtpSendArrivesWithRecipientsSubjectBodyAndAttachmentsInOrder)
{
  const TMailSink sink;
  const QString sent = dxtest::MakeTempFolder(QStringLiteral("sent")) + QStringLiteral("Sent");
  const TMailProfile profile =
      Profile({"SmtpUrl=" + sink.Url(), "TLS=off", "TimeoutSeconds=10", "SentMaildir=" + sent});
  const TFixtureFiles files = MakeAttachments();
  EXPECT_EQ(SubmitMail(profile, Message({"ann@example.com", "bob@example.org"}, {files.pdf, files.picture})),
            QString());

  const QJsonArray messages = dxtest::ReadMaildir(sink.Maildir());
  ASSERT_EQ(messages.size(), 1);
  const QJsonObject got = messages[0].toObject();
  EXPECT_EQ(got["rcpt"].toString(), "ann@example.com, bob@example.org");
  EXPECT_EQ(got["subject"].toString(), QStringLiteral("Quote – Ünited Freight"));
  EXPECT_EQ(got["body"].toString(), QStringLiteral("Dear Ann\n \nPrämie: 1.200 €\n\nRegards\n"));
  const QJsonArray attachments = got["attachments"].toArray();
  ASSERT_EQ(attachments.size(), 2);
  EXPECT_EQ(attachments[0].toObject()["name"].toString(), "Form Copy.pdf");
  EXPECT_EQ(attachments[0].toObject()["sha256"].toString(), dxtest::Sha256(files.pdfBytes));
  EXPECT_EQ(attachments[1].toObject()["name"].toString(), "stamp.bin");
  EXPECT_EQ(attachments[1].toObject()["sha256"].toString(), dxtest::Sha256(files.pictureBytes));

  // The copy in SentMaildir is the message as sent.
  const QJsonArray copies = dxtest::ReadMaildir(sent);
  ASSERT_EQ(copies.size(), 1);
  EXPECT_EQ(copies[0].toObject()["subject"], got["subject"]);
}

TEST(MailTransportTest, LineBreaksInSubjectNeverAddAHeader)
{
  TMailMessage message = Message({"ann@example.com"});
  message.subject = QStringLiteral("Renewal\r\nBcc: spy@example.net\nX-Injected: 1");
  const QByteArray bytes = ComposeMailMessage(message);
  const QByteArray header = bytes.left(bytes.indexOf("\r\n\r\n"));
  EXPECT_FALSE(header.contains("\nBcc:")) << header.constData();
  EXPECT_FALSE(header.contains("\nX-Injected:")) << header.constData();

  for (const QString &bad :
       {QStringLiteral("ann@example.com\r\nBcc: spy@example.net"), QStringLiteral("-oQ@x.org")}) {
    TMailMessage injected = Message({bad});
    EXPECT_TRUE(ErrorOf([&] { ComposeMailMessage(injected); }).contains("not a valid e-mail address"));
  }
}

TEST(MailTransportTest, LoginSinkGetsThePasswordFromPasswordCommandOnly)
{
  QProcessEnvironment login;
  login.insert("SINK_USER", "agent");
  login.insert("SINK_PASSWORD", "s3cret-Pw");
  const TMailSink sink(TMailSink::TMode::Login, login);
  const TMailProfile good =
      Profile({"SmtpUrl=" + sink.Url(), "TLS=off", "SmtpUser=agent",
               "PasswordCommand=/usr/bin/printf \"s3cret-Pw\\nignored\"", "TimeoutSeconds=10"});
  EXPECT_EQ(SubmitMail(good, Message({"ann@example.com"})), QString());
  EXPECT_EQ(dxtest::ReadMaildir(sink.Maildir()).size(), 1);

  // A wrong password fails with a message that names the server and never shows the password.
  const TMailProfile wrong = Profile({"SmtpUrl=" + sink.Url(), "TLS=off", "SmtpUser=agent",
                                      "PasswordCommand=/usr/bin/printf wrong-Pw-77", "TimeoutSeconds=10"});
  const QString refused = ErrorOf([&] { SubmitMail(wrong, Message({"ann@example.com"})); });
  EXPECT_TRUE(refused.contains(QStringLiteral("127.0.0.1:%1").arg(sink.Port()))) << refused.toStdString();
  EXPECT_FALSE(refused.contains("wrong-Pw-77")) << refused.toStdString();

  const TMailProfile failing =
      Profile({"SmtpUrl=" + sink.Url(), "TLS=off", "SmtpUser=agent", "PasswordCommand=/bin/false"});
  EXPECT_TRUE(
      ErrorOf([&] { SubmitMail(failing, Message({"ann@example.com"})); }).contains("gave no password"));
  EXPECT_EQ(dxtest::ReadMaildir(sink.Maildir()).size(), 1);
}

TEST(MailTransportTest, EveryTransportDeliversTheMessageExactlyAsComposed)
{
  const TMailSink sink(TMailSink::TMode::Raw);
  const TFixtureFiles files = MakeAttachments();
  const struct {
    bool smtp;
    QStringList attachments;
  } cases[] = {{true, {}}, {true, {files.pdf}}, {false, {}}, {false, {files.pdf}}};
  for (const auto &c : cases) {
    const QString sendmail = dxtest::MakeSendmailStandIn();
    const QString sent = dxtest::MakeTempFolder(QStringLiteral("sent")) + QStringLiteral("Sent");
    const QString transport = c.smtp ? "SmtpUrl=" + sink.Url() : "SendmailPath=" + sendmail;
    const std::string what =
        (transport + QStringLiteral(" with %1 attachment(s)").arg(c.attachments.size())).toStdString();
    ASSERT_EQ(SubmitMail(Profile({transport, "TLS=off", "SentMaildir=" + sent, "TimeoutSeconds=10"}),
                         Message({"ann@example.com"}, c.attachments)),
              QString())
        << what;
    const QList<QByteArray> copies = dxtest::MaildirFiles(sent);
    ASSERT_EQ(copies.size(), 1) << what;
    // Each line of the body ends in one CR LF, the last one too, and nothing follows it.
    if (c.attachments.isEmpty()) {
      EXPECT_TRUE(copies[0].endsWith("\r\n\r\nRegards\r\n")) << copies[0].right(40).toStdString();
    }
    const QList<QByteArray> received = dxtest::MaildirFiles(
        c.smtp ? sink.Maildir() : sendmail.left(sendmail.lastIndexOf(u'/') + 1) + "mail");
    ASSERT_FALSE(received.isEmpty()) << what;
    // A local mail program takes lines ended by LF.
    const QByteArray expected = c.smtp ? copies[0] : QByteArray(copies[0]).replace("\r\n", "\n");
    EXPECT_EQ(QString::fromLatin1(received.last()), QString::fromLatin1(expected)) << what;
  }
}

TEST(MailTransportTest, ALoginGoesOnlyOverTlsUnlessTheProfileTurnsTlsOff)
{
  QProcessEnvironment login;
  login.insert("SINK_USER", "agent");
  login.insert("SINK_PASSWORD", "s3cret-Pw");
  const TMailSink sink(TMailSink::TMode::Login, login); // offers no STARTTLS
  const QString server = QStringLiteral("127.0.0.1:%1").arg(sink.Port());
  const QStringList account{"SmtpUrl=" + sink.Url(), "SmtpUser=agent",
                            "PasswordCommand=/usr/bin/printf s3cret-Pw", "TimeoutSeconds=10"};
  const struct {
    QStringList tls;
    bool sent;
  } cases[] = {
      {{}, false}, {{"TLS="}, false}, {{"TLS=auto"}, false}, {{"TLS=required"}, false}, {{"TLS=off"}, true},
  };
  for (const auto &c : cases) {
    const QString error =
        ErrorOf([&] { SubmitMail(Profile(account + c.tls), Message({"ann@example.com"})); });
    const std::string what = c.tls.join(u' ').toStdString() + ": " + error.toStdString();
    if (c.sent) {
      EXPECT_EQ(error, QString()) << what;
      continue;
    }
    EXPECT_TRUE(error.contains(server + " offers no TLS")) << what;
    EXPECT_TRUE(error.contains("set TLS=off in the [Mail] section of " + MailProfilePath())) << what;
    EXPECT_FALSE(error.contains("s3cret-Pw")) << what;
  }
  // Only the profile that turned TLS off let the login reach the server.
  EXPECT_EQ(sink.Logins(), QStringList({"agent"}));
  EXPECT_EQ(dxtest::ReadMaildir(sink.Maildir()).size(), 1);

  // Without a login nothing changed: "auto" sends to a server that offers no STARTTLS.
  const TMailSink plain;
  EXPECT_EQ(
      SubmitMail(Profile({"SmtpUrl=" + plain.Url(), "TimeoutSeconds=10"}), Message({"ann@example.com"})),
      QString());
  EXPECT_EQ(dxtest::ReadMaildir(plain.Maildir()).size(), 1);
}

// A server that offers STARTTLS and then answers it with 454 has TLS, broken for now: it refused TLS,
// which is not the same trouble as offering none, and the message says which one it was.
TEST(MailTransportTest, AServerThatOffersTlsAndRefusesItIsSaidToHaveRefusedIt)
{
  const TMailSink sink(TMailSink::TMode::RefuseTls);
  const QString server = QStringLiteral("127.0.0.1:%1").arg(sink.Port());
  const QStringList lines{"SmtpUrl=" + sink.Url(), "TimeoutSeconds=10"};
  const QStringList login{"SmtpUser=agent", "PasswordCommand=/usr/bin/printf s3cret-Pw"};
  for (const QStringList &settings :
       {QStringList{"TLS=required"}, login, login + QStringList{"TLS=required"}}) {
    const QString error =
        ErrorOf([&] { SubmitMail(Profile(lines + settings), Message({"ann@example.com"})); });
    const std::string what = settings.join(u' ').toStdString() + ": " + error.toStdString();
    EXPECT_TRUE(error.contains(server + " refused TLS")) << what;
    EXPECT_TRUE(error.contains(QLatin1String("454"))) << what;
    EXPECT_FALSE(error.contains(QLatin1String("offers no TLS"))) << what;
    EXPECT_TRUE(error.contains(MailProfilePath())) << what;
    EXPECT_FALSE(error.contains(QLatin1String("s3cret-Pw"))) << what;
  }
  EXPECT_EQ(dxtest::ReadMaildir(sink.Maildir()).size(), 0);
}

TEST(MailTransportTest, ProfileRefusesAPasswordInTheUrlAndSaysWhatToConfigure)
{
  const QString inUrl = ErrorOf([] { Profile({"SmtpUrl=smtp://agent:Hunter2pw@mail.example.com:587"}); });
  EXPECT_TRUE(inUrl.contains("holds a password")) << inUrl.toStdString();
  EXPECT_FALSE(inUrl.contains("Hunter2pw"));

  const struct {
    QStringList lines;
    const char *expected;
  } cases[] = {
      {{"SendmailPath=/nonexistent/sendmail"}, "Set SmtpUrl"},
      {{"Transport=smtp"}, "no SmtpUrl is set"},
      {{"Transport=sendmail", "SendmailPath=/nonexistent/sendmail"}, "cannot be run"},
      {{"Transport=pigeon"}, "auto, smtp or sendmail"},
      {{"SmtpUrl=http://mail.example.com"}, "smtp://host:port"},
      {{"SmtpUrl=smtp://h:25", "TimeoutSeconds=0"}, "TimeoutSeconds"},
  };
  for (const auto &c : cases) {
    const QString error = ErrorOf([&] { EffectiveTransport(Profile(c.lines)); });
    EXPECT_TRUE(error.contains(QString::fromLatin1(c.expected))) << error.toStdString();
    EXPECT_TRUE(error.contains("qvlEmail.ini")) << error.toStdString();
  }
}

TEST(MailTransportTest, FailuresNameTheServerOrProgramWithinTheTimeout)
{
  const TMailSink stalled(TMailSink::TMode::Stall);
  const TMailSink refusing(TMailSink::TMode::Refuse);
  const int downPort = dxtest::FreeLoopbackPort();
  const QString failingSendmail = dxtest::MakeSendmailStandIn(75);
  const struct {
    QStringList lines;
    QStringList to;
    QString expected;
  } cases[] = {
      {{QStringLiteral("SmtpUrl=smtp://127.0.0.1:%1").arg(downPort)},
       {"ann@example.com"},
       QStringLiteral("127.0.0.1:%1").arg(downPort)},
      {{"SmtpUrl=" + stalled.Url()},
       {"ann@example.com"},
       QStringLiteral("127.0.0.1:%1 did not answer within 2 seconds").arg(stalled.Port())},
      {{"SmtpUrl=" + refusing.Url()},
       {"ann@example.com", "nobody@example.com"},
       QStringLiteral("127.0.0.1:%1 did not accept the message: 5.1.1 No such user here")
           .arg(refusing.Port())},
      {{"SendmailPath=" + failingSendmail},
       {"ann@example.com"},
       QStringLiteral("The mail program %1 failed with exit code 75. refused").arg(failingSendmail)},
  };
  for (const auto &c : cases) {
    QElapsedTimer clock;
    clock.start();
    const QString error = ErrorOf([&] {
      SubmitMail(Profile(c.lines + QStringList{"TLS=off", "TimeoutSeconds=2"}), Message(c.to));
    });
    EXPECT_TRUE(error.contains(c.expected)) << error.toStdString();
    EXPECT_LT(clock.elapsed(), 10000);
  }
  EXPECT_TRUE(dxtest::ReadMaildir(refusing.Maildir()).isEmpty());

  const QString missing = dxtest::MakeTempFolder(QStringLiteral("gone")) + QStringLiteral("missing.pdf");
  const QString error = ErrorOf([&] {
    SubmitMail(Profile({"SmtpUrl=" + refusing.Url(), "TLS=off"}), Message({"ann@example.com"}, {missing}));
  });
  EXPECT_EQ(error.left(error.indexOf(u':', error.indexOf(missing) + missing.size())),
            QStringLiteral("Unable to read the attachment %1").arg(missing));
}

TEST(MailTransportTest, SendmailGetsAnArgumentListEndingInTheAddresses)
{
  const QString sendmail = dxtest::MakeSendmailStandIn();
  const TMailProfile profile = Profile({"SendmailPath=" + sendmail, "From=agent@example.com"});
  ASSERT_EQ(EffectiveTransport(profile), TMailTransportKind::Sendmail);
  EXPECT_EQ(SubmitMail(profile, Message({"ann@example.com", "o'brien@example.org"})), QString());

  const QString folder = sendmail.left(sendmail.lastIndexOf(u'/') + 1);
  EXPECT_EQ(QString::fromUtf8(dxtest::ReadFileBytes(folder + "args")),
            "-i\n-f\nagent@example.com\n--\nann@example.com\no'brien@example.org\n");
  const QJsonArray messages = dxtest::ReadMaildir(folder + "mail");
  ASSERT_EQ(messages.size(), 1);
  EXPECT_EQ(messages[0].toObject()["subject"].toString(), QStringLiteral("Quote – Ünited Freight"));
}

TEST(MailTransportTest, TlsChecksTheServerCertificateAgainstTheTrustedOnes)
{
  const QStringList certificate = dxtest::MakeLocalhostCertificate();
  QProcessEnvironment tls;
  tls.insert("SINK_CERT", certificate[0]);
  tls.insert("SINK_KEY", certificate[1]);
  const TMailSink sink(TMailSink::TMode::Tls, tls);
  const QString url = QStringLiteral("SmtpUrl=smtp://localhost:%1").arg(sink.Port());
  const QString server = QStringLiteral("localhost:%1").arg(sink.Port());

  // Trusted through CAFile: the message goes over STARTTLS.
  EXPECT_EQ(SubmitMail(Profile({url, "TLS=required", "CAFile=" + certificate[0], "TimeoutSeconds=10"}),
                       Message({"ann@example.com"})),
            QString());
  EXPECT_EQ(dxtest::ReadMaildir(sink.Maildir()).size(), 1);

  // The system bundle does not know the self-signed certificate; without TLS the server refuses.
  for (const QStringList &lines : {QStringList{url, "TLS=required"}, QStringList{url, "TLS=off"}}) {
    const QString error = ErrorOf(
        [&] { SubmitMail(Profile(lines + QStringList{"TimeoutSeconds=10"}), Message({"ann@example.com"})); });
    EXPECT_TRUE(error.contains(server)) << error.toStdString();
  }
  EXPECT_EQ(dxtest::ReadMaildir(sink.Maildir()).size(), 1);
}

// A certificate that cannot be verified is told as such, with the settings that decide it: CAFile
// names the certificates to trust (the system's when it is not set), TLS whether TLS is used.
TEST(MailTransportTest, AnUnverifiedCertificateNamesTheServerAndTheSettingsThatDecide)
{
  const QStringList certificate = dxtest::MakeLocalhostCertificate();
  const QStringList stranger = dxtest::MakeLocalhostCertificate();
  QProcessEnvironment tls;
  tls.insert("SINK_CERT", certificate[0]);
  tls.insert("SINK_KEY", certificate[1]);
  const TMailSink sink(TMailSink::TMode::Tls, tls);
  const QString url = QStringLiteral("SmtpUrl=smtp://localhost:%1").arg(sink.Port());
  const QString server = QStringLiteral("localhost:%1").arg(sink.Port());
  const struct {
    QStringList lines;
    QString trusted; // named as the certificates that were trusted
  } cases[] = {
      {{"TLS=required"}, QStringLiteral("/etc/ssl/certs/ca-certificates.crt")},
      {{"TLS=required", "CAFile=" + stranger[0]}, stranger[0]},
      {{"SmtpUser=agent", "PasswordCommand=/usr/bin/printf s3cret-Pw"},
       QStringLiteral("ca-certificates.crt")},
  };
  for (const auto &c : cases) {
    const QString error = ErrorOf([&] {
      SubmitMail(Profile(QStringList{url, "TimeoutSeconds=10"} + c.lines), Message({"ann@example.com"}));
    });
    const std::string what = c.lines.join(u' ').toStdString() + ": " + error.toStdString();
    EXPECT_TRUE(error.contains("The certificate of the mail server " + server + " cannot be verified"))
        << what;
    EXPECT_TRUE(error.contains("CAFile in the [Mail] section of " + MailProfilePath() +
                               " names the certificates to trust"))
        << what;
    EXPECT_TRUE(error.contains(c.trusted)) << what;
    EXPECT_TRUE(error.contains(QLatin1String("TLS sets"))) << what;
    EXPECT_FALSE(error.contains(QLatin1String("s3cret-Pw"))) << what;
  }
  EXPECT_EQ(dxtest::ReadMaildir(sink.Maildir()).size(), 0);
}

// A trusted certificate made for other names than the one asked for: the message names the host the
// profile asked for and the names the certificate carries (its alternative names, or its common name when
// it has none), and the settings that decide it.
TEST(MailTransportTest, ACertificateForAnotherHostNamesTheHostAskedForAndTheCertificatesNames)
{
  const struct {
    QString commonName;
    QStringList altNames;
    QString shown;
  } cases[] = {
      {"mail.example.com",
       {"mail.example.com", "www.example.com"},
       R"("mail.example.com", "www.example.com")"},
      {"only.example.com", {}, R"("only.example.com")"},
      {"common.example.com", {"alt.example.com"}, R"("alt.example.com")"},
  };
  for (const auto &c : cases) {
    const QStringList certificate = dxtest::MakeCertificate(c.commonName, c.altNames);
    QProcessEnvironment tls;
    tls.insert("SINK_CERT", certificate[0]);
    tls.insert("SINK_KEY", certificate[1]);
    const TMailSink sink(TMailSink::TMode::Tls, tls);
    const QString server = QStringLiteral("localhost:%1").arg(sink.Port());
    const QString error = ErrorOf([&] {
      SubmitMail(Profile({QStringLiteral("SmtpUrl=smtp://localhost:%1").arg(sink.Port()), "TLS=required",
                          "CAFile=" + certificate[0], "TimeoutSeconds=10"}),
                 Message({"ann@example.com"}));
    });
    const std::string what = error.toStdString();
    EXPECT_TRUE(error.startsWith(R"(The mail server "localhost" shows a certificate for )" + c.shown +
                                 R"(, not for "localhost")"))
        << what;
    EXPECT_TRUE(error.contains(server)) << what;
    EXPECT_TRUE(error.contains("SmtpUrl in the [Mail] section of " + MailProfilePath())) << what;
    EXPECT_TRUE(error.contains("CAFile")) << what;
    EXPECT_TRUE(error.contains(certificate[0])) << what;
    EXPECT_TRUE(error.contains(QLatin1String("TLS sets"))) << what;
    if (!c.altNames.isEmpty() && !c.altNames.contains(c.commonName)) {
      EXPECT_FALSE(error.contains(c.commonName)) << what;
    }
    EXPECT_EQ(dxtest::ReadMaildir(sink.Maildir()).size(), 0);
  }
}

// A server that answers STARTTLS with 220 and then breaks the handshake (sends nothing, hangs up, or
// sends text that is no TLS): the send ends within TimeoutSeconds and says that TLS with the server
// failed, why, and which settings decide it.
TEST(MailTransportTest, ATlsHandshakeThatBreaksSaysTlsFailedWhyAndWhichSettingsDecide)
{
  const struct {
    TMailSink::TMode mode;
    const char *why;
  } cases[] = {
      {TMailSink::TMode::SilentTls, "the server did not answer within 2 seconds."},
      {TMailSink::TMode::ClosingTls, "the server closed the connection"},
      {TMailSink::TMode::GarbageTls, "An unexpected TLS packet was received."},
  };
  for (const auto &c : cases) {
    const TMailSink sink(c.mode);
    const QString server = QStringLiteral("127.0.0.1:%1").arg(sink.Port());
    const QStringList login{"SmtpUser=agent", "PasswordCommand=/usr/bin/printf s3cret-Pw"};
    for (const QStringList &settings : {QStringList{"TLS=required"}, QStringList{"TLS=auto"}, login}) {
      const QString error = ErrorOf([&] {
        SubmitMail(Profile(QStringList{"SmtpUrl=" + sink.Url(), "TimeoutSeconds=2"} + settings),
                   Message({"ann@example.com"}));
      });
      const std::string what = settings.join(u' ').toStdString() + ": " + error.toStdString();
      EXPECT_TRUE(error.startsWith("TLS with the mail server " + server + " failed: ")) << what;
      EXPECT_TRUE(error.contains(QLatin1String(c.why))) << what;
      EXPECT_TRUE(error.contains("TLS in the [Mail] section of " + MailProfilePath() + " sets")) << what;
      EXPECT_TRUE(error.contains(QLatin1String("CAFile there names the certificates to trust"))) << what;
      EXPECT_EQ(error.contains(QLatin1String("password of SmtpUser agent was not sent")), settings == login)
          << what;
      EXPECT_FALSE(error.contains(QLatin1String("s3cret-Pw"))) << what;
    }
  }
}

// The type of each attachment follows its file name's extension, in any case; a name that tells no
// document or picture type goes as plain bytes.
TEST(MailTransportTest, AttachmentsGoWithTheTypeTheirExtensionNames)
{
  const QString folder = dxtest::MakeTempFolder(QStringLiteral("types"));
  const struct {
    const char *name;
    const char *type;
  } cases[] = {
      {"Quote.pdf", "application/pdf"},
      {"STAMP.PNG", "image/png"},
      {"photo.jpg", "image/jpeg"},
      {"scan.JPEG", "image/jpeg"},
      {"logo.gif", "image/gif"},
      {"page.bmp", "image/bmp"},
      {"fax.tif", "image/tiff"},
      {"fax2.TIFF", "image/tiff"},
      {"data.xyz", "application/octet-stream"},
      {"notes.txt", "application/octet-stream"},
      {"noextension", "application/octet-stream"},
  };
  QStringList paths;
  for (const auto &c : cases) {
    // The bytes are the same for all: the type comes from the name, never from the content.
    paths << folder + QString::fromLatin1(c.name);
    dxtest::WriteFileBytes(paths.last(), "%PDF-1.4\r\nnot a picture\r\n");
  }
  const TMailSink sink;
  EXPECT_EQ(SubmitMail(Profile({"SmtpUrl=" + sink.Url(), "TLS=off", "TimeoutSeconds=10"}),
                       Message({"ann@example.com"}, paths)),
            QString());
  const QJsonArray messages = dxtest::ReadMaildir(sink.Maildir());
  ASSERT_EQ(messages.size(), 1);
  const QJsonArray attachments = messages[0].toObject()["attachments"].toArray();
  ASSERT_EQ(attachments.size(), qsizetype(std::size(cases)));
  for (qsizetype i = 0; i < attachments.size(); ++i) {
    EXPECT_EQ(attachments[i].toObject()["name"].toString(), QString::fromLatin1(cases[i].name));
    EXPECT_EQ(attachments[i].toObject()["type"].toString(), QString::fromLatin1(cases[i].type))
        << cases[i].name;
  }
}
