// Mapping modes, coordinate conversion, colours and the recording canvas.
#include "platform/canvas/CanvasRecorder.h"

#include <gtest/gtest.h>

using namespace dxp;

namespace {

// A single isotropic mapping case and the viewport extent it must end with.
struct IsotropicCase {
  const char *name;
  QSize window;
  QSize viewport;
  QSize expectedViewport;
  // When true, the two scales must match within 0.001; the tiny case cannot, because its narrowed
  // extent is held at 1.
  bool square;
};

TEST(CanvasMapping, IsotropicNarrowsTheLargerViewportExtent)
{
  const IsotropicCase cases[] = {
      {"wide window narrows x", {8000, 10800}, {1000, 1037}, {768, 1037}, true},
      {"tall window narrows y", {8000, 10800}, {768, 2000}, {768, 1037}, true},
      {"square units stay", {10000, 10000}, {960, 960}, {960, 960}, true},
      {"printer at 600 dpi", {8000, 10800}, {4800, 6480}, {4800, 6480}, true},
      {"tiny narrowed extent never 0", {1, 100000}, {1000, 1}, {1, 1}, false},
  };
  for (const auto &c : cases) {
    CanvasRecorder canvas;
    canvas.SetMapMode(MapMode::Isotropic);
    // Window extent is set before viewport extent here, and the check runs after the viewport is
    // set.
    canvas.SetWindowExt(c.window);
    canvas.SetViewportExt(c.viewport);
    EXPECT_EQ(canvas.ViewportExt(), c.expectedViewport) << c.name;
    if (c.square) {
      EXPECT_NEAR(canvas.ScaleX(), canvas.ScaleY(), 0.001) << c.name;
    }
  }
}

TEST(CanvasMapping, ScreenMappingOfAWideWindow)
{
  // 960 pixels at 96 dpi and 100 percent: 10000 units wide, the form area centred.
  CanvasRecorder canvas(96);
  canvas.SetMapMode(MapMode::Isotropic);
  canvas.SetWindowOrg(QPoint(-1000, 0));
  canvas.SetWindowExt(QSize(10000, 7500));
  canvas.SetViewportExt(QSize(960, 720));
  // Both scales are 0.096, and a point maps as (logical − window origin) × scale: 9000 × 0.096 =
  // 864 and 10000 × 0.096 = 960.
  EXPECT_EQ(canvas.LPtoDP(QPoint(-1000, 0)), QPoint(0, 0));
  EXPECT_EQ(canvas.LPtoDP(QPoint(0, 0)), QPoint(96, 0));
  EXPECT_EQ(canvas.LPtoDP(QPoint(8000, 10000)), QPoint(864, 960));
  // A line step of 20 pixels is 208 units (208.33 rounded).
  EXPECT_EQ(canvas.DPtoLP(QPoint(20, 0)).x() - canvas.DPtoLP(QPoint(0, 0)).x(), 208);
}

TEST(CanvasMapping, RoundsHalvesUpLikeWindows)
{
  struct Case {
    int logical;
    int device;
  };
  // Scale 0.5: 1 -> 0.5 -> 1, -1 -> -0.5 -> 0, 3 -> 1.5 -> 2, -3 -> -1.5 -> -1.
  const Case cases[] = {{1, 1}, {-1, 0}, {3, 2}, {-3, -1}, {4, 2}, {0, 0}};
  CanvasRecorder canvas;
  // Anisotropic keeps the 2:1 extents as given on both axes, so every case divides exactly by two
  // before rounding.
  canvas.SetMapMode(MapMode::Anisotropic);
  canvas.SetWindowExt(QSize(2, 2));
  canvas.SetViewportExt(QSize(1, 1));
  for (const auto &c : cases)
    EXPECT_EQ(canvas.LPtoDP(QPoint(c.logical, c.logical)), QPoint(c.device, c.device)) << c.logical;
}

TEST(CanvasMapping, TextModeIgnoresExtentsAndResetsThem)
{
  CanvasRecorder canvas;
  canvas.SetMapMode(MapMode::Isotropic);
  canvas.SetWindowExt(QSize(1000, 1000));
  canvas.SetViewportExt(QSize(96, 96));
  // Switching to text mode resets the extents to 1:1, and later extent calls have no effect, while
  // the window origin still shifts points.
  canvas.SetMapMode(MapMode::Text);
  canvas.SetWindowExt(QSize(5, 5));
  canvas.SetWindowOrg(QPoint(10, 20));
  EXPECT_EQ(canvas.WindowExt(), QSize(1, 1));
  // (15, 25) minus origin (10, 20) is (5, 5) at scale 1, in both directions.
  EXPECT_EQ(canvas.LPtoDP(QPoint(15, 25)), QPoint(5, 5));
  EXPECT_EQ(canvas.DPtoLP(QPoint(5, 5)), QPoint(15, 25));
}

TEST(CanvasMapping, PenWidthInDevicePixels)
{
  struct Case {
    int viewport;
    int pen;
    int pixels;
  };
  // One unit is a thousandth of an inch; the viewport gives the dots per inch.
  const Case cases[] = {{96, 1, 1}, {96, 8, 1}, {600, 1, 1}, {600, 8, 5}, {600, 3, 2}, {300, 0, 1}};
  for (const auto &c : cases) {
    CanvasRecorder canvas;
    canvas.SetMapMode(MapMode::Isotropic);
    canvas.SetWindowExt(QSize(1000, 1000));
    canvas.SetViewportExt(QSize(c.viewport, c.viewport));
    EXPECT_EQ(DevicePenWidth(canvas, c.pen), c.pixels) << c.viewport << " " << c.pen;
  }
}

TEST(CanvasColours, WindowsLayoutIsBlueGreenRed)
{
  struct Case {
    WinColor win;
    QColor qt;
  };
  // The low byte is red, the next green and the third blue; the top byte is ignored, as 0xFF123456
  // → (0x56, 0x34, 0x12) shows.
  const Case cases[] = {{0x0000FF, QColor(255, 0, 0)},
                        {0xFF0000, QColor(0, 0, 255)},
                        {0xFFCC99, QColor(0x99, 0xCC, 0xFF)},
                        {0xFFE0FF, QColor(0xFF, 0xE0, 0xFF)},
                        {0xFF123456, QColor(0x56, 0x34, 0x12)}};
  for (const auto &c : cases)
    EXPECT_EQ(WinColorToQColor(c.win), c.qt) << std::hex << c.win;
}

TEST(CanvasRecorder, RecordsEachCallWithItsState)
{
  CanvasRecorder canvas;
  canvas.SetFont(CanvasFont{"Courier New", 170, fsBold, 0xFF0000});
  canvas.SetBkMode(BkMode::Transparent);
  canvas.TextOut(100, 200, "abc");
  // 255 sets only the low byte, which is red in this layout.
  canvas.SetPenColor(255);
  canvas.SetPenWidth(8);
  canvas.Polyline({{0, 0}, {10, 0}});
  canvas.SetBrushColor(0x808080);
  canvas.FillRect(TRect{1, 2, 3, 4});
  canvas.StretchDraw(TRect{0, 0, 10, 10}, QImage(4, 3, QImage::Format_RGB32));

  // Nine calls yield four records: the setters are not recorded, and each drawing call captures
  // the font, background mode, pen and brush in force at that moment.
  ASSERT_EQ(canvas.Records().size(), 4);
  const auto &text = canvas.Records()[0];
  EXPECT_EQ(text.op, CanvasRecorder::Op::TextOut);
  EXPECT_EQ(text.at, QPoint(100, 200));
  EXPECT_EQ(text.font.Name, "Courier New");
  EXPECT_EQ(text.font.Style, fsBold);
  EXPECT_EQ(text.bkMode, BkMode::Transparent);
  // The pen style was never set, so the record holds Solid.
  EXPECT_EQ(canvas.Records()[1].pen, (CanvasPen{255, 8, PenStyle::Solid}));
  EXPECT_EQ(canvas.Records()[2].brush.Color, 0x808080u);
  EXPECT_EQ(canvas.Records()[3].pictureSize, QSize(4, 3));
  EXPECT_EQ(canvas.Texts(), QStringList{"abc"});
}

} // namespace
