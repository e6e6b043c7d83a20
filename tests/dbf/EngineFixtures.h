#pragma once

// Byte-by-byte writers of dBASE tables and memo files for the engine tests, and a bridge to the
// independent reader (Debian's python3-dbfread).

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

namespace dbftest {

struct FieldSpec {
  const char *name;
  char type;
  int length;
  int decimals;
};

struct Row {
  std::vector<QByteArray> values; // raw bytes, padded here to the field length
  bool deleted = false;
};

struct TableOptions {
  unsigned char version = 0x03;
  int countDelta = 0;    // added to the true record count in the header
  bool eofByte = true;   // a trailing 0x1A
  int recordLength = -1; // overrides the computed record length
  bool productionIndex = false;
  bool terminator = true; // the 0x0D after the field descriptors
};

QByteArray TableBytes(const std::vector<FieldSpec> &fields, const std::vector<Row> &rows,
                      const TableOptions &options = {});

// A dBASE III memo file holding the texts from block 1 on; blocks[i] is where text i starts.
QByteArray Dbt3Bytes(const std::vector<QByteArray> &texts, std::vector<int> &blocks);
// A dBASE IV memo file with the given block size.
QByteArray Dbt4Bytes(const std::vector<QByteArray> &texts, int blockSize, std::vector<int> &blocks);

// The records dbfread reads (deleted ones left out), one line per record, values joined by "|"
// (text as read, dates as CCYY-MM-DD, numbers as Python prints them, empty for none).
// Fails the test when the reader is not there or fails.
QStringList ReadWithDbfread(const QString &path);
// dbf_dump's lines for the table ("|" between fields).
QStringList ReadWithDbfDump(const QString &path);

} // namespace dbftest
