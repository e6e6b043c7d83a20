/*
 * Checks that the print progress form, given a parent window and an output device, shows the
 * document name and a "Page n of m." label that follows SetPage, and that clicking its cancel
 * button aborts the device once, raises the device's aborted flag and hides the form.
 */
#include "OutputTestSupport.h"

#include "forms/PrintProgressDialog.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

TEST(AbortForm, ShowsTheJobAndCancelAbortsTheDevice)
{
  QWidget window;
  RecordingDevice printer;
  TAbortForm progress(&window, printer);
  EXPECT_EQ(progress.parentWidget(), &window);
  EXPECT_EQ(progress.windowTitle(), "Printing form");
  const auto pageLabel = [&] { return progress.findChild<QLabel *>("Page")->text(); };
  // Before SetPages and SetPage run, the label keeps its bare caption.
  EXPECT_EQ(pageLabel(), "Page");
  progress.SetDocName("DX101");
  progress.SetPages(3);
  progress.SetPage(0);
  EXPECT_EQ(progress.DocumentName(), "DX101");
  EXPECT_EQ(pageLabel(), "Page 0 of 3.");
  progress.SetPage(2);
  EXPECT_EQ(progress.CurPage(), 2);
  EXPECT_EQ(pageLabel(), "Page 2 of 3.");
  progress.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&progress));
  QTest::mouseClick(progress.findChild<QPushButton *>("Button1"), Qt::LeftButton);
  EXPECT_EQ(printer.aborts, 1);
  EXPECT_TRUE(printer.Aborted()) << "the flag the print loop reads";
  EXPECT_FALSE(progress.isVisible());
}
