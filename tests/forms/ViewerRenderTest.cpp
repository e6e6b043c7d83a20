// The viewer's window as the user sees it: DX101 with a text field being edited, grabbed at 100 and
// 150 percent into renders/viewer-DX101-<magnification>.png under the build tree, with pixel probes.
// The test waits for each state that the picture shows (the window exposed and active, so the editor
// has the focus; the scroll bars laid out for the new ranges) rather than for some time, and the caret
// does not blink, so the picture does not depend on how fast the machine is.
#include "forms/FormFieldEdit.h"
#include "forms/QVLDextrelControl.h"

#include "TestEnv.h"

#include <QApplication>
#include <QDir>
#include <QScrollBar>
#include <QStyleHints>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>

namespace {

// The caret drawn steadily for as long as it lives: a blinking one would be in a picture or not by
// the time it is taken.
class SteadyCaret {
public:
  SteadyCaret() : fFlashTime(QGuiApplication::styleHints()->cursorFlashTime())
  {
    QGuiApplication::styleHints()->setCursorFlashTime(0);
  }
  SteadyCaret(const SteadyCaret &) = delete;
  SteadyCaret &operator=(const SteadyCaret &) = delete;
  ~SteadyCaret() { QGuiApplication::styleHints()->setCursorFlashTime(fFlashTime); }

private:
  const int fFlashTime;
};

// Each scroll bar shown exactly when its range needs it. The scroll area lays its bars out in a
// queued call after a range changes, so until then the viewport has its old size.
bool ScrollBarsLaidOut(const QAbstractScrollArea &area)
{
  for (const QScrollBar *bar : {area.horizontalScrollBar(), area.verticalScrollBar()})
    if (bar->isVisible() != (bar->maximum() > bar->minimum()))
      return false;
  return true;
}

int DarkPixels(const QImage &image, const QRect &r)
{
  int n = 0;
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x)
      n += qGray(image.pixel(x, y)) < 100 ? 1 : 0;
  return n;
}

TEST(ViewerRender, EditedFieldAtTwoMagnifications)
{
  const QString out = dxtest::BinaryDir() + "/renders/";
  ASSERT_TRUE(QDir().mkpath(out));
  const SteadyCaret caret;
  for (const int magnification : {100, 150}) {
    TQVLDextrelControl viewer;
    viewer.setFrameShape(QFrame::NoFrame);
    viewer.resize(960 + viewer.verticalScrollBar()->sizeHint().width(), 700);
    viewer.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&viewer));
    ASSERT_TRUE(QTest::qWaitForWindowActive(&viewer));
    viewer.SetDataPath(dxtest::BinaryDir() + "/bin/Data/DefFiles/");
    viewer.LoadForm("DX101");
    viewer.SetMagnification(magnification);
    viewer.GetFieldByName("Applicant1")->SetText("JANE Q. PUBLIC");
    viewer.GetFieldByName("Txn_Renewal")->SetText("X");
    viewer.GetFieldByName("Use1_Work")->SetCircled(true);
    viewer.SetFocusToField(viewer.GetFieldByName("AgencyCity"));
    QTest::keyClicks(&viewer.Editor(), "springfield");
    ASSERT_EQ(viewer.GetFieldByName("AgencyCity")->Text(), "SPRINGFIELD");
    ASSERT_TRUE(viewer.Editor().hasFocus());
    ASSERT_TRUE(QTest::qWaitFor([&] { return ScrollBarsLaidOut(viewer); })) << magnification;

    const QImage image = viewer.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_TRUE(image.save(out + QStringLiteral("viewer-DX101-%1.png").arg(magnification)));
    // What was grabbed is what the window keeps showing: nothing that was still to come changes it.
    QCoreApplication::sendPostedEvents();
    QApplication::processEvents();
    ASSERT_EQ(image.size(), viewer.viewport()->size()) << magnification;
    dxp::Canvas &canvas = viewer.PreparedCanvas();
    const QRect editor = viewer.Editor().geometry();
    const double scale = magnification / 1000.0 * 0.96;
    // The editor lies over its field, in the field colour, with the typed text in it.
    EXPECT_EQ(editor.topLeft(), viewer.GetFieldWindowCoords(*viewer.GetFieldByName("AgencyCity")).topLeft());
    EXPECT_EQ(image.pixelColor(editor.right() - 2, editor.center().y()), QColor(0xF0, 0xF0, 0xFF))
        << magnification;
    EXPECT_GT(DarkPixels(image, editor.adjusted(1, 1, -editor.width() / 2, -1)), int(20 * scale * 10))
        << magnification;
    // The caret stands after the typed text, in the middle of the editor's cursor rectangle.
    const QRect around = viewer.Editor().inputMethodQuery(Qt::ImCursorRectangle).toRect();
    const QRect caretLine(editor.left() + around.left() + around.width() / 2 - 1, editor.top() + around.top(),
                          3, around.height());
    EXPECT_GT(DarkPixels(image, caretLine), around.height() / 2) << magnification;
    // Another field's value on its background; the paper is white between the boxes.
    const QRect name = viewer.GetFieldWindowCoords(*viewer.GetFieldByName("Applicant1"));
    EXPECT_GT(DarkPixels(image, name), 20) << magnification;
    EXPECT_EQ(image.pixelColor(name.right() - 2, name.center().y()), QColor(0xF0, 0xF0, 0xFF))
        << magnification;
    const QPoint paper = canvas.LPtoDP(QPoint(6500, 790));
    EXPECT_EQ(image.pixelColor(paper), QColor(Qt::white)) << magnification;
    // Beside the paper at 100 percent the window shows its own background.
    if (magnification == 100) {
      EXPECT_NE(image.pixelColor(10, 300), QColor(Qt::white));
    }
  }
}

// The viewer shown in a window of its own, active, holding the sample form DX101.
void ShowSampleForm(TQVLDextrelControl &viewer)
{
  viewer.setFrameShape(QFrame::NoFrame);
  viewer.resize(1000, 900);
  viewer.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&viewer));
  ASSERT_TRUE(QTest::qWaitForWindowActive(&viewer));
  viewer.SetDataPath(dxtest::BinaryDir() + "/bin/Data/DefFiles/");
  viewer.LoadForm("DX101");
}

// What the viewer shows now, its pending paints done.
QImage GrabViewport(TQVLDextrelControl &viewer)
{
  QApplication::processEvents();
  return viewer.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The smallest rectangle around the pixels of area for which differs(x, y) holds, as
// "left,top widthxheight", empty where there is none.
template <typename Differs> QString BoundsWhere(const QRect &area, Differs differs)
{
  QRect bounds;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x)
      if (differs(x, y))
        bounds |= QRect(x, y, 1, 1);
  return bounds.isEmpty() ? QString()
                          : QStringLiteral("%1,%2 %3x%4")
                                .arg(bounds.left())
                                .arg(bounds.top())
                                .arg(bounds.width())
                                .arg(bounds.height());
}

// What was drawn in the area since the reference: the pixels dark in the image and not in the reference.
QString DrawnSince(const QImage &image, const QImage &reference, const QRect &area)
{
  return BoundsWhere(area, [&](int x, int y) {
    return qGray(image.pixel(x, y)) < 100 && qGray(reference.pixel(x, y)) >= 100;
  });
}

// A check box or radio button ticked by Space or a letter shows its X where a click puts it (on the
// page or on the editor lying over the box), and where the page draws it once the editor has left.
TEST(ViewerRender, TickDrawnAlikeByKeyClickAndForm)
{
  TQVLDextrelControl viewer;
  ASSERT_NO_FATAL_FAILURE(ShowSampleForm(viewer));
  const auto grab = [&viewer] { return GrabViewport(viewer); };
  TFormField *elsewhere = viewer.GetFieldByName("AgencyName");
  for (const char *name : {"CovLiab", "Txn_Renewal"}) {
    SCOPED_TRACE(name);
    TFormField *box = viewer.GetFieldByName(name);
    const QRect area = viewer.GetFieldWindowCoords(*box).adjusted(-20, -10, 20, 10);
    const auto tickedBy = [&](const std::function<void()> &tick) {
      box->SetText(QString());
      viewer.SetFocusToField(elsewhere);
      const QImage empty = grab();
      tick();
      EXPECT_EQ(box->Text(), "X");
      return DrawnSince(grab(), empty, area);
    };
    const QString byKey = tickedBy([&] {
      viewer.SetFocusToField(box);
      QTest::keyClick(&viewer.Editor(), Qt::Key_Space);
    });
    const QString byLetter = tickedBy([&] {
      viewer.SetFocusToField(box);
      QTest::keyClick(&viewer.Editor(), Qt::Key_X);
    });
    const QString byClick = tickedBy([&] {
      QTest::mouseClick(viewer.viewport(), Qt::LeftButton, {}, viewer.GetFieldWindowCoords(*box).center());
      ASSERT_EQ(viewer.CurrentField(), box);
    });
    const QString byClickOnTheEditor = tickedBy([&] {
      viewer.SetFocusToField(box);
      QTest::mouseClick(&viewer.Editor(), Qt::LeftButton, {}, viewer.Editor().rect().center());
    });
    const QString byForm = tickedBy([&] {
      box->SetText("X");
      viewer.viewport()->update();
    });
    ASSERT_FALSE(byForm.isEmpty());
    EXPECT_EQ(byKey, byForm);
    EXPECT_EQ(byLetter, byForm);
    EXPECT_EQ(byClick, byForm);
    EXPECT_EQ(byClickOnTheEditor, byForm);
  }
}

// Where two pictures of one size differ.
QString Differing(const QImage &image, const QImage &reference)
{
  return BoundsWhere(image.rect(), [&](int x, int y) { return image.pixel(x, y) != reference.pixel(x, y); });
}

// The editor holding a check box or radio button, empty or ticked, shows exactly what the page shows
// there, at every magnification: its fill neither hangs below the box over its outline nor stops short
// of the page's.
TEST(ViewerRender, EditorOverAnOptionShowsWhatThePageShows)
{
  TQVLDextrelControl viewer;
  ASSERT_NO_FATAL_FAILURE(ShowSampleForm(viewer));
  // The program's field colour: a yellow on white paper shows every pixel the editor takes.
  viewer.SetFieldBkColor(0xC0FFFF);
  const auto grab = [&viewer] { return GrabViewport(viewer); };
  for (const int magnification : {75, 100, 150, 200}) {
    viewer.SetMagnification(magnification);
    for (const char *name : {"CovLiab", "Txn_Renewal", "Mar_Other", "Paperless"}) {
      for (const char *value : {"", "X"}) {
        SCOPED_TRACE(QStringLiteral("%1 \"%2\" at %3 %")
                         .arg(QLatin1String(name), QLatin1String(value))
                         .arg(magnification)
                         .toStdString());
        TFormField *box = viewer.GetFieldByName(name);
        box->SetText(QString::fromLatin1(value));
        viewer.SetFocusToField(box);
        ASSERT_TRUE(QTest::qWaitFor([&] { return ScrollBarsLaidOut(viewer); }));
        ASSERT_TRUE(viewer.Editor().isVisible());
        const QImage withEditor = grab();
        viewer.Editor().hide();
        EXPECT_EQ(Differing(withEditor, grab()), QString());
      }
    }
  }
}

} // namespace
