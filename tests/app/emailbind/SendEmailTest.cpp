// The e-mail binding as the form window's E-mail command uses it, through the test program dxemail: a
// copy of it in a folder of its own per case, beside a stand-in library, a broken one, none, or the real
// libqvlEmail.so sending to a loopback sink. One process per case, so every load is the first of the
// process.
#include "MailSink.h"
#include "TestEnv.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <gtest/gtest.h>

namespace {

const QString kSubject = QStringLiteral("Renewal – Archer Freight");

struct TRun {
  int exitCode = -1;
  QStringList output;
  QString errors;
};

// Runs a copy of dxemail placed in the folder: the program's folder is that of the real file, so a link
// would look for the library beside the original.
TRun RunDxEmail(const QString &folder, const QStringList &arguments)
{
  const QString program = folder + QStringLiteral("dxemail");
  if (!QFile::exists(program) && !QFile::copy(QStringLiteral(DXEMAIL), program))
    ADD_FAILURE() << "cannot copy dxemail into " << folder.toStdString();
  QProcess dxemail;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("DX_FAKE_EMAIL_LOG"), folder + QStringLiteral("calls.log"));
  environment.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
  dxemail.setProcessEnvironment(environment);
  dxemail.start(program, arguments);
  if (!dxemail.waitForFinished(60000)) {
    dxemail.kill();
    dxemail.waitForFinished();
    ADD_FAILURE() << "dxemail did not finish";
  }
  return {dxemail.exitStatus() == QProcess::NormalExit ? dxemail.exitCode() : -1,
          QString::fromUtf8(dxemail.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts),
          QString::fromUtf8(dxemail.readAllStandardError())};
}

// The calls the stand-in library logged (UTF-16 lines).
QStringList LoggedCalls(const QString &folder)
{
  QFile file(folder + QStringLiteral("calls.log"));
  if (!file.open(QIODevice::ReadOnly))
    return {};
  const QByteArray bytes = file.readAll();
  return QString::fromUtf16(reinterpret_cast<const char16_t *>(bytes.constData()), bytes.size() / 2)
      .split(u'\n', Qt::SkipEmptyParts);
}

enum class TLibrary { None, Folder, Fake, FakeWithoutBop, Garbage };

void PlaceLibrary(TLibrary library, const QString &path)
{
  switch (library) {
  case TLibrary::None:
    break;
  case TLibrary::Folder:
    EXPECT_TRUE(QDir().mkpath(path));
    break;
  case TLibrary::Fake:
    EXPECT_TRUE(QFile::copy(QStringLiteral(FAKE_QVLEMAIL), path));
    break;
  case TLibrary::FakeWithoutBop:
    EXPECT_TRUE(QFile::copy(QStringLiteral(FAKE_QVLEMAIL_NOBOP), path));
    break;
  case TLibrary::Garbage:
    dxtest::WriteFileBytes(path, "This is no library.\n");
    break;
  }
}

} // namespace

TEST(QVLEmailDll, EachSendLoadsTheLibraryBesideTheProgramAndReportsWhatFails)
{
  const QString attachment = QStringLiteral("/home/agent/Renewal Quote.pdf");
  const QStringList sent = {QStringLiteral("start 1"),
                            QStringLiteral("send\t\t\t%1\t\t%2\t").arg(kSubject, attachment),
                            QStringLiteral("stop")};
  const struct {
    const char *name;
    QString folder; // below a new folder
    TLibrary library;
    QString sends;
    int exitCode;
    QStringList output; // the beginnings of the lines; %1 is the library's path
    QStringList calls;
  } cases[] = {
      // Started and stopped for each send; the library stays mapped, so it counts its second start.
      {"two sends",
       "Two/",
       TLibrary::Fake,
       "2",
       0,
       {},
       sent + QStringList{QStringLiteral("start 2"), sent[1], sent[2]}},
      {"blanks in the folder", "Program Files/Dextrel 4/", TLibrary::Fake, "1", 0, {}, sent},
      {"no library file",
       "Missing/",
       TLibrary::None,
       "1",
       2,
       {"error: Attempt to access QVL Send Email library when plugin not available"},
       {}},
      {"a folder of the library's name",
       "Folder/",
       TLibrary::Folder,
       "1",
       2,
       {"error: Attempt to access QVL Send Email library when plugin not available"},
       {}},
      // Nothing is started, so nothing is stopped.
      {"an entry missing",
       "NoBop/",
       TLibrary::FakeWithoutBop,
       "1",
       1,
       {"box: qvlSendEmailPortal: Routine not valid. - qvlBopSendEmail"},
       {}},
      {"no library in the file",
       "Garbage/",
       TLibrary::Garbage,
       "1",
       1,
       {"box: qvlSendEmailPortal: Unable to load %1: "},
       {}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    const QString folder = dxtest::MakeTempFolder(QStringLiteral("bind")) + c.folder;
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString library = folder + QStringLiteral("libqvlEmail.so");
    PlaceLibrary(c.library, library);
    const TRun run = RunDxEmail(folder, {kSubject, attachment, QStringLiteral("--sends"), c.sends});
    EXPECT_EQ(run.exitCode, c.exitCode) << run.errors.toStdString();
    ASSERT_EQ(run.output.size(), c.output.size()) << run.output.join(u'\n').toStdString();
    for (qsizetype i = 0; i < c.output.size(); ++i)
      EXPECT_TRUE(run.output[i].startsWith(QString(c.output[i]).replace(QStringLiteral("%1"), library)))
          << run.output[i].toStdString();
    EXPECT_EQ(LoggedCalls(folder), c.calls);
  }
}

TEST(QVLEmailDll, TheRealLibrarySendsTheSubjectAndTheAttachment)
{
  const dxtest::TMailSink sink;
  dxtest::WriteMailProfile(
      {"SmtpUrl=" + sink.Url(), "TLS=off", "From=agent@example.com", "TimeoutSeconds=10"});
  const QString folder = dxtest::MakeTempFolder(QStringLiteral("real"));
  ASSERT_TRUE(QFile::link(QStringLiteral(QVLEMAIL_LIBRARY), folder + QStringLiteral("libqvlEmail.so")));
  const QString attachment = folder + QStringLiteral("Renewal Quote.pdf");
  const QByteArray bytes("%PDF-1.4\n%\xe2\xe3\xcf\xd3\n1 0 obj<<>>endobj\n", 32);
  dxtest::WriteFileBytes(attachment, bytes);

  const TRun cancelled = RunDxEmail(folder, {kSubject, attachment});
  EXPECT_EQ(cancelled.exitCode, 1) << cancelled.errors.toStdString();
  EXPECT_EQ(cancelled.output, QStringList());
  const TRun run =
      RunDxEmail(folder, {kSubject, attachment, QStringLiteral("--to"), QStringLiteral("ann@example.com")});
  EXPECT_EQ(run.exitCode, 0) << run.errors.toStdString();
  EXPECT_EQ(run.output, QStringList());

  const QJsonArray messages = dxtest::ReadMaildir(sink.Maildir());
  ASSERT_EQ(messages.size(), 1);
  const QJsonObject message = messages[0].toObject();
  EXPECT_EQ(message["rcpt"].toString(), "ann@example.com");
  EXPECT_EQ(message["subject"].toString(), kSubject);
  const QJsonArray attachments = message["attachments"].toArray();
  ASSERT_EQ(attachments.size(), 1);
  EXPECT_EQ(attachments[0].toObject()["name"].toString(), "Renewal Quote.pdf");
  EXPECT_EQ(attachments[0].toObject()["sha256"].toString(), dxtest::Sha256(bytes));
}
