/*
 * Checks the private print server from outside the class. The first test drives the lp and lpstat
 * clients through the server's environment, then checks the finished job, its title, the kept copy
 * of the document and that the server is down after Stop. The second test points this process at
 * the server and checks that libcups and Qt both report its printer as the default, and that Stop
 * clears CUPS_SERVER again. Two helpers run a client and make a small PDF.
 */
#include "PrivateCups.h"
#include "TestEnv.h"

#include <QPainter>
#include <QPdfWriter>
#include <QPrinterInfo>

#include <cups/cups.h>
#include <gtest/gtest.h>

namespace {

// Output and errors are joined, so a contains() check or a failure message sees whatever the
// client said on either stream.
QString RunWith(const TPrivateCups &cups, const QString &program, const QStringList &args)
{
  QProcess process;
  process.setProcessEnvironment(cups.Environment());
  process.start(program, args);
  process.waitForFinished();
  return QString::fromLocal8Bit(process.readAllStandardOutput() + process.readAllStandardError());
}

// The PDF is finished when the painter and the writer are destroyed on return, which happens
// before any caller reads the file.
QString OnePagePdf()
{
  const QString path = dxtest::MakeTempFolder() + QStringLiteral("one.pdf");
  QPdfWriter writer(path);
  QPainter painter(&writer);
  painter.drawText(100, 100, QStringLiteral("one page"));
  return path;
}

} // namespace

TEST(PrivateCups, TakesKeepsAndLogsAJob)
{
  TPrivateCups cups;
  ASSERT_TRUE(cups.Start()) << cups.Error().toStdString();
  EXPECT_TRUE(RunWith(cups, "lpstat", {"-d"}).contains("system default destination: dxtest"));
  const QString pdf = OnePagePdf();
  RunWith(cups, "lp", {"-t", "Fixture check", pdf});
  ASSERT_TRUE(cups.WaitForCompletedJobs(1))
      << RunWith(cups, "lpstat", {"-W", "all", "-l", "-o"}).toStdString();
  const QList<TPrivateCups::TJob> jobs = cups.CompletedJobs();
  ASSERT_EQ(jobs.size(), 1);
  EXPECT_EQ(jobs[0].id, "dxtest-1");
  EXPECT_EQ(jobs[0].title, "Fixture check");
  EXPECT_EQ(cups.AllJobs(), QStringList{"dxtest-1"});
  ASSERT_EQ(cups.KeptDocuments().size(), 1);
  // The kept document must match the submitted file byte for byte.
  EXPECT_EQ(dxtest::ReadFileBytes(cups.KeptDocuments()[0]), dxtest::ReadFileBytes(pdf));
  cups.Stop();
  // The environment still names the stopped server's socket, so lpstat finds no scheduler there.
  EXPECT_TRUE(RunWith(cups, "lpstat", {"-r"}).contains("not running"));
}

TEST(PrivateCups, ServesThisProcessUntilStopped)
{
  TPrivateCups cups;
  ASSERT_TRUE(cups.Start()) << cups.Error().toStdString();
  cups.UseInThisProcess();
  EXPECT_STREQ(cupsGetDefault(), "dxtest");
  EXPECT_EQ(QPrinterInfo::defaultPrinterName(), "dxtest");
  cups.Stop();
  // Stop puts back the variable as it was before UseInThisProcess; an empty result covers both an
  // unset and an empty variable.
  EXPECT_EQ(qgetenv("CUPS_SERVER"), QByteArray());
}
