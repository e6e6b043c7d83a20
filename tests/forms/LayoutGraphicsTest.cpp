// The layout graphics: their unit conversions, what each kind takes from its item and how it draws.
#include "ModelFixtures.h"

#include "forms/LayoutGraphics.h"
#include "platform/Exception.h"
#include "platform/canvas/CanvasRecorder.h"

#include "TestEnv.h"

#include <QImage>
#include <gtest/gtest.h>

using dxp::CanvasRecorder;
using Op = CanvasRecorder::Op;

namespace {

TEST(LayoutGraphics, LayoutYConversionAndBack)
{
  struct Case {
    int file;
    int logical;
  };
  // Every case fits y * 10 div 6 + 27: 600 gives 1000 + 27 = 1027, and -60 gives -100 + 27 = -73.
  // All inputs are multiples of 6, so the conversion back returns them exactly.
  const Case cases[] = {{600, 1027}, {1200, 2027}, {0, 27}, {-60, -73}, {6000, 10027}};
  for (const auto &c : cases) {
    EXPECT_EQ(LayoutYToLogical(c.file), c.logical) << c.file;
    EXPECT_EQ(LogicalToLayoutY(c.logical), c.file) << c.file;
  }
}

TEST(LayoutGraphics, BoxTakesConvertedRectangleAndThickness)
{
  fx::Form form;
  // Each entry reads y1, x1, y2, x2 and a thickness code, at 100 units per 1.0. For the first box,
  // x 1.0 and 5.0 give 100 and 500. Its y 6.0 and 12.0 give layout 600 and 1200, which become
  // logical 1027 and 2027. Thickness code 3 gives 10 and code 1 gives 3; FormRect keeps the layout
  // values.
  form.layout = fx::OnePage({"LINES/BOXES", "6.0, 1.0, 12.0, 5.0, 3", "7.5, 0.5, 7.5, 80.0, 1"});
  const auto viewer = fx::LoadViewer(form);
  const auto boxes = fx::GraphicsOf<TAcordFormBox>(viewer->GetPages(1));
  ASSERT_EQ(boxes.size(), 2);
  EXPECT_EQ(boxes[0]->BoundsRect(), (dxp::TRect{100, 1027, 500, 2027}));
  EXPECT_EQ(boxes[0]->Thickness(), 10);
  EXPECT_EQ(boxes[0]->FormRect(), (TDefRect{100, 600, 500, 1200}));
  EXPECT_EQ(boxes[1]->BoundsRect(), (dxp::TRect{50, 1277, 8000, 1277}));
  EXPECT_EQ(boxes[1]->Thickness(), 3);
}

TEST(LayoutGraphics, BoxDrawsFourSidesThenItsOutline)
{
  TAcordFormBox box;
  box.SetBoundsRect(dxp::TRect{100, 200, 500, 900});
  box.SetThickness(10);
  CanvasRecorder canvas;
  box.Draw(canvas);
  // Each side is filled as wide as the thickness and reaches that far past the right and bottom
  // edges, so the left side spans 100 to 110 and runs down to 910. A black outline one unit wide
  // then closes back at the start corner.
  const auto fills = canvas.RecordsOf(Op::FillRect);
  ASSERT_EQ(fills.size(), 4);
  EXPECT_EQ(fills[0].rect, (dxp::TRect{100, 200, 110, 910}));
  EXPECT_EQ(fills[1].rect, (dxp::TRect{100, 200, 510, 210}));
  EXPECT_EQ(fills[2].rect, (dxp::TRect{500, 200, 510, 910}));
  EXPECT_EQ(fills[3].rect, (dxp::TRect{100, 900, 510, 910}));
  EXPECT_EQ(fills[0].brush.Color, 0u);
  const auto lines = canvas.RecordsOf(Op::Polyline);
  ASSERT_EQ(lines.size(), 1);
  EXPECT_EQ(lines[0].points, (QList<QPoint>{{100, 200}, {500, 200}, {500, 900}, {100, 900}, {100, 200}}));
  EXPECT_EQ(lines[0].pen, (dxp::CanvasPen{0, 1, dxp::PenStyle::Solid}));

  TAcordFormSeperator seperator;
  seperator.SetBoundsRect(dxp::TRect{0, 500, 8000, 500});
  canvas.Clear();
  seperator.Draw(canvas);
  // A separator draws its line with pen colour 0x0000FF.
  EXPECT_EQ(canvas.RecordsOf(Op::Polyline).at(0).pen.Color, 0x0000FFu);
}

TEST(LayoutGraphics, SeperatorsLoadOnlyWhenAskedAndPaintFirst)
{
  fx::Form form;
  form.layout = fx::OnePage({"LINES/BOXES", "6.0, 1.0, 12.0, 5.0, 1", "SEPERATORS", "10.0, 0.0, 10.0, 80.0"});
  for (const bool load : {false, true}) {
    const auto viewer = fx::LoadViewer(form, [load](TQVLDextrel &v) { v.SetLoadSeperators(load); });
    const TFormPage &page = viewer->GetPages(1);
    // Without SetLoadSeperators the separator section is skipped; with it, the separator becomes
    // the page's first item. Its y of 10.0 is layout 1000, and 1000 * 10 div 6 + 27 = 1693.
    EXPECT_EQ(page.Seperators().size(), load ? 1 : 0);
    EXPECT_EQ(page.Count(), load ? 2 : 1);
    if (load) {
      EXPECT_EQ(page.Items(0), page.Seperators().at(0));
      EXPECT_EQ(page.Items(0)->BoundsRect(), (dxp::TRect{0, 1693, 8000, 1693}));
    }
  }
}

TEST(LayoutGraphics, ShadingGreyLevels)
{
  struct Case {
    float density;
    int grey;
  };
  // Single precision with halves to even: 127.5 gives 128; 229.49998 gives 229.
  const Case cases[] = {{0.5f, 128}, {0.0f, 255}, {1.0f, 0}, {0.1f, 229}, {0.25f, 191}, {0.2f, 204}};
  // Each density gives one fill with the same grey in all three colour bytes and no outline. The
  // grey is 255 * (1 - density), rounded, so 0.25 gives 191.25 and then 191.
  for (const auto &c : cases) {
    TAcordFormShade shade;
    shade.SetDensity(c.density);
    shade.SetBoundsRect(dxp::TRect{0, 0, 10, 10});
    CanvasRecorder canvas;
    shade.Draw(canvas);
    ASSERT_EQ(canvas.Records().size(), 1);
    const dxp::WinColor g = dxp::WinColor(c.grey);
    EXPECT_EQ(canvas.Records()[0].brush.Color, g | g << 8 | g << 16) << c.density;
    EXPECT_EQ(canvas.RecordsOf(Op::Polyline).size(), 0);
  }
}

TEST(LayoutGraphics, PicturesFoundIgnoringCaseMissingOnesStayEmpty)
{
  const QString folder = dxtest::MakeTempFolder("pics");
  QImage png(3, 5, QImage::Format_RGB32);
  png.fill(Qt::red);
  ASSERT_TRUE(png.save(folder + "seal.png"));
  ASSERT_TRUE(png.save(folder + "mark.bmp", "BMP"));
  fx::Form form;
  // Names are matched ignoring case, so "SEAL.PNG" finds seal.png and "Mark.Bmp" finds mark.bmp. A
  // missing file or a blank name leaves the picture null without failing the load.
  form.layout = fx::OnePage({"IMAGES", "1.0, 1.0, 2.0, 2.0, SEAL.PNG", "3.0, 1.0, 4.0, 2.0, Mark.Bmp",
                             "5.0, 1.0, 6.0, 2.0, gone.png", "7.0, 1.0, 8.0, 2.0,  "});
  fx::WriteForm(folder, "F1", form);
  TQVLDextrel viewer;
  viewer.SetDataPath(folder);
  viewer.LoadForm("F1");
  const auto images = fx::GraphicsOf<TAcordFormImage>(viewer.GetPages(1));
  ASSERT_EQ(images.size(), 4);
  EXPECT_EQ(images[0]->Picture().size(), QSize(3, 5));
  EXPECT_EQ(images[1]->Picture().size(), QSize(3, 5));
  EXPECT_TRUE(images[2]->Picture().isNull());
  EXPECT_TRUE(images[3]->Picture().isNull());
  CanvasRecorder canvas;
  for (TAcordFormImage *image : images)
    for (const bool paper : {false, true}) {
      image->SetPaperOutputIntended(paper);
      image->Draw(canvas);
    }
  EXPECT_EQ(canvas.RecordsOf(Op::StretchDraw).size(), 4); // the two pictures, on screen and paper
  // Null pictures draw nothing at all.
  EXPECT_EQ(canvas.Records().size(), 4);
}

TEST(LayoutGraphics, UnreadablePictureFailsTheLoadWithItsName)
{
  const QString folder = dxtest::MakeTempFolder("bad");
  dxtest::WriteFileBytes(folder + "broken.png", "this is no picture");
  fx::Form form;
  form.layout =
      fx::OnePage({"LINES/BOXES", "1.0, 1.0, 2.0, 2.0, 1", "IMAGES", "1.0, 1.0, 2.0, 2.0, broken.png"});
  fx::WriteForm(folder, "F1", form);
  TQVLDextrel viewer;
  viewer.SetDataPath(folder);
  // An unreadable picture aborts the load with an Exception whose message names the file and says
  // "format rejected". Afterwards the viewer holds no form and page 0.
  try {
    viewer.LoadForm("F1");
    FAIL() << "no error";
  } catch (const Exception &e) {
    EXPECT_TRUE(e.Message().contains("broken.png")) << e.Message().toStdString();
    EXPECT_TRUE(e.Message().contains("format rejected")) << e.Message().toStdString();
  }
  EXPECT_EQ(viewer.FormName(), "");
  EXPECT_EQ(viewer.Page(), 0);
}

TEST(LayoutGraphics, UserPictureMirrorsFollowTheirSource)
{
  const QString folder = dxtest::MakeTempFolder("stamps");
  QImage stamp(6, 2, QImage::Format_RGB32);
  stamp.fill(Qt::green);
  ASSERT_TRUE(stamp.save(folder + "stamp.png"));
  fx::Form form;
  // A mirror names its source after "MAP:", with surrounding blanks ignored, and may come before
  // the source or sit on another page. The source's trailing fields give its save folder, edit
  // button location 2 and, from the final 1, CanEdit.
  form.layout = QStringList{"SIDE 1",
                            "USERIMAGES",
                            "1.0, 1.0, 4.0, 30.0,MAP:Signature, x, 0, 0", // a mirror before its source
                            "5.0, 1.0, 8.0, 30.0, Signature , Stamps, 2, 1",
                            "SIDE 2",
                            "USERIMAGES",
                            "1.0, 1.0, 4.0, 30.0,MAP: Signature , x, 0, 0",
                            "5.0, 1.0, 8.0, 30.0,MAP:Nobody, x, 0, 0"};
  fx::WriteForm(folder, "F1", form);
  TQVLDextrel viewer;
  viewer.SetDataPath(folder);
  viewer.LoadForm("F1");
  QList<TAcordFormUserImage *> images;
  viewer.GetUserImages(images);
  ASSERT_EQ(images.size(), 4);
  TAcordFormUserImage *source = images[1];
  EXPECT_EQ(source->Title(), "Signature");
  EXPECT_EQ(source->SaveFolder(), "Stamps");
  EXPECT_EQ(source->EditButtonLocation(), 2);
  EXPECT_TRUE(source->CanEdit());
  // The source's children are its mirrors in load order; "MAP:Nobody" finds no source and stands
  // alone.
  EXPECT_EQ(source->Children(), (QList<TAcordFormUserImage *>{images[0], images[2]}));
  EXPECT_TRUE(images[3]->Children().isEmpty());

  source->SetFileName(folder + "stamp.png");
  // Loading the source's picture hands it to every mirror of that source and to no other image.
  source->LoadGraphic();
  EXPECT_EQ(images[0]->Picture().size(), QSize(6, 2));
  EXPECT_EQ(images[2]->Picture().size(), QSize(6, 2));
  EXPECT_TRUE(images[3]->Picture().isNull());

  // Clear empties the file name and the picture of the source and of each mirror alike.
  source->Clear();
  EXPECT_TRUE(source->FileName().isEmpty());
  EXPECT_TRUE(source->Picture().isNull());
  EXPECT_TRUE(images[0]->Picture().isNull());
  EXPECT_TRUE(images[2]->Picture().isNull());
}

TEST(LayoutGraphics, EditableEmptyUserPictureInvitesOnScreenOnly)
{
  TAcordFormUserImage image;
  image.SetBoundsRect(dxp::TRect{1000, 2000, 5000, 2600});
  image.SetCanEdit(true);
  CanvasRecorder canvas;
  // On paper an editable empty picture draws nothing.
  image.SetPaperOutputIntended(true);
  image.Draw(canvas);
  EXPECT_TRUE(canvas.Records().isEmpty());

  // On screen it draws a 0xFFCC99 fill, then an underlined Arial 153 invitation in 0xFF0000, 2
  // below the top and centred across the 4000 width. A 0xFF0000 outline with a clear brush
  // follows, and the pen colour is 0 again afterwards. A text width of 2000 would start the text
  // at 1000 + 1000 = 2000.
  image.SetPaperOutputIntended(false);
  image.Draw(canvas);
  const auto &records = canvas.Records();
  ASSERT_EQ(records.size(), 3);
  EXPECT_EQ(records[0].op, Op::FillRect);
  EXPECT_EQ(records[0].brush.Color, 0xFFCC99u);
  EXPECT_EQ(records[1].op, Op::TextOut);
  EXPECT_EQ(records[1].text, "Click to Insert eStamp Image (if desired)");
  EXPECT_EQ(records[1].font, (dxp::CanvasFont{"Arial", 153, dxp::fsUnderline, 0xFF0000}));
  const int width = canvas.TextWidth(records[1].text);
  EXPECT_EQ(records[1].at, QPoint(1000 + (4000 - width) / 2, 2002));
  EXPECT_EQ(records[2].op, Op::Rectangle);
  EXPECT_EQ(records[2].pen.Color, 0xFF0000u);
  EXPECT_EQ(records[2].brush.Style, dxp::BrushStyle::Clear);
  EXPECT_EQ(canvas.Pen().Color, 0u);

  // Without CanEdit, the empty picture draws nothing on screen either.
  image.SetCanEdit(false);
  canvas.Clear();
  image.Draw(canvas);
  EXPECT_TRUE(canvas.Records().isEmpty());
}

} // namespace
