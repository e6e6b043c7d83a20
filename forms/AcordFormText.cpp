/*
 * Places and draws the text items of a form on a canvas. Load creates one TAcordFormText per
 * stored item, puts it on its page, then links each item to its previous text by key. The x
 * position is an expression of terms joined by unquoted + and −. A term is a number in tenths of
 * an inch or a LNWIDTH term measured with the canvas. Draw picks one of four layouts: left, right
 * (words spread over the width), centre, or offset, which starts where a chain of earlier texts
 * ends. DrawText writes the characters in runs of equal style.
 */
#include "forms/AcordFormText.h"

#include "forms/FormPage.h"
#include "forms/QVLDextrel.h"

#include "common/General.h"
#include "platform/AsciiText.h"
#include "platform/Exception.h"

#include <QHash>
#include <QSet>

#include <charconv>
#include <cmath>
#include <limits>
#include <vector>

namespace {

const QString kCorrupt =
    QStringLiteral("The form data is corrupt.  Please contact Quillmere Software for assistance.");

// A number of tenths of an inch, worth number * 100 logical units, halves to even.
int NumberTermValue(const QString &term)
{
  // The trimmed text must parse completely as a finite number after one optional leading plus; for
  // example "1.25" gives 125 units and "3" gives 300.
  const QByteArray bytes = dxp::SysTrim(term).toLatin1();
  const char *first = bytes.constData();
  const char *last = first + bytes.size();
  if (first != last && *first == '+')
    ++first;
  long double value = 0;
  const auto [end, ec] = std::from_chars(first, last, value, std::chars_format::general);
  const bool plain = std::all_of(bytes.begin(), bytes.end(), [](char c) { return c > 0; });
  if (!plain || bytes.isEmpty() || ec != std::errc() || end != last || !std::isfinite(value))
    throw Exception(QStringLiteral("'%1' is not a valid floating point value").arg(term));
  const long double units = std::nearbyint(value * 100);
  // A value outside the int range, such as a huge exponent, is refused with the same message as
  // malformed text.
  if (units > std::numeric_limits<int>::max() || units < std::numeric_limits<int>::min())
    throw Exception(QStringLiteral("'%1' is not a valid floating point value").arg(term));
  return int(units);
}

// The term with every backslash removed; the character after a backslash stays.
QString RemoveBackslashes(const QString &term)
{
  // For example a\"b becomes a"b; a backslash at the very end is dropped.
  QString out;
  out.reserve(term.size());
  for (qsizetype i = 0; i < term.size(); ++i) {
    if (term[i] == QLatin1Char('\\')) {
      if (++i >= term.size())
        break;
    }
    out.append(term[i]);
  }
  return out;
}

// A double quote at i that opens or closes a quotation (one after a backslash does not).
bool IsQuote(const QString &text, qsizetype i)
{
  // Only the one preceding character is checked, so a quote right after a backslash is never
  // counted.
  return text[i] == QLatin1Char('"') && (i == 0 || text[i - 1] != QLatin1Char('\\'));
}

} // namespace

// Returns the 1-based position of the first occurrence of sub outside quotation marks, or 0 when
// there is none. An empty sub always gives 0. When an odd number of quotes precede a match, the
// search moves past the next closing quote. For `"a+b"+c` and "+", the match at 2 lies inside the
// quotes, the quotation closes at 4, and the next match gives 6.
qsizetype FindUnquotedSubstring(const QString &sub, const QString &text)
{
  if (sub.isEmpty())
    return 0;
  qsizetype from = 0;
  for (;;) {
    const qsizetype at = text.indexOf(sub, from);
    if (at < 0)
      return 0;
    qsizetype quotes = 0;
    for (qsizetype i = 0; i < at; ++i)
      if (IsQuote(text, i))
        ++quotes;
    if (quotes % 2 == 0)
      return at + 1;
    qsizetype closing = -1;
    for (qsizetype i = at; i < text.size() && closing < 0; ++i)
      if (IsQuote(text, i))
        closing = i;
    if (closing < 0)
      return 0;
    from = closing + 1;
  }
}

QString FontDescriptor(const QString &term)
{
  // The descriptor is the trimmed text between the first two double quotes of the term; without a
  // closing quote the data is treated as corrupt.
  const qsizetype open = term.indexOf(QLatin1Char('"'));
  const qsizetype close = open < 0 ? -1 : term.indexOf(QLatin1Char('"'), open + 1);
  if (close < 0)
    throw Exception(kCorrupt + QStringLiteral("  Error in offset font descriptor."));
  return dxp::SysTrim(term.mid(open + 1, close - open - 1));
}

QString StringArgument(const QString &term)
{
  const qsizetype comma = term.indexOf(QLatin1Char(','));
  // The measured string is the first quoted text after the first comma, so the font descriptor
  // before the comma is never taken for it.
  const qsizetype open = comma < 0 ? -1 : term.indexOf(QLatin1Char('"'), comma + 1);
  const qsizetype close = open < 0 ? -1 : term.indexOf(QLatin1Char('"'), open + 1);
  if (close < 0)
    throw Exception(kCorrupt + QStringLiteral("  Error in offset."));
  return term.mid(open + 1, close - open - 1);
}

int FontSize(const QString &descriptor)
{
  // The last two characters are dropped and the rest is read as hundredths of a point; "1200"
  // followed by two letters gives 12 points.
  const int hundredths = StrToInt(descriptor.left(std::max<qsizetype>(0, descriptor.size() - 2)));
  return int(std::nearbyint(hundredths / 100.0));
}

bool BoldIndicator(const QString &descriptor)
{
  // Bold is marked by a capital B anywhere in the first seven characters of the trimmed
  // descriptor.
  return dxp::SysTrim(descriptor).left(7).contains(QLatin1Char('B'));
}

// An empty term is rejected outright, while ComputeLeftCoordinate turns an empty term into "0"
// before calling here.
int GetTermValue(dxp::Canvas &canvas, const QString &term)
{
  if (term.isEmpty())
    throw Exception(QStringLiteral("Error in ACORD format."));
  if (!term.contains(QLatin1String("LNWIDTH")))
    return NumberTermValue(term);
  const QString descriptor = FontDescriptor(term);
  // A LNWIDTH term sets Arial at the descriptor's size, converted like SetFont with integer
  // division (12 points give 166). It then returns the width of the quoted string, so the canvas
  // font is left changed.
  canvas.SetFont(dxp::CanvasFont{QStringLiteral("Arial"),
                                 ClampCoordinate(qint64(FontSize(descriptor)) * 1000 / 72),
                                 BoldIndicator(descriptor) ? dxp::fsBold : 0u, canvas.Font().Color});
  return canvas.TextWidth(StringArgument(RemoveBackslashes(term)));
}

// TAcordFormText ---------------------------------------------------------------------------------

void TAcordFormText::SetText(const QString &value)
{
  fText = value;
  // Styles already set for the kept characters survive; new positions start with no style and
  // extra ones are cut off.
  fStyles.resize(value.size(), 0);
}

dxp::FontStyles TAcordFormText::StyleAt(int index) const
{
  // Out-of-range indexes read as plain text, which lets DrawText and DrawRightJustified look past
  // the style list safely.
  if (index < 0 || index >= fStyles.size())
    return 0;
  return dxp::FontStyles(fStyles[index]);
}

void TAcordFormText::SetFont(dxp::Canvas &canvas) const
{
  const long double size = std::isfinite(fFontSize) ? (long double)fFontSize : 0.0L;
  // Points become font height units by size × 1000 / 72 rounded, so 9 points give 125. A
  // non-finite size counts as 0.
  const long double cell =
      std::clamp<long double>(std::nearbyint(size * 1000 / 72), -kCoordinateLimit, kCoordinateLimit);
  dxp::FontStyles style = 0;
  if (fBold)
    style |= dxp::fsBold;
  if (fItalic)
    style |= dxp::fsItalic;
  // The white flag overrides the stored colour.
  canvas.SetFont(dxp::CanvasFont{fFontName, int(cell), style, fWhite ? 0xFFFFFFu : fFontColor});
}

int TAcordFormText::ComputeLeftCoordinate(dxp::Canvas *canvas) const
{
  qint64 total = 0;
  int sign = 1;
  // For fX "10-2.5" with a canvas: term "10" gives 1000, the minus sets the next sign, and "2.5"
  // gives 250, for 750. A leading "-3" yields an empty first term read as 0, then −300.
  QString rest = fX;
  while (!rest.isEmpty()) {
    const qsizetype plus = FindUnquotedSubstring(QStringLiteral("+"), rest);
    const qsizetype minus = FindUnquotedSubstring(QStringLiteral("-"), rest);
    qsizetype op = 0;
    // Whichever unquoted operator comes first splits the expression. The positions are 1-based, so
    // op − 1 indexes the operator itself and left(op − 1) is the term before it.
    if (plus > 0 && (minus == 0 || plus < minus))
      op = plus;
    else if (minus > 0)
      op = minus;
    QString term = dxp::SysTrim(op > 0 ? rest.left(op - 1) : rest);
    const int nextSign = op > 0 && rest[op - 1] == QLatin1Char('-') ? -1 : 1;
    rest = op > 0 ? rest.mid(op) : QString();
    if (term.isEmpty())
      term = QStringLiteral("0");
    // Without a canvas each term is read as a plain integer, with no scaling and no LNWIDTH
    // measuring.
    const int value = canvas ? GetTermValue(*canvas, term) : StrToInt(term);
    total += qint64(sign) * value;
    sign = nextSign;
  }
  return ClampCoordinate(total);
}

int TAcordFormText::OwnRightCoordinate(dxp::Canvas &canvas, int left) const
{
  // Left-justified text ends after its own measured width, while right and centre texts end at
  // their box width. Any other kind returns its left edge unchanged.
  switch (fJustification) {
  case ajLeft:
    SetFont(canvas);
    return ClampCoordinate(qint64(left) + canvas.TextWidth(fText));
  case ajRight:
  case ajCenter:
    return ClampCoordinate(qint64(left) + fWidth);
  default:
    return left;
  }
}

int TAcordFormText::ComputeRightCoordinate(dxp::Canvas &canvas) const
{
  // Offset texts are followed back to the first text that is not one; a chain that breaks off or
  // turns back on itself is corrupt data.
  std::vector<const TAcordFormText *> chain;
  QSet<const TAcordFormText *> seen;
  const TAcordFormText *text = this;
  while (text->fJustification == ajOffset) {
    if (!text->fPreviousText || seen.contains(text))
      throw Exception(kCorrupt);
    seen.insert(text);
    chain.push_back(text);
    text = text->fPreviousText;
  }
  // The first text that is not an offset gives the starting right edge. Each offset text from
  // there back to this one then adds its own left value and its text width.
  qint64 right = text->OwnRightCoordinate(canvas, text->ComputeLeftCoordinate(&canvas));
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    const int left = (*it)->ComputeLeftCoordinate(&canvas);
    (*it)->SetFont(canvas);
    right = ClampCoordinate(left + right + canvas.TextWidth((*it)->fText));
  }
  return int(right);
}

void TAcordFormText::Draw(dxp::Canvas &canvas)
{
  canvas.SetBkMode(dxp::BkMode::Transparent);
  switch (fJustification) {
  case ajLeft:
    DrawLeftJustified(canvas);
    break;
  case ajRight:
    DrawRightJustified(canvas);
    break;
  case ajCenter:
    DrawCenterJustified(canvas);
    break;
  case ajOffset:
    DrawOffsetJustified(canvas);
    break;
  }
}

void TAcordFormText::DrawLeftJustified(dxp::Canvas &canvas)
{
  const int x = ComputeLeftCoordinate(&canvas);
  SetFont(canvas);
  DrawText(canvas, x, int(fText.size()), 1, fY - canvas.Font().Height);
}

void TAcordFormText::DrawCenterJustified(dxp::Canvas &canvas)
{
  int x = ComputeLeftCoordinate(&canvas);
  SetFont(canvas);
  // For a left of 100, width 500 and text width 300, the text starts at 100 + (500 − 300) / 2 =
  // 200.
  x = ClampCoordinate(x + (qint64(fWidth) - canvas.TextWidth(fText)) / 2);
  DrawText(canvas, x, int(fText.size()), 1, fY - canvas.Font().Height);
}

void TAcordFormText::DrawOffsetJustified(dxp::Canvas &canvas)
{
  if (!fPreviousText)
    throw Exception(kCorrupt);
  const int left = ComputeLeftCoordinate(&canvas);
  // The x value of an offset text is added to where its chain of previous texts ends.
  const int x = ClampCoordinate(qint64(left) + fPreviousText->ComputeRightCoordinate(canvas));
  SetFont(canvas);
  DrawText(canvas, x, int(fText.size()), 1, fY - canvas.Font().Height);
}

void TAcordFormText::DrawRightJustified(dxp::Canvas &canvas)
{
  const int x0 = ComputeLeftCoordinate(&canvas);
  SetFont(canvas);
  const int y = fY - canvas.Font().Height;

  struct Word {
    int start; // 1-based
    int length;
  };
  std::vector<Word> words;
  qint64 total = 0;
  for (int i = 0; i < fText.size();) {
    if (fText[i] == QLatin1Char(' ')) {
      ++i;
      continue;
    }
    int j = i;
    while (j < fText.size() && fText[j] != QLatin1Char(' '))
      ++j;
    words.push_back(Word{i + 1, j - i});
    total += canvas.TextWidth(fText.mid(i, j - i));
    i = j;
  }
  // The space left in the box is shared evenly between the words: a width of 1000 with words 200
  // and 300 wide gives one gap of 500. A single word gets no gap.
  double gap = words.size() >= 2 ? double(fWidth - total) / double(words.size() - 1) : 0.0;
  if (fUsePDFAdjustments)
    gap *= dxp::AsciiUpper(fText) == fText ? 0.78 : 0.9;

  qint64 x = x0;
  qint64 used = 0;
  for (size_t k = 0; k < words.size(); ++k) {
    const Word &word = words[k];
    DrawText(canvas, ClampCoordinate(x), word.length, word.start, y);
    // Each gap is the rounded running total minus what was already used, so rounding errors never
    // pile up across words.
    const qint64 g = ClampCoordinate(qint64(std::clamp(std::nearbyint(double(k + 1) * gap - double(used)),
                                                       -double(kCoordinateLimit), double(kCoordinateLimit))));
    const int wordWidth = canvas.TextWidth(fText.mid(word.start - 1, word.length));
    const int after = word.start - 1 + word.length;
    // When the character after a word is underlined, a row of underlined spaces covers the word
    // and its gap. It is rounded up: a word of 200 plus a gap of 500 with 20-wide spaces needs 35.
    if (after < fText.size() && (StyleAt(after) & dxp::fsUnderline)) {
      const dxp::FontStyles saved = canvas.Font().Style;
      canvas.SetFontStyle(saved | dxp::fsUnderline);
      const int blank = canvas.TextWidth(QStringLiteral(" "));
      if (blank > 0) {
        const qint64 n = (wordWidth + g + blank - 1) / blank;
        if (n > 0 && n <= kCoordinateLimit)
          canvas.TextOut(ClampCoordinate(x), y, QString(qsizetype(n), QLatin1Char(' ')));
      }
      canvas.SetFontStyle(saved);
    }
    used += g;
    x += wordWidth + g;
  }
}

void TAcordFormText::DrawText(dxp::Canvas &canvas, int x, int count, int start, int y)
{
  const dxp::FontStyles saved = canvas.Font().Style;
  if (fUsePDFAdjustments)
    canvas.SetFontHeight(-int(RealRound(canvas.Font().Height * 0.85)));
  if (fStyles.size() < count)
    fStyles.resize(fText.size(), 0);
  qint64 at = x;
  // start is 1-based and count may run past the text; both ends are clamped to the text.
  const int first = std::max(0, start - 1);
  const int last = std::min<int>(int(fText.size()), first + count); // one past the end
  for (int i = first; i < last;) {
    const dxp::FontStyles style = StyleAt(i);
    int j = i + 1;
    while (j < last && StyleAt(j) == style)
      ++j;
    const QString run = fText.mid(i, j - i);
    // Each run adds its own styles to the font's current style, and the saved style is restored
    // once every run is out.
    canvas.SetFontStyle(style | saved);
    canvas.TextOut(ClampCoordinate(at), y, run);
    at += canvas.TextWidth(run);
    i = j;
  }
  canvas.SetFontStyle(saved);
  fUsePDFAdjustments = false;
}

void TAcordFormText::Load(TQVLDextrel &viewer, const QString &folder)
{
  // The items are loaded for the viewer's form from the given folder.
  TTextItems items(folder);
  items.LoadForm(viewer.FormName());
  QHash<int, TAcordFormText *> byKey;
  QList<TAcordFormText *> created;
  for (qsizetype i = 0; i < items.Count(); ++i) {
    TTextItem *item = items.At(i);
    auto text = std::make_unique<TAcordFormText>();
    text->SetFontName(item->FontName());
    text->SetFontSize(item->FontSize());
    text->SetFontColor(item->FontColor());
    text->SetBold(item->Bold());
    text->SetItalic(item->Italic());
    text->SetWhite(item->White());
    text->SetX(item->X());
    text->SetY(FileYToLogical(item->Y()));
    text->SetWidth(ClampCoordinate(item->Width()));
    text->SetText(item->Text());
    text->SetStyles(item->FontStyles());
    text->SetJustification(item->Justification());
    text->SetPreviousKey(item->Previous());
    item->SetMyData(text.get());
    TAcordFormText *placed = viewer.PageFor(item->Page()).Add(std::move(text));
    created.append(placed);
    // When keys repeat, the first item with that key is the one others link to.
    if (!byKey.contains(item->Key()))
      byKey.insert(item->Key(), placed);
  }
  // Links are made in a second pass because a previous text may come later in the list. An unknown
  // key leaves a null link, which makes an offset text throw when drawn.
  for (TAcordFormText *text : created)
    text->SetPreviousText(byKey.value(text->PreviousKey(), nullptr));
}
