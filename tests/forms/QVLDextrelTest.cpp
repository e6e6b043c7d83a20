// The viewer's model: screen mapping, current page, painting with errors caught per graphic,
// per-form circle settings, field queries, rules and the plain value file.
#include "ModelFixtures.h"

#include "forms/AcordFormText.h"
#include "platform/Exception.h"
#include "platform/TextFile.h"
#include "platform/canvas/CanvasPainter.h"
#include "platform/canvas/CanvasRecorder.h"

#include "TestEnv.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

using dxp::CanvasRecorder;
using Op = CanvasRecorder::Op;

namespace {

TEST(QVLDextrel, ScreenMappingCentresTheFormInAWideWindow)
{
  TQVLDextrel viewer;
  // At 96 pixels per inch, 960 pixels is 10 inches, and the expected extent of 10000 gives 1000
  // logical units per inch at the default magnification.
  viewer.SetClientSize(QSize(960, 600));
  CanvasRecorder canvas(96);
  viewer.PrepareCanvas(canvas);
  EXPECT_EQ(canvas.WindowExt().width(), 10000);
  EXPECT_EQ(canvas.WindowOrg(), QPoint(-1000, 0));
  // 20 pixels times 10000 units over 960 pixels is 208.3, which truncates to 208.
  EXPECT_EQ(XPixelsToLogicalUnits(canvas, 20), 208);
  // The origin of -1000 puts logical 0 a thousand units into the window, and 1000 times 960/10000
  // is 96 pixels.
  EXPECT_EQ(canvas.LPtoDP(QPoint(0, 0)), QPoint(96, 0));

  struct Case {
    int magnification;
    QSize client;
    QPoint scroll;
    QSize windowExt;
    QPoint windowOrg;
  };
  // Extent is client inches times 1000 times 100 over magnification: 400 px at 50% is 4166.7
  // doubled to 8333. The origins fit a form area 8000 units wide that is centred when the extent
  // is wider, with the scroll added on: -(8333 - 8000) / 2 + 100 is -66. At 200% the 4250 extent
  // is narrower than the form, so the origin is just the scroll.
  const Case cases[] = {
      {100, {816, 1056}, {0, 0}, {8500, 11000}, {-250, 0}},
      {200, {816, 1056}, {0, 500}, {4250, 5500}, {0, 500}},
      {50, {400, 300}, {100, 0}, {8333, 6250}, {-66, 0}},
  };
  for (const auto &c : cases) {
    viewer.SetMagnification(c.magnification);
    viewer.SetClientSize(c.client);
    viewer.SetScrollPos(c.scroll);
    CanvasRecorder mapped(96);
    viewer.PrepareCanvas(mapped);
    EXPECT_EQ(mapped.WindowExt(), c.windowExt) << c.magnification;
    EXPECT_EQ(mapped.WindowOrg(), c.windowOrg) << c.magnification;
  }
  // A magnification from a user-editable file below 20 reads as 100, a huge one as 2000.
  for (const auto &[given, taken] : {std::pair{0, 100}, {-40, 100}, {19, 100}, {20, 20}, {1000000, 2000}}) {
    viewer.SetMagnification(given);
    EXPECT_EQ(viewer.Magnification(), taken) << given;
  }
}

TEST(QVLDextrel, SetPageClampsAndSignalsChanges)
{
  fx::Form form;
  form.layout = fx::OnePage({});
  form.fields = {fx::TextField(1, "A", 100, 100, 1000, 1), fx::TextField(2, "B", 100, 100, 1000, 3)};
  QList<int> changes;
  // The handler is set before the form loads, so loading itself reports page 1.
  const auto viewer =
      fx::LoadViewer(form, [&](TQVLDextrel &v) { v.OnPageChange = [&](int p) { changes.append(p); }; });
  struct Case {
    int asked;
    int shown;
  };
  // 0 and -3 clamp to page 1, which is already shown, so they report nothing. 99 clamps to the
  // last page, 3. The second 2 repeats the current page and also reports nothing.
  const Case cases[] = {{0, 1}, {-3, 1}, {99, 3}, {2, 2}, {2, 2}, {1, 1}};
  for (const auto &c : cases) {
    viewer->SetScrollPos(QPoint(5, 5));
    viewer->SetPage(c.asked);
    EXPECT_EQ(viewer->Page(), c.shown) << c.asked;
  }
  // One change from the load, then 3, 2 and 1.
  EXPECT_EQ(changes, (QList<int>{1, 3, 2, 1}));
  // The scroll set before the last change is back at the origin.
  EXPECT_EQ(viewer->ScrollPos(), QPoint(0, 0));

  TQVLDextrel empty;
  empty.SetPage(4);
  // With no form loaded there are no pages, so the page stays 0 whatever is asked.
  EXPECT_EQ(empty.Page(), 0);
}

TEST(QVLDextrel, PaintDrawsPaperThenTheCurrentPage)
{
  fx::Form form;
  form.layout = fx::OnePage({"LINES/BOXES", "1.0, 1.0, 2.0, 10.0, 1"});
  form.fields = {fx::TextField(1, "Name", 1000, 600, 2000)};
  const auto viewer = fx::LoadViewer(form);
  viewer->GetFieldByKey(1)->SetPaperOutputIntended(true);
  CanvasRecorder canvas;
  viewer->Paint(canvas);
  ASSERT_GE(canvas.Records().size(), 3);
  // The first record is the white paper fill over the whole client area, from -250 to 8250 under
  // the default mapping, drawn before any graphic of the page.
  EXPECT_EQ(canvas.Records()[0].rect, (dxp::TRect{-250, 0, 8250, 11000}));
  EXPECT_EQ(canvas.Records()[0].brush.Color, 0xFFFFFFu);
  // Painting for the screen clears the field's paper-output flag.
  EXPECT_FALSE(viewer->GetFieldByKey(1)->PaperOutputIntended());
  // The one LINES/BOXES entry draws as a single polyline.
  EXPECT_EQ(canvas.RecordsOf(Op::Polyline).size(), 1);

  viewer->SetFormVisible(false);
  canvas.Clear();
  viewer->Paint(canvas);
  // With the form hidden, only the paper fill is drawn.
  EXPECT_EQ(canvas.Records().size(), 1);
}

TEST(QVLDextrel, PaintErrorsSkipTheGraphicAndAreReportedOnce)
{
  fx::Form form;
  // The "O" entry has no earlier text to follow, and the next entry's position "abc" is not a
  // number. Each is skipped while the good text and the field value are still drawn.
  form.layout = fx::OnePage({"LINES/BOXES", "1.0, 1.0, 2.0, 10.0, 1", "FORM TEXT",
                             R"("1000XX", 3.0, 1.00, "O", 0, "no previous text")",
                             R"("1000XX", 4.0, abc, "L", 0, "bad position")",
                             R"("1000XX", 5.0, 1.00, "L", 0, "good text")"});
  form.fields = {fx::TextField(1, "Name", 1000, 900, 2000)};
  QStringList reported;
  const auto viewer = fx::LoadViewer(form);
  viewer->SetPaintErrorReporter([&](const QString &m) { reported.append(m); });
  viewer->GetFieldByKey(1)->SetText("Value");
  for (int repaint = 0; repaint < 3; ++repaint) {
    CanvasRecorder canvas;
    viewer->Paint(canvas);
    EXPECT_EQ(canvas.Texts(), (QStringList{"good text", "Value"})) << repaint;
  }
  // Three repaints give just one message per bad graphic, in drawing order.
  EXPECT_EQ(reported,
            (QStringList{"The form data is corrupt.  Please contact Quillmere Software for assistance.",
                         "'abc' is not a valid floating point value"}));
}

TEST(QVLDextrel, CircleFieldSettingFromConfig)
{
  const QString folder = dxtest::MakeTempFolder("cfg");
  fx::Form form;
  form.layout = fx::OnePage({});
  fx::WriteForm(folder, "F1", form);
  fx::WriteForm(folder, "F2", form);
  // The section's keys match form names without regard to case ("f1" selects F1), and "no" turns
  // the setting off.
  dxtest::WriteFileBytes(folder + "config.ini", "[usecirclefields]\r\nf1=1\r\nF2=no\r\n");
  struct Case {
    const char *form;
    bool circles;
  };
  for (const auto &c : {Case{"F1", true}, Case{"F2", false}}) {
    TQVLDextrel viewer;
    viewer.SetDataPath(folder.chopped(1)); // the separator is added
    EXPECT_EQ(viewer.FormsPath(), folder);
    viewer.SetReadOnlysReceiveFocus(true);
    viewer.SetReadOnlysGetFormBackground(false);
    viewer.LoadForm(c.form);
    // The setting also drives the font, requirement checks and read-only field behaviour, and
    // loading overrides the two read-only settings made before LoadForm.
    EXPECT_EQ(viewer.UseCircleFields(), c.circles) << c.form;
    EXPECT_EQ(viewer.UseCircleFieldFont(), c.circles) << c.form;
    EXPECT_EQ(viewer.EnforceRequirements(), c.circles) << c.form;
    EXPECT_EQ(viewer.ReadOnlysReceiveFocus(), !c.circles) << c.form;
    EXPECT_EQ(viewer.ReadOnlysGetFormBackground(), c.circles) << c.form;
    // Circle forms use the 110 size, all others 120.
    EXPECT_EQ(viewer.CircleFieldFont(),
              (c.circles ? dxp::CanvasFont{"Arial", 110, 0, 0} : dxp::CanvasFont{"Arial", 120, 0, 0}));
  }
}

TEST(QVLDextrel, FieldQueriesAndRules)
{
  fx::Form form;
  form.layout = fx::OnePage({});
  form.fields = {fx::TextField(3, "name1", 100, 100, 1000), fx::TextField(4, "Other", 100, 300, 1000),
                 fx::TextField(5, "Third", 100, 500, 1000)};
  form.rules = {fx::Rule{1, {4, 5}, "all or none"}, fx::Rule{0, {3, 42}, "one"}};
  const auto viewer = fx::LoadViewer(form);
  // Lookup by name ignores case.
  EXPECT_EQ(viewer->GetFieldByName("NAME1"), viewer->GetFieldByKey(3));
  EXPECT_EQ(viewer->GetFieldByName("nope"), nullptr);
  // The second rule names key 42, which the form lacks, so that rule keeps only field 3.
  EXPECT_EQ(viewer->GetFieldByKey(42), nullptr);
  ASSERT_EQ(viewer->Logic().size(), 2u);
  // The rule type stored as 1 reads back as flIfAnyThenAll.
  EXPECT_EQ(viewer->Logic()[0]->LogicType(), flIfAnyThenAll);
  EXPECT_EQ(viewer->Logic()[1]->Fields(), QList<TFormField *>{viewer->GetFieldByKey(3)});
  EXPECT_TRUE(viewer->FieldUsedInLogic(*viewer->GetFieldByKey(3)));
  // Only field 3, named by the type-0 rule, counts as used in logic; field 4 of the
  // if-any-then-all rule does not.
  EXPECT_FALSE(viewer->FieldUsedInLogic(*viewer->GetFieldByKey(4)));
  viewer->EmptyForm();
  // Emptying the form drops its rules as well.
  EXPECT_TRUE(viewer->Logic().empty());
}

TEST(QVLDextrel, PlainValueFile)
{
  fx::Form form;
  form.layout = fx::OnePage({});
  form.fields = {fx::TextField(1, "Name", 100, 100, 1000), fx::OptionField(2, fftCheck, "Box", 100, 300),
                 fx::OptionField(3, fftCircle, "Q1_Yes", 100, 500)};
  const auto viewer = fx::LoadViewer(form);
  const QString folder = dxtest::MakeTempFolder("values");
  // Each line splits at its first '=', so "Jane = Roe" is kept whole. Names match without regard
  // to case, "y" checks the box, a blank value leaves the circle off, and an unknown name is
  // passed over.
  dxtest::WriteFileBytes(folder + "in.txt", "name=Jane = Roe\r\nBOX=y\r\nQ1_Yes= \r\nUnknown=1\r\n");
  EXPECT_FALSE(viewer->LoadDataFromFile(folder + "missing.txt"));
  EXPECT_TRUE(viewer->LoadDataFromFile(folder + "in.txt"));
  // Only the text after the first '=' becomes the value.
  EXPECT_EQ(viewer->GetFieldByKey(1)->Text(), "Jane = Roe");
  // A checked box reads back as "X".
  EXPECT_EQ(viewer->GetFieldByKey(2)->Text(), "X");
  EXPECT_FALSE(viewer->GetFieldByKey(3)->Circled());

  // Loading a missing file returns false, but saving to one throws.
  EXPECT_THROW(viewer->SaveDataToFile(folder + "missing.txt"), Exception);
  dxtest::WriteFileBytes(folder + "out.txt", "kept line\r\n");
  // Saving appends to the existing file: its own line stays first, then one line per field under
  // the field's own spelling.
  EXPECT_TRUE(viewer->SaveDataToFile(folder + "out.txt"));
  EXPECT_EQ(dxp::ReadTextFile(folder + "out.txt").lines,
            (QStringList{"kept line", "Name=Jane = Roe", "Box=X", "Q1_Yes=Yes"}));
}

TEST(QVLDextrel, ScreenFieldLengthCountsWholeCharacters)
{
  struct Case {
    int width;
    const char *text;
    int fits;
  };
  // Courier New at a cell of 100 units: every character 53 units wide.
  const Case cases[] = {{0, "abc", 0},      {52, "abc", 0}, {53, "abc", 1},
                        {159, "abcdef", 3}, {1000, "", 0},  {1000, "ab", 2}};
  TQVLDextrel viewer;
  CanvasRecorder canvas;
  canvas.SetFont(dxp::CanvasFont{"Courier New", 100, 0, 0});
  ASSERT_EQ(canvas.TextWidth("a"), 53);
  for (const auto &c : cases)
    EXPECT_EQ(viewer.GetScreenRectFieldLength(dxp::TRect{0, 0, c.width, 10}, c.text, canvas), c.fits)
        << c.width;
}

} // namespace

namespace {

TEST(QVLDextrel, ExtremeDefinitionsLoadAndPaintWithoutOverflow)
{
  fx::Form form;
  // Positions of twenty million inches times 1000 units, and a line width near the int limit,
  // would overflow 32-bit arithmetic if multiplied unguarded.
  form.layout =
      fx::OnePage({"SHADING", "20000000.0, -20000000.0, -20000000.0, 20000000.0, 1000", "LINES/BOXES",
                   "20000000.0, 0.0, 20000000.0, 20000000.0, 2000000000", "FORM TEXT",
                   R"("99999999XX", 20000000.0, 9999999+9999999+9999999+9999999, "R", 20000000.0, "a b c d")",
                   R"("100XX", -20000000.0, LNWIDTH("99999999BX","wide"), "O", 0, "x")",
                   R"("100XX", 1.0, 1.0, "C", -20000000.0, "centre")"});
  // Field size and position near 2^31 - 1.
  fx::Field huge = fx::TextField(1, "Huge", 2147483000, 2147483000, 1);
  huge.insert = TDefPoint{-2147483000, 2147483000};
  fx::Field circle = fx::OptionField(2, fftCircle, "Q_" + QString(300, 'W'), 0, 0);
  form.fields = {huge, circle};
  const auto viewer = fx::LoadViewer(form);
  viewer->GetFieldByKey(1)->SetText(QString(500, 'M'));
  viewer->GetFieldByKey(2)->SetCircled(true);
  QStringList reported;
  viewer->SetPaintErrorReporter([&](const QString &m) { reported.append(m); });
  CanvasRecorder canvas;
  viewer->Paint(canvas);
  TPageDrawing pdf;
  pdf.fOutput = TPageOutput::Pdf;
  // The same page also goes through the PDF drawing path.
  DrawPage(*viewer, canvas, viewer->GetPages(1), pdf);
  EXPECT_GT(canvas.Records().size(), 5);

  // The same on a real canvas: nothing hangs on coordinates far outside the device.
  QImage image(200, 200, QImage::Format_RGB32);
  QPainter painter(&image);
  dxp::CanvasPainter real(painter);
  viewer->SetClientSize(image.size());
  // Here the test passes when the paint returns; no expectation is checked.
  viewer->Paint(real);
}

TEST(QVLDextrel, LoadingTheSameNameOnceAndAnEmptyName)
{
  fx::Form form;
  form.layout = fx::OnePage({"LINES/BOXES", "1.0, 1.0, 2.0, 2.0, 1"});
  int pageChanges = 0;
  const auto viewer =
      fx::LoadViewer(form, [&](TQVLDextrel &v) { v.OnPageChange = [&](int) { ++pageChanges; }; });
  // Loading the form reported exactly one page change.
  EXPECT_EQ(pageChanges, 1);
  const TFormGraphic *first = viewer->GetPages(1).Items(0);
  viewer->LoadForm("F1");
  // Loading the name already shown keeps the same graphic objects and reports no page change.
  EXPECT_EQ(viewer->GetPages(1).Items(0), first);
  EXPECT_EQ(pageChanges, 1);
  // An empty name unloads the form: no pages, page 0, no name.
  viewer->LoadForm("");
  EXPECT_EQ(viewer->PageCount(), 0);
  EXPECT_EQ(viewer->Page(), 0);
  EXPECT_EQ(viewer->FormName(), "");
}

TEST(QVLDextrel, MissingLayoutFileFailsAndLeavesNoName)
{
  TQVLDextrel viewer;
  viewer.SetDataPath(dxtest::MakeTempFolder("none"));
  // The name is set only after the layout is read, so a failed load leaves it empty.
  EXPECT_THROW(viewer.LoadForm("Nothing"), Exception);
  EXPECT_EQ(viewer.FormName(), "");
}

} // namespace
