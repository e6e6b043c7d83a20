// Form fields: values by type, radio rings, mirrors, circle captions, masks, and how fields draw.
#include "ModelFixtures.h"

#include "forms/AcordFormText.h"
#include "forms/FormField.h"
#include "platform/canvas/CanvasRecorder.h"

#include "TestEnv.h"

#include <gtest/gtest.h>

#include <cmath>

using dxp::CanvasRecorder;
using Op = CanvasRecorder::Op;

namespace {

// Builds a field with bounds 2000 wide and 166 high and an insert point 20 right of and 16 below
// the top-left corner. The drawing tests below rely on these numbers, for example text expected at
// (1020, 1016) and widths measured against 2000. The caller owns the result.
std::unique_ptr<TFormField> MakeField(TFormFieldType type, const QString &name)
{
  auto f = std::make_unique<TFormField>();
  f->SetName(name);
  f->SetType(type);
  f->SetBoundsRect(dxp::TRect{1000, 1000, 3000, 1166});
  f->SetInsertPt(QPoint(1020, 1016));
  return f;
}

// Each case stores a value through SetText and reads it back. Text keeps its blanks. Check and
// radio fields turn any non-empty value into "X" and keep an empty one empty. A circle field
// ignores the value and reports the caption from its name, which is empty for "Q5" because it has
// no underscore.
TEST(FormField, ValuesByType)
{
  struct Case {
    TFormFieldType type;
    const char *name;
    const char *value;
    const char *stored;
  };
  const Case cases[] = {
      {fftText, "Name", " any text ", " any text "},
      {fftCheck, "Box", "yes", "X"},
      {fftCheck, "Box", "", ""},
      {fftRadio, "R1", "on", "X"},
      {fftRadio, "R1", "", ""},
      {fftCircle, "Q5_Yes", "zzz", "Yes"},
      {fftCircle, "Q5", "zzz", ""},
  };
  for (const auto &c : cases) {
    const auto field = MakeField(c.type, c.name);
    field->SetText(c.value);
    EXPECT_EQ(field->Text(), c.stored) << c.name << " <- " << c.value;
  }
  // In design mode the same value is stored as given, without the check field's conversion to "X".
  const auto designing = MakeField(fftCheck, "Box");
  designing->SetDesigning(true);
  designing->SetText("raw");
  EXPECT_EQ(designing->Text(), "raw");
}

TEST(FormField, CircleCaptions)
{
  struct Case {
    const char *name;
    const char *caption;
  };
  // The caption is everything after the first underscore, so "Q5_Yes_No" keeps "Yes_No". A name
  // without an underscore, or with nothing after it, gives an empty caption.
  const Case cases[] = {{"Q5_Yes", "Yes"}, {"Q5", ""}, {"Q5_Yes_No", "Yes_No"}, {"   ", ""}, {"_", ""}};
  for (const auto &c : cases) {
    TFormField field;
    field.SetType(fftCircle);
    field.SetName(c.name);
    EXPECT_EQ(field.Text(), c.caption) << c.name;
  }
  // The order of SetName and SetType does not matter: the caption appears once the type turns to
  // circle, although the name was set first.
  TFormField renamed;
  renamed.SetName("Q9_No");
  EXPECT_EQ(renamed.Text(), ""); // a text field has no caption
  renamed.SetType(fftCircle);
  EXPECT_EQ(renamed.Text(), "No");
}

TEST(FormField, CharacterMasks)
{
  struct Case {
    TCharMask mask;
    const char *accepted;
    const char *rejected;
  };
  // Each accepted character must come back unchanged and each rejected one as QChar(0). Positive
  // whole numbers accept the comma but not the minus, and negative whole numbers add the minus.
  // Dates take "-" and "/" but not ".". Only cmAny lets the accented letter through.
  const Case cases[] = {
      {cmAny, "a1 -/é", ""},
      {cmNumeric, "0123456789", "a -+.,"},
      {cmNumericExtended, "09+,-.", "a /"},
      {cNumericPositiveWhole, "09,", "-.+ a"},
      {cNumericNegativeWhole, "09,-", ".+ a"},
      {cmDate, "09-/", ". a"},
      {cmAlpha, "azAZ", " 09-é"},
      {cmAlphaNumericNoExtended, "azAZ09", " -é."},
  };
  for (const auto &c : cases) {
    TFormField field;
    field.SetCharMask(c.mask);
    // fromUtf8 keeps the accented letter as one QChar; a failure message shows the mask and the
    // code point.
    for (const QChar ch : QString::fromUtf8(c.accepted))
      EXPECT_EQ(field.ProcessCharacter(ch), ch) << c.mask << " " << int(ch.unicode());
    for (const QChar ch : QString::fromUtf8(c.rejected))
      EXPECT_EQ(field.ProcessCharacter(ch), QChar(0)) << c.mask << " " << int(ch.unicode());
  }
}

TEST(FormField, DescriptionFallsBackToTheName)
{
  // Description is trimmed, and a blank description falls back to the trimmed name.
  TFormField field;
  field.SetName(" Insured ");
  field.SetDescription("   ");
  EXPECT_EQ(field.Description(), "Insured");
  field.SetDescription(" Named insured ");
  EXPECT_EQ(field.Description(), "Named insured");
}

// Builds a one-page form with one radio button per entry. Button i+1 gets key i+1, the name "R"
// plus that number, a position 200 further along than the one before, and nextKeys[i] as the key
// of the button after it in its ring.
fx::Form RingForm(const QList<int> &nextKeys)
{
  fx::Form form;
  form.layout = fx::OnePage({});
  for (int i = 0; i < nextKeys.size(); ++i)
    form.fields.append(
        fx::OptionField(i + 1, fftRadio, QString("R%1").arg(i + 1), 1000 + 200 * i, 600, nextKeys[i]));
  return form;
}

// One character per page-1 field in page order: 'X' when the field holds a value and '.' when it
// is empty. This lets a ring's state read as "X.." and the like.
QString Values(const TQVLDextrel &viewer)
{
  QString out;
  for (const TFormField *f : viewer.GetPages(1).Fields())
    out += f->Text().isEmpty() ? QLatin1Char('.') : QLatin1Char('X');
  return out;
}

TEST(FormField, RadioRingSelectsOneButton)
{
  const auto viewer = fx::LoadViewer(RingForm({2, 3, 1}));
  TFormField *r1 = viewer->GetFieldByName("R1");
  TFormField *r2 = viewer->GetFieldByName("R2");
  ASSERT_TRUE(r1 && r2);
  EXPECT_EQ(r1->Previous(), r2);
  // Selecting a button clears the others of its ring. Selecting the already selected R2 again
  // leaves it selected, and emptying it leaves no button selected.
  r1->SetText("X");
  EXPECT_EQ(Values(*viewer), "X..");
  r2->SetText("X");
  EXPECT_EQ(Values(*viewer), ".X.");
  r2->SetText("X");
  EXPECT_EQ(Values(*viewer), ".X.");
  r2->SetText("");
  EXPECT_EQ(Values(*viewer), "...");
}

TEST(FormField, BrokenRingsAreWalkedToTheirEnd)
{
  struct Case {
    const char *name;
    QList<int> next;
    int select; // 1-based
    const char *after;
  };
  // Every button starts selected; selecting one clears the buttons its ring walk reaches.
  const Case cases[] = {
      {"missing next key", {2, 99, 1}, 1, "X.X"},          {"no next key", {2, 0, 1}, 1, "X.X"},
      {"loop not through the start", {2, 3, 2}, 1, "X.."}, {"ring of one", {1, 0, 0}, 1, "XXX"},
      {"long way round", {2, 3, 4, 5, 1}, 3, "..X.."},
  };
  // For "missing next key", the walk from R1 clears R2, then key 99 names no button and the walk
  // stops with R3 still selected, giving "X.X". For "loop not through the start", R2 and R3 are
  // cleared and the walk ends on coming back to R2. In "ring of one", R1 points at itself, so
  // nothing is cleared. "Long way round" starts at R3 and clears R4, R5, R1 and R2.
  for (const auto &c : cases) {
    const auto viewer = fx::LoadViewer(RingForm(c.next));
    const auto fields = viewer->GetPages(1).Fields();
    for (TFormField *f : fields)
      f->SetDesigning(true), f->SetText("X"), f->SetDesigning(false);
    TFormField *chosen = fields[c.select - 1];
    // The chosen button is emptied in design mode, so the final SetText outside design mode is the
    // one that selects it and walks its ring.
    chosen->SetDesigning(true);
    chosen->SetText("");
    chosen->SetDesigning(false);
    chosen->SetText("X");
    EXPECT_EQ(Values(*viewer), c.after) << c.name;
  }
}

TEST(FormField, MirrorsShowTheSourceAndAreReadOnly)
{
  fx::Form form;
  form.layout = fx::OnePage({});
  // Keys 2 and 4 mirror keys 1 and 3. Both the prefix and the source name are matched regardless
  // of case, so "map:INSURED" finds "Insured" and "MAP:q5_yes" finds "Q5_Yes".
  form.fields = {
      fx::TextField(1, "Insured", 1000, 600, 3000), fx::TextField(2, "map:INSURED", 1000, 6000, 3000),
      fx::OptionField(3, fftCircle, "Q5_Yes", 1000, 900),
      fx::OptionField(4, fftCircle, "MAP:q5_yes", 1000, 5000), fx::TextField(5, "Other", 1000, 1200, 3000)};
  const auto viewer = fx::LoadViewer(form);
  TFormField *insured = viewer->GetFieldByKey(1);
  TFormField *mirror = viewer->GetFieldByKey(2);
  TFormField *circle = viewer->GetFieldByKey(3);
  TFormField *circleMirror = viewer->GetFieldByKey(4);
  // Loading links each mirror as a child of its source and makes it read-only; key 5, which
  // nothing mirrors, has no children.
  EXPECT_EQ(insured->Children(), QList<TFormField *>{mirror});
  EXPECT_TRUE(mirror->ReadOnly());
  EXPECT_FALSE(insured->ReadOnly());
  EXPECT_TRUE(viewer->GetFieldByKey(5)->Children().isEmpty());
  // Text set on the source shows up on its mirror at once, and so does the circled state below.
  insured->SetText("Jane Roe");
  EXPECT_EQ(mirror->Text(), "Jane Roe");
  EXPECT_EQ(circle->Children(), QList<TFormField *>{circleMirror});
  circle->SetCircled(true);
  EXPECT_TRUE(circleMirror->Circled());
  circle->SetCircled(false);
  EXPECT_FALSE(circleMirror->Circled());

  // For a field that was not loaded, the name alone decides, and only the upper-case prefix reads
  // as read-only.
  TFormField byName;
  byName.SetName("MAP:Anything");
  EXPECT_TRUE(byName.ReadOnly());
  byName.SetName("map:Anything");
  EXPECT_FALSE(byName.ReadOnly()); // only a loaded mirror is made read-only by its source
}

TEST(FormField, LoadConvertsTextAndFieldUnits)
{
  fx::Form form;
  form.layout = fx::OnePage({});
  // Key 7, x 1234, layout y 600, width 2000, page 2. Layout y becomes logical y by times 10 div 6:
  // 600 gives 1000, and the insert y 610 gives 6100 div 6 = 1016. The x values stay as they are,
  // and the bottom lands at 1166.
  fx::Field f = fx::TextField(7, "Policy", 1234, 600, 2000, 2);
  f.insert = TDefPoint{1250, 610};
  f.required = true;
  f.description = "Policy number";
  f.charMask = cmNumeric;
  form.fields = {f};
  const auto viewer = fx::LoadViewer(form, [](TQVLDextrel &v) {
    v.SetBoldFields(true);
    v.SetFilledCheckboxes(true);
  });
  // The layout has one page, but the field names page 2, so the viewer grows to two pages.
  ASSERT_EQ(viewer->PageCount(), 2);
  TFormField *field = viewer->GetPages(2).Fields().at(0);
  EXPECT_EQ(field->BoundsRect(), (dxp::TRect{1234, 1000, 3234, 1166}));
  EXPECT_EQ(field->InsertPt(), QPoint(1250, 1016));
  EXPECT_EQ(field->Page(), 2);
  EXPECT_TRUE(field->Required());
  EXPECT_EQ(field->Description(), "Policy number");
  EXPECT_EQ(field->CharMask(), cmNumeric);
  // Bold and filled-checkbox come from the viewer options set in the callback passed to
  // LoadViewer.
  EXPECT_TRUE(field->Bold());
  EXPECT_TRUE(field->FilledCheckbox());
}

// Drawing -----------------------------------------------------------------------------------------

TEST(FormField, CanvasFontForFields)
{
  struct Case {
    TFormFieldType type;
    bool circleFont;
    dxp::CanvasFont font;
  };
  // Text and check fields draw in Courier New 169, and circle fields in Courier New 138. When the
  // circle-field font is switched on, circle fields use exactly the configured font instead. In
  // every case the white colour set on the canvas beforehand is replaced by 0.
  const Case cases[] = {
      {fftText, false, {"Courier New", 169, 0, 0}},
      {fftCheck, false, {"Courier New", 169, 0, 0}},
      {fftCircle, false, {"Courier New", 138, 0, 0}},
      {fftCircle, true, {"Arial", 110, 0, 0}},
  };
  for (const auto &c : cases) {
    TQVLDextrel viewer;
    viewer.SetUseCircleFieldFont(c.circleFont);
    // The circle font is configured in every case; only the flag decides whether it applies.
    viewer.SetCircleFieldFont(dxp::CanvasFont{"Arial", 110, 0, 0});
    const auto field = MakeField(c.type, "Q_A");
    CanvasRecorder canvas;
    canvas.SetFontColor(0xFFFFFF);
    viewer.SetupCanvasFontForDraw(*field, canvas);
    EXPECT_EQ(canvas.Font(), c.font) << c.type;
  }
}

TEST(FormField, ValuesDrawInTheirOwnColourAfterWhiteText)
{
  TAcordFormText white;
  white.SetFontName("Arial");
  white.SetFontSize(10);
  white.SetWhite(true);
  white.SetX("1.00");
  white.SetY(900);
  white.SetText("SECTION");
  const auto field = MakeField(fftText, "Name");
  field->SetText("Value");
  TQVLDextrel viewer;
  viewer.SetPrinting(true);
  CanvasRecorder canvas;
  white.SetPaperOutputIntended(true);
  // Drawing the white caption first leaves the canvas in white; the field value must still come
  // out in colour 0 at its insert point.
  white.Draw(canvas);
  field->SetPaperOutputIntended(true);
  viewer.DrawFormField(*field, canvas);
  const auto texts = canvas.RecordsOf(Op::TextOut);
  ASSERT_EQ(texts.size(), 2);
  EXPECT_EQ(texts[0].font.Color, 0xFFFFFFu);
  EXPECT_EQ(texts[1].text, "Value");
  EXPECT_EQ(texts[1].font.Color, 0u);
  EXPECT_EQ(texts[1].at, QPoint(1020, 1016));
}

TEST(FormField, WideValuesAreCutOnScreenAndCondensedOnPaper)
{
  // Thirty characters of one width, more than fit in the 2000-wide field.
  const QString value = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123";
  for (const bool printing : {false, true}) {
    TQVLDextrel viewer;
    viewer.SetPrinting(printing);
    const auto field = MakeField(fftText, "Long");
    field->SetText(value);
    field->SetPaperOutputIntended(printing);
    CanvasRecorder canvas;
    viewer.DrawFormField(*field, canvas);
    const auto texts = canvas.RecordsOf(Op::TextOut);
    const int charWidth = canvas.TextWidth("A"); // Courier New, every character alike
    // On screen the value is cut to as many whole characters as fit in 2000 units: with a
    // character width of 100, that is value.left(20).
    if (!printing) {
      ASSERT_EQ(texts.size(), 1);
      EXPECT_EQ(texts[0].text, value.left(2000 / charWidth));
      EXPECT_EQ(field->TextLength(), 0);
      continue;
    }
    // On paper every character is drawn on its own, and the step between them shrinks by d, the
    // overflow shared over the characters and rounded up. With a width of 100 per character, w is
    // 3000 and d = ceil(1000 / 30) = 34. The step is then 66, and the last character starts at
    // 1020 + 29 * 66 = 2934.
    ASSERT_EQ(texts.size(), value.size());
    const int w = canvas.TextWidth(value);
    const int d = int(std::ceil(double(w - 2000) / value.size()));
    for (int i = 0; i < texts.size(); ++i) {
      EXPECT_EQ(texts[i].text, value.mid(i, 1));
      EXPECT_EQ(texts[i].at.x(), 1020 + i * (charWidth - d));
    }
  }
}

TEST(FormField, BlankCircleCaptionWiderThanItsFieldDrawsNothing)
{
  TQVLDextrel viewer;
  viewer.SetPrinting(true);
  TFormField field;
  field.SetType(fftCircle);
  // The caption is eight blanks, wider than the 100-wide bounds. When the field is printed
  // circled, the ellipse is still drawn once, but any text drawn is empty.
  field.SetName("Q_        ");
  field.SetBoundsRect(dxp::TRect{1000, 1000, 1100, 1100});
  field.SetInsertPt(QPoint(1000, 1000));
  field.SetPaperOutputIntended(true);
  field.SetCircled(true);
  CanvasRecorder canvas;
  viewer.DrawFormField(field, canvas);
  for (const auto &r : canvas.RecordsOf(Op::TextOut))
    EXPECT_TRUE(r.text.isEmpty());
  EXPECT_EQ(canvas.RecordsOf(Op::Ellipse).size(), 1);
}

TEST(FormField, CircleFieldsOnScreenAndPaper)
{
  struct Case {
    bool paper;
    bool circled;
    bool noCircleText;
    int ellipses;
    dxp::WinColor pen;
    dxp::WinColor textColour;
    const char *text;
  };
  // On screen the ellipse is always drawn, black when circled and white when not, and the caption
  // uses 0xFF0000. On paper only a circled field gets its ellipse, and the caption is black.
  // NoCircleText blanks the caption but keeps the ellipse.
  const Case cases[] = {
      {false, true, false, 1, 0x000000, 0xFF0000, "Yes"}, {false, false, false, 1, 0xFFFFFF, 0xFF0000, "Yes"},
      {true, true, false, 1, 0x000000, 0x000000, "Yes"},  {true, false, false, 0, 0, 0x000000, "Yes"},
      {true, true, true, 1, 0x000000, 0x000000, ""},
  };
  for (const auto &c : cases) {
    TQVLDextrel viewer;
    viewer.SetPrinting(c.paper);
    const auto field = MakeField(fftCircle, "Q5_Yes");
    field->SetCircled(c.circled);
    field->SetNoCircleText(c.noCircleText);
    field->SetPaperOutputIntended(c.paper);
    CanvasRecorder canvas;
    viewer.DrawFormField(*field, canvas);
    const auto ellipses = canvas.RecordsOf(Op::Ellipse);
    ASSERT_EQ(ellipses.size(), c.ellipses) << c.paper << c.circled;
    const int w = canvas.TextWidth("Yes");
    const int h = canvas.TextExtent("W").height();
    if (c.ellipses) {
      EXPECT_EQ(ellipses[0].pen, (dxp::CanvasPen{c.pen, 8, dxp::PenStyle::Solid}));
      // The ellipse reaches 16 past the insert point on the left, top and bottom, and 24 past the
      // end of the text, taking the height of "W" as the text height. With a text width of 60, the
      // right edge is 1020 + 60 + 24 = 1104.
      EXPECT_EQ(ellipses[0].rect, (dxp::TRect{1020 - 16, 1016 - 16, 1020 + w + 24, 1016 + h + 16}));
    }
    const auto texts = canvas.RecordsOf(Op::TextOut);
    ASSERT_EQ(texts.size(), 1);
    EXPECT_EQ(texts[0].text, c.text);
    EXPECT_EQ(texts[0].font.Color, c.textColour);
    EXPECT_EQ(canvas.RecordsOf(Op::FillRect).size(), 0); // circle fields get no background
    EXPECT_EQ(canvas.Pen().Width, 1);                    // the pen is given back
  }
}

TEST(FormField, DesignModeShowsNamesOnTheColourOfTheirType)
{
  struct Case {
    TFormFieldType type;
    dxp::WinColor brush;
  };
  const Case cases[] = {
      {fftText, 0xD0FFFF}, {fftCheck, 0xFFE0FF}, {fftRadio, 0xD0FFD0}, {fftCircle, 0xA0AAFC}};
  for (const auto &c : cases) {
    const auto field = MakeField(c.type, "Q1_A");
    field->SetDesigning(true);
    CanvasRecorder canvas;
    field->Draw(canvas);
    const auto texts = canvas.RecordsOf(Op::TextOut);
    ASSERT_EQ(texts.size(), 1);
    EXPECT_EQ(texts[0].text, "Q1_A");
    EXPECT_EQ(texts[0].bkMode, dxp::BkMode::Opaque);
    EXPECT_EQ(texts[0].brush.Color, c.brush);
  }
}

TEST(FormField, PdfFontScaleIsUsedOnce)
{
  TQVLDextrel viewer;
  viewer.SetPrinting(true);
  const auto field = MakeField(fftText, "Name");
  field->SetText("Smith");
  field->SetBold(true);
  field->SetPaperOutputIntended(true);
  field->SetUsePDFAdjustments(true);
  CanvasRecorder canvas;
  // The PDF adjustment lasts for one draw. The first draw shrinks the font to 85 percent and turns
  // the flag off, so the second draw is back at 169.
  viewer.DrawFormField(*field, canvas);
  viewer.DrawFormField(*field, canvas);
  const auto texts = canvas.RecordsOf(Op::TextOut);
  ASSERT_EQ(texts.size(), 2);
  EXPECT_EQ(texts[0].font.Height, -144); // -RealRound(169 * 0.85)
  EXPECT_EQ(texts[0].font.Style, dxp::fsBold);
  EXPECT_EQ(texts[1].font.Height, 169);
  EXPECT_FALSE(field->UsePDFAdjustments());
  EXPECT_EQ(canvas.Font().Height, 169); // the font is given back
}

TEST(FormField, BackgroundsOnScreen)
{
  struct Case {
    const char *name;
    TFormFieldType type;
    bool required;
    bool inRule;
    bool highlight;
    bool readOnly;
    int fills;
    dxp::WinColor colour;
  };
  // The fill covers the bounds in 0xFFF0F0. It turns 0xFFE0FF only when highlighting is on and the
  // field is required or named by a rule; required without highlighting keeps the plain colour.
  // Read-only and circle fields get no fill.
  const Case cases[] = {
      {"plain", fftText, false, false, false, false, 1, 0xFFF0F0},
      {"required unhighlighted", fftText, true, false, false, false, 1, 0xFFF0F0},
      {"required", fftText, true, false, true, false, 1, 0xFFE0FF},
      {"at least one", fftCheck, false, true, true, false, 1, 0xFFE0FF},
      {"read only", fftText, false, false, false, true, 0, 0},
      {"circle", fftCircle, false, false, false, false, 0, 0},
  };
  for (const auto &c : cases) {
    fx::Form form;
    form.layout = fx::OnePage({});
    fx::Field f = fx::TextField(1, "F_A", 1000, 600, 2000);
    f.type = c.type;
    f.required = c.required;
    form.fields = {f, fx::TextField(2, "G", 1000, 900, 2000)};
    if (c.inRule)
      form.rules = {fx::Rule{0, {1, 2, 77}, "one of them"}};
    const auto viewer =
        fx::LoadViewer(form, [&](TQVLDextrel &v) { v.SetHighlightRequiredFields(c.highlight); });
    TFormField *field = viewer->GetFieldByKey(1);
    field->SetReadOnly(c.readOnly);
    CanvasRecorder canvas;
    viewer->DrawFormField(*field, canvas);
    const auto fills = canvas.RecordsOf(Op::FillRect);
    ASSERT_EQ(fills.size(), c.fills) << c.name;
    if (c.fills) {
      EXPECT_EQ(fills[0].brush.Color, c.colour) << c.name;
      EXPECT_EQ(fills[0].rect, field->BoundsRect()) << c.name;
    }
  }
}

TEST(FormField, FillTextIsPrintedInPlaceOfEveryValue)
{
  const auto viewer = fx::LoadViewer(RingForm({2, 1}));
  TFormField *r1 = viewer->GetFieldByKey(1);
  TFormField *r2 = viewer->GetFieldByKey(2);
  r2->SetText("X");
  viewer->SetPrinting(true);
  // The fill text goes through the radio conversion, so "###" prints as "X". After the draw, R1 is
  // empty again, R2 is still selected and R1 is out of design mode, so the printed value left the
  // ring as it was.
  viewer->SetFillTextForFields("###");
  CanvasRecorder canvas;
  r1->SetPaperOutputIntended(true);
  viewer->DrawFormField(*r1, canvas);
  ASSERT_EQ(canvas.Texts(), QStringList{"X"});
  EXPECT_EQ(r1->Text(), "");
  EXPECT_EQ(r2->Text(), "X");
  EXPECT_FALSE(r1->Designing());
}

} // namespace

namespace {

TEST(FormField, SaveWritesFieldsBackAndImportAddsThem)
{
  const QString folder = dxtest::MakeTempFolder("save");
  fx::Form form;
  form.layout = fx::OnePage({});
  fx::Field text = fx::TextField(40, "Name", 1000, 600, 3000, 2);
  text.required = true;
  text.description = "Insured name";
  text.charMask = cmAlpha;
  form.fields = {text, fx::OptionField(7, fftRadio, "R1", 1000, 900, 9),
                 fx::OptionField(9, fftRadio, "R2", 1200, 900, 7)};
  fx::WriteForm(folder, "F1", form);
  TQVLDextrel viewer;
  viewer.SetDataPath(folder);
  viewer.LoadForm("F1");
  // Save renumbers the keys in page order: the radios on page 1 become 1 and 2, and the text field
  // on page 2 becomes 3.
  TFormField::Save(viewer, folder, 0);
  // Page 1 holds the radio buttons, page 2 the text field: keys follow that order.
  EXPECT_EQ(viewer.GetFieldByName("R1")->Key(), 1);
  EXPECT_EQ(viewer.GetFieldByName("Name")->Key(), 3);

  TQVLDextrel again;
  again.SetDataPath(folder);
  again.LoadForm("F1");
  TFormField *name = again.GetFieldByName("Name");
  ASSERT_TRUE(name);
  // Written back as Y * 6 div 10, which loses what the load's 10 div 6 truncated.
  TFieldItems written(folder);
  written.LoadForm("F1");
  ASSERT_EQ(written.Count(), 3);
  // The loaded top 1000 and bottom 1166 come back as 1000 * 6 div 10 = 600 and 1166 * 6 div 10 =
  // 699, and the insert y 1016 gives 609.
  EXPECT_EQ(written.At(2)->BoundsRect(), (TDefRect{1000, 600, 4000, 699}));
  EXPECT_EQ(written.At(2)->InsertPt(), (TDefPoint{1020, 609}));
  EXPECT_EQ(written.At(2)->Page(), 2);
  // R1's next key was 9 in the source file; it is written back as 2, R2's new key.
  EXPECT_EQ(written.At(0)->NextRadio(), 2);
  EXPECT_TRUE(name->Required());
  EXPECT_EQ(name->Description(), "Insured name");
  EXPECT_EQ(name->CharMask(), cmAlpha);
  EXPECT_EQ(again.GetFieldByName("R1")->Previous(), again.GetFieldByName("R2"));

  // Import adds the file's fields again. Page 2 gains a second "Name" without the required flag,
  // whose description falls back to the name. Page 1 gains two radios linked to each other.
  TFormField::Import(again, "F1.crf", folder);
  EXPECT_EQ(again.GetPages(2).Fields().size(), 2);
  const TFormField *imported = again.GetPages(2).Fields().at(1);
  EXPECT_EQ(imported->Name(), "Name");
  EXPECT_FALSE(imported->Required());
  EXPECT_EQ(imported->Description(), "Name");
  EXPECT_EQ(again.GetPages(1).Fields().at(2)->Previous(), again.GetPages(1).Fields().at(3));
}

} // namespace
