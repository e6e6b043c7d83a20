/*
 * Provides small text helpers for character filtering, padding, substring cutting, splitting, and
 * formatting names, postal lines, phone numbers and dates. A character set is a 256-bit bitset
 * indexed by character code. The shared digit and file-name sets are built once, and every test
 * goes through IsMember. Both filter entry points lead into FilterChars, where a flag chooses
 * whether members are kept or dropped. The before and after extractors likewise share one worker
 * per direction, with a flag choosing the result when the part is absent.
 */
#include "common/StringSupport.h"

#include "platform/AsciiText.h"

#include <algorithm>

namespace {

bool IsMember(const TCharSet &set, QChar c)
{
  // The range check comes first because bitset::test throws std::out_of_range for a position of
  // 256 or more.
  return c.unicode() <= 255 && set.test(c.unicode());
}

QString FilterChars(const QString &text, const TCharSet &set, bool keepMembers)
{
  // Without this early return, an empty set would make KeepValidChars return an empty text.
  if (text.isEmpty() || set.none())
    return text;
  QString result;
  result.reserve(text.size());
  for (const QChar c : text) {
    // A character is kept when membership equals the flag: a member when keeping, a non-member
    // when removing.
    if (IsMember(set, c) == keepMembers)
      result += c;
  }
  return result;
}

} // namespace

TCharSet MakeCharSet(std::string_view chars)
{
  TCharSet set;
  for (const char c : chars)
    set.set(static_cast<unsigned char>(c));
  return set;
}

const TCharSet &DigitChars()
{
  // A function-local static is built on first use and then shared.
  static const TCharSet digits = MakeCharSet("0123456789");
  return digits;
}

const TCharSet &InvalidFileNameChars()
{
  static const TCharSet invalid = MakeCharSet("\"*/:<>?\\|");
  return invalid;
}

QString MakeSpace(int count)
{
  return count > 0 ? QString(count, u' ') : QString();
}

QString qvlPadLeft(const QString &text, int width, QChar fill)
{
  // Example: "7" at width 3 with fill '0' gives "007".
  return text.size() >= width ? text : QString(width - text.size(), fill) + text;
}

QString qvlPadRight(const QString &text, int width, QChar fill)
{
  return text.size() >= width ? text : text + QString(width - text.size(), fill);
}

QString KeepValidChars(const QString &text, const TCharSet &valid)
{
  return FilterChars(text, valid, true);
}

QString RemoveInvalidChars(const QString &text, const TCharSet &invalid)
{
  return FilterChars(text, invalid, false);
}

QString StripNonNumeric(const QString &text)
{
  return KeepValidChars(text, DigitChars());
}

QString StripInvalidFileNameChars(const QString &text)
{
  return RemoveInvalidChars(text, InvalidFileNameChars());
}

bool ValidNumberString(const QString &text)
{
  if (text.isEmpty())
    return false;
  // After skipping a leading minus, "-" alone leaves an empty range, and all_of over an empty
  // range is true. "5-" fails because the minus is not first.
  const qsizetype start = text.startsWith(u'-') ? 1 : 0;
  return std::all_of(text.begin() + start, text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

QString Substitute(const QString &newText, const QString &oldText, const QString &text)
{
  if (oldText.isEmpty())
    return text;
  QString result;
  qsizetype from = 0;
  // The search resumes after each match in the original text. So replacing "aa" with "b" in "aaa"
  // gives "ba".
  for (qsizetype at = text.indexOf(oldText, from); at >= 0; at = text.indexOf(oldText, from)) {
    result += QStringView(text).mid(from, at - from);
    result += newText;
    from = at + oldText.size();
  }
  result += QStringView(text).mid(from);
  return result;
}

bool StringContains(const QString &text, const QString &part)
{
  return !part.isEmpty() && text.contains(part);
}

QString DoExtractStrAfterSubStr(const QString &text, const QString &part, bool emptyWhenAbsent)
{
  // An empty part is treated as absent, because indexOf would find an empty text at position 0.
  const qsizetype at = part.isEmpty() ? -1 : text.indexOf(part);
  if (at < 0)
    return emptyWhenAbsent ? QString() : text;
  return text.mid(at + part.size());
}

QString ExtractStrAfterSubStr(const QString &text, const QString &part)
{
  return DoExtractStrAfterSubStr(text, part, false);
}

QString ExtractStrAfterSubStr2(const QString &text, const QString &part)
{
  return DoExtractStrAfterSubStr(text, part, true);
}

QString DoExtractStrBeforeSubStr(const QString &text, const QString &part, bool emptyWhenAbsent)
{
  const qsizetype at = part.isEmpty() ? -1 : text.indexOf(part);
  if (at < 0)
    return emptyWhenAbsent ? QString() : text;
  return text.left(at);
}

QString ExtractStrBeforeSubStr(const QString &text, const QString &part)
{
  return DoExtractStrBeforeSubStr(text, part, false);
}

QString ExtractStrBeforeSubStr2(const QString &text, const QString &part)
{
  return DoExtractStrBeforeSubStr(text, part, true);
}

bool HasTrailingChar(const QString &text, QChar c)
{
  return !text.isEmpty() && text.back() == c;
}

bool HasLeadingChar(const QString &text, QChar c)
{
  return !text.isEmpty() && text.front() == c;
}

QString AddTrailingChar(const QString &text, QChar c)
{
  return HasTrailingChar(text, c) ? text : text + c;
}

QString RemoveLeadingChar(const QString &text, QChar c)
{
  return HasLeadingChar(text, c) ? text.mid(1) : text;
}

QString SentenceCase(const QString &text)
{
  // Everything is lowered first, so only the first character ends up upper case: "hELLO" gives
  // "Hello".
  QString result = dxp::AsciiLower(text);
  if (!result.isEmpty())
    result[0] = dxp::AsciiUpperChar(result.at(0));
  return result;
}

void StringToWords(const QString &text, const QString &delimiter, QStringList &lines)
{
  if (delimiter.isEmpty()) {
    lines << text;
    return;
  }
  qsizetype from = 0;
  // This uses the same scan as Substitute, so adjacent delimiters yield empty pieces.
  for (qsizetype at = text.indexOf(delimiter, from); at >= 0; at = text.indexOf(delimiter, from)) {
    lines << text.mid(from, at - from);
    from = at + delimiter.size();
  }
  lines << text.mid(from);
}

bool StrInStrArray(const QString &text, std::span<const QString> entries, int lastIndex)
{
  // lastIndex is clamped to the last entry. A negative lastIndex or an empty span makes last
  // negative, so the loop never runs.
  const auto last = std::min<qsizetype>(lastIndex, static_cast<qsizetype>(entries.size()) - 1);
  for (qsizetype i = 0; i <= last; ++i) {
    if (dxp::AsciiEqualsIgnoreCase(text, entries[i]))
      return true;
  }
  return false;
}

QString DeserializeDate(const QString &text)
{
  if (text.size() < 8)
    return {};
  // Characters 5-6, then 7-8, then 1-4, joined by slashes.
  return text.mid(4, 2) + u'/' + text.mid(6, 2) + u'/' + text.left(4);
}

void SetAnsiCharStrFromStr(char *buffer, int length, const QString &text)
{
  if (length < 0)
    return;
  // Blanking comes first, so a short text leaves trailing blanks instead of old bytes.
  std::fill_n(buffer, length + 1, ' ');
  const qsizetype count = std::min<qsizetype>(length + 1, text.size());
  for (qsizetype i = 0; i < count; ++i)
    buffer[i] = static_cast<char>(text.at(i).unicode() & 0xFF);
}

QString MakeFullName(const QString &firstName, const QString &lastName, bool firstNameFirst)
{
  const QString last = dxp::SysTrim(lastName);
  if (last.isEmpty())
    return firstName;
  // Example: "First" and " Last " give "First Last", or "Last, First".
  return firstNameFirst ? firstName + u' ' + last : last + QStringLiteral(", ") + firstName;
}

QString CleanZipCode(const QString &zipCode)
{
  QString zip = dxp::SysTrim(zipCode);
  if (zip.endsWith(u'-'))
    zip.chop(1);
  return zip;
}

QString CleanCityStateZip(const QString &city, const QString &state, const QString &zipCode)
{
  QString line = dxp::SysTrim(city);
  // Example: an empty city with state "MA" and zip "02134-" gives "MA  02134".
  if (!line.isEmpty())
    line += u", ";
  line += dxp::SysTrim(state);
  if (!line.isEmpty())
    line += u"  ";
  return line + CleanZipCode(zipCode);
}

QString ScrubPhone(const QString &phone)
{
  // This check is made on the raw text, before any stripping.
  if (phone.contains(u'_'))
    return {};
  QString digits = phone;
  // Only these four characters are removed; dots, letters and other symbols stay in.
  digits.remove(u'(').remove(u')').remove(u'-').remove(u' ');
  digits = dxp::SysTrim(digits);
  if (digits.isEmpty())
    return {};
  // Example: "617-555-1234" gives "(617) 555-1234", while "5551" gives "(555) 1-". Anything past
  // the tenth character is dropped.
  return u'(' + digits.left(3) + QStringLiteral(") ") + digits.mid(3, 3) + u'-' + digits.mid(6, 4);
}
