// A driver killed at random moments while it appends to and updates a table, packs it or compresses
// its memo file, or saves an ini or text file: every table must open, with our engine and with
// dbfread, and hold no half-written, duplicated or lost row;
// every saved file must be whole, and no temporary file may outlive the next save.
#include "CrashRun.h"
#include "TestEnv.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

TEST(TableCrash, EveryKilledAppendOrUpdateLeavesAnOpenableTableOfWholeRows)
{
  dxcrash::CrashDriver driver(QStringLiteral(DX_CRASH_DRIVER));
  const QString folder = dxtest::MakeTempFolder(QStringLiteral("crash"));
  const dxcrash::TableCounts counts =
      dxcrash::KillTableWriter(driver, folder, 300, 20261213, 10ms, QStringLiteral(DX_CRASH_CHECK_SCRIPT));
  EXPECT_EQ(counts.kills, 300);
  EXPECT_EQ(counts.unopenable, 0) << counts.problems.join(u'\n').toStdString();
  EXPECT_EQ(counts.halfWritten, 0) << counts.problems.join(u'\n').toStdString();
  EXPECT_TRUE(counts.read.error.isEmpty()) << counts.read.error.toStdString();
  EXPECT_EQ(counts.read.tables, counts.kills);
  EXPECT_EQ(counts.read.unopenable, 0);
  EXPECT_EQ(counts.read.halfWritten, 0);
}

TEST(TableCrash, EveryKilledPackOrMemoCompressionLeavesTheRowsThatWereNotDeletedWhole)
{
  dxcrash::CrashDriver driver(QStringLiteral(DX_CRASH_DRIVER));
  const QString folder = dxtest::MakeTempFolder(QStringLiteral("maintain"));
  const dxcrash::MaintenanceCounts counts = dxcrash::KillTableMaintainer(
      driver, folder, 200, 20261214, 15ms, QStringLiteral(DX_CRASH_CHECK_SCRIPT));
  const std::string problems = counts.problems.join(u'\n').toStdString();
  EXPECT_EQ(counts.kills, 200);
  EXPECT_EQ(counts.unopenable, 0) << problems;
  EXPECT_EQ(counts.halfWritten, 0) << problems;
  EXPECT_EQ(counts.duplicated, 0) << problems;
  EXPECT_EQ(counts.lost, 0) << problems;
  // A kill leaves at most the temporary of the table it was writing; the next pack removes it.
  EXPECT_LE(counts.temporariesLeft, 1);
  EXPECT_EQ(counts.temporariesAfterPack, 0);
  EXPECT_TRUE(counts.read.error.isEmpty()) << counts.read.error.toStdString();
  EXPECT_EQ(counts.read.tables, counts.kills);
  EXPECT_EQ(counts.read.unopenable, 0);
  EXPECT_EQ(counts.read.halfWritten, 0);
}

TEST(SaveCrash, KilledSavesLoseNothingAndTheirTemporariesGoWithTheNextSave)
{
  dxcrash::CrashDriver driver(QStringLiteral(DX_CRASH_DRIVER));
  for (const char *mode : {"ini", "text"}) {
    SCOPED_TRACE(mode);
    const QString file = dxtest::MakeTempFolder(QStringLiteral("save")) + QStringLiteral("Saved.ini");
    const dxcrash::SaveCounts counts = dxcrash::KillSaver(driver, QLatin1String(mode), file, 30, 7, 10ms);
    EXPECT_EQ(counts.kills, 30);
    EXPECT_EQ(counts.lost, 0);
    EXPECT_EQ(counts.halfWritten, 0);
    // A kill leaves at most the temporary of the save it cut short.
    EXPECT_LE(counts.temporariesLeft, 1);
    EXPECT_EQ(counts.temporariesAfterSave, 0);
  }
}

} // namespace
