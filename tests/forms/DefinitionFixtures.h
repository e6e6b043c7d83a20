#pragma once

// Small helpers for definition-file fixtures, independent of the library's writers.

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace fx {

// A small little-endian writer for fixtures, independent of the library's writers.
class Bytes {
public:
  Bytes &u8(int v)
  {
    b.append(char(v & 0xFF));
    return *this;
  }
  Bytes &u16(int v) { return u8(v).u8(v >> 8); }
  Bytes &i32(qint32 v) { return u16(int(quint32(v) & 0xFFFF)).u16(int(quint32(v) >> 16)); }
  // A length byte (as given) and the characters, padded with zeros to the width.
  Bytes &str(const QByteArray &chars, int width, int lengthByte = -1)
  {
    u8(lengthByte < 0 ? int(chars.size()) : lengthByte);
    b.append(chars);
    b.append(QByteArray(width - 1 - chars.size(), 'z')); // the rest of a field has no meaning
    return *this;
  }
  Bytes &raw(const QByteArray &bytes)
  {
    b.append(bytes);
    return *this;
  }
  QByteArray b;
};

// The lines of a text, split at line feeds.
inline QStringList Lines(const char *text)
{
  return QString::fromUtf8(text).split(u'\n');
}

// The escape character followed by the sequence.
inline QString Esc(const char *seq)
{
  return QString(QChar(27)) + QString::fromLatin1(seq);
}

} // namespace fx
