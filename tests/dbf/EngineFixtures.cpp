/*
 * Builds dBASE table and memo files byte by byte for the engine tests, and runs outside readers on
 * a table to check it independently. TableBytes writes the header, one 32-byte descriptor per
 * field and then the records; Dbt3Bytes and Dbt4Bytes write memo files and report in blocks where
 * each text starts. Both readers go through RunReader, which returns their output lines.
 */
#include "EngineFixtures.h"

#include <QProcess>
#include <gtest/gtest.h>

namespace dbftest {

namespace {

void PutLe16(QByteArray &bytes, int at, int value)
{
  bytes[at] = char(value & 0xFF);
  bytes[at + 1] = char((value >> 8) & 0xFF);
}

void PutLe32(QByteArray &bytes, int at, uint32_t value)
{
  for (int i = 0; i < 4; ++i) {
    bytes[at + i] = char((value >> (8 * i)) & 0xFF);
  }
}

// Waits at most 30 seconds; a timeout or nonzero exit fails the test and shows the error output,
// yet the lines are still returned. Trailing empty pieces are dropped so the final newline makes
// no empty record.
QStringList RunReader(const QString &program, const QStringList &arguments)
{
  QProcess process;
  process.start(program, arguments);
  EXPECT_TRUE(process.waitForFinished(30000)) << program.toStdString();
  const QString errors = QString::fromUtf8(process.readAllStandardError());
  EXPECT_EQ(process.exitCode(), 0) << program.toStdString() << ": " << errors.toStdString();
  QStringList lines = QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\n'));
  while (!lines.isEmpty() && lines.last().isEmpty()) {
    lines.removeLast();
  }
  return lines;
}

} // namespace

QByteArray TableBytes(const std::vector<FieldSpec> &fields, const std::vector<Row> &rows,
                      const TableOptions &options)
{
  // 32 header bytes, 32 per field and one terminator: two fields give 97, with the terminator at
  // 96. Each record adds a leading deletion byte, so fields of 10 and 5 give a record length of
  // 16.
  const int headerLength = 32 + 32 * int(fields.size()) + 1;
  int recordLength = 1;
  for (const FieldSpec &field : fields) {
    recordLength += field.length;
  }
  QByteArray bytes(headerLength, '\0');
  bytes[0] = char(options.version);
  bytes[1] = char(124);
  bytes[2] = 1;
  bytes[3] = 2;
  // countDelta makes the header claim a record count other than the number of rows written.
  PutLe32(bytes, 4, uint32_t(int(rows.size()) + options.countDelta));
  PutLe16(bytes, 8, headerLength);
  PutLe16(bytes, 10, options.recordLength >= 0 ? options.recordLength : recordLength);
  bytes[28] = options.productionIndex ? 1 : 0;
  bytes[29] = 0x57;
  for (size_t i = 0; i < fields.size(); ++i) {
    const int at = 32 + 32 * int(i);
    const QByteArray name(fields[i].name);
    bytes.replace(at, name.size(), name);
    bytes[at + 11] = fields[i].type;
    bytes[at + 16] = char(fields[i].length);
    bytes[at + 17] = char(fields[i].decimals);
  }
  bytes[headerLength - 1] = options.terminator ? 0x0D : 0x00;
  for (const Row &row : rows) {
    bytes.append(row.deleted ? '*' : ' ');
    for (size_t i = 0; i < fields.size(); ++i) {
      // A missing value is written as blanks; a longer one is cut to the field length.
      QByteArray value = i < row.values.size() ? row.values[i] : QByteArray();
      value = value.leftJustified(fields[i].length, ' ', true);
      bytes.append(value);
    }
  }
  if (options.eofByte) {
    bytes.append(char(0x1A));
  }
  return bytes;
}

QByteArray Dbt3Bytes(const std::vector<QByteArray> &texts, std::vector<int> &blocks)
{
  QByteArray bytes(512, '\0');
  blocks.clear();
  for (const QByteArray &text : texts) {
    // Block 0 is the header, so texts start at block 1; each ends with two 0x1A bytes and is
    // zero-padded to whole 512-byte blocks, so "abc" fills block 1 and the next text starts at 2.
    blocks.push_back(int(bytes.size() / 512));
    QByteArray stored = text + "\x1A\x1A";
    stored = stored.leftJustified((stored.size() + 511) / 512 * 512, '\0');
    bytes.append(stored);
  }
  // The first header bytes hold the block count, which is 3 after two short texts.
  PutLe32(bytes, 0, uint32_t(bytes.size() / 512));
  bytes[16] = 0x03;
  return bytes;
}

QByteArray Dbt4Bytes(const std::vector<QByteArray> &texts, int blockSize, std::vector<int> &blocks)
{
  QByteArray bytes(blockSize, '\0');
  blocks.clear();
  for (const QByteArray &text : texts) {
    blocks.push_back(int(bytes.size() / blockSize));
    QByteArray stored("\xFF\xFF\x08\x00", 4);
    QByteArray length(4, '\0');
    // The stored length counts the 8 leading bytes too; with blockSize 512, a 600-byte text stores
    // 608 bytes, which are padded to 1024, two blocks.
    PutLe32(length, 0, uint32_t(text.size() + 8));
    stored += length + text;
    stored = stored.leftJustified((stored.size() + blockSize - 1) / blockSize * blockSize, '\0');
    bytes.append(stored);
  }
  PutLe32(bytes, 0, uint32_t(bytes.size() / blockSize));
  PutLe16(bytes, 20, blockSize);
  return bytes;
}

QStringList ReadWithDbfread(const QString &path)
{
  // Strict cp1252 decoding makes any text it cannot decode fail the script and so the test; None
  // prints as empty, dates as ISO, booleans as T or F.
  static const char *const script = R"PY(
import sys, datetime, dbfread
table = dbfread.DBF(sys.argv[1], encoding='cp1252', char_decode_errors='strict')
for record in table:
    values = []
    for value in record.values():
        if value is None:
            values.append('')
        elif isinstance(value, datetime.date):
            values.append(value.isoformat())
        elif isinstance(value, bool):
            values.append('T' if value else 'F')
        else:
            values.append(str(value))
    sys.stdout.buffer.write(('|'.join(values) + '\n').encode('utf-8'))
)PY";
  return RunReader(QStringLiteral("/usr/bin/python3"),
                   {QStringLiteral("-c"), QString::fromLatin1(script), path});
}

QStringList ReadWithDbfDump(const QString &path)
{
  return RunReader(QStringLiteral("/usr/bin/dbf_dump"), {QStringLiteral("--fs"), QStringLiteral("|"), path});
}

} // namespace dbftest
