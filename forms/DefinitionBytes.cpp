/*
 * Little-endian reading and writing of the fixed-width fields of the binary definition records.
 * TByteSource steps through a whole file with a running position, while the free functions read
 * and write at explicit offsets in one record buffer. Strings are a length byte followed by cp1252
 * bytes in a field of fixed width, so a width of 22 holds at most 21 characters.
 */
#include "forms/DefinitionBytes.h"

#include "platform/Cp1252.h"
#include "platform/Exception.h"

#include <QFile>
#include <QFileInfo>

namespace dxdef {

QByteArray TByteSource::Take(qsizetype n)
{
  QByteArray piece(n, '\0');
  // available is the number of real bytes left, clamped to 0..n: with 10 bytes, fPos 8 and n 4 it
  // is 2, so two bytes are copied and the last two of piece stay zero.
  const qsizetype available = qBound<qsizetype>(0, fBytes.size() - fPos, n);
  if (available > 0)
    memcpy(piece.data(), fBytes.data() + fPos, size_t(available));
  // The position moves by the full n even past the end, so AtEnd turns true and later reads give
  // zeros.
  fPos += n;
  return piece;
}

qint16 TByteSource::TakeI16()
{
  // Bytes at or past the end read as zero, so a file holding one byte gives that byte as the low
  // half and zero as the high half.
  const auto byteAt = [this](qsizetype i) { return i < fBytes.size() ? quint8(fBytes[i]) : quint8(0); };
  const quint16 value = quint16(byteAt(fPos) | (byteAt(fPos + 1) << 8));
  fPos += 2;
  return qint16(value);
}

quint8 U8(const QByteArray &buffer, qsizetype offset)
{
  return quint8(buffer.at(offset));
}

quint16 U16(const QByteArray &buffer, qsizetype offset)
{
  return quint16(U8(buffer, offset) | (U8(buffer, offset + 1) << 8));
}

qint16 I16(const QByteArray &buffer, qsizetype offset)
{
  return qint16(U16(buffer, offset));
}

qint32 I32(const QByteArray &buffer, qsizetype offset)
{
  const quint32 value = quint32(U8(buffer, offset)) | (quint32(U8(buffer, offset + 1)) << 8) |
                        (quint32(U8(buffer, offset + 2)) << 16) | (quint32(U8(buffer, offset + 3)) << 24);
  return qint32(value);
}

QString ShortString(const QByteArray &buffer, qsizetype offset, int width)
{
  // The stored length is clamped to the field: a length byte of 200 in a field of width 22 reads
  // 21 characters.
  const int length = qMin<int>(U8(buffer, offset), width - 1);
  return dxp::DecodeCp1252(QByteArrayView(buffer.constData() + offset + 1, length));
}

void PutU16(QByteArray &buffer, qsizetype offset, quint16 value)
{
  buffer[offset] = char(value & 0xFF);
  buffer[offset + 1] = char(value >> 8);
}

void PutI32(QByteArray &buffer, qsizetype offset, qint32 value)
{
  const quint32 bits = quint32(value);
  for (int i = 0; i < 4; ++i)
    buffer[offset + i] = char((bits >> (8 * i)) & 0xFF);
}

void PutShortString(QByteArray &buffer, qsizetype offset, int width, const QString &text)
{
  // The text is cut to width - 1 characters before encoding and to width - 1 bytes after it; bytes
  // of the field past the string are not written.
  const QByteArray bytes = dxp::EncodeCp1252(QStringView(text).left(width - 1)).left(width - 1);
  buffer[offset] = char(bytes.size());
  memcpy(buffer.data() + offset + 1, bytes.constData(), size_t(bytes.size()));
}

bool ReadOptionalFile(const QString &path, const QString &what, QByteArray &bytes)
{
  // An empty path means there is no file to read.
  if (path.isEmpty())
    return false;
  QFile file(path);
  // A folder, or a path that cannot be opened, raises Exception naming what was asked for, the
  // path and the reason.
  if (QFileInfo(path).isDir() || !file.open(QIODevice::ReadOnly))
    throw Exception(
        QStringLiteral("Cannot read the %1 \"%2\": %3")
            .arg(what, path,
                 QFileInfo(path).isDir() ? QStringLiteral("it is a folder") : file.errorString()));
  bytes = file.readAll();
  // A failure during the read itself raises the same message with the device's error text.
  if (file.error() != QFileDevice::NoError)
    throw Exception(QStringLiteral("Cannot read the %1 \"%2\": %3").arg(what, path, file.errorString()));
  return true;
}

} // namespace dxdef
