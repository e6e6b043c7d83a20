/*
 * Parses the text lines of a form definition into TTextItem records, one per line of the section,
 * keyed 1, 2, 3 in order. Each Get function reads one part of a line. The font descriptor sits
 * between the first pair of quotes and Y sits between the first and second commas. X follows the
 * second comma, and its length locates the rest of the line: the justification, the width field
 * and the quoted text. The header gives one font name to every item. Errors are thrown as
 * Exception with the failing part named.
 */
#include "forms/TextItems.h"

#include "forms/DefinitionListing.h"
#include "forms/LayoutItems.h"
#include "forms/LayoutPages.h"
#include "platform/AsciiText.h"
#include "platform/Exception.h"

namespace {

constexpr int kFontNameMax = 30;
const QChar kQuote(u'"');
const QChar kBackslash(u'\\');

// The 0-based index of the first character after the second comma of the line.
qsizetype XStart(const QString &line)
{
  const qsizetype comma = FindSubStrInstance(QStringLiteral(","), line, 2);
  // FindSubStrInstance returns 0 when there is no such instance. Otherwise it returns a 1-based
  // position, which is also the 0-based index just past the comma.
  if (comma == 0)
    throw Exception(QStringLiteral("the X position is missing (too few commas)"));
  return comma;
}

// The text of the line after the comma that ends X, trimmed.
QString Rest(const QString &line, qsizetype xLength)
{
  // Skips X and the comma that ends it; for example, with X "250" after the second comma, the rest
  // begins four characters further on.
  return dxp::SysTrim(QStringView(line).mid(XStart(line) + xLength + 1));
}

// Field k (from 1) of a text: after comma k-1 up to comma k or the end.
QString RestField(const QString &rest, int k)
{
  // For k = 2 the field starts just past the first comma; for example, the rest "R",2.50,"Hi"
  // gives field 2 as 2.50.
  const qsizetype begin = FindSubStrInstance(QStringLiteral(","), rest, k - 1);
  if (begin == 0)
    throw Exception(QStringLiteral("the width is missing (too few commas after the X position)"));
  qsizetype end = rest.indexOf(u',', begin);
  if (end < 0)
    end = rest.size();
  return rest.mid(begin, end - begin);
}

QString RemoveBackslashes(QStringView text)
{
  QString out;
  out.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text.at(i) == kBackslash) {
      if (++i == text.size())
        break;
    }
    out.append(text.at(i));
  }
  return out;
}

} // namespace

QString GetHeaderFontName(const QStringList &lines)
{
  QString font = QStringLiteral("Helvetica");
  // Only lines before the "SIDE 1" keyword are read, and the last FONT setting found there wins.
  for (const QString &line : lines) {
    if (IsKeywordLine(line, QStringLiteral("SIDE 1")))
      break;
    if (!line.startsWith(QLatin1String("!QVL")))
      continue;
    const qsizetype equals = line.indexOf(u'=');
    // The key is taken from index 5 up to the '=', past the four-character "!QVL" and one
    // separator. For example, "!QVL FONT=Times" gives the key FONT and the font Times, at most 30
    // characters.
    const QString key = equals > 5 ? line.mid(5, equals - 5) : QString();
    if (key == QLatin1String("FONT"))
      font = line.mid(equals + 1).left(kFontNameMax);
  }
  return font;
}

QString GetFontDescriptor(const QString &line)
{
  const qsizetype open = FindSubStrInstance(QString(kQuote), line, 1);
  const qsizetype close = FindSubStrInstance(QString(kQuote), line, 2);
  if (close == 0)
    throw Exception(QStringLiteral("the font descriptor is missing (no pair of double quotes)"));
  // Both positions are 1-based. For example, quotes at indexes 2 and 8 give open 3 and close 9, so
  // five characters between them are taken.
  return dxp::SysTrim(QStringView(line).mid(open, close - open - 1));
}

float GetTextSize(const QString &line)
{
  const QString descriptor = GetFontDescriptor(line);
  try {
    // Everything but the last two characters is a whole number in hundredths; for example, a
    // descriptor 1050BI gives 1050, so the size is 10.5.
    const qint32 hundredths = WholeNumber(descriptor.left(qMax<qsizetype>(0, descriptor.size() - 2)));
    return static_cast<float>(static_cast<long double>(hundredths) / 100.0L);
  } catch (const Exception &e) {
    throw Exception(QStringLiteral("font descriptor \"%1\": %2").arg(descriptor, e.Message()));
  }
}

bool GetTextBold(const QString &line)
{
  return GetFontDescriptor(line).contains(u'B');
}

bool GetTextItalic(const QString &line)
{
  const QString descriptor = GetFontDescriptor(line);
  // K counts as italic here and as white in GetTextWhite, so it sets both.
  return descriptor.contains(u'I') || descriptor.contains(u'K');
}

bool GetTextWhite(const QString &line)
{
  const QString descriptor = GetFontDescriptor(line);
  return descriptor.contains(u'J') || descriptor.contains(u'K');
}

qint32 GetTextY(const QString &line)
{
  const qsizetype begin = FindSubStrInstance(QStringLiteral(","), line, 1);
  const qsizetype end = FindSubStrInstance(QStringLiteral(","), line, 2);
  if (end == 0)
    throw Exception(QStringLiteral("the Y position is missing (too few commas)"));
  try {
    // The text strictly between the first two commas, without either comma.
    return DecimalTimes100(line.mid(begin, end - begin - 1));
  } catch (const Exception &e) {
    throw Exception(QStringLiteral("the Y position: %1").arg(e.Message()));
  }
}

QString GetTextX(const QString &line)
{
  // Commas inside parentheses do not end X, and a quoted string inside parentheses hides
  // parentheses and commas. For example, (A+",")+5,R gives (A+",")+5. A quote outside parentheses
  // does not start a string.
  enum { Outside, InParentheses, InString } state = Outside;
  const qsizetype start = XStart(line);
  for (qsizetype i = start; i < line.size(); ++i) {
    const QChar c = line.at(i);
    switch (state) {
    case Outside:
      if (c == u',')
        return line.mid(start, i - start);
      if (c == u'(')
        state = InParentheses;
      break;
    case InParentheses:
      if (c == u')')
        state = Outside;
      else if (c == kQuote)
        state = InString;
      break;
    case InString:
      if (c == kQuote)
        state = InParentheses;
      break;
    }
  }
  throw Exception(QStringLiteral("the X position is not followed by a comma outside parentheses"));
}

TJustification GetTextJust(const QString &line, qsizetype xLength)
{
  const QString rest = Rest(line, xLength);
  if (rest.size() < 2)
    return ajLeft;
  // The second character of the rest picks the justification, upper or lower case; a rest shorter
  // than two characters, or any other letter, gives left.
  switch (rest.at(1).unicode()) {
  case u'R':
  case u'r':
    return ajRight;
  case u'C':
  case u'c':
    return ajCenter;
  case u'O':
  case u'o':
    return ajOffset;
  default:
    return ajLeft;
  }
}

qint32 GetTextWidth(const QString &line, qsizetype xLength)
{
  const QString field = RestField(Rest(line, xLength), 2);
  try {
    return DecimalTimes100(field);
  } catch (const Exception &e) {
    throw Exception(QStringLiteral("the width: %1").arg(e.Message()));
  }
}

QString GetText(const QString &line, qsizetype xLength)
{
  const QString rest = Rest(line, xLength);
  // The text begins after the third quote of the rest. In "R",2.50,"Hi" the scan then stops at the
  // next quote that has no backslash before it, giving Hi. Without a third quote, or without a
  // closing quote, the text is empty.
  const qsizetype start = FindSubStrInstance(QString(kQuote), rest, 3);
  if (start == 0)
    return {};
  for (qsizetype i = start; i < rest.size(); ++i)
    if (rest.at(i) == kQuote && rest.at(i - 1) != kBackslash)
      return RemoveBackslashes(QStringView(rest).mid(start, i - start));
  return {};
}

void TTextItems::LoadRecords(const QStringList &lines)
{
  const QString fontName = GetHeaderFontName(lines);
  // Keys count up from 1 across the whole section, and each item's previous key is one less, so
  // the first item's previous key is 0.
  qint32 key = 1;
  ForEachSectionLine(SourceName(), lines, kSection, [&](qsizetype index, int page) {
    const QString &line = lines.at(index);
    auto item = std::make_unique<TTextItem>();
    item->SetKey(key);
    item->SetPage(page);
    // Lines are 0-based in the list but 1-based as source lines.
    item->SetSourceLine(qint32(index + 1));
    item->SetFontSize(GetTextSize(line));
    item->SetBold(GetTextBold(line));
    item->SetItalic(GetTextItalic(line));
    item->SetWhite(GetTextWhite(line));
    item->SetX(GetTextX(line));
    item->SetY(GetTextY(line));
    // X is parsed before the fields after it, since its length tells Rest where they begin.
    item->SetJustification(GetTextJust(line, item->X().size()));
    item->SetWidth(GetTextWidth(line, item->X().size()));
    QString text;
    TStringFontStyles styles;
    StripUnderlines(GetText(line, item->X().size()), text, styles);
    item->SetText(text);
    item->SetFontStyles(styles);
    item->SetPrevious(key - 1);
    item->SetFontName(fontName);
    Append(std::move(item));
    ++key;
  });
}

namespace {

const char *JustificationName(TJustification j)
{
  switch (j) {
  case ajLeft:
    return "left";
  case ajRight:
    return "right";
  case ajCenter:
    return "center";
  case ajOffset:
    return "offset";
  }
  return "?";
}

} // namespace

// One arg call for all values: a value holding "%n" is never taken for a place of a later one.
QString TTextItem::Describe() const
{
  QString underline;
  // One character per style entry: '_' where the underline bit is set and '.' elsewhere.
  for (const TFontStyleSet style : fStyles)
    underline += (style & csUnderline) ? u'_' : u'.';
  return QStringLiteral("y=%1 x=%2 width=%3 just=%4 font=%5 size=%6 bold=%7 italic=%8 white=%9 color=%10 "
                        "previous=%11 text=%12 underline=%13")
      .arg(QString::number(fY), ListingQuote(fX), QString::number(fWidth),
           QLatin1String(JustificationName(fJustification)), ListingQuote(FFontName),
           QString::number(double(fFontSize), 'g', 9), ListingFlag(fBold), ListingFlag(fItalic),
           ListingFlag(fWhite), QString::number(FFontColor), QString::number(fPrevious), ListingQuote(fText),
           ListingQuote(underline));
}
