// The page routine's real renderings: pixel probes of a small form on screen and on paper, and every
// page of every sample form rendered on screen and on paper at 96 dpi into PNG files under the build
// tree.
#include "ModelFixtures.h"

#include "forms/LayoutGraphics.h"
#include "forms/PageDrawing.h"
#include "platform/Exception.h"
#include "platform/StoredPath.h"
#include "platform/canvas/CanvasPainter.h"
#include "platform/canvas/CanvasRecorder.h"

#include "TestEnv.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

namespace {

constexpr int kDpi = 96;

QImage Sheet()
{
  QImage image(qRound(8.5 * kDpi), 11 * kDpi, QImage::Format_RGB32);
  image.fill(Qt::white);
  image.setDotsPerMeterX(qRound(kDpi / 0.0254));
  image.setDotsPerMeterY(qRound(kDpi / 0.0254));
  return image;
}

// The screen: the whole sheet in a window as wide as the paper at 100 percent.
QImage RenderScreen(TQVLDextrel &viewer, int page)
{
  QImage image = Sheet();
  viewer.SetMagnification(100);
  viewer.SetClientSize(image.size());
  viewer.SetScrollPos(QPoint(0, 0));
  viewer.SetPage(page);
  QPainter painter(&image);
  dxp::CanvasPainter canvas(painter);
  viewer.Paint(canvas);
  return image;
}

// Paper: the form area of 8 by 10.8 inches mapped onto the printable area, as printing maps it, with
// the printable area a quarter inch from the left edge and a tenth from the top.
QImage RenderPaper(TQVLDextrel &viewer, int page)
{
  QImage image = Sheet();
  QPainter painter(&image);
  dxp::CanvasPainter canvas(painter);
  canvas.SetViewportOrg(QPoint(kDpi / 4, kDpi / 10));
  TPageDrawing paper;
  paper.fOutput = TPageOutput::Paper;
  paper.fMapping = TPrintMapping{QSize(8 * kDpi, qRound(10.8 * kDpi))};
  DrawPage(viewer, canvas, viewer.GetPages(page), paper);
  return image;
}

// Screen pixel of a logical point at 100 percent in a window as wide as the paper.
QPoint ScreenPixel(int x, int y)
{
  return QPoint(qRound((x + 250) * 0.096), qRound(y * 0.096));
}

QPoint PaperPixel(int x, int y)
{
  return QPoint(qRound(x * 0.096) + kDpi / 4, qRound(y * 0.096) + kDpi / 10);
}

bool Dark(const QImage &image, QPoint p)
{
  return qGray(image.pixel(p)) < 100;
}

int DarkPixelsIn(const QImage &image, const QRect &r)
{
  int n = 0;
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x)
      n += Dark(image, QPoint(x, y)) ? 1 : 0;
  return n;
}

fx::Form ProbeForm()
{
  fx::Form form;
  form.layout =
      fx::OnePage({"SHADING", "6.0, 1.0, 9.0, 20.0, 50", "LINES/BOXES", "12.0, 0.0, 12.0, 80.0, 3",
                   "FORM TEXT", R"("1200BX", 15.0, 1.00, "L", 0, "APPLICANT INFORMATION")",
                   R"("1000XJ", 8.0, 1.50, "L", 0, "WHITE ON GREY")", "SEPERATORS", "30.0, 0.0, 30.0, 80.0"});
  fx::Field name = fx::TextField(1, "Name", 1000, 1800, 4000);
  fx::Field yes = fx::OptionField(2, fftCircle, "Q1_Yes", 1000, 2400);
  form.fields = {name, yes};
  return form;
}

TEST(PageDrawing, PixelsOnScreen)
{
  const auto viewer = fx::LoadViewer(ProbeForm(), [](TQVLDextrel &v) { v.SetLoadSeperators(true); });
  viewer->GetFieldByName("Name")->SetText("Jane Roe");
  const QImage image = RenderScreen(*viewer, 1);
  // Shading 50 percent: grey 128, between y = 1027 and 1527.
  EXPECT_EQ(image.pixelColor(ScreenPixel(150, 1300)), QColor(128, 128, 128));
  // The white text on it leaves white pixels inside the grey.
  int white = 0;
  for (int x = ScreenPixel(150, 0).x(); x < ScreenPixel(1500, 0).x(); ++x)
    for (int y = ScreenPixel(0, 1230).y(); y < ScreenPixel(0, 1330).y(); ++y)
      white += qGray(image.pixel(x, y)) > 200 ? 1 : 0;
  EXPECT_GT(white, 20);
  // The line of thickness 10 units: at least one dark row at y = 2027.
  EXPECT_TRUE(Dark(image, ScreenPixel(4000, 2027)));
  // The separator is red.
  const QColor sep = image.pixelColor(ScreenPixel(4000, 5027));
  EXPECT_GT(sep.red(), 200);
  EXPECT_LT(sep.green(), 60);
  // The bold caption sits above its baseline at y = 2500, its cell of 167 units above that.
  EXPECT_GT(DarkPixelsIn(image, QRect(ScreenPixel(100, 2333), ScreenPixel(1500, 2500))), 40);
  EXPECT_EQ(DarkPixelsIn(image, QRect(ScreenPixel(100, 2200), ScreenPixel(1500, 2320))), 0);
  // The field's background colour 0xFFF0F0 around its value.
  EXPECT_EQ(image.pixelColor(ScreenPixel(4900, 3010)), QColor(0xF0, 0xF0, 0xFF));
  EXPECT_GT(DarkPixelsIn(image, QRect(ScreenPixel(1020, 3016), ScreenPixel(2000, 3150))), 30);
  // The circle caption is blue on screen.
  bool blue = false;
  for (int x = ScreenPixel(1020, 0).x(); x < ScreenPixel(1300, 0).x() && !blue; ++x)
    for (int y = ScreenPixel(0, 4008).y(); y < ScreenPixel(0, 4140).y() && !blue; ++y) {
      const QColor c = image.pixelColor(x, y);
      blue = c.blue() > 150 && c.red() < 100;
    }
  EXPECT_TRUE(blue);
}

TEST(PageDrawing, PixelsOnPaper)
{
  const auto viewer = fx::LoadViewer(ProbeForm());
  viewer->GetFieldByName("Name")->SetText("Jane Roe");
  viewer->GetFieldByName("Q1_Yes")->SetCircled(true);
  const QImage image = RenderPaper(*viewer, 1);
  // No field background on paper.
  EXPECT_EQ(image.pixelColor(PaperPixel(4900, 3010)), QColor(Qt::white));
  EXPECT_GT(DarkPixelsIn(image, QRect(PaperPixel(1020, 3016), PaperPixel(2000, 3150))), 30);
  // The circle around "Yes": dark pixels left of the caption, where no text is.
  EXPECT_GT(DarkPixelsIn(image, QRect(PaperPixel(1004, 4000), PaperPixel(1012, 4200))), 0);
  EXPECT_EQ(image.pixelColor(PaperPixel(150, 1300)), QColor(128, 128, 128));
}

// Sample values so the renderings show filled fields: text fields their names, check boxes a mark,
// the first button of each ring, every other circle field circled.
void FillSampleValues(TQVLDextrel &viewer)
{
  bool circle = true;
  for (int p = 1; p <= viewer.PageCount(); ++p)
    for (TFormField *field : viewer.GetPages(p).Fields()) {
      if (field->ReadOnly())
        continue;
      switch (field->FieldType()) {
      case fftCircle:
        field->SetCircled(circle);
        circle = !circle;
        break;
      case fftRadio: {
        bool ringSelected = false;
        for (const TFormField *m = field->Previous(); m && m != field && !ringSelected; m = m->Previous())
          ringSelected = !m->Text().isEmpty();
        if (!ringSelected)
          field->SetText("X");
        break;
      }
      case fftCheck:
        field->SetText("X");
        break;
      default:
        field->SetText(field->Description().toUpper());
        break;
      }
    }
}

TEST(PageDrawing, EverySampleFormOnScreenAndPaper)
{
  const QString defFiles = dxp::ResolvePath(QStringLiteral(DX_BINARY_DIR "/bin/Data/DefFiles"));
  const QStringList layouts = defFiles.isEmpty()
                                  ? QStringList()
                                  : QDir(defFiles).entryList({"*.crd", "*.CRD"}, QDir::Files, QDir::Name);
  if (layouts.isEmpty())
    GTEST_SKIP() << "no sample forms built in " << defFiles.toStdString();
  const QString out = QStringLiteral(DX_BINARY_DIR "/renders/");
  ASSERT_TRUE(QDir().mkpath(out));
  for (const QString &layout : layouts) {
    const QString name = layout.chopped(4);
    TQVLDextrel viewer;
    viewer.SetDataPath(defFiles);
    viewer.SetLoadSeperators(false);
    QStringList errors;
    viewer.SetPaintErrorReporter([&](const QString &m) { errors.append(m); });
    ASSERT_NO_THROW(viewer.LoadForm(name)) << name.toStdString();
    ASSERT_GT(viewer.PageCount(), 0) << name.toStdString();
    FillSampleValues(viewer);
    for (int page = 1; page <= viewer.PageCount(); ++page) {
      const QImage screen = RenderScreen(viewer, page);
      const QImage paper = RenderPaper(viewer, page);
      const QString stem = out + QString("%1-p%2").arg(name).arg(page);
      EXPECT_TRUE(screen.save(stem + "-screen.png"));
      EXPECT_TRUE(paper.save(stem + "-paper.png"));
      EXPECT_GT(DarkPixelsIn(paper, paper.rect()), 1000) << stem.toStdString(); // not a blank page
    }
    EXPECT_TRUE(errors.isEmpty()) << name.toStdString() << ": " << errors.join("; ").toStdString();
  }
}

using dxp::CanvasRecorder;
using Op = CanvasRecorder::Op;

// A caption on a box, a text field and a circled circle field.
std::unique_ptr<TQVLDextrel> PartsViewer()
{
  fx::Form form;
  form.layout = fx::OnePage(
      {"LINES/BOXES", "1.0, 1.0, 2.0, 10.0, 1", "FORM TEXT", R"("1000XX", 3.0, 1.00, "L", 0, "CAPTION")"});
  form.fields = {fx::TextField(1, "Name", 1000, 600, 3000),
                 fx::OptionField(2, fftCircle, "Q1_Yes", 1000, 900)};
  auto viewer = fx::LoadViewer(form);
  viewer->GetFieldByName("Name")->SetText("Jane");
  viewer->GetFieldByName("Q1_Yes")->SetCircled(true);
  return viewer;
}

TEST(PageDrawing, EachOutputDrawsItsPartsOfThePage)
{
  struct Case {
    const char *name;
    TPageOutput output;
    bool layout;
    bool fields;
    const char *texts; // the words drawn, run together
    bool outline;
    bool fieldBackground;
    bool pdfFont;
  };
  const Case cases[] = {
      {"screen", TPageOutput::Screen, true, true, "CAPTIONJaneYes", true, true, false},
      {"paper, fields only", TPageOutput::Paper, false, true, "Jane", false, false, false},
      {"paper", TPageOutput::Paper, true, true, "CAPTIONJaneYes", true, false, false},
      {"pdf, layout only", TPageOutput::Pdf, true, false, "CAPTION", true, false, true},
  };
  for (const Case &c : cases) {
    const auto viewer = PartsViewer();
    CanvasRecorder canvas;
    TPageDrawing how;
    how.fOutput = c.output;
    how.fLayout = c.layout;
    how.fFields = c.fields;
    EXPECT_TRUE(DrawPage(*viewer, canvas, viewer->GetPages(1), how)) << c.name;
    EXPECT_EQ(canvas.Texts().join(QString()), c.texts) << c.name;
    EXPECT_EQ(canvas.RecordsOf(Op::Polyline).size(), c.outline ? 1 : 0) << c.name;
    bool background = false;
    for (const auto &r : canvas.RecordsOf(Op::FillRect))
      background = background || r.brush.Color == viewer->FieldBackgroundColor();
    EXPECT_EQ(background, c.fieldBackground) << c.name;
    EXPECT_EQ(canvas.RecordsOf(Op::TextOut).front().font.Height < 0, c.pdfFont) << c.name;
    EXPECT_EQ(canvas.RecordsOf(Op::Ellipse).size(), c.fields ? 1 : 0) << c.name;
    for (const auto &g : viewer->GetPages(1)) {
      EXPECT_FALSE(g->PaperOutputIntended()) << c.name;
      EXPECT_FALSE(g->UsePDFAdjustments()) << c.name;
    }
  }
}

TEST(PageDrawing, AStoppedJobEndsThePageAndErrorsPassOnUnlessCaught)
{
  const auto viewer = PartsViewer();
  CanvasRecorder canvas;
  TPageDrawing paper;
  paper.fOutput = TPageOutput::Paper;
  int asked = 0;
  paper.fProceed = [&asked] { return ++asked < 2; };
  EXPECT_FALSE(DrawPage(*viewer, canvas, viewer->GetPages(1), paper));
  EXPECT_EQ(asked, 2);
  EXPECT_EQ(canvas.RecordsOf(Op::Polyline).size(), 1);
  EXPECT_TRUE(canvas.Texts().isEmpty());

  // A text that cannot be placed fails the page on paper and leaves no graphic marked.
  fx::Form form;
  form.layout = fx::OnePage({"FORM TEXT", R"("1000XX", 3.0, 1.00, "O", 0, "no previous text")",
                             R"("1000XX", 5.0, 1.00, "L", 0, "good text")"});
  const auto broken = fx::LoadViewer(form);
  paper.fProceed = nullptr;
  canvas.Clear();
  EXPECT_THROW(DrawPage(*broken, canvas, broken->GetPages(1), paper), Exception);
  for (const auto &g : broken->GetPages(1))
    EXPECT_FALSE(g->PaperOutputIntended());
  QStringList failed;
  paper.fGraphicFailed = [&failed](const TFormGraphic &, const QString &m) { failed.append(m); };
  canvas.Clear();
  EXPECT_TRUE(DrawPage(*broken, canvas, broken->GetPages(1), paper));
  EXPECT_EQ(failed.size(), 1);
  EXPECT_EQ(canvas.Texts(), QStringList{"good text"});
}

TEST(PageDrawing, PrintMappingScalesTheFormAreaOntoThePrintableArea)
{
  CanvasRecorder canvas;
  // 2160 pixels each way halved: the form area's 10800 units take 1080 pixels, so 8000 take 800.
  SetupPrintMapping(canvas, TPrintMapping{QSize(2160, 2160), 0.5, 200, 150});
  EXPECT_EQ(canvas.LPtoDP(QPoint(-200, -150)), QPoint(0, 0));
  EXPECT_EQ(canvas.LPtoDP(QPoint(7800, 10650)), QPoint(800, 1080));
  // Half pixels go to the even neighbour.
  for (const auto &[pixels, extent] : {std::pair{2475, 1238}, std::pair{2473, 1236}}) {
    SetupPrintMapping(canvas, TPrintMapping{QSize(pixels, 99999), 0.5});
    EXPECT_EQ(canvas.ViewportExt().width(), extent) << pixels;
    EXPECT_EQ(canvas.WindowOrg(), QPoint(0, 0));
  }
}

} // namespace
