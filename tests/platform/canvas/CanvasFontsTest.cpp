// Font mapping, the Windows height rules and text measures in logical units.
#include "platform/canvas/CanvasFonts.h"
#include "platform/canvas/CanvasRecorder.h"

#include <gtest/gtest.h>

using namespace dxp;

namespace {

// The mapping ignores case and surrounding spaces. Unknown and empty names fall back to Liberation
// Sans.
TEST(CanvasFonts, WindowsFamiliesMapToLiberation)
{
  struct Case {
    const char *windows;
    const char *family;
  };
  const Case cases[] = {
      {"Arial", "Liberation Sans"},
      {"helvetica", "Liberation Sans"},
      {"MS Sans Serif", "Liberation Sans"},
      {"Tahoma", "Liberation Sans"},
      {"Courier New", "Liberation Mono"},
      {"COURIER NEW", "Liberation Mono"},
      {"Times New Roman", "Liberation Serif"},
      {" Times New Roman ", "Liberation Serif"},
      {"Wingdings", "Liberation Sans"},
      {"", "Liberation Sans"},
  };
  for (const auto &c : cases)
    EXPECT_EQ(CanvasFonts::MapFamily(c.windows), c.family) << c.windows;
}

// A negative height is the em size, and a positive one is the cell, ascent plus descent. For
// Arial, 1854 + 434 = 2288, so a height of 1000 gives an em of 1000 × 2048 / 2288 ≈ 895.1. For
// Courier New, -100 gives a cell of 100 × 2320 / 2048 ≈ 113.3, which rounds to 113.
TEST(CanvasFonts, HeightRules)
{
  // Arial: ascent 1854 and descent 434 of 2048 units to the em; Courier New 1705 and 615.
  struct Case {
    const char *name;
    int height;
    double em;
    int cell;
  };
  const Case cases[] = {
      {"Arial", -2048, 2048, 2288},
      {"Arial", 2288, 2048, 2288},
      {"Arial", 1000, 1000 * 2048.0 / 2288, 1000},
      {"Courier New", 2320, 2048, 2320},
      {"Courier New", -100, 100, 113},
      {"Times New Roman", -2048, 2048, 2268},
  };
  for (const auto &c : cases) {
    CanvasRecorder canvas;
    canvas.SetFont(CanvasFont{c.name, c.height, 0, 0});
    EXPECT_NEAR(CanvasFonts::Instance().EmOf(canvas.Font()), c.em, 0.01) << c.name << " " << c.height;
    EXPECT_EQ(canvas.GetTextMetrics().Height, c.cell) << c.name << " " << c.height;
  }
}

TEST(CanvasFonts, MetricsOfArialCell)
{
  CanvasRecorder canvas;
  canvas.SetFont(CanvasFont{"Arial", -2048, 0, 0});
  const TextMetrics tm = canvas.GetTextMetrics();
  EXPECT_EQ(tm.Ascent, 1854);
  EXPECT_EQ(tm.Descent, 434);
  EXPECT_EQ(tm.ExternalLeading, 67);
}

TEST(CanvasFonts, WidthsInLogicalUnitsWithoutKerning)
{
  struct Case {
    const char *font;
    int height;
    FontStyles style;
    const char *text;
    int width;
  };
  // Advance widths of the metric-compatible faces in units of 2048 to the em.
  const Case cases[] = {
      {"Arial", -2048, 0, "W", 1933},
      {"Arial", -2048, 0, "Wi", 2388},
      {"Arial", -2048, 0, "AV", 2732}, // no kerning pair applied
      {"Arial", -2048, 0, " ", 569},
      {"Arial", -1024, 0, "Wi", 1194},
      {"Courier New", -2048, 0, "abc", 3 * 1229},
      {"Courier New", -2048, fsBold, "abc", 3 * 1229},
      {"Times New Roman", -2048, 0, "AV", 2958},
      {"Arial", -2048, fsUnderline, "W", 1933},
      {"Arial", -2048, 0, "", 0},
  };
  // Widths scale with the em: Arial "Wi" is 2388 at 2048 and 1194 at 1024. Bold and underline
  // leave these widths unchanged, and pairs are plain sums.
  for (const auto &c : cases) {
    CanvasRecorder canvas;
    canvas.SetFont(CanvasFont{c.font, c.height, c.style, 0});
    EXPECT_EQ(canvas.TextWidth(c.text), c.width) << c.font << " " << c.text;
  }
}

TEST(CanvasFonts, MeasuresDoNotDependOnTheMapping)
{
  CanvasRecorder canvas(600);
  canvas.SetFont(CanvasFont{"Arial", 173, fsBold, 0});
  const int before = canvas.TextWidth("Named Insured");
  // An isotropic 1000 to 600 mapping must not change TextWidth, because measures stay in logical
  // units.
  canvas.SetMapMode(MapMode::Isotropic);
  canvas.SetWindowExt(QSize(1000, 1000));
  canvas.SetViewportExt(QSize(600, 600));
  EXPECT_EQ(canvas.TextWidth("Named Insured"), before);
  EXPECT_GT(before, 0);
}

} // namespace
