// Kills a driver many times while it appends to and updates a table, while it packs the table and
// compresses its memo file, and while it saves an ini and a text file, and prints what the kills
// left: tables our engine or dbfread cannot open, half-written, duplicated or lost rows, files left
// longer than their header says, lost saves and stray temporary files.
//   bench_table_crash [kills] [max delay in microseconds]
#include "CrashRun.h"

#include <QDir>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <cstdlib>

int main(int argc, char **argv)
{
  const int kills = argc > 1 ? std::atoi(argv[1]) : 1000;
  std::setvbuf(stdout, nullptr, _IOLBF, 0); // each figure as soon as it is known
  const std::chrono::microseconds maxDelay(argc > 2 ? std::atol(argv[2]) : 20000);
  QTemporaryDir work;
  if (!work.isValid()) {
    std::fprintf(stderr, "no temporary folder\n");
    return 1;
  }
  const QString folder = work.path() + QStringLiteral("/table/");
  QDir().mkpath(folder);
  dxcrash::CrashDriver driver(QStringLiteral(DX_CRASH_DRIVER));
  const auto started = std::chrono::steady_clock::now();
  const dxcrash::TableCounts table =
      dxcrash::KillTableWriter(driver, folder, kills, 1, maxDelay, QStringLiteral(DX_CRASH_CHECK_SCRIPT));
  const dxcrash::ReaderCounts &read = table.read;
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  std::printf("table: %d kills in %.1f s (max delay %ld us)\n", table.kills, seconds, long(maxDelay.count()));
  std::printf("  our engine: %d unopenable, %d with a half-written row, %d longer than the header says\n",
              table.unopenable, table.halfWritten, table.longerThanHeader);
  std::printf("  dbfread:    %d tables read, %d unopenable, %d with a half-written row%s%s\n", read.tables,
              read.unopenable, read.halfWritten,
              read.error.isEmpty() ? "" : ", error: ", qPrintable(read.error));
  for (const QString &problem : table.problems)
    std::printf("  e.g. %s\n", qPrintable(problem));
  const QString maintained = work.path() + QStringLiteral("/maintain/");
  QDir().mkpath(maintained);
  const auto packStarted = std::chrono::steady_clock::now();
  const dxcrash::MaintenanceCounts pack = dxcrash::KillTableMaintainer(driver, maintained, kills, 3, maxDelay,
                                                                       QStringLiteral(DX_CRASH_CHECK_SCRIPT));
  const double packSeconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - packStarted).count();
  std::printf("pack and memo compression: %d kills in %.1f s\n", pack.kills, packSeconds);
  std::printf("  our engine: %d unopenable, %d with a half-written row or wrong memo, %d with a row twice, "
              "%d with a row lost\n",
              pack.unopenable, pack.halfWritten, pack.duplicated, pack.lost);
  std::printf("  dbfread:    %d tables read, %d unopenable, %d with a half-written row%s%s\n",
              pack.read.tables, pack.read.unopenable, pack.read.halfWritten,
              pack.read.error.isEmpty() ? "" : ", error: ", qPrintable(pack.read.error));
  std::printf("  temporaries: at most %d left by a kill, %d after one more pack\n", pack.temporariesLeft,
              pack.temporariesAfterPack);
  for (const QString &problem : pack.problems)
    std::printf("  e.g. %s\n", qPrintable(problem));
  for (const char *mode : {"ini", "text"}) {
    const QString file = work.path() + QStringLiteral("/%1/Saved.txt").arg(QLatin1String(mode));
    QDir().mkpath(work.path() + QStringLiteral("/") + QLatin1String(mode));
    const dxcrash::SaveCounts save =
        dxcrash::KillSaver(driver, QLatin1String(mode), file, kills, 2, maxDelay / 4);
    std::printf("%s saves: %d kills, %d lost, %d half-written, %d temporaries left, %d after one more save\n",
                mode, save.kills, save.lost, save.halfWritten, save.temporariesLeft,
                save.temporariesAfterSave);
  }
  return 0;
}
