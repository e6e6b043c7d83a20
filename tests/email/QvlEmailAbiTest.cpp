// libqvlEmail.so through its C exports only, driven by the plain C host qvlemail_abi, sending to a real
// loopback sink.
#include "MailSink.h"
#include "TestEnv.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <gtest/gtest.h>

namespace {

struct TRun {
  // Stays -1 when the host crashed or was killed instead of exiting normally.
  int exitCode = -1;
  QString output;
  QString errors;
};

TRun RunAbi(const QString &library, const QStringList &arguments)
{
  QProcess host;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  // Turns off leak checking in the host, so that a leak report at exit cannot change the exit code
  // the tests compare.
  environment.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
  host.setProcessEnvironment(environment);
  // The host takes the library path as its first argument, followed by the mode, the button and
  // the texts.
  host.start(QStringLiteral(QVLEMAIL_ABI), QStringList{library} + arguments);
  // If the host does not finish within 60 s, it is killed and then waited on until it has ended
  // before the failure is recorded.
  if (!host.waitForFinished(60000)) {
    host.kill();
    host.waitForFinished();
    ADD_FAILURE() << "qvlemail_abi did not finish";
  }
  return {host.exitStatus() == QProcess::NormalExit ? host.exitCode() : -1,
          QString::fromUtf8(host.readAllStandardOutput()), QString::fromUtf8(host.readAllStandardError())};
}

// Uses the library under test. The load test instead passes a library that lacks the exports.
TRun RunAbi(const QStringList &arguments)
{
  return RunAbi(QStringLiteral(QVLEMAIL_LIBRARY), arguments);
}

// The host's folder with its trailing '/', which is where the BOP defaults file is placed for the
// host to find.
QString HostFolder()
{
  const QString abi = QStringLiteral(QVLEMAIL_ABI);
  return abi.left(abi.lastIndexOf(u'/') + 1);
}

class QvlEmailAbiTest : public ::testing::Test {
protected:
  void SetUp() override
  {
    // Sends by SMTP to the loopback sink with TLS off, so no certificate is involved.
    dxtest::WriteMailProfile(
        {"SmtpUrl=" + fSink.Url(), "TLS=off", "From=agent@example.com", "TimeoutSeconds=10"});
    fFolder = dxtest::MakeTempFolder(QStringLiteral("abi"));
    fBodyFile = fFolder + "body.txt";
    // A body file is ANSI (cp1252): 0x80 is the euro sign.
    dxtest::WriteFileBytes(fBodyFile, "Your renewal quote is attached.\r\nPremium: 1 200 \x80\r\n");
    fAttachment = fFolder + "Renewal Quote.pdf";
    // The explicit length of 32 keeps every byte, including those above 0x7F, and the test
    // compares them through the sink's SHA-256.
    fAttachmentBytes = QByteArray("%PDF-1.4\n%\xe2\xe3\xcf\xd3\n1 0 obj<<>>endobj\n", 32);
    dxtest::WriteFileBytes(fAttachment, fAttachmentBytes);
  }

  dxtest::TMailSink fSink;
  QString fFolder, fBodyFile, fAttachment;
  QByteArray fAttachmentBytes;
};

} // namespace

TEST_F(QvlEmailAbiTest, QvlSendArrivesAsComposed)
{
  // The arguments are: recipients, name, subject, body file, attachment and an empty templates
  // path. The subject's en dash has to pass intact through the host's UTF-16 conversion.
  const TRun run = RunAbi({"qvl", "send", "ann@example.com; bob@example.org", "Ann Archer",
                           "Renewal – Archer Freight", fBodyFile, fAttachment, ""});
  EXPECT_EQ(run.exitCode, 0) << run.output.toStdString() << run.errors.toStdString();
  // No message box was printed, because the driver prints each one as "box: <text>".
  EXPECT_FALSE(run.output.contains("box:")) << run.output.toStdString();
  const QJsonArray sent = dxtest::ReadMaildir(fSink.Maildir());
  ASSERT_EQ(sent.size(), 1);
  const QJsonObject message = sent[0].toObject();
  // The sink reports the two recipients joined with ", ".
  EXPECT_EQ(message["rcpt"].toString(), "ann@example.com, bob@example.org");
  EXPECT_EQ(message["subject"].toString(), QStringLiteral("Renewal – Archer Freight"));
  // The body file's cp1252 text arrives decoded, with CRLF turned into "\n" and the salutation in
  // front.
  EXPECT_EQ(message["body"].toString(),
            QStringLiteral("Dear Ann Archer\n \nYour renewal quote is attached.\nPremium: 1 200 €\n"));
  const QJsonArray attachments = message["attachments"].toArray();
  ASSERT_EQ(attachments.size(), 1);
  EXPECT_EQ(attachments[0].toObject()["name"].toString(), "Renewal Quote.pdf");
  EXPECT_EQ(attachments[0].toObject()["sha256"].toString(), dxtest::Sha256(fAttachmentBytes));
}

TEST_F(QvlEmailAbiTest, BopSendTakesItsDefaultsFromTheHostFolder)
{
  dxtest::WriteFileBytes(HostFolder() + "bopEmail.def",
                         "[Defaults]\r\nSendToAddress=bop@example.com;uw@example.com\r\n"
                         "Subject=\r\n[Body]\r\nLines=3\r\n0=Please find the BOP "
                         "submission attached.\r\n2=Thank you.\r\n");
  // A BOP send takes two arguments: the attachment and the name, with recipients and body coming
  // from the defaults file.
  const TRun run = RunAbi({"bop", "send", fAttachment, "Archer Freight"});
  EXPECT_EQ(run.exitCode, 0) << run.output.toStdString() << run.errors.toStdString();
  const QJsonArray sent = dxtest::ReadMaildir(fSink.Maildir());
  ASSERT_EQ(sent.size(), 1);
  const QJsonObject message = sent[0].toObject();
  EXPECT_EQ(message["rcpt"].toString(), "bop@example.com, uw@example.com");
  // The subject is " - Archer Freight"; a header cannot carry the leading blank, which folding drops.
  EXPECT_EQ(message["subject"].toString(), "- Archer Freight");
  EXPECT_EQ(message["body"].toString(), "Please find the BOP submission attached.\n\nThank you.\n");
  EXPECT_EQ(message["attachments"].toArray()[0].toObject()["sha256"].toString(),
            dxtest::Sha256(fAttachmentBytes));
}

// Cancel presses XiButton1 and returns false without showing a box. A refused recipient and a
// missing body file each return false with a box. The host exits 1 in all three cases.
TEST_F(QvlEmailAbiTest, CancelRefusalAndMissingSetupReturnFalseWithTheirBoxes)
{
  const struct {
    QStringList arguments;
    QString box;
  } cases[] = {
      {{"qvl", "cancel", "ann@example.com", "", "Subject", "", "", ""}, {}},
      {{"qvl", "send", "-oQ/tmp/x@example.com", "", "Subject", "", "", ""},
       "box: The recipient \"-oQ/tmp/x@example.com\" is not allowed"},
      {{"qvl", "send", "ann@example.com", "", "Subject", fFolder + "no body.txt", "", ""},
       "box: qvlEmail.DLL Error: Cannot open file \"" + fFolder + "no body.txt\""},
  };
  for (const auto &c : cases) {
    const TRun run = RunAbi(c.arguments);
    EXPECT_EQ(run.exitCode, 1) << run.output.toStdString() << run.errors.toStdString();
    EXPECT_TRUE(run.output.contains(c.box)) << run.output.toStdString();
  }
  // With neither a working sendmail nor SmtpUrl, even starting the BOP dialog fails with a box.
  dxtest::WriteMailProfile({"SendmailPath=/nonexistent/sendmail"});
  const TRun unconfigured = RunAbi({"bop", "send", "", "Archer Freight"});
  EXPECT_EQ(unconfigured.exitCode, 1);
  EXPECT_TRUE(unconfigured.output.contains("box: qvlEmail.DLL Error: No way to send mail is set up."))
      << unconfigured.output.toStdString();
  // None of the cases delivered anything to the sink.
  EXPECT_TRUE(dxtest::ReadMaildir(fSink.Maildir()).isEmpty());
}

TEST(QvlEmailAbiLoadTest, OnlyTheFourExportsAndAMissingOneStopsTheHost)
{
  QProcess nm;
  // Lists the library's dynamic symbols that are defined in it; the name is the last
  // blank-separated field of each line.
  nm.start("nm", {"-D", "--defined-only", QStringLiteral(QVLEMAIL_LIBRARY)});
  ASSERT_TRUE(nm.waitForFinished(30000));
  QStringList names;
  for (const QString &line : QString::fromUtf8(nm.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts))
    names << line.section(u' ', -1);
  names.sort();
  // The names are sorted before comparing, so equality means exactly these four exports and no
  // others.
  EXPECT_EQ(names, QStringList({"qvlBopSendEmail", "qvlEmailStart", "qvlEmailStop", "qvlQVLSendEmail"}));

  // The driver library is loaded in place of the e-mail library. Its missing qvlEmailStart makes
  // the host exit 2, with the reason written to stderr.
  const TRun missing = RunAbi(QStringLiteral(QVLEMAIL_DRIVER), {"bop", "send", "", "x"});
  EXPECT_EQ(missing.exitCode, 2);
  EXPECT_TRUE(missing.errors.contains("does not export qvlEmailStart")) << missing.errors.toStdString();
}
