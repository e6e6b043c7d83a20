/*
 * Draws a print job's text, page furniture, lines and boxes onto a dxp::Canvas, turning the
 * interface's inch positions into device pixels; the device is reached through the Internal*
 * methods, PrintingOffset and PhysicalPageSize. Start must come first, and CalculateMeasurements
 * runs again after each font change so line height follows the current font. Margins and gutters
 * are sheet pixels, margins never inside the gutters, and drawing shifts by the gutters.
 * fLastYPosition, inches down the sheet, marks the flow position that NextLine, WriteLine and
 * NewPage move. NewPage and Quit draw the ending page's header, footer and page number.
 */
#include "forms/OutputDeviceCanvas.h"

#include "platform/Exception.h"

#include <cmath>

namespace {

// The two special Y values of the interface; any Y above -0.01 is an inch position instead.
constexpr float kSameLine = -2.0f;
constexpr float kNextLine = -1.0f;
constexpr int kMaxFontName = 30;

// MulDiv of Windows: the product divided, rounded half away from zero.
int MulDiv(int number, int numerator, int denominator)
{
  if (denominator == 0)
    return -1;
  // Rounds half away from zero: 2.5 gives 3 and -2.5 gives -3. A zero divisor gives -1.
  return int(std::lround(double(number) * numerator / denominator));
}

int WholeDiv(int a, int b)
{
  // A zero divisor gives 0, so line and column counts are 0 while there is no canvas to measure.
  return b == 0 ? 0 : a / b;
}

} // namespace

// Job -------------------------------------------------------------------------------------------

void TQVLOutputCanvas::Start()
{
  // The order matters: the canvas must exist before CalculateMeasurements reads its text metrics,
  // and SetMargins needs the gutters and sheet size that CalculateMeasurements sets.
  InternalStart();
  SetCanvas();
  fAutoPaging = true;
  CalculateMeasurements();
  fPageNumber.Text.clear();
  // Passing the gutters resets each margin to its gutter, discarding margins from an earlier job.
  SetMargins(PixelsToInchesVertical(fGutterTop), PixelsToInchesVertical(fGutterBottom),
             PixelsToInchesHorizontal(fGutterLeft), PixelsToInchesHorizontal(fGutterRight));
  // Header, footer and page number texts are cleared so nothing set for an earlier job is printed.
  for (auto &line : fHeader)
    line.Text.clear();
  for (auto &line : fFooter)
    line.Text.clear();
  for (auto *box : {&fHeaderCoordinates, &fFooterCoordinates}) {
    box->Boxed = false;
    box->Shading = 0;
  }
  fCurrentTab = 0;
  fLastYPosition = 0;
}

void TQVLOutputCanvas::NewPage()
{
  // The header, footer and page number of each page are drawn as it ends, before InternalNewPage
  // starts the next.
  WriteHeader();
  WriteFooter();
  WritePageNumber();
  // BoxPixels leaves the brush at its grey, so it is set back to white for the next page.
  if (fCanvas)
    fCanvas->SetBrush(dxp::CanvasBrush{0xFFFFFF, dxp::BrushStyle::Solid});
  // One line above the detail top, so the next NextLine or WriteLine with Y -1 lands on
  // fDetailTop: top 1.0 and line height 0.2 give 0.8.
  fLastYPosition = fDetailTop - GetLineHeightInches();
  InternalNewPage();
  UseDefaultFont();
  SetFontStyle(0);
}

void TQVLOutputCanvas::Quit()
{
  WriteHeader();
  WriteFooter();
  WritePageNumber();
  if (fCanvas)
    fCanvas->SetBrush(dxp::CanvasBrush{0xFFFFFF, dxp::BrushStyle::Solid});
  InternalQuit();
}

void TQVLOutputCanvas::SetOrientation(TPrinterOrientation orient)
{
  // Measurements are taken before the orientation changes.
  CalculateMeasurements();
  InternalSetOrientation(orient);
}

void TQVLOutputCanvas::InternalSetOrientation(TPrinterOrientation)
{
  // Calling SetOrientation on an object that does not override this raises Exception.
  throw Exception(QStringLiteral("Abstract Error"));
}

// Measures -------------------------------------------------------------------------------------

void TQVLOutputCanvas::CalculateMeasurements()
{
  // Without a canvas the earlier text metrics are kept.
  if (fCanvas)
    fTextMetrics = fCanvas->GetTextMetrics();
  fPixelsPerInchVertical = InternalPixelsPerInchVertical();
  fPixelsPerInchHorizontal = InternalPixelsPerInchHorizontal();
  const QPoint offset = PrintingOffset();
  fGutterLeft = offset.x();
  fGutterTop = offset.y();
  const QSize sheet = PhysicalPageSize();
  fTotalPageWidthPixels = sheet.width();
  fTotalPageHeightPixels = sheet.height();
  fTotalPageWidthInches = PixelsToInchesHorizontal(fTotalPageWidthPixels);
  fTotalPageHeightInches = PixelsToInchesVertical(fTotalPageHeightPixels);
  // The right and bottom gutters are what the sheet has beyond the offset and the printable area:
  // a 5100-pixel sheet with offset 150 and printable width 4800 gives a right gutter of 150.
  fGutterRight = fTotalPageWidthPixels - fGutterLeft - InternalGetPageWidth();
  fGutterBottom = fTotalPageHeightPixels - fGutterTop - InternalGetPageHeight();
  RaiseMarginsToGutters();
}

void TQVLOutputCanvas::SetFixedMeasurements(int width, int height, float widthInches, float heightInches)
{
  if (fCanvas)
    fTextMetrics = fCanvas->GetTextMetrics();
  fPixelsPerInchVertical = InternalPixelsPerInchVertical();
  fPixelsPerInchHorizontal = InternalPixelsPerInchHorizontal();
  // A fixed sheet has no printing offset, and its size in inches is taken as given rather than
  // derived from pixels.
  fGutterLeft = fGutterTop = 0;
  fTotalPageWidthPixels = width;
  fTotalPageHeightPixels = height;
  fTotalPageWidthInches = widthInches;
  fTotalPageHeightInches = heightInches;
  fGutterRight = width - fGutterLeft - InternalGetPageWidth();
  fGutterBottom = height - fGutterTop - InternalGetPageHeight();
  RaiseMarginsToGutters();
}

void TQVLOutputCanvas::RaiseMarginsToGutters()
{
  fTopMargin = std::max(fTopMargin, fGutterTop);
  fBottomMargin = std::max(fBottomMargin, fGutterBottom);
  fLeftMargin = std::max(fLeftMargin, fGutterLeft);
  fRightMargin = std::max(fRightMargin, fGutterRight);
}

int TQVLOutputCanvas::InchesToPixelsHorizontal(float inches) const
{
  // Truncates toward zero: 1.999 inches at 300 pixels per inch is int(599.7) = 599.
  return int(float(fPixelsPerInchHorizontal) * inches);
}

int TQVLOutputCanvas::InchesToPixelsVertical(float inches) const
{
  return int(float(fPixelsPerInchVertical) * inches);
}

float TQVLOutputCanvas::PixelsToInchesHorizontal(int pixels) const
{
  // An unknown resolution of 0 gives 0 inches rather than dividing by zero.
  return fPixelsPerInchHorizontal == 0 ? 0.0f : float(pixels) / float(fPixelsPerInchHorizontal);
}

float TQVLOutputCanvas::PixelsToInchesVertical(int pixels) const
{
  return fPixelsPerInchVertical == 0 ? 0.0f : float(pixels) / float(fPixelsPerInchVertical);
}

void TQVLOutputCanvas::SetMargins(float top, float bottom, float left, float right)
{
  // When left and right together reach the sheet width, both fall back to the gutters; a side of 0
  // or less falls back alone; any other side becomes pixels, never less than its gutter. Width 8.5
  // with left 5 and right 4 gives 9 >= 8.5, so both take the gutters. The top and bottom follow
  // the same rules against the height.
  bool leftBack = left + right >= fTotalPageWidthInches;
  bool rightBack = leftBack;
  leftBack = leftBack || left <= 0;
  rightBack = rightBack || right <= 0;
  bool topBack = top + bottom >= fTotalPageHeightInches;
  bool bottomBack = topBack;
  topBack = topBack || top <= 0;
  bottomBack = bottomBack || bottom <= 0;
  fLeftMargin = leftBack ? fGutterLeft : std::max(InchesToPixelsHorizontal(left), fGutterLeft);
  fRightMargin = rightBack ? fGutterRight : std::max(InchesToPixelsHorizontal(right), fGutterRight);
  fTopMargin = topBack ? fGutterTop : std::max(InchesToPixelsVertical(top), fGutterTop);
  fBottomMargin = bottomBack ? fGutterBottom : std::max(InchesToPixelsVertical(bottom), fGutterBottom);
}

void TQVLOutputCanvas::GetPixelsPerInch(Word &x, Word &y) const
{
  x = Word(fPixelsPerInchHorizontal);
  y = Word(fPixelsPerInchVertical);
}

void TQVLOutputCanvas::GetPixelsPerPage(Word &x, Word &y) const
{
  // The printable area: the sheet less its four gutters, cut to 16 bits.
  x = Word(fTotalPageWidthPixels - fGutterLeft - fGutterRight);
  y = Word(fTotalPageHeightPixels - fGutterTop - fGutterBottom);
}

void TQVLOutputCanvas::GetGutter(Word &top, Word &bottom, Word &left, Word &right) const
{
  top = Word(fGutterTop);
  bottom = Word(fGutterBottom);
  left = Word(fGutterLeft);
  right = Word(fGutterRight);
}

int TQVLOutputCanvas::GetTextWidth(const QString &text) const
{
  return fCanvas ? fCanvas->TextWidth(text) : 0;
}

TQVLOutputBase::Word TQVLOutputCanvas::GetLineHeightPixels() const
{
  // Uses the metrics CalculateMeasurements took last, so it follows the font set most recently.
  return Word(fTextMetrics.Height + fTextMetrics.ExternalLeading);
}

int TQVLOutputCanvas::GetLinesPerPage() const
{
  return WholeDiv(fTotalPageHeightPixels - fGutterTop - fGutterBottom, GetLineHeightPixels());
}

int TQVLOutputCanvas::GetColumnsPerLine() const
{
  // Columns are counted in widths of the letter B.
  return WholeDiv(fTotalPageWidthPixels - fGutterLeft - fGutterRight, GetTextWidth(QStringLiteral("B")));
}

TQVLOutputBase::Word TQVLOutputCanvas::GetLinesInDetailArea() const
{
  // Detail height in pixels over line height: 1.0 to 10.0 inches at 300 pixels per inch is 2700
  // pixels; at 50 pixels a line that is 54 lines.
  return Word(WholeDiv(InchesToPixelsVertical(fDetailBottom - fDetailTop), GetLineHeightPixels()));
}

// Fonts ----------------------------------------------------------------------------------------

void TQVLOutputCanvas::SetFontInformation(const QString &name, Word size, dxp::FontStyles style)
{
  if (fCanvas) {
    fCanvas->SetFontName(name);
    // Points become a negated pixel height: 12 points at 300 pixels per inch is MulDiv(12, 300,
    // 72) = 50, so height -50; GetFontSize turns -50 back into 12.
    fCanvas->SetFontHeight(-MulDiv(size, fCanvas->LogPixelsY(), 72));
    fCanvas->SetFontStyle(style);
  }
  CalculateMeasurements();
}

void TQVLOutputCanvas::SetFontName(const QString &name)
{
  // Each of these setters reads the other two values back from the canvas, so without a canvas the
  // name is empty and the size 0.
  SetFontInformation(name, GetFontSize(), GetFontStyle());
}

void TQVLOutputCanvas::SetFontSize(Word size)
{
  SetFontInformation(GetFontName(), size, GetFontStyle());
}

void TQVLOutputCanvas::SetFontStyle(dxp::FontStyles style)
{
  SetFontInformation(GetFontName(), GetFontSize(), style);
}

void TQVLOutputCanvas::SetDefaultFontInformation(const QString &name, Word size, dxp::FontStyles style)
{
  fDefaultFontName = name.left(kMaxFontName);
  fDefaultFontSize = size;
  fDefaultFontStyle = style;
  UseDefaultFont();
}

void TQVLOutputCanvas::UseDefaultFont()
{
  SetFontInformation(fDefaultFontName, Word(fDefaultFontSize), fDefaultFontStyle);
}

void TQVLOutputCanvas::SaveCurrentFont()
{
  // There is one saved slot, and WriteBlock and WritePageNumber save into it too, so a NewPage
  // between a caller's save and restore replaces what was saved.
  fCurrentFontName = GetFontName().left(kMaxFontName);
  fCurrentFontSize = GetFontSize();
  fCurrentFontStyle = GetFontStyle();
}

void TQVLOutputCanvas::RestoreCurrentFont()
{
  SetFontInformation(fCurrentFontName, Word(fCurrentFontSize), fCurrentFontStyle);
}

QString TQVLOutputCanvas::GetFontName() const
{
  return fCanvas ? fCanvas->Font().Name : QString();
}

TQVLOutputBase::Word TQVLOutputCanvas::GetFontSize() const
{
  return fCanvas ? Word(-MulDiv(fCanvas->Font().Height, 72, fCanvas->LogPixelsY())) : Word(0);
}

dxp::FontStyles TQVLOutputCanvas::GetFontStyle() const
{
  return fCanvas ? fCanvas->Font().Style : 0;
}

// Text -----------------------------------------------------------------------------------------

void TQVLOutputCanvas::WriteLine(float x, float y, const QString &text)
{
  // A negative X means the left margin; no X reaches left of the left gutter, and the tab is added
  // after that limit.
  int px = x < 0 ? fLeftMargin : InchesToPixelsHorizontal(x);
  px = std::max(px, fGutterLeft);
  if (fCurrentTab > 0)
    px += InchesToPixelsHorizontal(fCurrentTab);
  int py = 0;
  if (y > -0.01f) {
    py = std::max(InchesToPixelsVertical(y), fGutterTop);
    // A position past the sheet's height is drawn at the sheet height less the bottom gutter, but
    // fLastYPosition keeps the Y asked for.
    if (py > fTotalPageHeightPixels)
      py = fTotalPageHeightPixels - fGutterBottom;
    fLastYPosition = y;
  } else if (y == kNextLine) {
    // With auto paging, a line that would pass the detail bottom starts a new page first; NewPage
    // puts fLastYPosition one line above the detail top, so the text lands on the top line.
    if (fAutoPaging && GetLineHeightInches() + fLastYPosition > fDetailBottom)
      NewPage();
    fLastYPosition += GetLineHeightInches();
    py = InchesToPixelsVertical(fLastYPosition);
  } else if (y == kSameLine) {
    py = InchesToPixelsVertical(fLastYPosition);
  }
  if (fCanvas)
    fCanvas->TextOut(px - fGutterLeft, py - fGutterTop, text);
}

// An aligned write: the tab does not apply to it.
void TQVLOutputCanvas::WriteAtPixel(int x, float y, const QString &text)
{
  // Aligned writes have already placed X, so the tab is cleared for the one write and restored
  // afterwards.
  const float tab = fCurrentTab;
  fCurrentTab = 0;
  WriteLine(PixelsToInchesHorizontal(x), y, text);
  fCurrentTab = tab;
}

void TQVLOutputCanvas::WriteLineRight(float y, const QString &text)
{
  // The text's right edge meets the right margin.
  WriteAtPixel(std::uint16_t(fTotalPageWidthPixels - fRightMargin - GetTextWidth(text)), y, text);
}

void TQVLOutputCanvas::WriteLineCenter(float y, const QString &text)
{
  // Centres on the middle of the printable area: a 2550-pixel sheet with gutters of 75 has its
  // middle at 1275, so a 200-pixel text starts at 1175.
  WriteAtPixel((fTotalPageWidthPixels - fGutterRight + fGutterLeft) / 2 - GetTextWidth(text) / 2, y, text);
}

void TQVLOutputCanvas::WriteLineColumn(Word column, float y, const QString &text)
{
  // Columns are numbered from 1; a number outside 1 to fColumns.size() writes nothing.
  if (column < 1 || column > fColumns.size())
    return;
  WriteLine(fColumns[column - 1].XPosition, y, text);
}

void TQVLOutputCanvas::WriteLineColumnRight(Word column, float y, const QString &text)
{
  if (column < 1 || column > fColumns.size())
    return;
  const TColumnRecord &c = fColumns[column - 1];
  // The text's right edge meets the column's end, XPosition + Length.
  WriteAtPixel(std::uint16_t(InchesToPixelsHorizontal(c.XPosition + c.Length) - GetTextWidth(text)), y, text);
}

void TQVLOutputCanvas::WriteLineColumnCenter(Word column, float y, const QString &text)
{
  if (column < 1 || column > fColumns.size())
    return;
  const TColumnRecord &c = fColumns[column - 1];
  WriteAtPixel(InchesToPixelsHorizontal(c.Length) / 2 + InchesToPixelsHorizontal(c.XPosition) -
                   GetTextWidth(text) / 2,
               y, text);
}

void TQVLOutputCanvas::CreateColumn(Word number, float xPosition, float length)
{
  // Out-of-range numbers are ignored, as in the writes.
  if (number >= 1 && number <= fColumns.size())
    fColumns[number - 1] = TColumnRecord{xPosition, length};
}

QString TQVLOutputCanvas::TrimText(const QString &text, int column) const
{
  if (column < 1 || column > int(fColumns.size()))
    return {};
  const TColumnRecord &c = fColumns[column - 1];
  // The width is taken between the converted edges, as the column writes place them.
  const int width = InchesToPixelsHorizontal(c.XPosition + c.Length) - InchesToPixelsHorizontal(c.XPosition);
  qsizetype count = 0;
  // Finds the longest prefix that fits, measuring each prefix anew: with a width of 100 and ABC
  // measuring A 40, AB 80, ABC 120, it returns AB. An out-of-range column gives an empty string.
  while (count < text.size() && GetTextWidth(text.left(count + 1)) <= width)
    ++count;
  return text.left(count);
}

namespace {

// The next word of the line, taken off it: up to the first blank, trimmed, plus one blank; the last
// word has no blank after it.
QString ExtractWordFromString(QString &line)
{
  const qsizetype blank = line.indexOf(QLatin1Char(' '));
  if (blank < 0) {
    QString word = line;
    line.clear();
    return word;
  }
  // A run of blanks yields words that are a lone blank, so extra spacing survives wrapping.
  QString word = line.left(blank + 1).trimmed() + QLatin1Char(' ');
  line.remove(0, blank + 1);
  return word;
}

} // namespace

void TQVLOutputCanvas::WrapTextInStringList(QStringList *lines, float widthInches)
{
  // The source is copied and the list cleared so the wrapped lines replace it in place.
  if (!lines)
    throw Exception(QStringLiteral("StringList not instanciated."));
  const QStringList source = *lines;
  lines->clear();
  const int width = widthInches == 0 ? fTotalPageWidthPixels - fLeftMargin - fRightMargin
                                     : InchesToPixelsHorizontal(widthInches);
  for (QString line : source) {
    // A line narrower than the width is kept whole, trailing blanks and all.
    if (GetTextWidth(line) < width) {
      lines->append(line);
      continue;
    }
    QString out;
    while (!line.isEmpty()) {
      const QString word = ExtractWordFromString(line);
      // Greedy fill, comparing the sum of measured widths with the width: at width 100, words "aa
      // " 40, "bb " 40 and "cc" 30 give "aa bb " (80 + 30 is not below 100) and then "cc". Each
      // wrapped line except a source line's last ends in a blank.
      if (GetTextWidth(out) + GetTextWidth(word) < width) {
        out += word;
      } else {
        // A word alone too wide for an empty line still gets a line of its own, without an empty
        // line before it.
        if (!out.isEmpty())
          lines->append(out);
        out = word;
      }
    }
    lines->append(out);
  }
}

// Flow and page furniture ----------------------------------------------------------------------

void TQVLOutputCanvas::SetDetailTopBottom(float top, float bottom)
{
  fDetailTop = top;
  fDetailBottom = bottom;
  // Resets the flow to one line above the new top, as NewPage does.
  fLastYPosition = top - GetLineHeightInches();
}

void TQVLOutputCanvas::NextLine()
{
  // The same paging rule as WriteLine with Y -1, but nothing is written: bottom 10, position 9.9
  // and height 0.2 give 10.1 > 10, so a page starts and the position becomes the detail top.
  if (fAutoPaging && GetLineHeightInches() + fLastYPosition > fDetailBottom)
    NewPage();
  fLastYPosition += GetLineHeightInches();
}

void TQVLOutputCanvas::NewLines(Word number)
{
  for (Word i = 0; i < number; ++i)
    NextLine();
}

TQVLOutputBase::Word TQVLOutputCanvas::GetLinesLeft() const
{
  const float height = GetLineHeightInches();
  // A zero line height would divide by zero, so it counts as no lines left.
  if (fLastYPosition >= fDetailBottom || height <= 0)
    return 0;
  // Whole lines between the flow position and the detail bottom: bottom 10, position 9 and height
  // 0.25 give 4.
  return Word(std::trunc(float((fDetailBottom - fLastYPosition) / height)));
}

void TQVLOutputCanvas::LinesNeededOnPage(int lines, bool print)
{
  // When enough lines remain, the position stays as it is and no line is taken.
  if (lines <= GetLinesLeft())
    return;
  if (print) {
    // The notes go on the line last written and on the first detail line of the new page.
    WriteLine(GetLeftMarginInches(), kSameLine, QStringLiteral("Continued to next page..."));
    NewPage();
    WriteLine(GetLeftMarginInches(), kNextLine, QStringLiteral("Continued from previous page..."));
  } else {
    NewPage();
  }
  // Moves one line on, so with print the flow continues below the note.
  NextLine();
}

void TQVLOutputCanvas::SetLine(std::array<THeaderFooterLine, 5> &lines, int line,
                               const THeaderFooterLine &value)
{
  // Header and footer lines are numbered 1 to 5; other numbers are ignored. Text is kept to 240
  // characters and the font name to 80.
  if (line < 1 || line > int(lines.size()))
    return;
  lines[line - 1] = value;
  lines[line - 1].Text.truncate(240);
  lines[line - 1].FontName.truncate(80);
}

void TQVLOutputCanvas::SetHeaderInformation(int line, float y, const QString &text, Word alignment,
                                            const QString &fontName, Word fontSize, dxp::FontStyles fontStyle)
{
  SetLine(fHeader, line, THeaderFooterLine{text, y, alignment, fontName, fontSize, fontStyle});
}

void TQVLOutputCanvas::SetFooterInformation(int line, float y, const QString &text, Word alignment,
                                            const QString &fontName, Word fontSize, dxp::FontStyles fontStyle)
{
  SetLine(fFooter, line, THeaderFooterLine{text, y, alignment, fontName, fontSize, fontStyle});
}

void TQVLOutputCanvas::SetHeaderDimensions(float xTop, float yTop, float xBottom, float yBottom, bool boxed,
                                           Word lineWidth, Word shading)
{
  fHeaderCoordinates = THeaderCoordinates{xTop, yTop, xBottom, yBottom, boxed, shading, lineWidth};
}

void TQVLOutputCanvas::SetFooterDimensions(float xTop, float yTop, float xBottom, float yBottom, bool boxed,
                                           Word lineWidth, Word shading)
{
  fFooterCoordinates = TFooterCoordinates{xTop, yTop, xBottom, yBottom, boxed, shading, lineWidth};
}

void TQVLOutputCanvas::SetPageNumberInformation(float y, const QString &text, Word alignment,
                                                const QString &fontName, Word fontSize,
                                                dxp::FontStyles fontStyle)
{
  // Text and font name are cut to the same lengths as header and footer lines.
  fPageNumber = TPageNumberRecord{text.left(240), y, alignment, fontName.left(80), fontSize, fontStyle};
}

void TQVLOutputCanvas::WriteAligned(const THeaderFooterLine &line)
{
  // Alignment 0 is left at the left margin, 1 centred, 2 right; any other value writes nothing.
  // The line's Y may be -1 or -2 like any write.
  switch (line.Alignment) {
  case 0:
    WriteLine(GetLeftMarginInches(), line.YPosition, line.Text);
    break;
  case 1:
    WriteLineCenter(line.YPosition, line.Text);
    break;
  case 2:
    WriteLineRight(line.YPosition, line.Text);
    break;
  default:
    break;
  }
}

void TQVLOutputCanvas::WriteBlock(const std::array<THeaderFooterLine, 5> &lines,
                                  const THeaderCoordinates &box)
{
  // The box is drawn first so the text goes over it; a shading of 0 draws a white box.
  if (box.Boxed) {
    if (box.Shading > 0)
      DrawBoxShaded(box.XTop, box.YTop, box.XBottom, box.YBottom, box.LineWidth, box.Shading);
    else
      DrawBox(box.XTop, box.YTop, box.XBottom, box.YBottom, box.LineWidth);
  }
  SaveCurrentFont();
  for (const THeaderFooterLine &line : lines) {
    if (!line.Text.isEmpty()) {
      SetFontInformation(line.FontName, line.FontSize, line.FontStyle);
      WriteAligned(line);
    }
    // The saved font is restored after every line, empty lines included.
    RestoreCurrentFont();
  }
}

void TQVLOutputCanvas::WriteHeader()
{
  WriteBlock(fHeader, fHeaderCoordinates);
}

void TQVLOutputCanvas::WriteFooter()
{
  const bool paging = fAutoPaging;
  // Auto paging is off while the footer is written, since a footer line with Y -1 could otherwise
  // call NewPage, which writes the footer again.
  fAutoPaging = false;
  WriteBlock(fFooter, fFooterCoordinates);
  fAutoPaging = paging;
}

void TQVLOutputCanvas::WritePageNumber()
{
  TPageNumberRecord line = fPageNumber;
  QString text = line.Text;
  // Every %d in the text becomes the page number; an empty text is still written, as an empty
  // string.
  text.replace(QStringLiteral("%d"), QString::number(InternalGetPageNumber()));
  line.Text = text;
  SaveCurrentFont();
  SetFontInformation(line.FontName, line.FontSize, line.FontStyle);
  const bool paging = fAutoPaging;
  fAutoPaging = false;
  WriteAligned(line);
  fAutoPaging = paging;
  RestoreCurrentFont();
}

void TQVLOutputCanvas::DrawSectionDivider()
{
  NextLine();
  // Moves a line down and rules across at GetYPosition with a pen of 5 pixels; the right end is
  // measured from a fixed 8.5-inch sheet width rather than GetPageWidthInches.
  DrawLine(GetLeftMarginInches(), GetYPosition(), 8.5f - GetRightMarginInches(), GetYPosition(), 5);
}

// Lines and boxes ------------------------------------------------------------------------------

void TQVLOutputCanvas::DrawRule(int x1, int y1, int x2, int y2)
{
  if (fCanvas)
    fCanvas->Polyline({QPoint(x1 - fGutterLeft, y1 - fGutterTop), QPoint(x2 - fGutterLeft, y2 - fGutterTop)});
}

void TQVLOutputCanvas::DrawLine(float topX, float topY, float bottomX, float bottomY, Word lineWidth)
{
  // The pen width stays set for later drawing.
  SetLineWidth(lineWidth);
  DrawRule(InchesToPixelsHorizontal(topX), InchesToPixelsVertical(topY), InchesToPixelsHorizontal(bottomX),
           InchesToPixelsVertical(bottomY));
}

void TQVLOutputCanvas::SetLineWidth(Word width)
{
  if (fCanvas)
    fCanvas->SetPenWidth(width);
}

TQVLOutputBase::Word TQVLOutputCanvas::GetLineWidth() const
{
  return fCanvas ? Word(fCanvas->Pen().Width) : Word(0);
}

void TQVLOutputCanvas::BoxPixels(float xTop, float yTop, float xBottom, float yBottom, Word lineWidth,
                                 int grey)
{
  if (!fCanvas)
    return;
  // Each corner is kept to its low 16 bits as an unsigned value, so -10 becomes 65526.
  const auto corner = [](int v) { return int(std::uint16_t(v)); };
  const dxp::TRect r{corner(InchesToPixelsHorizontal(xTop) - fGutterLeft),
                     corner(InchesToPixelsVertical(yTop) - fGutterTop),
                     corner(InchesToPixelsHorizontal(xBottom) - fGutterLeft),
                     corner(InchesToPixelsVertical(yBottom) - fGutterTop)};
  fCanvas->SetPenWidth(lineWidth);
  // The low byte of the grey fills all three channels: 255 is white, 0 black, 128 gives 0x808080.
  // The brush stays set after the box is drawn.
  const auto g = dxp::WinColor(grey & 0xFF);
  fCanvas->SetBrush(dxp::CanvasBrush{g | (g << 8) | (g << 16), dxp::BrushStyle::Solid});
  fCanvas->Rectangle(r);
}

void TQVLOutputCanvas::DrawBox(float xTop, float yTop, float xBottom, float yBottom, Word lineWidth)
{
  // A plain box is filled white.
  BoxPixels(xTop, yTop, xBottom, yBottom, lineWidth, 255);
}

void TQVLOutputCanvas::DrawBoxShaded(float xTop, float yTop, float xBottom, float yBottom, Word lineWidth,
                                     Word shading)
{
  BoxPixels(xTop, yTop, xBottom, yBottom, lineWidth, shading);
}
