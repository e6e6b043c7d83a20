// Opens arbitrary bytes as a table with its memo file and production index, then reads, walks the
// tags, seeks, and changes it. Input: two little-endian 16-bit lengths (table, memo), the table
// bytes, the memo bytes, and the rest as the .mdx.
#include "dbf/engine/DbfEngine.h"

#include <QDir>
#include <QFile>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

const QString &Folder()
{
  static const QString folder = [] {
    QByteArray pattern = QDir::tempPath().toLocal8Bit() + "/fuzz_dbf_XXXXXX";
    const char *made = ::mkdtemp(pattern.data());
    return made == nullptr ? QDir::tempPath() : QString::fromLocal8Bit(made);
  }();
  return folder;
}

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
  const QString base = Folder() + QStringLiteral("/t");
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
