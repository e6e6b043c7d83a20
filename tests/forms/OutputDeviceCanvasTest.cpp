/*
 * Checks the output device's page geometry through a device that records its drawing calls.
 * StartedDevice sets a default font, starts the job and clears the recorder, so each test sees
 * only its own calls. The expected numbers show 600 pixels per inch, gutters of 50, 100, 100 and
 * 150 pixels at top, bottom, left and right, and a sheet of 5100 by 6600 pixels.
 */
#include "OutputTestSupport.h"

#include "platform/Exception.h"

#include <gtest/gtest.h>

using Op = dxp::CanvasRecorder::Op;

namespace {

struct StartedDevice : RecordingDevice {
  StartedDevice()
  {
    SetDefaultFontInformation(QStringLiteral("Arial"), 10, 0);
    Start();
    UseDefaultFont();
    recorder.Clear();
  }
  QPoint LastTextAt() const { return recorder.RecordsOf(Op::TextOut).last().at; }
};

} // namespace

TEST(QVLOutputCanvas, InchesBecomePixelsThroughFloat)
{
  StartedDevice d;
  EXPECT_EQ(d.InchesToPixelsHorizontal(0.7f), 420);
  EXPECT_EQ(d.InchesToPixelsVertical(1.5f), 900);
  EXPECT_FLOAT_EQ(d.PixelsToInchesHorizontal(300), 0.5f);
}

TEST(QVLOutputCanvas, MarginsFallBackToTheGutters)
{
  struct Case {
    float top, bottom, left, right;
    int topPx, bottomPx, leftPx, rightPx;
  };
  // Margins of 5 and 4 inches exceed the 8.5-inch width, and 6 and 5 fill the 11-inch height, so
  // both margins of that pair fall back to their gutters. 0.05 inch is 30 pixels, under the
  // 50-pixel top gutter.
  const Case cases[] = {
      {0, 0, 0, 0, 50, 100, 100, 150},        // all at their gutters
      {1, 1, 5, 4, 600, 600, 100, 150},       // left and right cover the sheet
      {6, 5, 1, 1, 50, 100, 600, 600},        // top and bottom cover the sheet
      {0.05f, 1, 0.1f, 2, 50, 600, 100, 1200} // smaller than the gutters: raised to them
  };
  for (const Case &c : cases) {
    StartedDevice d;
    d.SetMargins(c.top, c.bottom, c.left, c.right);
    EXPECT_EQ(d.InchesToPixelsVertical(d.GetTopMarginInches()), c.topPx) << c.top;
    EXPECT_NEAR(d.GetBottomMarginInches() * 600, c.bottomPx, 0.01) << c.bottom;
    EXPECT_NEAR(d.GetLeftMarginInches() * 600, c.leftPx, 0.01) << c.left;
    EXPECT_NEAR(d.GetRightMarginInches() * 600, c.rightPx, 0.01) << c.right;
  }
}

TEST(QVLOutputCanvas, WriteLinePlacesTextShiftedByTheGutters)
{
  StartedDevice d;
  d.SetMargins(1, 1, 1, 1);
  d.WriteLine(2.0f, 3.0f, "abs");
  // Positions are sheet inches with the left and top gutters taken off: 2 and 3 inches give 1200 -
  // 100 and 1800 - 50.
  EXPECT_EQ(d.LastTextAt(), QPoint(1200 - 100, 1800 - 50));
  d.WriteLine(-1.0f, 1.0f, "left margin");
  EXPECT_EQ(d.LastTextAt().x(), 600 - 100);
  d.WriteLine(1.0f, -0.5f, "row 0");
  EXPECT_EQ(d.LastTextAt().y(), -50);
  // 20 inches is pulled back inside the sheet, and 0.01 inch, which is 6 pixels, ends at 0 rather
  // than -94.
  d.WriteLine(1.0f, 20.0f, "below the sheet");
  EXPECT_EQ(d.LastTextAt().y(), 6600 - 100 - 50);
  d.WriteLine(0.01f, 1.0f, "inside the left gutter");
  EXPECT_EQ(d.LastTextAt().x(), 0);
}

TEST(QVLOutputCanvas, AlignedWritesIgnoreTheTabOnce)
{
  StartedDevice d;
  d.SetMargins(1, 1, 1, 1);
  d.SetTab(1.0f);
  d.WriteLineRight(2.0f, "right");
  const int w = d.GetTextWidth("right");
  // Right alignment ends the text at the right margin, 5100 - 600, without the 1-inch tab that the
  // next plain write adds.
  EXPECT_EQ(d.LastTextAt().x() + 100 + w, 5100 - 600);
  d.WriteLine(2.0f, 2.0f, "tabbed");
  EXPECT_EQ(d.LastTextAt().x(), 1200 + 600 - 100);
  d.CreateColumn(1, 1.0f, 2.0f);
  d.WriteLineColumn(1, 2.0f, "column");
  EXPECT_EQ(d.LastTextAt().x(), 600 + 600 - 100);
  d.WriteLineColumnRight(1, 2.0f, "c");
  EXPECT_EQ(d.LastTextAt().x() + 100 + d.GetTextWidth("c"), 1800);
}

TEST(QVLOutputCanvas, FlowingLinesPageAtTheDetailBottom)
{
  for (const bool paging : {true, false}) {
    StartedDevice d;
    d.SetHeaderInformation(1, 0.5f, "Header", 0, "Arial", 10, 0);
    d.SetPageNumberInformation(10.5f, "Page %d", 1, "Arial", 10, 0);
    d.SetDetailTopBottom(1.0f, 1.5f);
    d.SetAutoPaging(paging);
    const int perPage = d.GetLinesLeft();
    ASSERT_GT(perPage, 0);
    // One line more than perPage, each placed below the previous one by a Y of -1.
    for (int i = 0; i <= perPage; ++i)
      d.WriteLine(1.0f, -1.0f, QStringLiteral("line %1").arg(i));
    EXPECT_EQ(d.newPages, paging ? 1 : 0);
    if (paging) {
      EXPECT_TRUE(d.Texts().contains("Header"));
      EXPECT_TRUE(d.Texts().contains("Page 1"));
      EXPECT_EQ(d.LastTextAt().y(), 600 - 50); // DetailTop of the new page
    } else {
      // Without paging the extra line is written anyway, low enough that less than one line height
      // is left above the 900-pixel detail bottom.
      EXPECT_GT(d.LastTextAt().y() + 50, 900 - d.GetLineHeightPixels());
    }
  }
}

TEST(QVLOutputCanvas, LinesNeededOnPageWritesTheContinuationLines)
{
  StartedDevice d;
  d.SetDetailTopBottom(1.0f, 10.0f);
  // Two and a half line heights above the detail bottom leave room for 2 whole lines.
  d.SetYPosition(10.0f - 2.5f * d.GetLineHeightInches());
  ASSERT_EQ(d.GetLinesLeft(), 2);
  d.LinesNeededOnPage(2, true);
  EXPECT_EQ(d.newPages, 0);
  // Asking for 3 lines writes the continued-to line, starts a page and writes the continued-from
  // line.
  d.LinesNeededOnPage(3, true);
  EXPECT_EQ(d.newPages, 1);
  EXPECT_EQ(d.Texts(), (QStringList{"Continued to next page...", "Continued from previous page..."}));
  d.SetYPosition(11.0f);
  EXPECT_EQ(d.GetLinesLeft(), 0);
}

TEST(QVLOutputCanvas, WrapTextInStringList)
{
  StartedDevice d;
  EXPECT_THROW(
      {
        try {
          d.WrapTextInStringList(nullptr, 1.0f);
        } catch (const Exception &e) {
          EXPECT_EQ(e.Message(), "StringList not instanciated.");
          throw;
        }
      },
      Exception);
  // With 0.01 inch of slack exactly "aaaa aaaa " fits. The long line splits after the second word
  // and keeps the trailing blank, while a word wider than the width stays whole.
  const float width = d.PixelsToInchesHorizontal(d.GetTextWidth("aaaa aaaa ")) + 0.01f;
  QStringList lines{"short", "aaaa aaaa aaaa aaaa", "Unbreakablewordwiderthanthewidth"};
  d.WrapTextInStringList(&lines, width);
  EXPECT_EQ(lines, (QStringList{"short", "aaaa aaaa ", "aaaa aaaa", "Unbreakablewordwiderthanthewidth"}));
}

TEST(QVLOutputCanvas, StartResetsTheJobButKeepsTheDefaultFontAndColumns)
{
  StartedDevice d;
  d.CreateColumn(2, 1.0f, 1.0f);
  d.SetHeaderInformation(1, 0.5f, "Header", 0, "Arial", 10, 0);
  d.SetTab(2.0f);
  d.Start();
  d.recorder.Clear();
  d.WriteHeader();
  EXPECT_TRUE(d.Texts().isEmpty());
  d.WriteLineColumn(2, 1.0f, "col");
  // After Start the tab and header are gone, but column 2 keeps its 1-inch start: 600 - 100.
  EXPECT_EQ(d.LastTextAt().x(), 600 - 100);
  EXPECT_EQ(d.GetDefaultFontName(), "Arial");
  EXPECT_EQ(d.GetDefaultFontSize(), 10);
  EXPECT_THROW(d.SetOrientation(TPrinterOrientation::Landscape), Exception);
}
