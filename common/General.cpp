/*
 * Text and path helpers: integer parsing with decimal and several hexadecimal prefixes, rounding
 * with a small bias away from zero, padding, extension removal, relative-path markers and
 * command-line switch lookup. StrToInt and IsNumeric rest on TryStrToInt, which parses by hand;
 * CheckForRelativePath builds on the two marker helpers; both GetCommandLineArg forms end in the
 * list-based one.
 */
#include "common/General.h"

#include "platform/AsciiText.h"
#include "platform/Exception.h"
#include "platform/StoredPath.h"

#include <QCoreApplication>

#include <cmath>
#include <limits>

namespace {

const QString kRelativeMarker = QStringLiteral("%Relative%");
const QString kRelativeMarkerAlt = QStringLiteral("?Relative?");

// -1 for any other character; ParseMagnitude rejects it in the same test as digits at or above the
// base, so 'a' fails in base 10.
int HexDigit(QChar c)
{
  const char16_t u = c.unicode();
  if (u >= '0' && u <= '9')
    return u - '0';
  if (u >= 'a' && u <= 'f')
    return u - 'a' + 10;
  if (u >= 'A' && u <= 'F')
    return u - 'A' + 10;
  return -1;
}

// Digits from pos to the end; false when there are none, a character is not a digit, or the
// magnitude passes limit.
bool ParseMagnitude(QStringView text, qsizetype pos, int base, quint64 limit, quint64 &magnitude)
{
  if (pos >= text.size())
    return false;
  magnitude = 0;
  for (; pos < text.size(); ++pos) {
    const int digit = HexDigit(text.at(pos));
    if (digit < 0 || digit >= base)
      return false;
    magnitude = magnitude * base + digit;
    if (magnitude > limit)
      return false;
  }
  return true;
}

qsizetype HexPrefixLength(QStringView text, qsizetype pos)
{
  const QStringView rest = text.mid(pos);
  // '$', 'x' and 'X' count as one-character prefixes, '0x' and '0X' as two, so '$1F', 'x1F' and
  // '0x1F' all read 31.
  if (rest.startsWith(u'$') || rest.startsWith(u'x') || rest.startsWith(u'X'))
    return 1;
  if (rest.startsWith(u"0x") || rest.startsWith(u"0X"))
    return 2;
  return 0;
}

} // namespace

bool TryStrToInt(const QString &text, int &value)
{
  qsizetype pos = 0;
  // Only leading blanks are skipped; a trailing blank makes the text invalid, which is why
  // StrToInt passes it through SysTrim first.
  while (pos < text.size() && text.at(pos) == u' ')
    ++pos;
  bool negative = false;
  if (pos < text.size() && (text.at(pos) == u'-' || text.at(pos) == u'+')) {
    negative = text.at(pos) == u'-';
    ++pos;
  }
  quint64 magnitude = 0;
  if (const qsizetype prefix = HexPrefixLength(text, pos); prefix > 0) {
    // Hexadecimal takes up to 32 bits and a sign negates them modulo 2^32: '$FFFFFFFF' gives -1
    // and '-$FF' gives -255.
    if (!ParseMagnitude(text, pos + prefix, 16, 0xFFFFFFFFull, magnitude))
      return false;
    const auto bits = static_cast<quint32>(magnitude);
    value = static_cast<int>(negative ? 0u - bits : bits);
    return true;
  }
  // Decimal allows one more on the negative side, so '-2147483648' parses while '2147483648'
  // fails.
  const quint64 limit = negative ? 2147483648ull : 2147483647ull;
  if (!ParseMagnitude(text, pos, 10, limit, magnitude))
    return false;
  value = negative ? static_cast<int>(-static_cast<qint64>(magnitude)) : static_cast<int>(magnitude);
  return true;
}

int StrToInt(const QString &text)
{
  const QString trimmed = dxp::SysTrim(text);
  if (trimmed.isEmpty())
    return 0;
  int value = 0;
  if (!TryStrToInt(trimmed, value))
    throw Exception(QStringLiteral("'%1' is not a valid integer value").arg(trimmed));
  return value;
}

bool IsNumeric(const QString &text)
{
  int ignored = 0;
  return !text.isEmpty() && TryStrToInt(text, ignored);
}

qint64 RealRound(double value)
{
  if (std::isnan(value))
    return 0;
  // The small bias is added in extended precision, which decides cases such as 0.4999.
  long double magnitude = std::fabs(static_cast<long double>(value));
  magnitude = std::nearbyint(magnitude + 0.0001L);
  const long double limit = 9223372036854775807.0L;
  const qint64 whole =
      magnitude >= limit ? std::numeric_limits<qint64>::max() : static_cast<qint64>(magnitude);
  // The sign is put back last, so -2.5 gives -3 just as 2.5 gives 3; magnitudes past the qint64
  // range clamp to its maximum.
  return value < 0 ? -whole : whole;
}

QString nPad(int width, const QString &text)
{
  return text.size() >= width ? text : QString(width - text.size(), u' ') + text;
}

bool HasTrailingBackSlash(const QString &path)
{
  return path.endsWith(u'/');
}

void CheckAddTrailingBackSlash(QString &path)
{
  if (!path.isEmpty() && !HasTrailingBackSlash(path))
    path += u'/';
}

QString RemoveFileExtension(const QString &fileName)
{
  // The dot counts only after the last '/' or backslash: 'dir.v1/file' is unchanged, 'a/b.tar.gz'
  // gives 'a/b.tar'.
  const qsizetype nameStart = std::max(fileName.lastIndexOf(u'/'), fileName.lastIndexOf(u'\\')) + 1;
  const qsizetype dot = fileName.lastIndexOf(u'.');
  if (dot < nameStart)
    return fileName;
  return fileName.left(dot);
}

bool qvlRelativePathInUse(const QString &path, const QString &marker)
{
  if (!marker.isEmpty())
    return dxp::AsciiIndexOfIgnoreCase(path, marker) >= 0;
  return dxp::AsciiIndexOfIgnoreCase(path, kRelativeMarker) >= 0 ||
         dxp::AsciiIndexOfIgnoreCase(path, kRelativeMarkerAlt) >= 0;
}

QString qvlExtractRelativePath(const QString &path, const QString &marker)
{
  // The whole path is upper-cased before the search, so the remainder comes back in upper case;
  // with no marker given, '%Relative%' is tried before '?Relative?'.
  const QString upperPath = dxp::AsciiUpper(path);
  const QStringList markers =
      marker.isEmpty() ? QStringList{kRelativeMarker, kRelativeMarkerAlt} : QStringList{marker};
  for (const QString &each : markers) {
    const QString upperMarker = dxp::AsciiUpper(each);
    const qsizetype at = upperPath.indexOf(upperMarker);
    if (at >= 0)
      return upperPath.mid(at + upperMarker.size());
  }
  return {};
}

QString CheckForRelativePath(const QString &path, const QString &baseFolder, const QString &marker)
{
  if (!qvlRelativePathInUse(path, marker))
    return path;
  // One leading '/' is dropped and baseFolder is prefixed without a separator being added, so the
  // folder needs its own trailing '/'.
  QString rest = dxp::StoredPath(qvlExtractRelativePath(path, marker));
  if (rest.startsWith(u'/'))
    rest.remove(0, 1);
  return baseFolder + rest;
}

bool IsProgramSwitch(const QString &param)
{
  if (!param.startsWith(u'/') && !param.startsWith(u'-'))
    return false;
  const QString name = dxp::AsciiUpper(QStringView(param).mid(1));
  return name == u"NOQSM" || name == u"AUTOMATION" || name == u"EMBEDDING" || name == u"REGSERVER" ||
         name == u"UNREGSERVER";
}

bool GetCommandLineArg(const QStringList &params, const QString &aSwitch, QString &value)
{
  value.clear();
  qsizetype at = 0;
  while (at < params.size() && !dxp::AsciiEqualsIgnoreCase(params.at(at), aSwitch))
    ++at;
  if (at == params.size())
    return false;
  QStringList pieces;
  for (++at; at < params.size(); ++at) {
    const QString &param = params.at(at);
    // A value ends at a '/'-prefixed program switch or a repeat of this switch; '-' switches and
    // other '/' words stay in it. Example: '/open My File.afd /NOQSM' with '/open' gives 'My
    // File.afd'.
    const bool endsValue =
        param.startsWith(u'/') && (IsProgramSwitch(param) || dxp::AsciiEqualsIgnoreCase(param, aSwitch));
    if (endsValue)
      break;
    pieces << param;
  }
  // True even when no value follows, so CheckCommandLineSwitch only tests presence.
  value = dxp::SysTrim(pieces.join(u' '));
  return true;
}

bool GetCommandLineArg(const QString &aSwitch, QString &value)
{
  const QStringList args = QCoreApplication::instance() ? QCoreApplication::arguments() : QStringList{};
  // mid(1) skips the program name; without an application object the list is empty and the result
  // is false.
  return GetCommandLineArg(args.mid(1), aSwitch, value);
}

bool CheckCommandLineSwitch(const QString &aSwitch)
{
  QString ignored;
  return GetCommandLineArg(aSwitch, ignored);
}
