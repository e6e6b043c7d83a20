/*
 * Implements the system's ASCII-only case rules and its blank trimming over Qt string views.
 * FoldUpper and FoldLower change only a-z and A-Z. Comparison, equality and search fold both sides
 * to upper case and then compare raw UTF-16 units. The trim functions treat every unit up to
 * U+0020 as blank.
 */
#include "platform/AsciiText.h"

#include <algorithm>

namespace dxp {

namespace {

constexpr char16_t FoldUpper(char16_t u)
{
  return (u >= u'a' && u <= u'z') ? u - (u'a' - u'A') : u;
}
constexpr char16_t FoldLower(char16_t u)
{
  return (u >= u'A' && u <= u'Z') ? u + (u'a' - u'A') : u;
}

bool IsTrimmed(QChar c)
{
  return c.unicode() <= 0x20;
}

} // namespace

QChar AsciiUpperChar(QChar c)
{
  return QChar(FoldUpper(c.unicode()));
}

QString AsciiUpper(QStringView text)
{
  QString result = text.toString();
  for (QChar &c : result)
    c = QChar(FoldUpper(c.unicode()));
  return result;
}

QString AsciiLower(QStringView text)
{
  QString result = text.toString();
  for (QChar &c : result)
    c = QChar(FoldLower(c.unicode()));
  return result;
}

bool AsciiEqualsIgnoreCase(QStringView a, QStringView b)
{
  // Strings of different lengths are told apart without scanning.
  return a.size() == b.size() && AsciiCompareIgnoreCase(a, b) == 0;
}

int AsciiCompareIgnoreCase(QStringView a, QStringView b)
{
  const qsizetype n = std::min(a.size(), b.size());
  for (qsizetype i = 0; i < n; ++i) {
    // Folding to upper decides the order against punctuation: "a" folds to 0x41 and sorts before
    // "_" (0x5F), whereas folding to lower (0x61) would put it after.
    const char16_t x = FoldUpper(a[i].unicode());
    const char16_t y = FoldUpper(b[i].unicode());
    if (x != y)
      return x < y ? -1 : 1;
  }
  if (a.size() == b.size())
    return 0;
  // When one string is a prefix of the other, the shorter sorts first: "ab" comes before "ABC".
  return a.size() < b.size() ? -1 : 1;
}

qsizetype AsciiIndexOfIgnoreCase(QStringView text, QStringView part, qsizetype from)
{
  if (part.isEmpty() || from < 0)
    return -1;
  // The bound keeps each window inside the text: with a text of 5 and a part of 2, i runs from 0
  // to 3; a from past the end returns -1 without a scan.
  for (qsizetype i = from; i + part.size() <= text.size(); ++i)
    if (AsciiCompareIgnoreCase(text.mid(i, part.size()), part) == 0)
      return i;
  return -1;
}

QString SysTrim(QStringView text)
{
  return SysTrimmedView(text).toString();
}

QStringView SysTrimmedView(QStringView text)
{
  qsizetype start = 0;
  qsizetype end = text.size();
  while (start < end && IsTrimmed(text[start]))
    ++start;
  while (end > start && IsTrimmed(text[end - 1]))
    --end;
  // An all-blank text leaves start equal to end, which gives an empty view.
  return text.sliced(start, end - start);
}

QString SysTrimLeft(QStringView text)
{
  qsizetype start = 0;
  while (start < text.size() && IsTrimmed(text[start]))
    ++start;
  return text.mid(start).toString();
}

QString SysTrimRight(QStringView text)
{
  qsizetype end = text.size();
  while (end > 0 && IsTrimmed(text[end - 1]))
    --end;
  return text.left(end).toString();
}

} // namespace dxp
