/*
 * Tests CheckNeedForEllipses, which cuts a caption and appends "..." until it fits a pixel width.
 * It is tested with three width sources: a plain callable, any object with a TextWidth method, and
 * QFontMetrics. The callable cases use fixed widths so the cut point can be worked out exactly.
 * The canvas and font cases check only that the result ends in "..." and fits.
 */
#include "common/TextEllipsis.h"
#include "platform/canvas/CanvasRecorder.h"

#include <QApplication>
#include <QFontMetrics>
#include <gtest/gtest.h>

namespace {

TEST(CheckNeedForEllipses, ShortensUntilTheCaptionFits)
{
  // Every character is 10 pixels wide.
  const auto width = [](const QString &text) { return static_cast<int>(text.size()) * 10; };
  struct Case {
    QString caption;
    int maxWidth;
    QString expected;
  };
  // At 10 px per character, 99 px allows at most nine characters, so "Commer..." is chosen. At 39
  // px no kept letter plus "..." fits, so the result is empty, even though "..." alone is 30 px;
  // "AB" at 10 px gives empty for the same reason.
  const Case cases[] = {
      {"Commercial", 100, "Commercial"},
      {"Commercial", 99, "Commer..."},
      {"Commercial", 90, "Commer..."},
      {"Commercial", 80, "Comme..."},
      {"Commercial", 40, "C..."},
      {"Commercial", 39, ""},
      {"", 0, ""},
      {"AB", 10, ""},
  };
  for (const Case &c : cases)
    EXPECT_EQ(CheckNeedForEllipses(width, c.caption, c.maxWidth), c.expected) << c.maxWidth;
}

struct FixedCanvas {
  int TextWidth(const QString &text) const { return static_cast<int>(text.size()) * 7; }
};

TEST(CheckNeedForEllipses, OnACanvasAndOnFontMetrics)
{
  // 7 px per character; "Comm..." is seven characters, exactly 49 px.
  EXPECT_EQ(CheckNeedForEllipses(FixedCanvas{}, "Commercial", 49), u"Comm...");

  dxp::CanvasRecorder canvas;
  canvas.SetFontName("Arial");
  canvas.SetFontHeight(-13);
  const QString title = "Certificate of Liability Insurance";
  // One pixel less than the full title forces a cut, and the full width in the check below leaves
  // the title unchanged.
  const int limit = canvas.TextWidth(title) - 1;
  const QString cut = CheckNeedForEllipses(canvas, title, limit);
  EXPECT_TRUE(cut.endsWith("...")) << cut.toStdString();
  EXPECT_LE(canvas.TextWidth(cut), limit);
  EXPECT_EQ(CheckNeedForEllipses(canvas, title, limit + 1), title);
  const QFontMetrics metrics(QApplication::font());
  const QString caption = "Commercial General Liability Section";
  const int maxWidth = metrics.horizontalAdvance(caption) / 2;
  const QString shortened = CheckNeedForEllipses(metrics, caption, maxWidth);
  EXPECT_TRUE(shortened.endsWith("..."));
  EXPECT_LE(metrics.horizontalAdvance(shortened), maxWidth);
  EXPECT_GT(metrics.horizontalAdvance(shortened + "x"), 0);
}

} // namespace
