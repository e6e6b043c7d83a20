/*
 * Runs the crash tests. A CrashDriver spawns the driver program once and talks to it over two
 * pipes. Each Kill function has it fork a writer, kills that writer after a random delay and then
 * inspects what stayed on disk. Table runs check every undeleted row against the values its GEN
 * implies, snapshot the files after each kill and pass batches of snapshots to a Python dbfread
 * script. Counts and the first few problem texts are gathered in the result structs, and every
 * random choice comes from one seeded mt19937, so a seed repeats a run.
 */
#include "CrashRun.h"

#include "CrashRows.h"

#include "platform/IniFile.h"
#include "platform/TextFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <random>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char **environ;

namespace dxcrash {

namespace {

// Receive gives up after this many milliseconds without a byte and returns whatever it has read.
constexpr int kAnswerTimeoutMs = 20000;
// Note keeps only this many problems, enough for a failure message.
constexpr int kProblemsKept = 5;
// Every 25th kill the table goes back to its freshly created copy and the batch of snapshots is
// read by dbfread.
constexpr int kKillsPerTable = 25;

// Returns an empty string when every field of the current row matches what its GEN implies, and a
// description otherwise. Character fields are trimmed because they are padded to their width. A
// row whose plain fields match but whose memo does not is reported on its own, apart from a
// half-written row.
QString RowProblem(dxdbf::Table &table)
{
  const auto text = [&table](const char *name) {
    return table.FieldByName(QString::fromLatin1(name))->Str().trimmed();
  };
  const long gen = table.FieldByName(u"GEN")->Long();
  const bool whole = text("NAME") == NameOf(gen) && text("CITY") == CityOf(gen) &&
                     std::fabs(table.FieldByName(u"AMOUNT")->Double() - AmountOf(gen)) < 1e-9 &&
                     table.FieldByName(u"FLAG")->True() == (gen % 2 == 0);
  const bool memo = table.FieldByName(u"NOTE")->Memo() == NoteOf(gen);
  if (whole && !memo)
    return QStringLiteral("record %1 has the memo of another row (generation %2)")
        .arg(table.RecordNumber())
        .arg(gen);
  return whole && memo ? QString()
                       : QStringLiteral("record %1 is half-written (generation %2, name \"%3\")")
                             .arg(table.RecordNumber())
                             .arg(gen)
                             .arg(text("NAME"));
}

void Note(QStringList &problems, int kill, const QString &problem)
{
  if (problems.size() < kProblemsKept)
    problems.append(QStringLiteral("kill %1: %2").arg(kill).arg(problem));
}

// Checks the table after a kill with our engine and adds what it finds to counts.
void CheckTable(const QString &path, int kill, TableCounts &counts)
{
  dxdbf::Engine engine;
  std::unique_ptr<dxdbf::Table> table;
  // A table that throws on open counts as unopenable, and its rows are not checked.
  try {
    table = engine.Open(path);
  } catch (const dxdbf::DbfError &e) {
    ++counts.unopenable;
    Note(counts.problems, kill, e.Message());
    return;
  }
  // half makes a table with several bad rows count once for this kill.
  bool half = false;
  for (table->Top(); !table->Eof(); table->Skip()) {
    if (table->Deleted())
      continue;
    const QString problem = RowProblem(*table);
    if (!problem.isEmpty()) {
      Note(counts.problems, kill, problem);
      half = true;
    }
  }
  counts.halfWritten += half ? 1 : 0;
  const QByteArray header = [&] {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.read(12) : QByteArray();
  }();
  // Assembles a little-endian integer of `bytes` bytes starting at offset `at`: bytes 0x10 0x02
  // give 0x0210 = 528.
  const auto word = [&header](int at, int bytes) {
    qint64 value = 0;
    for (int i = bytes - 1; i >= 0; --i)
      value = value << 8 | quint8(header.at(at + i));
    return value;
  };
  // In the dBASE header, offset 4 holds the record count, 8 the header length and 10 the record
  // length. A header of 354 bytes with 3 records of 139 bytes allows 354 + 417 + 1 end-of-file
  // byte = 772; anything beyond that is counted.
  if (header.size() == 12 && QFileInfo(path).size() > word(8, 2) + word(4, 4) * word(10, 2) + 1)
    ++counts.longerThanHeader;
}

// Copies the crash table's files from one folder to another, replacing what is there.
void CopyFiles(const QString &from, const QString &to)
{
  // Paths are joined by plain concatenation, so both folders must end with '/'. Only Crash.* files
  // are copied, so subfolders such as fresh/ are left out. Each target file is removed first
  // because QFile::copy does not overwrite an existing file.
  QDir().mkpath(to);
  for (const QString &name : QDir(from).entryList({QStringLiteral("Crash.*")}, QDir::Files)) {
    QFile::remove(to + name);
    QFile::copy(from + name, to + name);
  }
}

// Uniform from 0 to maxDelay inclusive, drawn from the shared generator so the run stays
// reproducible.
std::chrono::microseconds RandomDelay(std::mt19937 &random, std::chrono::microseconds maxDelay)
{
  return std::chrono::microseconds(std::uniform_int_distribution<long>(0, long(maxDelay.count()))(random));
}

// Adds one dbfread pass to counts, appending any error text, then deletes the snapshots so the
// next batch starts empty.
void AddDbfreadCounts(const QString &snapshots, const QString &script, ReaderCounts &counts)
{
  const ReaderCounts read = CheckWithDbfread(snapshots, script);
  counts.tables += read.tables;
  counts.unopenable += read.unopenable;
  counts.halfWritten += read.halfWritten;
  counts.error += read.error;
  QDir(snapshots).removeRecursively();
}

// Creates the crash table in folder and gives its path.
QString CreateCrashTable(const QString &folder)
{
  // folder must end with a separator, since the name is appended directly.
  const QString path = folder + TableName();
  dxdbf::Engine engine;
  engine.Create(path, TableFields(), TableTags());
  return path;
}

} // namespace

// Makes two close-on-exec pipes and spawns program with one pipe's read end as its stdin and the
// other's write end as its stdout. The dup2 copies lose close-on-exec, so the child keeps only
// those two. If a pipe cannot be made, nothing is spawned and fServer stays -1, so Send fails. The
// parent closes the child's ends so that each side sees end of file when the other closes.
CrashDriver::CrashDriver(const QString &program)
{
  int input[2];
  int output[2];
  if (::pipe2(input, O_CLOEXEC) != 0)
    return;
  if (::pipe2(output, O_CLOEXEC) != 0) {
    ::close(input[0]);
    ::close(input[1]);
    return;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
  QByteArray path = QFile::encodeName(program);
  char *argv[] = {path.data(), nullptr};
  if (::posix_spawn(&fServer, argv[0], &actions, nullptr, argv, environ) != 0)
    fServer = -1;
  posix_spawn_file_actions_destroy(&actions);
  ::close(input[0]);
  ::close(output[1]);
  fToServer = input[1];
  fFromServer = output[0];
}

CrashDriver::~CrashDriver()
{
  ::close(fToServer); // the server ends when its input does
  ::close(fFromServer);
  // Only a spawned server is reaped.
  if (fServer > 0) {
    int status = 0;
    ::waitpid(fServer, &status, 0);
  }
}

// Fails without writing when no server runs; a short write also counts as a failure.
bool CrashDriver::Send(const QByteArray &line)
{
  const QByteArray text = line + '\n';
  return fServer > 0 && ::write(fToServer, text.constData(), size_t(text.size())) == text.size();
}

// Reads one byte at a time so nothing after the newline is taken from the pipe, leaving later
// answers in place. A timeout, end of file or read error ends the loop with a partial line, which
// parses as pid 0 or fails the "ended" compare.
QByteArray CrashDriver::Receive()
{
  QByteArray line;
  char c = 0;
  pollfd ready{fFromServer, POLLIN, 0};
  while (::poll(&ready, 1, kAnswerTimeoutMs) == 1 && ::read(fFromServer, &c, 1) == 1 && c != '\n')
    line.append(c);
  return line;
}

// A "failed" answer parses to 0, so nothing is killed, but "wait" is still sent to keep the server
// in step; the call then returns false. Waiting for "ended" makes sure the writer is gone before
// the caller checks the files.
bool CrashDriver::KillWhileWriting(const QStringList &command, std::chrono::microseconds delay)
{
  if (!Send(QFile::encodeName(command.join(u' '))))
    return false;
  const pid_t writer = Receive().toInt();
  if (writer > 0) {
    std::this_thread::sleep_for(delay);
    ::kill(writer, SIGKILL);
  }
  return Send("wait") && Receive() == "ended" && writer > 0;
}

TableCounts KillTableWriter(CrashDriver &driver, const QString &folder, int kills, unsigned seed,
                            std::chrono::microseconds maxDelay, const QString &script)
{
  const QString path = CreateCrashTable(folder);
  // fresh holds the newly created table for resets; good holds the table as the last kill that
  // passed the checks left it.
  const QString fresh = folder + QStringLiteral("fresh/");
  const QString good = folder + QStringLiteral("good/");
  const QString snapshots = folder + QStringLiteral("snapshots/");
  CopyFiles(folder, fresh);
  CopyFiles(folder, good);
  std::mt19937 random(seed);
  TableCounts counts;
  const auto readSnapshots = [&] { AddDbfreadCounts(snapshots, script, counts.read); };
  for (int kill = 1; kill <= kills; ++kill) {
    // The writer's seed comes from the same generator as the delay, so one seed fixes the whole
    // run.
    const QStringList arguments{QStringLiteral("table"), folder, QString::number(random())};
    if (!driver.KillWhileWriting(arguments, RandomDelay(random, maxDelay))) {
      Note(counts.problems, kill, QStringLiteral("the driver did not run"));
      ++counts.unopenable;
      break;
    }
    ++counts.kills;
    // The failure count taken before the check lets the branch below tell whether this kill added
    // a failure.
    const int failures = counts.unopenable + counts.halfWritten;
    CheckTable(path, kill, counts);
    CopyFiles(folder, snapshots + QString::number(kill) + QLatin1Char('/'));
    // Each kill is counted on its own: a table a kill spoiled is put back as the last good one was.
    // The table starts afresh now and then, so that it stays small.
    if (kill % kKillsPerTable == 0) {
      readSnapshots();
      CopyFiles(fresh, folder);
      // good must follow the reset too, or a later spoiled kill would restore a table from before
      // the reset.
      CopyFiles(fresh, good);
    } else if (counts.unopenable + counts.halfWritten == failures) {
      CopyFiles(folder, good);
    } else {
      CopyFiles(good, folder);
    }
  }
  // Reads the snapshots taken since the last batch.
  readSnapshots();
  return counts;
}

namespace {

// What the table held before a maintainer was started: the generations of the rows not deleted, in
// order, and how many rows were deleted.
struct Expected {
  // Sorted ascending, since CheckMaintainedTable compares it with std::includes.
  std::vector<long> kept;
  // After a kill there may be fewer deleted rows, those the pack dropped, but never more.
  long deleted = 0;
};

// KEY takes the record number, so a rewritten row keeps its key; FLAG's 'T'/'F' matches the
// boolean RowProblem reads back.
void FillRow(dxdbf::Table &table, long gen)
{
  table.FieldByName(u"KEY")->AssignLong(table.RecordNumber());
  table.FieldByName(u"GEN")->AssignLong(gen);
  table.FieldByName(u"NAME")->Assign(NameOf(gen));
  table.FieldByName(u"CITY")->Assign(CityOf(gen));
  table.FieldByName(u"AMOUNT")->AssignDouble(AmountOf(gen));
  table.FieldByName(u"FLAG")->AssignChar(gen % 2 == 0 ? 'T' : 'F');
  table.FieldByName(u"NOTE")->MemoAssign(NoteOf(gen));
}

// Adds rows, rewrites some (their old memos become unused blocks) and deletes some, as users do
// between two runs of the program.
Expected PrepareMaintenance(const QString &path, std::mt19937 &random, long &gen)
{
  dxdbf::Engine engine;
  engine.SetAccessMode(dxdbf::amExclusive);
  const auto table = engine.Open(path);
  for (int i = 0; i < 4; ++i) {
    table->AppendBlank();
    // gen is a reference that goes on rising across calls, so no generation is written twice in a
    // run.
    FillRow(*table, gen++);
  }
  // Record numbers run from 1 to RecordCount; a pick may land on a deleted row or on the same row
  // twice.
  const auto randomRecord = [&] { return long(random() % table->RecordCount()) + 1; };
  for (int i = 0; i < 2; ++i) {
    table->Go(randomRecord());
    FillRow(*table, gen++);
  }
  for (int i = 0; i < 2; ++i) {
    table->Go(randomRecord());
    table->Delete();
  }
  table->Flush();
  Expected expected;
  // Expected is read back from the table rather than tracked, so a pick that hit a deleted or
  // already rewritten row is still counted right.
  for (table->Top(); !table->Eof(); table->Skip()) {
    if (table->Deleted())
      ++expected.deleted;
    else
      expected.kept.push_back(table->FieldByName(u"GEN")->Long());
  }
  std::sort(expected.kept.begin(), expected.kept.end());
  return expected;
}

// Counts hidden files named .<part of the name before its first dot>.*.dxtmp-*; for Crash.dbf the
// pattern is .Crash.*.dxtmp-*.
int TemporariesBeside(const QString &path)
{
  const QFileInfo info(path);
  const QString pattern =
      QLatin1Char('.') + info.fileName().section(u'.', 0, 0) + QStringLiteral(".*.dxtmp-*");
  return int(QDir(info.path()).entryList({pattern}, QDir::Files | QDir::Hidden).size());
}

// Checks the table after a kill of a maintainer and adds what it finds to counts.
void CheckMaintainedTable(const QString &path, int kill, const Expected &expected, MaintenanceCounts &counts)
{
  // The largest count over all kills is kept, not a sum, since one leftover can stay through
  // several kills.
  counts.temporariesLeft = std::max(counts.temporariesLeft, TemporariesBeside(path));
  dxdbf::Engine engine;
  std::vector<long> kept;
  long deleted = 0;
  bool half = false;
  // Opening and scanning share one try, so a throw in the middle of the scan also counts as
  // unopenable and skips the comparisons.
  try {
    const auto table = engine.Open(path);
    for (table->Top(); !table->Eof(); table->Skip()) {
      if (table->Deleted()) {
        ++deleted;
        continue;
      }
      kept.push_back(table->FieldByName(u"GEN")->Long());
      const QString problem = RowProblem(*table);
      if (!problem.isEmpty()) {
        Note(counts.problems, kill, problem);
        half = true;
      }
    }
  } catch (const dxdbf::DbfError &e) {
    ++counts.unopenable;
    Note(counts.problems, kill, e.Message());
    return;
  }
  counts.halfWritten += half ? 1 : 0;
  std::sort(kept.begin(), kept.end());
  // After sorting, two equal neighbours mean some generation appears on two rows.
  const bool duplicated = std::adjacent_find(kept.begin(), kept.end()) != kept.end();
  const bool lost = !std::includes(kept.begin(), kept.end(), expected.kept.begin(), expected.kept.end());
  counts.duplicated += duplicated ? 1 : 0;
  counts.lost += lost ? 1 : 0;
  // A wrong row count, or more deleted rows than before, is noted but adds to no counter of its
  // own.
  if (duplicated || lost || kept.size() != expected.kept.size() || deleted > expected.deleted)
    Note(counts.problems, kill,
         QStringLiteral("%1 rows and %2 deleted ones, where %3 and at most %4 were expected")
             .arg(kept.size())
             .arg(deleted)
             .arg(expected.kept.size())
             .arg(expected.deleted));
}

} // namespace

MaintenanceCounts KillTableMaintainer(CrashDriver &driver, const QString &folder, int kills, unsigned seed,
                                      std::chrono::microseconds maxDelay, const QString &script)
{
  const QString path = CreateCrashTable(folder);
  const QString fresh = folder + QStringLiteral("fresh/");
  const QString snapshots = folder + QStringLiteral("snapshots/");
  CopyFiles(folder, fresh);
  std::mt19937 random(seed);
  MaintenanceCounts counts;
  // gen goes on rising through kills and resets, so generations never repeat within the run.
  long gen = 1;
  for (int kill = 1; kill <= kills; ++kill) {
    // Each kill starts with fresh adds, rewrites and deletes on whatever table the last kill left,
    // so the pack always has rows to drop.
    const Expected expected = PrepareMaintenance(path, random, gen);
    const QStringList arguments{QStringLiteral("maintain"), folder, QString::number(random())};
    if (!driver.KillWhileWriting(arguments, RandomDelay(random, maxDelay))) {
      Note(counts.problems, kill, QStringLiteral("the driver did not run"));
      ++counts.unopenable;
      break;
    }
    ++counts.kills;
    const int failures = counts.unopenable + counts.halfWritten + counts.duplicated + counts.lost;
    CheckMaintainedTable(path, kill, expected, counts);
    CopyFiles(folder, snapshots + QString::number(kill) + QLatin1Char('/'));
    // A table a kill spoiled, and now and then a good one, starts afresh, so that each kill is
    // counted on its own and the table stays small.
    if (kill % kKillsPerTable == 0 ||
        counts.unopenable + counts.halfWritten + counts.duplicated + counts.lost != failures) {
      // There is no last good copy here; a spoiled table goes straight back to the fresh one.
      CopyFiles(fresh, folder);
    }
    if (kill % kKillsPerTable == 0)
      AddDbfreadCounts(snapshots, script, counts.read);
  }
  AddDbfreadCounts(snapshots, script, counts.read);
  {
    dxdbf::Engine engine;
    engine.SetAccessMode(dxdbf::amExclusive);
    // One more pack of our own, after which the test expects no temporary beside the table.
    engine.Open(path)->Pack();
  }
  counts.temporariesAfterPack = TemporariesBeside(path);
  return counts;
}

// Runs the script on the folder and parses its summary line "tables=N unopenable=N halfwritten=N".
// A run past ten minutes (600000 ms), a nonzero exit or output without that line leaves the counts
// at zero and fills error instead.
ReaderCounts CheckWithDbfread(const QString &snapshotsFolder, const QString &script)
{
  ReaderCounts counts;
  QProcess python;
  python.start(QStringLiteral("/usr/bin/python3"), {script, snapshotsFolder});
  if (!python.waitForFinished(600000) || python.exitCode() != 0) {
    counts.error = QString::fromLocal8Bit(python.readAllStandardError());
    return counts;
  }
  const QString output = QString::fromLocal8Bit(python.readAllStandardOutput());
  const QRegularExpressionMatch match =
      QRegularExpression(QStringLiteral("tables=(\\d+) unopenable=(\\d+) halfwritten=(\\d+)")).match(output);
  if (!match.hasMatch()) {
    counts.error = output + QString::fromLocal8Bit(python.readAllStandardError());
    return counts;
  }
  counts.tables = match.captured(1).toInt();
  counts.unopenable = match.captured(2).toInt();
  counts.halfWritten = match.captured(3).toInt();
  return counts;
}

namespace {

// Counts every file in the target's folder, hidden ones included, except the target itself.
int FilesBeside(const QString &file)
{
  const QFileInfo info(file);
  return int(QDir(info.path()).entryList(QDir::Files | QDir::Hidden).size()) - (info.exists() ? 1 : 0);
}

// Whether the file holds one save whole: the text file's lines of one generation, or an ini file
// with its generation key.
bool WholeSave(const QString &mode, const QString &file)
{
  if (mode == u"ini") {
    TIniFile ini(file);
    // The keys of the text lines (all but the section line) and the generation key.
    const qsizetype keys = TextLinesOf(0).size() - 1 + 1;
    return ini.ReadInteger(QStringLiteral("Crash"), QStringLiteral("Generation"), -1) >= 0 &&
           ini.ReadSection(QStringLiteral("Crash")).size() == keys;
  }
  // A text save counts as whole only if all 201 lines equal what the generation on its second line
  // gives. A file cut short or mixing two saves fails this.
  const QStringList lines = dxp::ReadTextFile(file).lines;
  const QString gen = lines.value(1).section(u' ', 1);
  return lines == TextLinesOf(gen.toLong());
}

} // namespace

SaveCounts KillSaver(CrashDriver &driver, const QString &mode, const QString &file, int kills, unsigned seed,
                     std::chrono::microseconds maxDelay)
{
  // Both modes start from a complete generation-0 save; for ini, the extra Generation=0 line makes
  // the key count match.
  QStringList first = TextLinesOf(0);
  if (mode == u"ini")
    first.append(QStringLiteral("Generation=0"));
  dxp::WriteTextFile(file, first);
  std::mt19937 random(seed);
  SaveCounts counts;
  for (int kill = 1; kill <= kills; ++kill) {
    const QStringList arguments{mode, file, QString::number(random())};
    if (!driver.KillWhileWriting(arguments, RandomDelay(random, maxDelay))) {
      ++counts.lost;
      break;
    }
    ++counts.kills;
    // A missing file counts as lost, not as half-written.
    if (!QFileInfo::exists(file)) {
      ++counts.lost;
      continue;
    }
    try {
      counts.halfWritten += WholeSave(mode, file) ? 0 : 1;
    } catch (const Exception &) {
      ++counts.lost;
    }
  }
  // Counted once after the last kill and again after our own save below.
  counts.temporariesLeft = FilesBeside(file);
  if (mode == u"ini")
    TIniFile(file).WriteString(QStringLiteral("Crash"), QStringLiteral("Generation"), QStringLiteral("1"));
  else
    dxp::WriteTextFile(file, TextLinesOf(1));
  counts.temporariesAfterSave = FilesBeside(file);
  return counts;
}

} // namespace dxcrash
