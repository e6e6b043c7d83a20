// A program that only tests run. It serves writers that a test kills at random moments, so that the
// test can look at what a kill left on disk. It reads commands on its standard input, one a line:
//   table <folder> <seed>   starts a writer appending to and updating the crash table (data layer)
//   ini <file> <seed>       starts a writer saving an ini file over and over
//   text <file> <seed>      starts a writer saving a text file over and over
//   maintain <folder> <seed> starts a writer packing the crash table and compressing its memo file,
//                           each over and over, as the program does when it ends (table layer)
//   wait                    waits until the last writer has ended, then answers "ended"
// A writer answers its process id once it has started writing (the test kills it by that id), or
// "failed" when it could not start. Writers are forked from this program, which saves starting a
// program for every kill.
#include "CrashRows.h"

#include "dbf/CBDatabase.h"
#include "dbf/DBItems.h"
#include "platform/IniFile.h"
#include "platform/TextFile.h"

#include <cstdio>
#include <cstring>
#include <random>
#include <sys/wait.h>
#include <unistd.h>

namespace {

class TCrashRow : public TKeyItem {
public:
  long Gen = 0;
};

class TCrashRows : public TDBItems {
public:
  using TDBItems::TDBItems;

protected:
  void SetRecord(TKeyItem &item) override
  {
    const long gen = static_cast<TCrashRow &>(item).Gen;
    TCBTable &table = DataSource();
    table.SetLongField(item.Key(), QStringLiteral("KEY"));
    table.SetLongField(qint32(gen), QStringLiteral("GEN"));
    table.SetStringField(dxcrash::NameOf(gen), QStringLiteral("NAME"));
    table.SetStringField(dxcrash::CityOf(gen), QStringLiteral("CITY"));
    table.SetFloatField(dxcrash::AmountOf(gen), QStringLiteral("AMOUNT"));
    table.SetBooleanField(gen % 2 == 0, QStringLiteral("FLAG"));
    table.SetMemoField(dxcrash::NoteOf(gen), QStringLiteral("NOTE"));
  }
};

void Answer(const QByteArray &line)
{
  const QByteArray text = line + '\n';
  [[maybe_unused]] const ssize_t written = ::write(STDOUT_FILENO, text.constData(), size_t(text.size()));
}

void SignalStarted()
{
  static bool done = false;
  if (!done)
    Answer(QByteArray::number(::getpid()));
  done = true;
}

[[noreturn]] void WriteTable(const QString &folder, std::mt19937 &random)
{
  TCBDatabase store;
  TCrashRows rows(store, folder, dxcrash::TableName());
  rows.Open();
  long keys = rows.DataSource().GetRecordCount();
  for (long gen = long(random() % 1000000) * 1000;; ++gen) {
    TCrashRow row;
    row.Gen = gen;
    if (keys == 0 || random() % 2 == 0) {
      rows.Add(row);
      ++keys;
    } else {
      row.SetKey(int(random() % keys) + 1);
      rows.Update(row);
    }
    SignalStarted();
  }
}

// Starts answering before the first pack, which is the one that drops the rows the test deleted.
[[noreturn]] void MaintainTable(const QString &folder, std::mt19937 &random)
{
  TCBDatabase store;
  TCrashRows rows(store, folder, dxcrash::TableName());
  rows.Open();
  SignalStarted();
  for (;;) {
    if (random() % 2 == 0)
      rows.DataSource().PackAndReindex();
    else
      rows.DataSource().CompressMemoFile();
  }
}

[[noreturn]] void SaveIni(const QString &file, std::mt19937 &random)
{
  TIniFile ini(file);
  for (long gen = long(random() % 1000000) * 1000;; ++gen) {
    ini.WriteString(QStringLiteral("Crash"), QStringLiteral("Generation"), QString::number(gen));
    SignalStarted();
  }
}

[[noreturn]] void SaveText(const QString &file, std::mt19937 &random)
{
  for (long gen = long(random() % 1000000) * 1000;; ++gen) {
    dxp::WriteTextFile(file, dxcrash::TextLinesOf(gen));
    SignalStarted();
  }
}

// Runs one writer until it is killed.
[[noreturn]] void RunWriter(const QString &mode, const QString &target, unsigned seed)
{
  std::mt19937 random(seed);
  try {
    if (mode == u"table")
      WriteTable(target, random);
    if (mode == u"maintain")
      MaintainTable(target, random);
    if (mode == u"ini")
      SaveIni(target, random);
    if (mode == u"text")
      SaveText(target, random);
    std::fprintf(stderr, "unknown writer %s\n", qPrintable(mode));
  } catch (const Exception &e) {
    std::fprintf(stderr, "%s\n", qPrintable(e.Message()));
  }
  Answer("failed");
  ::_exit(1);
}

} // namespace

int main()
{
  pid_t writer = -1;
  char line[4096];
  while (std::fgets(line, sizeof line, stdin) != nullptr) {
    const QStringList words = QString::fromLocal8Bit(line).trimmed().split(u' ');
    if (words.value(0) == u"wait") {
      int status = 0;
      if (writer > 0)
        ::waitpid(writer, &status, 0);
      writer = -1;
      Answer("ended");
      continue;
    }
    std::fflush(nullptr);
    writer = ::fork();
    if (writer == 0)
      RunWriter(words.value(0), words.value(1), words.value(2).toUInt());
    if (writer < 0)
      Answer("failed");
  }
  return 0;
}
