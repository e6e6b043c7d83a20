// The program's own start installs every replaceable handler and the program's icon: none is left at its
// stand-in (a box text on standard error, a dialog counted as cancelled, a command that does nothing,
// Qt's own window icon).
#include "TestEnv.h"

#include <QProcess>
#include <gtest/gtest.h>

TEST(ProgramHandlers, TheProgramsStartInstallsEveryHandler)
{
  const QString report = dxtest::MakeTempFolder(QStringLiteral("handlers")) + QStringLiteral("report.txt");
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("DX_REPORT_HANDLERS"), report);
  environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  environment.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
  // No session bus: the program runs without automation and claims no name on a bus of someone else's.
  environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("unix:path=/nonexistent"));
  QProcess program;
  program.setProcessEnvironment(environment);
  program.start(dxtest::BinaryDir() + QStringLiteral("/testbin/dxprogram"), {QStringLiteral("/NOQSM")});
  ASSERT_TRUE(program.waitForFinished(120000));
  ASSERT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();
  EXPECT_EQ(QString::fromUtf8(dxtest::ReadFileBytes(report)), QString()) << "handlers left at their stand-in";
}
