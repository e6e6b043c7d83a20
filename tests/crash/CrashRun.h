#pragma once

// Kills a crash driver (CrashDriver.cpp) at random moments while it writes and counts what a kill
// left behind. Shared by the crash tests and the crash benchmark, which differ only in how long
// they run.

#include <QString>
#include <QStringList>

#include <chrono>
#include <sys/types.h>

namespace dxcrash {

// The crash driver's server (CrashDriver.cpp), started once; it forks a writer for each kill.
class CrashDriver {
public:
  explicit CrashDriver(const QString &program);
  ~CrashDriver();
  CrashDriver(const CrashDriver &) = delete;
  CrashDriver &operator=(const CrashDriver &) = delete;

  // Starts a writer (command: "table <folder> <seed>", "ini <file> <seed>" or "text <file> <seed>"),
  // waits until it has started writing, lets it write for delay, kills it with SIGKILL and waits
  // until it has ended. False when the writer did not start.
  bool KillWhileWriting(const QStringList &command, std::chrono::microseconds delay);

private:
  bool Send(const QByteArray &line);
  QByteArray Receive(); // one answer line, empty when none came in time

  pid_t fServer = -1;
  int fToServer = -1;
  int fFromServer = -1;
};

struct ReaderCounts {
  int tables = 0;
  int unopenable = 0;
  int halfWritten = 0;
  QString error; // set when the reader itself could not run
};

struct TableCounts {
  int kills = 0;
  int unopenable = 0;       // our engine refused to open the table
  int halfWritten = 0;      // kills after which an undeleted row disagreed with its generation
  int longerThanHeader = 0; // kills after which the file held bytes past the header's count
  ReaderCounts read;        // what dbfread found in the tables the kills left
  QStringList problems;     // the first few problems, for the failure message
};

// Creates the crash table in folder and kills a driver appending to and updating it `kills` times,
// each after a random time up to maxDelay. After each kill the table is checked with our engine; its
// files are read with dbfread too (script: check_tables.py), a batch of kills at a time.
TableCounts KillTableWriter(CrashDriver &driver, const QString &folder, int kills, unsigned seed,
                            std::chrono::microseconds maxDelay, const QString &script);

struct MaintenanceCounts {
  int kills = 0;
  int unopenable = 0;      // our engine refused to open the table
  int halfWritten = 0;     // kills after which an undeleted row or its memo disagreed with its generation
  int duplicated = 0;      // kills after which a row was there twice
  int lost = 0;            // kills after which a row that was not deleted was missing
  int temporariesLeft = 0; // the most temporary files a kill left beside the table
  int temporariesAfterPack = 0; // temporary files left after one more pack of our own
  ReaderCounts read;
  QStringList problems;
};

// Kills a driver packing the crash table and compressing its memo file `kills` times, each after a
// random time up to maxDelay. Before each kill the test adds, rewrites and deletes a few rows, so
// that the pack has rows to drop and the memo file blocks to give back; after it the table must
// hold exactly the rows that were not deleted, each whole, read by our engine and by dbfread.
MaintenanceCounts KillTableMaintainer(CrashDriver &driver, const QString &folder, int kills, unsigned seed,
                                      std::chrono::microseconds maxDelay, const QString &script);

// Reads every snapshot below folder with Debian's python3-dbfread (script: check_tables.py).
ReaderCounts CheckWithDbfread(const QString &snapshotsFolder, const QString &script);

struct SaveCounts {
  int kills = 0;
  int lost = 0;                 // the file was missing or unreadable after a kill
  int halfWritten = 0;          // the file held parts of two saves
  int temporariesLeft = 0;      // files beside the target after the last kill
  int temporariesAfterSave = 0; // files beside the target after one more save of our own
};

// Kills a driver saving file (mode "ini" or "text") `kills` times, each after a random time up to
// maxDelay, checking the file after each kill; then saves once more itself.
SaveCounts KillSaver(CrashDriver &driver, const QString &mode, const QString &file, int kills, unsigned seed,
                     std::chrono::microseconds maxDelay);

} // namespace dxcrash
