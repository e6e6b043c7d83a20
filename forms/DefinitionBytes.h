#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QtGlobal>

// Little-endian fields and length-prefixed cp1252 strings of the binary definition files, read byte by
// byte from buffers that are always long enough (not part of the library's interface).

namespace dxdef {

// Reads a file's bytes in pieces; bytes past the end of the file read as zero.
class TByteSource {
public:
  explicit TByteSource(QByteArrayView bytes) : fBytes(bytes) {}
  bool AtEnd() const { return fPos >= fBytes.size(); }
  // The next n bytes, zero-filled where the file ends.
  QByteArray Take(qsizetype n);
  // The next two bytes as a signed little-endian number, missing bytes as zero.
  qint16 TakeI16();

private:
  QByteArrayView fBytes;
  qsizetype fPos = 0;
};

quint16 U16(const QByteArray &buffer, qsizetype offset);
qint16 I16(const QByteArray &buffer, qsizetype offset);
qint32 I32(const QByteArray &buffer, qsizetype offset);
quint8 U8(const QByteArray &buffer, qsizetype offset);
// A length byte and up to width - 1 characters; a length byte larger than the field is clamped to it.
QString ShortString(const QByteArray &buffer, qsizetype offset, int width);

void PutU16(QByteArray &buffer, qsizetype offset, quint16 value);
void PutI32(QByteArray &buffer, qsizetype offset, qint32 value);
// Writes the text cut to width - 1 characters in cp1252; the rest of the field stays zero.
void PutShortString(QByteArray &buffer, qsizetype offset, int width, const QString &text);

// Reads a definition file that may be missing: false when there is no such file; raises Exception
// naming the file and the reason when it exists but cannot be read.
bool ReadOptionalFile(const QString &path, const QString &what, QByteArray &bytes);

} // namespace dxdef
