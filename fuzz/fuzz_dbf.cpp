// Opens arbitrary bytes as a table with its memo file and production index, then reads, walks the
// tags, seeks, and changes it. Input: two little-endian 16-bit lengths (table, memo), the table
// bytes, the memo bytes, and the rest as the .mdx.
#include "dbf/engine/DbfEngine.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

// A scratch folder for the three files of one run, in memory when the system offers one (file
// writes on disk would slow the runs down several times), removed when the run ends.
class ScratchFolder {
public:
  ScratchFolder()
  {
    static const QString base =
        QFileInfo(QStringLiteral("/dev/shm")).isWritable() ? QStringLiteral("/dev/shm") : QDir::tempPath();
    QByteArray pattern = QFile::encodeName(base) + "/fuzz_dbf_XXXXXX";
    if (::mkdtemp(pattern.data()) != nullptr) {
      fPath = QFile::decodeName(pattern);
    }
  }
  ~ScratchFolder()
  {
    if (!fPath.isEmpty()) {
      QDir(fPath).removeRecursively();
    }
  }
  ScratchFolder(const ScratchFolder &) = delete;
  ScratchFolder &operator=(const ScratchFolder &) = delete;
  const QString &Path() const { return fPath; }

private:
  QString fPath;
};

void Write(const QString &path, const uint8_t *data, size_t size)
{
  QFile file(path);
  if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
    file.write(reinterpret_cast<const char *>(data), qint64(size));
  }
}

void ReadEverything(dxdbf::Table &table)
{
  for (table.Top(); !table.Eof(); table.Skip(1)) {
    for (int number = 1; number <= table.FieldCount(); ++number) {
      dxdbf::Field *field = table.FieldByNumber(number);
      (void)field->Str();
      (void)field->Double();
      (void)field->True();
      try {
        (void)field->MemoRaw();
      } catch (const dxdbf::DbfError &) {
      }
    }
    (void)table.Deleted();
  }
}

void WalkTags(dxdbf::Table &table)
{
  for (dxdbf::Tag *tag = table.NextTag(nullptr); tag != nullptr; tag = table.NextTag(tag)) {
    table.SelectTag(tag);
    int steps = 0;
    for (table.Bottom(); !table.Bof() && !table.Eof() && steps < 1000; table.Skip(-1)) {
      ++steps;
    }
    (void)table.Seek(u"A");
    (void)table.SeekNext(u"A");
    (void)table.Seek(u"1");
  }
  table.SelectTag(nullptr);
}

void Change(dxdbf::Table &table)
{
  table.AppendBlank();
  for (int number = 1; number <= table.FieldCount(); ++number) {
    dxdbf::Field *field = table.FieldByNumber(number);
    try {
      switch (field->Type()) {
      case 'N':
      case 'F':
        field->AssignDouble(7);
        break;
      case 'D':
        field->Assign(u"20240229");
        break;
      case 'L':
        field->AssignChar('T');
        break;
      default:
        field->MemoAssign(u"text written by the fuzz target");
        break;
      }
    } catch (const dxdbf::DbfError &) {
    }
  }
  table.Top();
  if (!table.Eof()) {
    table.Delete();
  }
  table.Pack();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  if (size < 4) {
    return 0;
  }
  const size_t tableSize = std::min<size_t>(data[0] | data[1] << 8, size - 4);
  const size_t memoSize = std::min<size_t>(data[2] | data[3] << 8, size - 4 - tableSize);
  const uint8_t *rest = data + 4;
  const ScratchFolder folder;
  if (folder.Path().isEmpty()) {
    return 0;
  }
  const QString base = folder.Path() + QStringLiteral("/t");
  Write(base + QStringLiteral(".dbf"), rest, tableSize);
  Write(base + QStringLiteral(".dbt"), rest + tableSize, memoSize);
  Write(base + QStringLiteral(".mdx"), rest + tableSize + memoSize, size - 4 - tableSize - memoSize);
  dxdbf::Engine engine;
  engine.SetLockAttempts(1);
  try {
    const auto table = engine.Open(base + QStringLiteral(".dbf"));
    ReadEverything(*table);
    WalkTags(*table);
    Change(*table);
    ReadEverything(*table);
  } catch (const dxdbf::DbfError &) {
  }
  return 0;
}
