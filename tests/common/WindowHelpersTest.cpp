/*
 * Tests window helpers against a live QApplication: the screen cursor, the message-box handler,
 * form auto-sizing and centring. The screen cursor is read from and written through the
 * application override cursor, so each cursor test restores the default in TearDown. Modal boxes
 * are answered by a zero-delay timer queued just before the blocking call, which reads the box
 * inside its own event loop. The SizeForm and DoSizeWin cases check the rule that the client area
 * ends 3 px beyond the furthest visible control.
 */
#include "common/WindowHelpers.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace {

// Leaves the screen cursor at the default after each test.
class CursorTest : public testing::Test {
protected:
  // Runs even when a test fails partway, so a leftover wait cursor does not leak into later tests.
  void TearDown() override { SetScreenCursor(crDefault); }
};

using ScreenCursorTest = CursorTest;

TEST_F(ScreenCursorTest, FollowsTheOverrideCursor)
{
  EXPECT_EQ(ScreenCursor(), crDefault);
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
  WaitCursor();
  // WaitCursor works by setting a Qt override cursor; DefaultCursor removes the override rather
  // than pushing an arrow.
  EXPECT_EQ(ScreenCursor(), crHourGlass);
  ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
  EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
  SetScreenCursor(crHandPoint);
  EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::PointingHandCursor);
  DefaultCursor();
  EXPECT_EQ(ScreenCursor(), crDefault);
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

// Answers the next modal message box from inside its event loop, after noting what it shows.
struct SeenBox {
  QString text;
  QString title;
  Qt::TextFormat format = Qt::AutoText;
  TCursor cursor = crNone;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  int buttonCount = 0;
};

void AnswerNextBox(QMessageBox::StandardButton answer, SeenBox &seen)
{
  // The zero-delay timer fires only once the modal box's own event loop runs, so the box is the
  // active modal widget by then; seen must outlive the blocking call, which it does here.
  QTimer::singleShot(0, [answer, &seen] {
    auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
    if (!box) {
      ADD_FAILURE() << "no message box is open";
      return;
    }
    // The cursor is recorded while the box is open, to check that it shows the default cursor.
    seen = {box->text(),    box->windowTitle(), box->textFormat(),
            ScreenCursor(), box->icon(),        static_cast<int>(box->buttons().size())};
    // NoButton stands for closing the box without choosing, done by reject.
    if (answer == QMessageBox::NoButton)
      box->reject();
    else
      box->button(answer)->click();
  });
}

using MessageBoxTest = CursorTest;

TEST_F(MessageBoxTest, ShowsTheTextAsWrittenWithTheDefaultCursor)
{
  // The previous handler is kept and restored at the end, so later tests see the same handler.
  const TMessageHandler saved = SetMessageHandler(ShowMessageBox);
  WaitCursor();
  SeenBox seen;
  AnswerNextBox(QMessageBox::Ok, seen);
  InfoMessage("Smith & Sons <b>Agency</b>");
  // Markup and ampersands come through literally because the box uses plain text format.
  EXPECT_EQ(seen.text, u"Smith & Sons <b>Agency</b>");
  EXPECT_EQ(seen.format, Qt::PlainText);
  EXPECT_EQ(seen.title, u"Information");
  EXPECT_EQ(seen.icon, QMessageBox::Information);
  EXPECT_EQ(seen.cursor, crDefault);
  EXPECT_EQ(ScreenCursor(), crHourGlass); // restored after the box
  SetMessageHandler(saved);
}

TEST_F(MessageBoxTest, QuestionsGiveTheChosenButtonAndRestoreTheCursor)
{
  struct Case {
    TMsgDlgButtons buttons;
    QMessageBox::StandardButton click;
    TModalResult expected;
    int buttonCount;
  };
  const Case cases[] = {
      {TMsgDlgButtons::mbYesNo, QMessageBox::Yes, mrYes, 2},
      {TMsgDlgButtons::mbYesNo, QMessageBox::No, mrNo, 2},
      {TMsgDlgButtons::mbYesNoCancel, QMessageBox::Cancel, mrCancel, 3},
      {TMsgDlgButtons::mbYesNoCancel, QMessageBox::NoButton, mrCancel, 3}, // closed without a choice
  };
  // Both starting cursors are tried, to check that the cursor is put back whatever it was before
  // the box.
  for (const TCursor before : {crHourGlass, crDefault}) {
    for (const Case &c : cases) {
      SetScreenCursor(before);
      SeenBox seen;
      AnswerNextBox(c.click, seen);
      const TModalResult result = ShowMessageBox({TMsgDlgType::mtConfirmation, "Save?", c.buttons});
      EXPECT_EQ(result, c.expected);
      EXPECT_EQ(seen.title, u"Confirm");
      EXPECT_EQ(seen.buttonCount, c.buttonCount);
      EXPECT_EQ(seen.cursor, crDefault);
      EXPECT_EQ(ScreenCursor(), before);
    }
  }
}

TEST_F(MessageBoxTest, YesNoThroughTheInstalledBoxes)
{
  // With the handler cleared, InstallMessageBoxes is what makes YesNo show a real box.
  const TMessageHandler saved = SetMessageHandler({});
  InstallMessageBoxes();
  WaitCursor();
  SeenBox seen;
  AnswerNextBox(QMessageBox::Yes, seen);
  EXPECT_TRUE(YesNo("Delete the form?"));
  EXPECT_EQ(seen.text, u"Delete the form?");
  EXPECT_EQ(ScreenCursor(), crHourGlass);
  SetMessageHandler(saved);
}

TEST(SizeForm, ClientAreaEndsThreePixelsBeyondVisibleControls)
{
  struct Case {
    QRect lowest; // a visible control
    QRect hidden; // a hidden one that must not count
    QSize expected;
  };
  const Case cases[] = {
      {QRect(10, 150, 100, 50), QRect(0, 0, 900, 900), QSize(113, 203)},
      {QRect(0, 0, 1, 1), QRect(5, 5, 400, 400), QSize(4, 4)},
  };
  for (const Case &c : cases) {
    QWidget form;
    form.resize(640, 480);
    auto *top = new QLabel("Name", &form);
    top->setGeometry(8, 8, 50, 20);
    auto *lowest = new QPushButton("OK", &form);
    lowest->setGeometry(c.lowest);
    auto *hidden = new QPushButton("Hidden", &form);
    hidden->setGeometry(c.hidden);
    hidden->hide();
    new QObject(&form); // not a control
    SizeForm(&form);
    // Case 1: the button reaches x = 110 and y = 200, giving 113 x 203. Case 2: the label at (8,8)
    // with size 50x20 ends at 58 x 28, giving 61 x 31, which outweighs the 1x1 button. The hidden
    // button and the plain QObject child never count.
    EXPECT_EQ(form.size(), c.expected.expandedTo(QSize(58, 28) + QSize(3, 3)));
  }
}

TEST(SizeForm, MarkedFramesAreSizedFirst)
{
  QWidget form;
  auto *frame = new QWidget(&form);
  frame->setGeometry(20, 30, 500, 500);
  MarkAsSizedFrame(frame);
  auto *inner = new QPushButton("Go", frame);
  inner->setGeometry(0, 0, 80, 40);
  DoSizeWin(&form);
  // The marked frame shrinks to its 80x40 content plus 3 px before the form is measured, so its
  // first 500x500 size no longer counts.
  EXPECT_EQ(frame->size(), QSize(83, 43));
  EXPECT_EQ(form.size(), QSize(20 + 83 + 3, 30 + 43 + 3));
}

// Controls inside a panel belong to the form too: each counts with its place in the panel, not on the
// form; a control counts by its own visibility, also inside a hidden panel.
TEST(SizeForm, NestedControlsCountWithTheirGeometryInTheirParent)
{
  struct Case {
    QRect panel;
    bool panelHidden;
    QRect nested;
    QSize expected;
  };
  const Case cases[] = {
      {QRect(20, 30, 100, 100), false, QRect(0, 600, 80, 40), QSize(123, 643)},
      {QRect(20, 30, 500, 500), false, QRect(0, 0, 80, 40), QSize(523, 533)},
      {QRect(0, 0, 10, 10), true, QRect(5, 5, 300, 200), QSize(308, 208)},
  };
  for (const Case &c : cases) {
    QWidget form;
    auto *panel = new QWidget(&form);
    panel->setGeometry(c.panel);
    panel->setHidden(c.panelHidden);
    auto *nested = new QPushButton("Go", panel);
    nested->setGeometry(c.nested);
    DoSizeWin(&form);
    // Case 1: the nested button's y of 600 plus 40 is not shifted by the panel, so the height is
    // 643. Case 3: the hidden 10x10 panel is ignored, while its visible child reaches 305 x 205,
    // giving 308 x 208.
    EXPECT_EQ(form.size(), c.expected) << c.nested.y();
  }
}

TEST(CenterForm, PlacesTheWindowInTheMiddleOfItsScreen)
{
  QWidget form;
  form.resize(301, 201);
  CenterForm(&form);
  const QSize screen = form.screen()->geometry().size();
  // The odd size 301 x 201 checks that the leftover pixel is rounded down by integer division.
  EXPECT_EQ(form.pos(), QPoint((screen.width() - 301) / 2, (screen.height() - 201) / 2));
}

} // namespace
