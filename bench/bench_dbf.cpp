// Figures of the DBF engine on a 10,000-row table shaped like the form map: opening it with its tags
// and reading every row (goal: under 50 ms together), and seeking keys (goal: under 10 us a seek).
// Each figure is also given as a multiple of reading the table file's bytes.
#include "dbf/engine/DbfEngine.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>

namespace {

using Clock = std::chrono::steady_clock;

// The table's row count, which is also the number of seeks made on each tag.
constexpr int kRows = 10000;

double MillisecondsSince(Clock::time_point start)
{
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// KEYTAG indexes the number, and FORMIDTAG indexes the upper-cased form name. Text seeks must
// therefore give upper-case keys, as "FRM00042" already is.
void CreateFormMap(dxdbf::Engine &engine, const QString &path)
{
  const std::vector<dxdbf::FieldInfo> fields = {
      {QStringLiteral("KEY"), 'N', 8, 0},       {QStringLiteral("LONGNAME"), 'C', 80, 0},
      {QStringLiteral("FORMTYPE"), 'C', 20, 0}, {QStringLiteral("FORMNAME"), 'C', 20, 0},
      {QStringLiteral("OLDNAME"), 'C', 20, 0},  {QStringLiteral("FILENAME"), 'C', 20, 0},
      {QStringLiteral("EDITION"), 'C', 10, 0},  {QStringLiteral("VERSION"), 'C', 10, 0},
      {QStringLiteral("RELEASE"), 'C', 10, 0}};
  const std::vector<dxdbf::TagInfo> tags = {{QStringLiteral("KEYTAG"), QStringLiteral("KEY")},
                                            {QStringLiteral("FORMIDTAG"), QStringLiteral("UPPER(FORMNAME)")}};
  engine.SetSafety(false);
  const auto table = engine.Create(path, fields, tags);
  for (int key = 1; key <= kRows; ++key) {
    table->AppendBlank();
    table->FieldByName(u"KEY")->AssignInt(key);
    table->FieldByName(u"LONGNAME")
        ->Assign(QStringLiteral("Commercial Insurance Application number %1").arg(key));
    table->FieldByName(u"FORMTYPE")->Assign(u"Application");
    // Zero-padded to five digits (key 42 gives FRM00042), the same form the text seeks build
    // later.
    table->FieldByName(u"FORMNAME")->Assign(QStringLiteral("FRM%1").arg(key, 5, 10, QLatin1Char('0')));
    table->FieldByName(u"OLDNAME")->Assign(QStringLiteral("OLD%1").arg(key));
    table->FieldByName(u"FILENAME")->Assign(QStringLiteral("form%1").arg(key));
    table->FieldByName(u"EDITION")->Assign(u"2024-01");
    table->FieldByName(u"VERSION")->Assign(u"4.2");
    table->FieldByName(u"RELEASE")->Assign(u"1");
    table->Unlock();
  }
}

void Report(const char *what, double milliseconds, double baseline)
{
  // Each figure is divided by the best plain-read time; for example, 12 ms against a 0.4 ms read
  // prints 30.0 x.
  std::printf("%-40s %10.3f ms  (%7.1f x reading the file)\n", what, milliseconds, milliseconds / baseline);
}

} // namespace

int main()
{
  const QString folder = QDir::tempPath() + QStringLiteral("/bench_dbf");
  QDir().mkpath(folder);
  const QString path = folder + QStringLiteral("/FormMap.dbf");
  dxdbf::Engine engine;

  const auto createStart = Clock::now();
  CreateFormMap(engine, path);
  const double createMs = MillisecondsSince(createStart);

  // The baseline: the best of three plain reads of the whole file.
  double readMs = 1e9;
  QByteArray bytes;
  for (int round = 0; round < 3; ++round) {
    const auto readStart = Clock::now();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
      std::fprintf(stderr, "cannot read %s\n", qPrintable(path));
      return 1;
    }
    bytes = file.readAll();
    readMs = std::min(readMs, MillisecondsSince(readStart));
  }
  std::printf("FormMap.dbf: %d rows, %lld bytes; reading the file: %.3f ms\n", kRows,
              static_cast<long long>(bytes.size()), readMs);
  Report("create (10,000 appends)", createMs, readMs);

  // Open and read five times and keep the best, so that a busy machine disturbs the figures less.
  std::unique_ptr<dxdbf::Table> table;
  double openMs = 1e9;
  double loadMs = 1e9;
  qsizetype characters = 0;
  for (int round = 0; round < 5; ++round) {
    // Closes the previous table before reopening, so each round measures a fresh Open.
    table.reset();
    const auto openStart = Clock::now();
    table = engine.Open(path);
    openMs = std::min(openMs, MillisecondsSince(openStart));

    const auto loadStart = Clock::now();
    characters = 0;
    // Field pointers are looked up once, by number from 1 to FieldCount, so the timed loop
    // measures reading rather than lookups.
    std::vector<dxdbf::Field *> fields;
    for (int number = 1; number <= table->FieldCount(); ++number) {
      fields.push_back(table->FieldByNumber(number));
    }
    for (table->Top(); !table->Eof(); table->Skip(1)) {
      for (dxdbf::Field *field : fields) {
        // Summing the lengths keeps each Str() result in use; the total is printed at the end.
        characters += field->Str().size();
      }
    }
    loadMs = std::min(loadMs, MillisecondsSince(loadStart));
  }
  Report("open with 2 tags (best of 5)", openMs, readMs);
  Report("read every row and field (best of 5)", loadMs, readMs);
  Report("open + read (goal 50 ms)", openMs + loadMs, readMs);

  // A fixed seed makes every run seek the same sequence of keys, so runs can be compared.
  std::mt19937 random(42);
  std::uniform_int_distribution<int> keys(1, kRows);
  int found = 0;
  // Seek uses the selected tag, so the numeric KEYTAG is sought with the number as text, for
  // example "4711".
  table->SelectTag(table->FindTag(u"KEYTAG"));
  const auto seekStart = Clock::now();
  for (int i = 0; i < kRows; ++i) {
    found += table->Seek(QString::number(keys(random))) ? 1 : 0;
  }
  const double seekMs = MillisecondsSince(seekStart);
  table->SelectTag(table->FindTag(u"FORMIDTAG"));
  const auto textSeekStart = Clock::now();
  for (int i = 0; i < kRows; ++i) {
    // The same generator continues here, so the text seeks draw different keys from the numeric
    // ones; every key from 1 to 10,000 exists in the table.
    found += table->Seek(QStringLiteral("FRM%1").arg(keys(random), 5, 10, QLatin1Char('0'))) ? 1 : 0;
  }
  const double textSeekMs = MillisecondsSince(textSeekStart);
  Report("10,000 seeks on KEYTAG", seekMs, readMs);
  Report("10,000 seeks on FORMIDTAG", textSeekMs, readMs);
  // Total milliseconds times 1000, divided by 10,000 seeks, gives microseconds per seek; for
  // example, 50 ms gives 5.00 us.
  std::printf("one seek: %.2f us (numeric key), %.2f us (text key); goal 10 us\n", seekMs * 1000 / kRows,
              textSeekMs * 1000 / kRows);
  std::printf("(%d of %d seeks found their key; %lld characters read)\n", found, 2 * kRows,
              static_cast<long long>(characters));
  // The exit status checks only that all 20,000 seeks found their key; the time goals are printed
  // but not enforced.
  return found == 2 * kRows ? 0 : 1;
}
