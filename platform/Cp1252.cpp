#include "platform/Cp1252.h"

#include <array>

namespace dxp {

namespace {

// The code points of the bytes 0x80-0x9F; the five holes keep the C1 control of the same value.
constexpr std::array<char16_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

constexpr std::array<char16_t, 256> MakeDecodeTable()
{
  std::array<char16_t, 256> table{};
  for (std::size_t b = 0; b < table.size(); ++b)
    table[b] = (b >= 0x80 && b < 0xA0) ? kHighControls[b - 0x80] : static_cast<char16_t>(b);
  return table;
}

constexpr std::array<char16_t, 256> kDecodeTable = MakeDecodeTable();

char16_t DecodeByte(unsigned char b)
{
  return kDecodeTable[b];
}

char EncodeUnit(char16_t u)
{
  if (u < 0x80 || (u >= 0xA0 && u <= 0xFF))
    return static_cast<char>(u);
  for (std::size_t i = 0; i < kHighControls.size(); ++i)
    if (kHighControls[i] == u)
      return static_cast<char>(0x80 + i);
  return '?';
}

QChar KeptInCp1252(QChar typed, QChar changed)
{
  return InCp1252(typed) && !InCp1252(changed) ? typed : changed;
}

} // namespace

QChar DecodeCp1252Char(unsigned char b)
{
  return QChar(DecodeByte(b));
}

char EncodeCp1252Char(QChar c)
{
  return EncodeUnit(c.unicode());
}

bool InCp1252(QChar c)
{
  return c == QLatin1Char('?') || EncodeUnit(c.unicode()) != '?';
}

QChar UpperInCp1252(QChar c)
{
  return KeptInCp1252(c, c.toUpper());
}

QChar LowerInCp1252(QChar c)
{
  return KeptInCp1252(c, c.toLower());
}

QString DecodeCp1252(QByteArrayView bytes)
{
  QString text(bytes.size(), Qt::Uninitialized);
  QChar *out = text.data();
  for (const char b : bytes)
    *out++ = QChar(DecodeByte(static_cast<unsigned char>(b)));
  return text;
}

// A character outside the code page becomes one "?" per UTF-16 unit, so lengths stay as the system
// counts them.
QByteArray EncodeCp1252(QStringView text)
{
  QByteArray bytes(text.size(), Qt::Uninitialized);
  char *out = bytes.data();
  for (const QChar c : text)
    *out++ = EncodeUnit(c.unicode());
  return bytes;
}

} // namespace dxp
