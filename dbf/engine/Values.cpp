/*
 * Converts field values to and from text: ASCII upper-casing, trimming blanks and NULs,
 * fixed-width number text rounded half away from zero, lenient and strict number parsing, 8-byte
 * keys that sort as the numbers do, and dates between picture-shaped text and 8-digit CCYYMMDD.
 * The date functions share PictureRuns, which finds the runs of C, Y, M and D letters in a
 * picture. DateInit reads the digits of the text at the positions of each run. DateFormat writes
 * digits over the same positions of a copy of the picture.
 */
#include "dbf/engine/Internal.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <limits>

namespace dxdbf::detail {

// Only the bytes a to z change, so bytes of a multi-byte UTF-8 sequence pass through untouched.
std::string UpperAscii(std::string_view text)
{
  std::string result(text);
  for (char &c : result) {
    if (c >= 'a' && c <= 'z') {
      c = char(c - 'a' + 'A');
    }
  }
  return result;
}

// Works on UTF-16 code units; only a to z change and every other character is kept.
QString UpperAscii(QStringView text)
{
  QString result = text.toString();
  for (QChar &c : result) {
    if (c >= QLatin1Char('a') && c <= QLatin1Char('z')) {
      c = QChar(c.unicode() - 'a' + 'A');
    }
  }
  return result;
}

// Returns a view into the same storage as text, with spaces and NUL bytes removed at both ends;
// all blanks give an empty view.
std::string_view TrimBlanks(std::string_view text)
{
  while (!text.empty() && (text.front() == ' ' || text.front() == '\0')) {
    text.remove_prefix(1);
  }
  while (!text.empty() && (text.back() == ' ' || text.back() == '\0')) {
    text.remove_suffix(1);
  }
  return text;
}

std::string FormatNumber(double value, int width, int decimals)
{
  if (!std::isfinite(value) || width <= 0 || decimals < 0) {
    return {};
  }
  // Round the shortest decimal form of the value half away from zero, as the value reads and as
  // dBASE rounds, rather than the binary value half to even.
  char buffer[400];
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value), std::chars_format::fixed);
  if (result.ec != std::errc()) {
    return {};
  }
  std::string digits(buffer, result.ptr);
  const size_t point = digits.find('.');
  std::string whole = digits.substr(0, point);
  std::string fraction = point == std::string::npos ? std::string() : digits.substr(point + 1);
  const bool roundUp = fraction.size() > size_t(decimals) && fraction[size_t(decimals)] >= '5';
  fraction.resize(size_t(decimals), '0');
  std::string kept = whole + fraction;
  if (roundUp) {
    // Carries through trailing nines. Example: 9.99 with 1 decimal gives kept "99", which becomes
    // "00" and then "100", so the text is "10.0".
    size_t i = kept.size();
    while (i > 0 && kept[i - 1] == '9') {
      kept[--i] = '0';
    }
    if (i == 0) {
      kept.insert(kept.begin(), '1');
    } else {
      ++kept[i - 1];
    }
  }
  std::string text = kept.substr(0, kept.size() - size_t(decimals));
  if (decimals > 0) {
    text += '.' + kept.substr(kept.size() - size_t(decimals));
  }
  // A negative value that rounds to all zeros, such as -0.004 with 2 decimals giving "0.00", gets
  // no sign.
  if (value < 0 && text.find_first_not_of("0.") != std::string::npos) {
    text.insert(text.begin(), '-'); // no negative zero
  }
  // Text that does not fit the width gives an empty string rather than a cut number.
  if (int(text.size()) > width) {
    return {};
  }
  return std::string(size_t(width) - text.size(), ' ') + text;
}

// Lenient: the number at the start of the trimmed text is taken and anything after it is ignored,
// so "12abc" gives 12. Empty, unparsable or infinite text gives 0.
double ParseNumber(std::string_view text)
{
  text = TrimBlanks(text);
  // from_chars accepts a leading '-' but not '+', so a plus sign is removed first.
  if (!text.empty() && text.front() == '+') {
    text.remove_prefix(1);
  }
  double value = 0;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  if (result.ec != std::errc() || !std::isfinite(value)) {
    return 0;
  }
  return value;
}

bool IsNumberText(std::string_view text)
{
  text = TrimBlanks(text);
  if (!text.empty() && text.front() == '+') {
    text.remove_prefix(1);
  }
  double value = 0;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  // Strict, unlike ParseNumber: the whole trimmed text must be consumed and finite, so "12abc",
  // empty text, "inf" and "nan" are all rejected.
  return result.ec == std::errc() && result.ptr == text.data() + text.size() && std::isfinite(value);
}

// Byte-wise comparison of keys matches numeric order. Negative values have all their bits flipped,
// and other values get only the sign bit set. The bytes are written most significant first.
// Example: 1.0 (0x3FF0...) gives 0xBFF0..., while -1.0 (0xBFF0...) gives 0x400F..., which is
// smaller.
std::string NumberKey(double value)
{
  // NaN shares the key of zero.
  if (value == 0 || std::isnan(value)) {
    value = 0; // one key for 0 and -0
  }
  auto bits = std::bit_cast<uint64_t>(value);
  bits = (bits & (uint64_t(1) << 63)) ? ~bits : bits | (uint64_t(1) << 63);
  std::string key(8, '\0');
  for (int i = 7; i >= 0; --i) {
    key[size_t(i)] = char(bits & 0xFF);
    bits >>= 8;
  }
  return key;
}

} // namespace dxdbf::detail

namespace dxdbf {

namespace {

// One maximal stretch of a single date letter in a picture, stored upper-cased, with its position
// and length in the picture.
struct PictureRun {
  QChar letter;
  qsizetype start = 0;
  qsizetype length = 0;
};

std::vector<PictureRun> PictureRuns(QStringView picture)
{
  std::vector<PictureRun> runs;
  for (qsizetype i = 0; i < picture.size(); ++i) {
    const QChar c = picture[i].toUpper();
    if (c != QLatin1Char('C') && c != QLatin1Char('Y') && c != QLatin1Char('M') && c != QLatin1Char('D')) {
      continue;
    }
    // A run grows only while the same letter is adjacent. Example: "MM/DD/YY" gives M at 0 length
    // 2, D at 3 length 2 and Y at 6 length 2. Letters are matched case-insensitively, and any
    // other character is skipped.
    if (!runs.empty() && runs.back().letter == c && runs.back().start + runs.back().length == i) {
      ++runs.back().length;
    } else {
      runs.push_back({c, i, 1});
    }
  }
  return runs;
}

int DaysInMonth(int year, int month)
{
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  // month must be 1 to 12; ValidDate checks that before calling here, since && stops at the first
  // false test.
  return month == 2 && leap ? 29 : days[month - 1];
}

bool ValidDate(int year, int month, int day)
{
  return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 &&
         day <= DaysInMonth(year, month);
}

// The digits of text under a run of the picture; -1 when they are not all digits.
int DigitsAt(QStringView text, qsizetype start, qsizetype length)
{
  if (start + length > text.size()) {
    return -1;
  }
  int value = 0;
  for (qsizetype i = start; i < start + length; ++i) {
    // isDigit also accepts non-ASCII digits, and the check against '9' limits values to ASCII 0 to
    // 9.
    if (!text[i].isDigit() || text[i].unicode() > '9') {
      return -1;
    }
    value = value * 10 + (text[i].unicode() - '0');
  }
  return value;
}

// Expects exactly eight ASCII digits read as 4-2-2, year, month and day, and returns false for any
// other byte or for an impossible date.
bool ParseRawDate(QByteArrayView raw, int &year, int &month, int &day)
{
  if (raw.size() != 8) {
    return false;
  }
  int parts[3] = {0, 0, 0};
  const int widths[3] = {4, 2, 2};
  qsizetype at = 0;
  for (int p = 0; p < 3; ++p) {
    for (int i = 0; i < widths[p]; ++i, ++at) {
      const char c = raw[at];
      if (c < '0' || c > '9') {
        return false;
      }
      parts[p] = parts[p] * 10 + (c - '0');
    }
  }
  year = parts[0];
  month = parts[1];
  day = parts[2];
  return ValidDate(year, month, day);
}

} // namespace

// Any run that is not all digits, a missing year, month or day, or an impossible date gives eight
// blanks. When a letter repeats in separate runs, the last run wins.
QByteArray DateInit(QStringView text, QStringView picture)
{
  const QByteArray blank(8, ' ');
  int century = -1;
  int year = -1;
  int yearDigits = 0;
  int month = -1;
  int day = -1;
  for (const PictureRun &run : PictureRuns(picture)) {
    const int value = DigitsAt(text, run.start, run.length);
    if (value < 0) {
      return blank;
    }
    if (run.letter == QLatin1Char('C')) {
      century = value;
    } else if (run.letter == QLatin1Char('Y')) {
      year = value;
      yearDigits = int(run.length);
    } else if (run.letter == QLatin1Char('M')) {
      month = value;
    } else {
      day = value;
    }
  }
  if (year < 0 || month < 0 || day < 0) {
    return blank;
  }
  // A year of at most two digits takes the C run as its century, or 19 without one. Example:
  // "12/25/07" with "MM/DD/YY" gives 1907 and "19071225".
  if (yearDigits <= 2) {
    year += (century >= 0 ? century : 19) * 100;
  }
  if (!ValidDate(year, month, day)) {
    return blank;
  }
  return QByteArray::number(year).rightJustified(4, '0') + QByteArray::number(month).rightJustified(2, '0') +
         QByteArray::number(day).rightJustified(2, '0');
}

// Bad raw dates give an empty string. Characters of the picture outside the runs are copied as
// they are.
QString DateFormat(QByteArrayView ccyymmdd, QStringView picture)
{
  int year = 0;
  int month = 0;
  int day = 0;
  if (!ParseRawDate(ccyymmdd, year, month, day)) {
    return {};
  }
  QString result = picture.toString();
  const auto put = [&result](const PictureRun &run, int value, int digits) {
    // The value is zero-padded to its natural digits and then cut to the run's last digits.
    // Example: year 2007 in a "YY" run gives "07", and in a "Y" run gives "7". A three-letter Y
    // run pads "07" to "007". Each replacement has the run's own length, so the positions of later
    // runs stay valid.
    const QString text = QString::number(value).rightJustified(digits, QLatin1Char('0')).right(run.length);
    result.replace(run.start, run.length, text.rightJustified(run.length, QLatin1Char('0')));
  };
  for (const PictureRun &run : PictureRuns(picture)) {
    if (run.letter == QLatin1Char('C')) {
      put(run, year / 100, 2);
    } else if (run.letter == QLatin1Char('Y')) {
      put(run, run.length >= 4 ? year : year % 100, run.length >= 4 ? 4 : 2);
    } else if (run.letter == QLatin1Char('M')) {
      put(run, month, 2);
    } else {
      put(run, day, 2);
    }
  }
  return result;
}

} // namespace dxdbf
