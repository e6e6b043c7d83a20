// Figures for mail submission: a message with a 5 MB attachment built and sent to a loopback aiosmtpd
// sink through the code the dialog's Send runs, side by side with Python's smtplib sending the same
// attachment to the same sink. Prints the medians and their ratio.
#include "Loopback.h"

#include "platform/Folders.h"
#include "platform/mail/MailProfile.h"
#include "platform/mail/MailTransport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include <csignal>

namespace {

// Both senders make this many runs. Because the count is odd, the median is a single middle value.
constexpr int kRuns = 7;
// 5 MiB, which is 5,242,880 bytes.
constexpr qsizetype kAttachmentSize = 5 * 1024 * 1024;

// Taking the vector by value keeps the sort off the caller's copy. With 7 values, index 7 / 2 = 3
// is the middle one.
double Median(std::vector<double> values)
{
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// Run through python3 -c with the port, attachment path and run count. Each pass builds the
// message, reads the file, sends it and prints one elapsed time in seconds per line; main parses
// those lines.
const char *const kPythonSend = R"(
import smtplib, sys, time
from email.message import EmailMessage
port, path, runs = int(sys.argv[1]), sys.argv[2], int(sys.argv[3])
for _ in range(runs):
    start = time.perf_counter()
    message = EmailMessage()
    message["From"] = "agent@example.com"
    message["To"] = "ann@example.com"
    message["Subject"] = "Renewal quote"
    message.set_content("Dear Ann\r\n \r\nThe quote is attached.\r\n")
    with open(path, "rb") as handle:
        message.add_attachment(handle.read(), maintype="application", subtype="octet-stream", filename="quote.pdf")
    with smtplib.SMTP("127.0.0.1", port) as server:
        server.send_message(message)
    print(time.perf_counter() - start)
)";

} // namespace

int main(int argc, char **argv)
{
  QCoreApplication application(argc, argv);
  QTemporaryDir work;
  // Points the user configuration folder into the temporary directory for this run.
  dxp::SetFolderOverride(dxp::Folder::UserConfig, work.filePath("config") + u'/');
  const QString attachment = work.filePath("quote.pdf");
  {
    // The content is computed from each byte's index, so the bytes vary across the file instead of
    // repeating one value.
    QByteArray bytes(kAttachmentSize, Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i)
      bytes[i] = char((i * 2654435761u) >> 13);
    QFile file(attachment);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
      return 1;
  }

  const int port = dxtest::FreeLoopbackPort();
  QProcess sink;
  sink.setStandardOutputFile(QProcess::nullDevice());
  sink.setStandardErrorFile(QProcess::nullDevice());
  // aiosmtpd: -n skips the setuid step, -l sets the listen address, and -c selects the Mailbox
  // handler, which stores each message in the given Maildir.
  sink.start("/usr/bin/aiosmtpd", {"-n", "-l", QStringLiteral("127.0.0.1:%1").arg(port), "-c",
                                   "aiosmtpd.handlers.Mailbox", work.filePath("Maildir")});
  // Polls at most 200 times, 50 ms apart, so the sink gets about 10 seconds to start listening.
  for (int i = 0; i < 200 && !dxtest::LoopbackListening(port); ++i)
    QThread::msleep(50);
  if (!dxtest::LoopbackListening(port)) {
    std::fprintf(stderr, "the sink did not start\n");
    return 1;
  }

  dxp::TMailProfile profile;
  profile.fileName = QStringLiteral("(bench)");
  profile.smtpUrl = QStringLiteral("smtp://127.0.0.1:%1").arg(port);
  // The sink listens in plain text, so TLS is turned off.
  profile.tls = dxp::TMailTls::Off;
  dxp::TMailMessage message;
  message.from = QStringLiteral("agent@example.com");
  message.to = {QStringLiteral("ann@example.com")};
  message.subject = QStringLiteral("Renewal quote");
  // The " " line matches the "\r\n \r\n" in the Python body, so both senders send the same text.
  message.bodyLines = {QStringLiteral("Dear Ann"), QStringLiteral(" "),
                       QStringLiteral("The quote is attached.")};
  message.attachments = {attachment};

  std::vector<double> ours;
  for (int i = 0; i < kRuns; ++i) {
    const auto start = std::chrono::steady_clock::now();
    // Only SubmitMail is timed; the profile and message are built once, outside the loop.
    dxp::SubmitMail(profile, message);
    ours.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }

  QProcess python;
  python.start("/usr/bin/python3", {"-c", QString::fromLatin1(kPythonSend), QString::number(port), attachment,
                                    QString::number(kRuns)});
  // Waits at most 600,000 ms (ten minutes) for all the smtplib runs.
  python.waitForFinished(600000);
  std::vector<double> theirs;
  // Each non-empty output line is one run's time in seconds.
  for (const QByteArray &line : python.readAllStandardOutput().split('\n'))
    if (!line.trimmed().isEmpty())
      theirs.push_back(line.trimmed().toDouble());
  ::kill(pid_t(sink.processId()), SIGKILL);
  sink.waitForFinished();
  // Fewer times than runs means a Python run failed; its standard error is shown.
  if (theirs.size() != size_t(kRuns)) {
    std::fprintf(stderr, "smtplib runs failed: %s\n", python.readAllStandardError().constData());
    return 1;
  }

  // A ratio above 1 means the program's submission is slower than smtplib.
  const double oursMedian = Median(ours), theirsMedian = Median(theirs);
  std::printf("5 MB attachment to a loopback sink, median of %d runs\n", kRuns);
  std::printf("  qvlEmail submission (vmime):  %8.1f ms\n", oursMedian * 1000);
  std::printf("  Python smtplib:               %8.1f ms\n", theirsMedian * 1000);
  std::printf("  ratio ours / smtplib:         %8.2f (goal: at most 2)\n", oursMedian / theirsMedian);
  return 0;
}
