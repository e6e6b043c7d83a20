// Static text: the X expression, fonts, the four justifications, underlined runs and the PDF
// adjustments.
#include "ModelFixtures.h"

#include "forms/AcordFormText.h"
#include "platform/Exception.h"
#include "platform/canvas/CanvasRecorder.h"

#include <gtest/gtest.h>

#include <cmath>

using dxp::CanvasRecorder;
using Op = CanvasRecorder::Op;

namespace {

// The width of a text in Arial of a point size, as width terms measure it.
int ArialWidth(int points, bool bold, const QString &text)
{
  CanvasRecorder canvas;
  // Integer division truncates the height here, so 10 points gives 10000 / 72 = 138. The drawn
  // font of FontFromTheItem rounds to 139 instead. The cases below expect width terms to be
  // measured at this truncated height.
  canvas.SetFont(dxp::CanvasFont{"Arial", points * 1000 / 72, bold ? dxp::fsBold : 0u, 0});
  return canvas.TextWidth(text);
}

// The X expression is read in hundredths, and its terms are added or subtracted from left to
// right, so "1+2+3-4" is 2, which gives 200. A blank or empty expression gives 0. Halves round to
// even: "0.125" is 12.5 and becomes 12, while "0.375" is 37.5 and becomes 38.
TEST(AcordFormText, XExpressionValues)
{
  struct Case {
    const char *x;
    int value;
  };
  const Case cases[] = {
      {"10.00", 1000}, {"10.00+1.5", 1150}, {"10.00-1.5", 850}, {"-1.5", -150},
      {"", 0},         {"   ", 0},          {" 2.5 ", 250},     {"0.125", 12}, // halves to even
      {"0.375", 38},   {"1+2+3-4", 200},    {"+5", 500},
  };
  for (const auto &c : cases) {
    TAcordFormText text;
    text.SetX(c.x);
    CanvasRecorder canvas;
    // A canvas is passed even though no term here measures text, because a canvas switches terms
    // to hundredths (see WithoutACanvasTermsAreWholeNumbers).
    EXPECT_EQ(text.ComputeLeftCoordinate(&canvas), c.value) << c.x;
  }
}

// The descriptor in each case picks the font: "1000XX" is 10 points regular, "1000BX" is 10 points
// bold, and "850XX" is 8 points. An operator inside the quoted text, as in "a+b-c", does not split
// the expression, while "-0.5" after the term subtracts 50.
TEST(AcordFormText, WidthTermsMeasureArial)
{
  struct Case {
    const char *x;
    int value;
  };
  const Case cases[] = {
      {R"(LNWIDTH("1000XX","Named Insured"))", ArialWidth(10, false, "Named Insured")},
      {R"(1.00+LNWIDTH("1000BX","a+b-c"))", 100 + ArialWidth(10, true, "a+b-c")},
      {R"(LNWIDTH("850XX","x")-0.5)", ArialWidth(8, false, "x") - 50},
      // A quote after a backslash does not end the quotation for the operator search; the term
      // loses its backslashes before the text is taken, so the measured text ends at that quote.
      {R"(LNWIDTH("1000XX","say \"x-y\""))", ArialWidth(10, false, "say ")},
  };
  for (const auto &c : cases) {
    TAcordFormText text;
    text.SetX(c.x);
    CanvasRecorder canvas;
    EXPECT_EQ(text.ComputeLeftCoordinate(&canvas), c.value) << c.x;
  }
}

// Without a canvas, terms are whole numbers rather than hundredths, so "10+5-2" gives 13. A
// fractional term such as "10.5" throws instead of being rounded.
TEST(AcordFormText, WithoutACanvasTermsAreWholeNumbers)
{
  TAcordFormText text;
  text.SetX("10+5-2");
  EXPECT_EQ(text.ComputeLeftCoordinate(nullptr), 13);
  text.SetX("10.5");
  EXPECT_THROW(text.ComputeLeftCoordinate(nullptr), Exception);
}

// GetTermValue is called directly, and every case must throw. The cases are: an empty term, a
// descriptor without quotes, a missing or unclosed second argument, and text that is not a number
// (including "1e999", which overflows). The number message quotes the term as given.
TEST(AcordFormText, TermErrors)
{
  const QString corrupt = "The form data is corrupt.  Please contact Quillmere Software for assistance.";
  struct Case {
    QString term;
    QString message;
  };
  const Case cases[] = {
      {"", "Error in ACORD format."},
      {"LNWIDTH(1000XX)", corrupt + "  Error in offset font descriptor."},
      {R"(LNWIDTH("1000XX"))", corrupt + "  Error in offset."},
      {R"(LNWIDTH("1000XX", "open)", corrupt + "  Error in offset."},
      {"abc", "'abc' is not a valid floating point value"},
      {"1.2.3", "'1.2.3' is not a valid floating point value"},
      {"1e999", "'1e999' is not a valid floating point value"},
  };
  for (const auto &c : cases) {
    CanvasRecorder canvas;
    try {
      GetTermValue(canvas, c.term);
      // Reached only when the term raised no exception.
      ADD_FAILURE() << c.term.toStdString();
    } catch (const Exception &e) {
      EXPECT_EQ(e.Message(), c.message) << c.term.toStdString();
    }
  }
}

// The returned position is 1-based, and 0 means not found outside quotes: '+' at index 1 of "1+2"
// gives 2. A backslash before a quote keeps the quotation open, so in "a\"b"-1 the '-' at index 6
// gives 7. An unclosed quote hides the rest of the text.
TEST(AcordFormText, FindUnquotedSubstring)
{
  struct Case {
    const char *sub;
    const char *text;
    qsizetype at;
  };
  const Case cases[] = {
      {"+", "1+2", 2},
      {"+", R"("a+b"+1)", 6},
      {"+", R"("a+b")", 0},
      {"-", R"(LNWIDTH("800XX","a\"-b"))", 0},
      {"-", R"("a\"b"-1)", 7},
      {"+", R"("never closed + 1)", 0},
      {"+", "", 0},
  };
  for (const auto &c : cases)
    EXPECT_EQ(FindUnquotedSubstring(c.sub, c.text), c.at) << c.text;
}

// FontSize reads the leading number in hundredths of a point and rounds halves to even, so 850
// gives 8 and 950 gives 10. BoldIndicator is checked against the same descriptors.
TEST(AcordFormText, DescriptorParts)
{
  struct Case {
    const char *descriptor;
    int size;
    bool bold;
  };
  const Case cases[] = {{"1000BI", 10, true}, {"850XX", 8, false},  {"950XX", 10, false},
                        {"800XK", 8, false},  {"1200XB", 12, true}, {"1234567B", 1235, false}};
  for (const auto &c : cases) {
    EXPECT_EQ(FontSize(c.descriptor), c.size) << c.descriptor;
    EXPECT_EQ(BoldIndicator(c.descriptor), c.bold) << c.descriptor;
  }
  // FontDescriptor trims the blanks inside the quotes, while StringArgument keeps the comma and
  // blank that sit inside the second quoted argument.
  EXPECT_EQ(FontDescriptor(R"(LNWIDTH(" 1000BX ","t"))"), "1000BX");
  EXPECT_EQ(StringArgument(R"(LNWIDTH("1000BX", "t, u"))"), "t, u");
}

// Every placement test starts from 10-point Arial at Y 1000. The width defaults to 0, and only
// centred and right-justified texts pass a width.
TAcordFormText MakeText(TJustification j, const QString &x, const QString &value, int width = 0)
{
  TAcordFormText text;
  text.SetFontName("Arial");
  text.SetFontSize(10);
  text.SetJustification(j);
  text.SetX(x);
  text.SetY(1000);
  text.SetWidth(width);
  text.SetText(value);
  return text;
}

// The drawn height is the point size times 1000 / 72, rounded: 10 gives 138.9, so 139; 8 gives
// 111.1, so 111; 7.5 gives 104.2, so 104. White replaces the font colour with 0xFFFFFF. The text
// is drawn with a transparent background at x 100 for "1.00" and y = Y minus the height.
TEST(AcordFormText, FontFromTheItem)
{
  struct Case {
    float size;
    bool bold;
    bool italic;
    bool white;
    dxp::CanvasFont font;
  };
  const Case cases[] = {
      {10, false, false, false, {"Arial", 139, 0, 0x123456}}, // 138.9
      {9, true, false, false, {"Arial", 125, dxp::fsBold, 0x123456}},
      {8, false, true, true, {"Arial", 111, dxp::fsItalic, 0xFFFFFF}},
      {7.5f, true, true, false, {"Arial", 104, dxp::fsBold | dxp::fsItalic, 0x123456}},
  };
  for (const auto &c : cases) {
    TAcordFormText text = MakeText(ajLeft, "1.00", "Agency");
    text.SetFontSize(c.size);
    text.SetBold(c.bold);
    text.SetItalic(c.italic);
    text.SetWhite(c.white);
    text.SetFontColor(0x123456);
    CanvasRecorder canvas;
    text.Draw(canvas);
    ASSERT_EQ(canvas.Records().size(), 1);
    EXPECT_EQ(canvas.Records()[0].font, c.font) << c.size;
    EXPECT_EQ(canvas.Records()[0].bkMode, dxp::BkMode::Transparent);
    EXPECT_EQ(canvas.Records()[0].at, QPoint(100, 1000 - c.font.Height)) << c.size;
  }
}

// The left text sits at y 1000 - 139 = 861. A centred text starts at x + (width - text width) / 2.
// An offset text starts its own X after the right edge of its previous text, so offsets add up
// along the chain. The right coordinate of a centred text is the end of its box, not of its text.
TEST(AcordFormText, LeftCentreAndOffsetPlacement)
{
  CanvasRecorder canvas;
  TAcordFormText left = MakeText(ajLeft, "1.00", "Name:");
  TAcordFormText centre = MakeText(ajCenter, "2.00", "TITLE", 4000);
  TAcordFormText offset = MakeText(ajOffset, "0.50", "continued");
  offset.SetPreviousText(&left);
  TAcordFormText offset2 = MakeText(ajOffset, "0.10", "again");
  offset2.SetPreviousText(&offset);
  for (TAcordFormText *t : {&left, &centre, &offset, &offset2})
    t->Draw(canvas);
  const auto texts = canvas.RecordsOf(Op::TextOut);
  ASSERT_EQ(texts.size(), 4);
  const int nameWidth = canvas.TextWidth("Name:");
  EXPECT_EQ(texts[0].at, QPoint(100, 861));
  EXPECT_EQ(texts[1].at.x(), 200 + (4000 - canvas.TextWidth("TITLE")) / 2);
  EXPECT_EQ(texts[2].at.x(), 50 + 100 + nameWidth);
  EXPECT_EQ(texts[3].at.x(), 10 + 50 + 100 + nameWidth + canvas.TextWidth("continued"));
  EXPECT_EQ(offset2.ComputeRightCoordinate(canvas), texts[3].at.x() + canvas.TextWidth("again"));
  EXPECT_EQ(centre.ComputeRightCoordinate(canvas), 200 + 4000);
}

// An offset text needs a previous text both to draw and to measure its right edge.
TEST(AcordFormText, OffsetWithoutPreviousTextIsCorrupt)
{
  TAcordFormText text = MakeText(ajOffset, "1.00", "lost");
  CanvasRecorder canvas;
  EXPECT_THROW(text.Draw(canvas), Exception);
  EXPECT_THROW(text.ComputeRightCoordinate(canvas), Exception);
  // A chain that turns back on itself is corrupt too, not endless.
  TAcordFormText a = MakeText(ajOffset, "1.00", "a");
  TAcordFormText b = MakeText(ajOffset, "1.00", "b");
  a.SetPreviousText(&b);
  b.SetPreviousText(&a);
  EXPECT_THROW(a.ComputeRightCoordinate(canvas), Exception);
}

// One drawn run, with its width measured in the run's own recorded font.
struct Placed {
  QString text;
  int x;
  int width;
};

// Each run is measured again with the font it was recorded with, because PDF adjustments draw in a
// smaller font than the item's.
QList<Placed> DrawnWords(TAcordFormText &text, bool pdf)
{
  CanvasRecorder canvas;
  text.SetUsePDFAdjustments(pdf);
  text.Draw(canvas);
  QList<Placed> out;
  for (const auto &r : canvas.RecordsOf(Op::TextOut)) {
    canvas.SetFont(r.font);
    out.append(Placed{r.text, r.at.x(), canvas.TextWidth(r.text)});
  }
  return out;
}

// A single word, once its surrounding blanks are dropped, is drawn at x. With several words, the
// double blank in "Date  of birth" still gives three words: the first starts at x, the last ends
// near x + width, and the gaps are equal. The tolerance allows for whole-unit rounding.
TEST(AcordFormText, RightJustificationSpreadsWordsOverTheWidth)
{
  TAcordFormText one = MakeText(ajRight, "1.00", "  Alone  ", 5000);
  const auto single = DrawnWords(one, false);
  ASSERT_EQ(single.size(), 1);
  EXPECT_EQ(single[0].x, 100);

  TAcordFormText three = MakeText(ajRight, "1.00", "Date  of birth", 5000);
  const auto words = DrawnWords(three, false);
  ASSERT_EQ(words.size(), 3);
  EXPECT_EQ(words[0].x, 100);
  EXPECT_NEAR(words[2].x + words[2].width, 100 + 5000, 2);
  // Equal gaps, up to the whole-unit steps.
  const int gap1 = words[1].x - (words[0].x + words[0].width);
  const int gap2 = words[2].x - (words[1].x + words[1].width);
  EXPECT_LE(std::abs(gap1 - gap2), 1);
}

// With PDF adjustments the font height becomes -round(139 * 0.85) = -118. The free width, split
// over the two gaps of three words, is scaled by the case's factor: 0.9 for the mixed-case text
// and 0.78 for the capitals. The flag is cleared by the draw itself.
TEST(AcordFormText, PdfAdjustmentsScaleFontAndGaps)
{
  struct Case {
    const char *text;
    double factor;
  };
  for (const auto &c : {Case{"Named Insured Here", 0.9}, Case{"NAMED INSURED HERE", 0.78}}) {
    TAcordFormText screenText = MakeText(ajRight, "1.00", c.text, 6000);
    const auto screen = DrawnWords(screenText, false);
    TAcordFormText pdfText = MakeText(ajRight, "1.00", c.text, 6000);
    CanvasRecorder canvas;
    pdfText.SetUsePDFAdjustments(true);
    pdfText.Draw(canvas);
    const auto records = canvas.RecordsOf(Op::TextOut);
    ASSERT_EQ(records.size(), 3);
    for (const auto &r : records)
      EXPECT_EQ(r.font.Height, -118) << c.text; // -RealRound(139 * 0.85)
    EXPECT_FALSE(pdfText.UsePDFAdjustments());
    // The gaps are the screen's unscaled gap times the factor.
    const int total = screen[0].width + screen[1].width + screen[2].width;
    const double gap = (6000.0 - total) / 2 * c.factor;
    canvas.SetFont(records[0].font);
    const int w0 = canvas.TextWidth(records[0].text);
    EXPECT_EQ(records[1].at.x(), 100 + w0 + int(std::nearbyint(gap))) << c.text;

    // Painted on the screen afterwards, the same text is full size again.
    canvas.Clear();
    pdfText.Draw(canvas);
    // The flag was cleared by the previous draw, so this draw uses the full height of 139 again.
    EXPECT_EQ(canvas.Records()[0].font.Height, 139);
  }
}

// At 8 points, 111 * 0.85 = 94.35, which gives -94. The y position still subtracts the unscaled
// height of 111.
TEST(AcordFormText, PdfFontScaleForLeftText)
{
  TAcordFormText text = MakeText(ajLeft, "1.00", "Producer");
  text.SetFontSize(8);
  CanvasRecorder canvas;
  text.SetUsePDFAdjustments(true);
  text.Draw(canvas);
  EXPECT_EQ(canvas.Records()[0].font.Height, -94); // -RealRound(111 * 0.85) = -RealRound(94.35)
  EXPECT_EQ(canvas.Records()[0].at.y(), 1000 - 111);
  EXPECT_FALSE(text.UsePDFAdjustments());
}

// Styles are given per character, and a new run starts wherever the style changes. Indices 5 to 8
// are "here", so three runs result, each placed after the width of the one before.
TEST(AcordFormText, UnderlinedRunsAndGaps)
{
  TAcordFormText text = MakeText(ajLeft, "1.00", "Sign here now");
  TStringFontStyles styles(text.Text().size(), 0);
  for (int i = 5; i < 9; ++i)
    styles[i] = csUnderline; // "here"
  text.SetStyles(styles);
  CanvasRecorder canvas;
  text.Draw(canvas);
  const auto runs = canvas.RecordsOf(Op::TextOut);
  ASSERT_EQ(runs.size(), 3);
  EXPECT_EQ(runs[0].text, "Sign ");
  EXPECT_EQ(runs[1].text, "here");
  EXPECT_EQ(runs[1].font.Style, dxp::fsUnderline);
  EXPECT_EQ(runs[2].font.Style, 0u);
  EXPECT_EQ(runs[1].at.x(), 100 + canvas.TextWidth("Sign "));

  // Right-justified: the underline continues over the gap when the blank after a word is underlined.
  TAcordFormText spread = MakeText(ajRight, "1.00", "Sign here", 5000);
  TStringFontStyles spreadStyles(spread.Text().size(), csUnderline);
  spread.SetStyles(spreadStyles);
  canvas.Clear();
  spread.Draw(canvas);
  const auto drawn = canvas.RecordsOf(Op::TextOut);
  ASSERT_EQ(drawn.size(), 3);
  EXPECT_EQ(drawn[0].text, "Sign");
  EXPECT_TRUE(drawn[1].text.trimmed().isEmpty());
  EXPECT_EQ(drawn[1].font.Style, dxp::fsUnderline);
  EXPECT_EQ(drawn[1].at.x(), 100);
  canvas.SetFont(drawn[1].font);
  EXPECT_GE(drawn[1].at.x() + canvas.TextWidth(drawn[1].text), drawn[2].at.x());
  EXPECT_EQ(drawn[2].text, "here");
}

// The layout's FONT line sets the font name. A Y of 6.0 becomes 1000 and 12.0 becomes 2000, and a
// width of 20.00 becomes 2000. Each loaded text links to the text loaded before it, and the first
// has none.
TEST(AcordFormText, LoadedTextsConvertYAndLinkTheirPrevious)
{
  fx::Form form;
  form.layout = QStringList{"!QVL FONT=Times New Roman",
                            "SIDE 1",
                            "FORM TEXT",
                            R"("1000BX", 6.0, 1.00, "L", 0, "Insured:")",
                            R"("1000XX", 6.0, 0.20, "O", 0, "continued")",
                            R"("800XJ", 12.0, 1.00, "C", 20.00, "White heading")"};
  const auto viewer = fx::LoadViewer(form);
  const TFormPage &page = viewer->GetPages(1);
  ASSERT_EQ(page.Count(), 3);
  auto *first = dynamic_cast<TAcordFormText *>(page.Items(0));
  auto *second = dynamic_cast<TAcordFormText *>(page.Items(1));
  auto *third = dynamic_cast<TAcordFormText *>(page.Items(2));
  ASSERT_TRUE(first && second && third);
  EXPECT_EQ(first->Y(), 1000);
  EXPECT_EQ(first->FontName(), "Times New Roman");
  EXPECT_TRUE(first->Bold());
  EXPECT_EQ(first->PreviousText(), nullptr);
  EXPECT_EQ(second->PreviousText(), first);
  EXPECT_EQ(third->PreviousText(), second);
  EXPECT_EQ(third->Width(), 2000);
  EXPECT_TRUE(third->White());
  EXPECT_EQ(third->Y(), 2000);
  EXPECT_TRUE(first->BoundsRect().IsEmpty());
}

} // namespace
