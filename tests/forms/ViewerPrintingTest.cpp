/*
 * Drives the viewer's Print through a recording device set as its alternate output canvas. It
 * checks which page ranges start, draw and finish a job. It also checks that a drawing error or an
 * aborted job still releases the alternate canvas and clears Printing, and that printer offsets
 * and PDF output behave as expected. ThreePages and FailingDevice supply the fixtures. Each Print
 * uses the alternate canvas for that one job and drops it afterwards, so every test sets it again
 * before printing.
 */
#include "ModelFixtures.h"
#include "OutputTestSupport.h"

#include "forms/FormField.h"
#include "forms/OutputDevicePDF.h"

#include "platform/Exception.h"

#include <gtest/gtest.h>

namespace {

// Three pages with one field each, holding "one", "two" and "three".
std::unique_ptr<TQVLDextrel> ThreePages()
{
  fx::Form form;
  form.layout = fx::OnePage({});
  form.fields = {fx::TextField(1, "P1", 1000, 1200, 3000, 1), fx::TextField(2, "P2", 1000, 1200, 3000, 2),
                 fx::TextField(3, "P3", 1000, 1200, 3000, 3)};
  auto viewer = fx::LoadViewer(form);
  viewer->GetFieldByName("P1")->SetText("one");
  viewer->GetFieldByName("P2")->SetText("two");
  viewer->GetFieldByName("P3")->SetText("three");
  return viewer;
}

// The recording device whose canvas raises an error on the n-th text.
struct FailingDevice : RecordingDevice {
  struct Canvas : dxp::CanvasRecorder {
    Canvas() : dxp::CanvasRecorder(600) {}
    int left = 0;
    void TextOut(int x, int y, const QString &text) override
    {
      // The count is decremented before each text and throws when it reaches zero, so left = 2
      // draws one text and fails on the second.
      if (--left == 0)
        throw Exception("drawing failed");
      dxp::CanvasRecorder::TextOut(x, y, text);
    }
  } failing;
  // Points the device at the failing canvas instead of its own recorder, so drawing goes through
  // the countdown.
  void SetCanvas() override { fCanvas = &failing; }
};

} // namespace

TEST(QVLDextrelPrint, PageRanges)
{
  struct Case {
    int first, last;
    int starts;
    QStringList texts;
  };
  // A first page of 0 or less starts at page 1, and a last page of 0 or past the end runs to page
  // 3. A first page past the end starts no job. {3, 2} starts and quits a job but draws nothing,
  // because the last page lies below the first.
  const Case cases[] = {
      {0, 0, 1, {"one", "two", "three"}},
      {2, 0, 1, {"two", "three"}},
      {2, 9, 1, {"two", "three"}},
      {4, 4, 0, {}},
      {3, 2, 1, {}},
      {-1, 1, 1, {"one"}},
  };
  for (const Case &c : cases) {
    auto viewer = ThreePages();
    RecordingDevice device;
    viewer->SetAlternateOutputCanvas(&device);
    viewer->Print(c.first, c.last);
    EXPECT_EQ(device.starts, c.starts) << c.first << "," << c.last;
    EXPECT_EQ(device.quits, c.starts) << c.first << "," << c.last;
    EXPECT_EQ(device.Texts(), c.texts) << c.first << "," << c.last;
    // One new page goes between each pair of drawn pages, so three drawn pages give two and none
    // or one drawn page gives zero.
    EXPECT_EQ(device.newPages, std::max(0, int(c.texts.size()) - 1));
    // The alternate canvas serves one job only, and Print clears it on every path.
    EXPECT_EQ(viewer->AlternateOutputCanvas(), nullptr);
    EXPECT_FALSE(viewer->Printing());
  }
}

// A start of 0 or less is the first page whatever the page count, so a viewer without pages runs a
// job without pages, which on a PDF device is one blank page; a start page asked for past the end
// runs none.
TEST(QVLDextrelPrint, AViewerWithoutPages)
{
  struct Case {
    int first, last;
    int jobs;
  };
  const Case cases[] = {{0, 0, 1}, {-2, 0, 1}, {0, 5, 1}, {1, 0, 0}, {2, 2, 0}};
  for (const Case &c : cases) {
    TQVLDextrel viewer;
    RecordingDevice device;
    viewer.SetAlternateOutputCanvas(&device);
    viewer.Print(c.first, c.last);
    EXPECT_EQ(device.starts, c.jobs) << c.first << "," << c.last;
    EXPECT_EQ(device.quits, c.jobs) << c.first << "," << c.last;
    EXPECT_EQ(device.newPages, 0);
    EXPECT_TRUE(device.Texts().isEmpty());
    EXPECT_EQ(viewer.AlternateOutputCanvas(), nullptr);
  }

  TQVLDextrel viewer;
  TQVLOutputPDF_WPDF pdf;
  const QString file = dxtest::MakeTempFolder("nopages") + "blank.pdf";
  pdf.SetFileName(file);
  viewer.SetAlternateOutputCanvas(&pdf);
  viewer.Print(0, 0);
  EXPECT_EQ(outtest::PdfInfo(file, "Pages"), "1");
}

TEST(QVLDextrelPrint, AlternateOutputMapsWithItsOwnOffsetsForOneJob)
{
  auto viewer = ThreePages();
  viewer->SetPrinterLeftOffset(30);
  viewer->SetPrinterTopOffset(40);
  RecordingDevice device;
  viewer->SetAlternateOutputCanvas(&device);
  viewer->Print(1, 1);
  // The value of P1 at logical (1020, 2016): (1020 + 200) and (2016 + 150) at 6415 / 10800 device
  // pixels a unit (the form area of 4800 by 6480 shrunk by 0.99, narrowed to square units).
  const QPoint at = device.recorder.RecordsOf(dxp::CanvasRecorder::Op::TextOut).first().at;
  EXPECT_EQ(device.recorder.LPtoDP(at), QPoint(725, 1287));
  // The device maps with its own offsets, so printing leaves the viewer's offsets and adjust as
  // they were set.
  EXPECT_EQ(viewer->PrinterLeftOffset(), 30);
  EXPECT_EQ(viewer->PrinterTopOffset(), 40);
  EXPECT_DOUBLE_EQ(viewer->PrinterAdjust(), 0.99);
}

TEST(QVLDextrelPrint, AnErrorWhileDrawingPassesOnAfterTheCleanUp)
{
  auto viewer = ThreePages();
  viewer->SetPrinterLeftOffset(7);
  FailingDevice device;
  // "one" is drawn and "two" throws, partway through the job.
  device.failing.left = 2;
  viewer->SetAlternateOutputCanvas(&device);
  EXPECT_THROW(viewer->Print(0, 0), Exception);
  // The failed job never reaches quit, yet the canvas is released, the offsets are restored and
  // Printing is cleared before the error passes on.
  EXPECT_EQ(device.quits, 0);
  EXPECT_EQ(viewer->AlternateOutputCanvas(), nullptr);
  EXPECT_EQ(viewer->PrinterLeftOffset(), 7);
  EXPECT_FALSE(viewer->Printing());
}

TEST(QVLDextrelPrint, AnAbortedJobStopsWithoutQuit)
{
  auto viewer = ThreePages();
  RecordingDevice device;
  // With the device reporting an aborted job, Print starts it but draws nothing and skips quit.
  device.aborted = true;
  viewer->SetAlternateOutputCanvas(&device);
  viewer->Print(0, 0);
  EXPECT_EQ(device.starts, 1);
  EXPECT_EQ(device.quits, 0);
  EXPECT_TRUE(device.Texts().isEmpty());
}

TEST(QVLDextrelPrint, FieldsOnlyAndLongValues)
{
  fx::Form form;
  form.layout = fx::OnePage({"FORM TEXT", R"("1000XX", 10.0, 1.00, "L", 0, "Caption")"});
  form.fields = {fx::TextField(1, "Short", 1000, 1200, 600)};
  auto viewer = fx::LoadViewer(form);
  viewer->GetFieldByName("Short")->SetText("ABCDEFGHIJKLMNOP");
  for (const bool fieldsOnly : {false, true}) {
    viewer->SetPrintFormFieldsOnly(fieldsOnly);
    RecordingDevice device;
    viewer->SetAlternateOutputCanvas(&device);
    viewer->Print(0, 0);
    const QStringList texts = device.Texts();
    ASSERT_FALSE(texts.isEmpty());
    // The printed value is a prefix of the full text, cut to what fits in a field 600 units wide.
    // Both passes print it; only with fields-only off is the form text Caption printed too.
    EXPECT_TRUE(QStringLiteral("ABCDEFGHIJKLMNOP").startsWith(texts.last()));
    EXPECT_LT(texts.last().size(), 16) << "only what fits on screen";
    EXPECT_EQ(texts.contains("Caption"), !fieldsOnly);
    EXPECT_EQ(viewer->GetFieldByName("Short")->TextLength(), 0);
  }
}
