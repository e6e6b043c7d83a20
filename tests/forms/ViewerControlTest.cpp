// The viewer's window driven offscreen with keys and the mouse: scrolling and magnification, Tab,
// Enter and the page keys across pages, the editor's typing rules, clicks, design mode and the
// requirements dialog.
#include "ModelFixtures.h"

#include "SavedFormSample.h"

#include "common/DialogSeam.h"
#include "forms/FieldInfo.h"
#include "forms/FormFieldEdit.h"
#include "forms/LayoutGraphics.h"
#include "forms/QVLDextrelControl.h"
#include "forms/RequirementsDialog.h"

#include "TestEnv.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// A top-level window holding an edit box, the viewer and another edit box, the viewer's viewport
// sized as asked.
struct Window {
  QWidget top;
  QLineEdit *before = nullptr;
  TQVLDextrelControl *viewer = nullptr;
  QLineEdit *after = nullptr;

  explicit Window(QSize viewport = QSize(816, 600))
  {
    auto *layout = new QVBoxLayout(&top);
    layout->setContentsMargins(0, 0, 0, 0);
    before = new QLineEdit(&top);
    viewer = new TQVLDextrelControl(&top);
    after = new QLineEdit(&top);
    layout->addWidget(before);
    layout->addWidget(viewer);
    layout->addWidget(after);
    top.show();
    SetViewport(viewport);
  }

  // Resizes until the viewport (beside the scroll bars shown now) has the size.
  void SetViewport(QSize size)
  {
    for (int i = 0; i < 3 && viewer->viewport()->size() != size; ++i) {
      const QSize grow = size - viewer->viewport()->size();
      top.resize(top.size() + grow);
      viewer->setFixedSize(viewer->size() + grow);
      QApplication::processEvents();
    }
  }

  void Load(const QString &folder, const QString &name)
  {
    viewer->SetDataPath(folder);
    viewer->LoadForm(name);
  }

  void LoadSample(const QString &name) { Load(dxtest::BinaryDir() + "/bin/Data/DefFiles/", name); }

  // Every field's value (a circle field: whether it is circled), pages in order.
  QStringList Values() const
  {
    QStringList values;
    for (int p = 1; p <= viewer->PageCount(); ++p)
      for (const TFormField *field : viewer->GetPages(p).Fields())
        values << field->Name() + "=" +
                      (field->IsCircleField() ? QString::number(field->Circled()) : field->Text());
    return values;
  }

  TFormField *Field(const char *name) const { return viewer->GetFieldByName(QLatin1String(name)); }
  QString Current() const { return viewer->CurrentField() ? viewer->CurrentField()->Name() : QString(); }
  QWidget *Focus() const { return QApplication::focusWidget(); }
  QPoint CentreOf(const char *name) const { return viewer->GetFieldWindowCoords(*Field(name)).center(); }
  void Click(const char *name) { QTest::mouseClick(viewer->viewport(), Qt::LeftButton, {}, CentreOf(name)); }
  // The widget a user's click on the field's centre lands on: the editor where it lies over the field.
  QWidget *UnderPointer(const char *name) const
  {
    return top.childAt(top.mapFromGlobal(viewer->viewport()->mapToGlobal(CentreOf(name))));
  }
  // A click as the screen delivers it: press and release go to the widget under the pointer.
  void ClickOnScreen(const char *name)
  {
    const QPoint global = viewer->viewport()->mapToGlobal(CentreOf(name));
    QWidget *target = UnderPointer(name);
    ASSERT_NE(target, nullptr) << name;
    QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFromGlobal(global));
  }
  // A field's value; a circle field's is whether it is circled.
  QString Value(const char *name) const
  {
    const TFormField *field = Field(name);
    return field->IsCircleField() ? QString::number(field->Circled()) : field->Text();
  }
  void MoveOver(const char *name)
  {
    const QPoint p = CentreOf(name);
    QMouseEvent move(QEvent::MouseMove, p, viewer->viewport()->mapToGlobal(p), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(viewer->viewport(), &move);
  }
};

TEST(ViewerControl, ScrollRangesStepsAndMagnification)
{
  Window w(QSize(960, 600));
  ASSERT_EQ(w.viewer->viewport()->size(), QSize(960, 600));
  dxp::Canvas &canvas = w.viewer->PreparedCanvas();
  EXPECT_EQ(canvas.WindowExt().width(), 10000);
  EXPECT_EQ(canvas.WindowOrg().x(), -1000);
  QScrollBar *h = w.viewer->horizontalScrollBar();
  QScrollBar *v = w.viewer->verticalScrollBar();
  EXPECT_EQ(h->maximum(), 0);
  EXPECT_FALSE(h->isVisible());
  EXPECT_EQ(v->minimum(), 0);
  EXPECT_EQ(v->maximum(), 4750);
  EXPECT_EQ(v->singleStep(), 208);
  EXPECT_TRUE(v->isVisible());

  int reported = 0;
  w.viewer->OnMagnifyChange = [&](int m) { reported = m; };
  w.viewer->SetMagnification(200);
  EXPECT_EQ(reported, 200);
  w.SetViewport(QSize(960, w.viewer->viewport()->height()));
  EXPECT_EQ(h->maximum(), 3010);
  reported = 0;
  w.viewer->SetMagnification(200);
  EXPECT_EQ(reported, 0);
  // A stored magnification of nothing reads as 100.
  w.viewer->SetMagnification(0);
  EXPECT_EQ(w.viewer->Magnification(), 100);
}

TEST(ViewerControl, LineStepsScrollAndTurnPages)
{
  Window w;
  w.LoadSample("DX101");
  QScrollBar *v = w.viewer->verticalScrollBar();
  int pageEvents = 0;
  w.viewer->OnPageChange = [&](int) { ++pageEvents; };
  v->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  EXPECT_EQ(v->value(), v->singleStep());
  EXPECT_EQ(w.viewer->ScrollPos().y(), v->singleStep());
  // Scrolling brings the focus into the form.
  w.before->setFocus();
  v->triggerAction(QAbstractSlider::SliderSingleStepSub);
  EXPECT_EQ(w.Focus(), &w.viewer->Editor());
  v->setValue(v->maximum());
  // The page area at the end does not turn the page, the line arrow does.
  v->triggerAction(QAbstractSlider::SliderPageStepAdd);
  EXPECT_EQ(w.viewer->Page(), 1);
  v->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  EXPECT_EQ(w.viewer->Page(), 2);
  EXPECT_EQ(v->value(), 0);
  EXPECT_EQ(pageEvents, 1);
  v->triggerAction(QAbstractSlider::SliderSingleStepSub);
  EXPECT_EQ(w.viewer->Page(), 1);
  EXPECT_EQ(v->value(), v->maximum());
  // SetPage clamps; the page already current fires nothing and keeps the position.
  w.viewer->SetPage(-3);
  EXPECT_EQ(w.viewer->Page(), 1);
  EXPECT_EQ(v->value(), v->maximum());
  w.viewer->SetPage(99);
  EXPECT_EQ(w.viewer->Page(), 2);
  EXPECT_EQ(v->value(), 0);
}

TEST(ViewerControl, TabEnterAndPageKeysAcrossPages)
{
  Window w;
  w.LoadSample("DX101");
  w.viewer->setFocus();
  EXPECT_EQ(w.Current(), "AgencyName");
  EXPECT_EQ(w.Focus(), &w.viewer->Editor());
  QTest::keyClick(w.Focus(), Qt::Key_Tab);
  EXPECT_EQ(w.Current(), "Company");
  QTest::keyClick(w.Focus(), Qt::Key_Return);
  EXPECT_EQ(w.Current(), "InsurerNAIC");
  QTest::keyClick(w.Focus(), Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_EQ(w.Current(), "Company");

  // Tab from the last field of page 1 skips the read-only mirror and lands on page 2, scrolled to
  // the top; Shift+Tab goes back and scrolls the field into view.
  w.viewer->SetFocusToField(w.Field("PriorExpires"));
  EXPECT_GT(w.viewer->verticalScrollBar()->value(), 0);
  QTest::keyClick(w.Focus(), Qt::Key_Tab);
  EXPECT_EQ(w.Current(), "Q1_YES");
  EXPECT_EQ(w.viewer->Page(), 2);
  EXPECT_EQ(w.viewer->verticalScrollBar()->value(), 0);
  QTest::keyClick(w.Focus(), Qt::Key_Tab, Qt::ShiftModifier);
  EXPECT_EQ(w.Current(), "PriorExpires");
  EXPECT_EQ(w.viewer->Page(), 1);

  // Page Up at the top of page 2 shows the end of page 1 with the editor on its last field.
  w.viewer->SetPage(2);
  EXPECT_EQ(w.Current(), "Q1_YES");
  QTest::keyClick(w.Focus(), Qt::Key_PageUp);
  EXPECT_EQ(w.viewer->Page(), 1);
  EXPECT_EQ(w.viewer->verticalScrollBar()->value(), w.viewer->verticalScrollBar()->maximum());
  EXPECT_EQ(w.Current(), "PriorExpires");

  // Page Down from the top scrolls a window and takes the first field below the old view.
  w.viewer->SetPage(2);
  w.viewer->SetPage(1);
  const dxp::TRect before = w.viewer->VisibleUnits();
  QTest::keyClick(w.Focus(), Qt::Key_PageDown);
  EXPECT_EQ(w.viewer->Page(), 1);
  ASSERT_NE(w.viewer->CurrentField(), nullptr);
  EXPECT_GT(w.viewer->CurrentField()->BoundsRect().Top, before.Bottom);
  while (w.viewer->Page() == 1)
    QTest::keyClick(w.Focus(), Qt::Key_PageDown);
  EXPECT_EQ(w.Current(), "Q1_YES");
  // At the end of the last page Page Down does nothing more.
  for (int i = 0; i < 6; ++i)
    QTest::keyClick(w.Focus(), Qt::Key_PageDown);
  EXPECT_EQ(w.viewer->Page(), 2);
  EXPECT_EQ(w.viewer->verticalScrollBar()->value(), w.viewer->verticalScrollBar()->maximum());

  // Tab on the last field of the form leaves the editor detached.
  w.viewer->SetFocusToField(w.Field("AgencyPriorDec"));
  QTest::keyClick(w.Focus(), Qt::Key_Tab);
  EXPECT_EQ(w.viewer->CurrentField(), nullptr);
}

TEST(ViewerControl, CtrlTabLeavesTheForm)
{
  Window w;
  w.LoadSample("DX101");
  w.viewer->setFocus();
  ASSERT_EQ(w.Focus(), &w.viewer->Editor());
  QTest::keyClick(w.Focus(), Qt::Key_Tab, Qt::ControlModifier);
  EXPECT_EQ(w.Focus(), w.after);
  w.viewer->setFocus();
  EXPECT_EQ(w.Focus(), &w.viewer->Editor());
  QTest::keyClick(w.Focus(), Qt::Key_Tab, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(w.Focus(), w.before);
}

TEST(ViewerControl, TypingFollowsTheFieldsRules)
{
  Window w;
  w.LoadSample("DX101");
  int modified = 0;
  w.viewer->OnModifyField = [&](TFormField *) { ++modified; };
  w.viewer->SetFocusToField(w.Field("AgencyState"));
  QTest::keyClicks(w.Focus(), "ma");
  EXPECT_EQ(w.Field("AgencyState")->Text(), "MA");
  EXPECT_EQ(w.Current(), "AgencyZip");
  EXPECT_GE(modified, 2);

  struct Case {
    const char *field;
    const char *typed;
    const char *value;
  };
  const Case cases[] = {
      {"AgencyZip", "0a1b2", "012"},                // numeric mask drops letters
      {"Occupation", "the DRIVER", "The driver"},   // sentence case
      {"Email", "Jo@X.COM", "jo@x.com"},            // lower case
      {"InsurerNAIC", "1234567", "12345"},          // five characters, then auto-tab
      {"AgencyCity", "springfield", "SPRINGFIELD"}, // upper case
  };
  for (const Case &c : cases) {
    w.viewer->SetFocusToField(w.Field(c.field));
    QTest::keyClicks(w.Focus(), c.typed);
    EXPECT_EQ(w.Field(c.field)->Text(), c.value) << c.field;
  }
  // Upper case keeps the caret where it was.
  w.viewer->SetFocusToField(w.Field("AgencyCity"));
  w.viewer->Editor().setCursorPosition(3);
  QTest::keyClick(w.Focus(), Qt::Key_X);
  EXPECT_EQ(w.Field("AgencyCity")->Text(), "SPRXINGFIELD");
  EXPECT_EQ(w.viewer->Editor().cursorPosition(), 4);

  // Text wider than the field keeps what fits, the caret at the end; a paste beyond the maximum
  // length is cut after trimming.
  TFormField *remarks = w.Field("ApplicantState");
  remarks->SetMaxChars(0);
  w.viewer->SetFocusToField(remarks);
  QTest::keyClicks(w.Focus(), "ABCDEFGHIJKLMNOP");
  const QString kept = remarks->Text();
  EXPECT_GT(kept.size(), 1);
  EXPECT_LT(kept.size(), 16);
  EXPECT_EQ(w.viewer->Editor().cursorPosition(), kept.size());
  w.viewer->SetFocusToField(w.Field("Company"));
  w.viewer->Editor().setText("   ACME MUTUAL INSURANCE OF THE NORTHEAST   ");
  EXPECT_EQ(w.Field("Company")->Text(), "ACME MUTUAL INSURANCE OF THE N");
}

// Moving the editor through a saved form shows its values without changing them, so nothing reports
// a modification; a value that has to be cut to its field's width does, and so does typing.
TEST(ViewerControl, MovingThroughASavedFormModifiesNothing)
{
  Window w;
  sfx::OpenSavedSample(*w.viewer, "Okonkwo Auto Application.afd");
  ASSERT_EQ(w.viewer->FormName(), "DX101");
  const QStringList saved = w.Values();
  QStringList modified;
  w.viewer->OnModifyField = [&](TFormField *field) { modified << field->Name(); };

  w.viewer->setFocus();
  ASSERT_EQ(w.Current(), "AgencyName");
  for (int i = 0; i < 8; ++i)
    QTest::keyClick(w.Focus(), Qt::Key_Tab);
  QTest::keyClick(w.Focus(), Qt::Key_Backtab, Qt::ShiftModifier);
  // Page Down and Page Up by key, and as the tool button and the View menu call them.
  while (w.viewer->Page() == 1)
    QTest::keyClick(w.Focus(), Qt::Key_PageDown);
  w.viewer->NextPage();
  w.viewer->PreviousPage();
  while (w.viewer->Page() == 2)
    QTest::keyClick(w.Focus(), Qt::Key_PageUp);
  w.viewer->PreviousPage();
  w.viewer->NextPage();
  ASSERT_NE(w.viewer->CurrentField(), nullptr);
  EXPECT_EQ(modified, QStringList());
  EXPECT_EQ(w.Values(), saved);

  w.Field("Company")->SetText("ACME MUTUAL INSURANCE OF THE NORTHEAST");
  w.viewer->SetFocusToField(w.Field("Company"));
  EXPECT_EQ(w.Field("Company")->Text(), "ACME MUTUAL INSURANCE OF THE N");
  EXPECT_EQ(modified, QStringList{"Company"});

  modified.clear();
  w.viewer->SetFocusToField(w.Field("AgencyAddress"));
  EXPECT_EQ(modified, QStringList());
  QTest::keyClick(w.Focus(), Qt::Key_End);
  QTest::keyClicks(w.Focus(), " B");
  EXPECT_EQ(w.Field("AgencyAddress")->Text(), "118 Quay Street, Suite 4 B");
  EXPECT_EQ(modified, (QStringList{"AgencyAddress", "AgencyAddress"}));

  // A click on a radio button, and a value that a command gives the editor, are changes too.
  modified.clear();
  w.Click("Txn_Renewal");
  EXPECT_EQ(w.Field("Txn_Renewal")->Text(), "X");
  EXPECT_EQ(modified, QStringList{"Txn_Renewal"});
  modified.clear();
  w.viewer->SetFocusToField(w.Field("PolicyNumber"));
  w.viewer->Editor().setText("PA0000001");
  EXPECT_EQ(modified, QStringList{"PolicyNumber"});
}

TEST(ViewerControl, KeysAndClicksToggleOptions)
{
  Window w;
  w.LoadSample("DX101");
  w.viewer->SetFocusToField(w.Field("CovLiab"));
  QTest::keyClick(w.Focus(), Qt::Key_Space);
  EXPECT_EQ(w.Field("CovLiab")->Text(), "X");
  QTest::keyClick(w.Focus(), Qt::Key_Q);
  EXPECT_EQ(w.Field("CovLiab")->Text(), "");
  EXPECT_EQ(w.viewer->Editor().text(), "");

  w.Click("Txn_New");
  EXPECT_EQ(w.Current(), "Txn_New");
  EXPECT_EQ(w.Field("Txn_New")->Text(), "X");
  w.Click("Txn_Renewal");
  EXPECT_EQ(w.Field("Txn_Renewal")->Text(), "X");
  EXPECT_EQ(w.Field("Txn_New")->Text(), "");
  QTest::keyClick(w.Focus(), Qt::Key_Space);
  EXPECT_EQ(w.Field("Txn_Renewal")->Text(), "");

  w.viewer->SetFocusToField(w.Field("Use1_Pleasure"));
  EXPECT_EQ(w.viewer->Editor().width(), 0);
  w.viewer->SetFocusToField(w.Field("AgencyName"));
  w.Click("Use1_Pleasure");
  EXPECT_TRUE(w.Field("Use1_Pleasure")->Circled());
  w.Click("Use1_Pleasure");
  EXPECT_FALSE(w.Field("Use1_Pleasure")->Circled());

  // A click beside the fields hides the editor and reports the user picture under it.
  TAcordFormUserImage *clicked = nullptr;
  w.viewer->OnUserImageClick = [&](TAcordFormUserImage *image) { clicked = image; };
  QList<TAcordFormUserImage *> images;
  w.viewer->GetUserImages(images);
  ASSERT_FALSE(images.isEmpty());
  w.viewer->verticalScrollBar()->setValue(0);
  const dxp::TRect r = images.first()->BoundsRect();
  const QPoint p = w.viewer->PreparedCanvas().LPtoDP(QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2));
  QTest::mouseClick(w.viewer->viewport(), Qt::LeftButton, {}, p);
  EXPECT_EQ(clicked, images.first());
  EXPECT_FALSE(w.viewer->Editor().isVisible());
}

// Ctrl, Alt and Meta make a letter a command, whatever text the key carries (a test's key click gives
// Ctrl+V the text "v", an X11 keyboard 0x16): on a box, a radio button or a circle no command toggles,
// pastes or edits, nor does the edit menu or a drop; Shift still types a letter.
TEST(ViewerControl, CommandKeysPastesAndDropsLeaveOptionsAlone)
{
  Window w;
  w.LoadSample("DX101");
  QGuiApplication::clipboard()->setText("Hello");
  struct Command {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    QChar x11Text;
  };
  const Command commands[] = {
      {Qt::Key_C, Qt::ControlModifier, QChar(0x03)}, {Qt::Key_V, Qt::ControlModifier, QChar(0x16)},
      {Qt::Key_Z, Qt::ControlModifier, QChar(0x1A)}, {Qt::Key_A, Qt::ControlModifier, QChar(0x01)},
      {Qt::Key_X, Qt::ControlModifier, QChar(0x18)}, {Qt::Key_Q, Qt::AltModifier, QChar('q')},
      {Qt::Key_Q, Qt::MetaModifier, QChar('q')},     {Qt::Key_Backspace, Qt::NoModifier, QChar(0x08)},
      {Qt::Key_Delete, Qt::NoModifier, QChar(0x7F)}, {Qt::Key_Insert, Qt::ShiftModifier, QChar()},
  };
  for (const char *name : {"CovLiab", "Txn_New", "Use1_Pleasure"}) {
    SCOPED_TRACE(name);
    w.viewer->SetFocusToField(w.Field(name));
    w.ClickOnScreen(name);
    const QString set = w.Value(name);
    ASSERT_EQ(w.Current(), name);
    ASSERT_NE(set, w.Field(name)->IsCircleField() ? "0" : "");
    TFormFieldEdit &editor = w.viewer->Editor();
    const QString shown = editor.text();
    for (const Command &c : commands) {
      SCOPED_TRACE(QKeySequence(c.key | c.modifiers).toString().toStdString());
      QTest::keyClick(w.Focus(), c.key, c.modifiers);
      EXPECT_EQ(w.Value(name), set) << "as a test types it";
      QTest::sendKeyEvent(QTest::Click, w.Focus(), c.key, QString(c.x11Text), c.modifiers);
      EXPECT_EQ(w.Value(name), set) << "as an X11 keyboard gives it";
      EXPECT_EQ(editor.text(), shown);
    }

    QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, QPoint(0, 0), editor.mapToGlobal(QPoint(0, 0)));
    QApplication::sendEvent(&editor, &menuEvent);
    if (QWidget *popup = QApplication::activePopupWidget()) {
      for (const QAction *action : popup->actions())
        for (const char *editing : {"&Undo", "Cu&t", "&Copy", "&Paste", "Select All"})
          EXPECT_FALSE(action->text().startsWith(editing)) << action->text().toStdString();
      popup->close();
    }

    QMimeData dragged;
    dragged.setText("Hello");
    QDragEnterEvent enter(QPoint(0, 0), Qt::CopyAction, &dragged, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&editor, &enter);
    QDropEvent drop(QPointF(0, 0), Qt::CopyAction, &dragged, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&editor, &drop);
    EXPECT_EQ(w.Value(name), set) << "a drop";
    EXPECT_EQ(editor.text(), shown);

    if (!w.Field(name)->IsCircleField()) {
      QTest::keyClick(w.Focus(), Qt::Key_Q, Qt::ShiftModifier);
      EXPECT_EQ(w.Value(name), "") << "Shift+Q types a letter";
    }
  }
}

// Text pasted by the keys, the edit menu or the middle button, dropped, or given by an input method
// goes in as if typed: the mask, the case, the maximum length and auto-tab apply alike.
TEST(ViewerControl, PastedDroppedAndComposedTextFollowsTheTypingRules)
{
  Window w;
  w.LoadSample("DX101");
  QClipboard &clipboard = *QGuiApplication::clipboard();
  const auto editor = [&w]() -> TFormFieldEdit & { return w.viewer->Editor(); };
  struct Road {
    const char *name;
    std::function<void(const QString &)> put;
  };
  std::vector<Road> roads = {
      {"Ctrl+V as a test types it",
       [&](const QString &text) {
         clipboard.setText(text);
         QTest::keyClick(w.Focus(), Qt::Key_V, Qt::ControlModifier);
       }},
      {"Ctrl+V as an X11 keyboard gives it",
       [&](const QString &text) {
         clipboard.setText(text);
         QTest::sendKeyEvent(QTest::Click, w.Focus(), Qt::Key_V, QString(QChar(0x16)), Qt::ControlModifier);
       }},
      {"Shift+Insert",
       [&](const QString &text) {
         clipboard.setText(text);
         QTest::keyClick(w.Focus(), Qt::Key_Insert, Qt::ShiftModifier);
       }},
      {"the edit menu's Paste",
       [&](const QString &text) {
         clipboard.setText(text);
         QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, QPoint(2, 2),
                                     editor().mapToGlobal(QPoint(2, 2)));
         QApplication::sendEvent(&editor(), &menuEvent);
         auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
         ASSERT_NE(menu, nullptr);
         const QList<QAction *> actions = menu->actions();
         const auto paste = std::find_if(actions.begin(), actions.end(), [](const QAction *action) {
           return action->text().startsWith("&Paste");
         });
         ASSERT_NE(paste, actions.end());
         (*paste)->trigger();
         menu->close();
       }},
      {"a drop",
       [&](const QString &text) {
         QMimeData dragged;
         dragged.setText(text);
         QDragEnterEvent enter(QPoint(2, 2), Qt::CopyAction, &dragged, Qt::LeftButton, Qt::NoModifier);
         QApplication::sendEvent(&editor(), &enter);
         QDragMoveEvent move(QPoint(2, 2), Qt::CopyAction, &dragged, Qt::LeftButton, Qt::NoModifier);
         QApplication::sendEvent(&editor(), &move);
         QDropEvent drop(QPointF(2, 2), Qt::CopyAction, &dragged, Qt::LeftButton, Qt::NoModifier);
         QApplication::sendEvent(&editor(), &drop);
       }},
      {"an input method",
       [&](const QString &text) {
         QInputMethodEvent composed;
         composed.setCommitString(text);
         QApplication::sendEvent(&editor(), &composed);
       }},
  };
  // Only a platform with a selection (X11) pastes it with the middle button.
  if (clipboard.supportsSelection())
    roads.push_back({"the middle button", [&](const QString &text) {
                       clipboard.setText(text, QClipboard::Selection);
                       QTest::mouseClick(&editor(), Qt::MiddleButton, {}, QPoint(2, 2));
                     }});
  struct Case {
    const char *field;
    const char *text;
    const char *value;
    const char *next; // where the editor is afterwards
  };
  const Case cases[] = {
      {"AgencyZip", "0a1b2", "012", "AgencyZip"},                     // numeric mask
      {"AgencyCity", "spring\tfield\n", "SPRINGFIELD", "AgencyCity"}, // control characters, upper case
      {"Occupation", "the DRIVER", "The driver", "Occupation"},       // sentence case
      {"AgencyState", "m-a", "MA", "AgencyZip"},                      // alphabetic mask, full: auto-tab
      {"InsurerNAIC", "1,234,567", "1,234", "AgencyAddress"},         // five characters, then auto-tab
  };
  for (const Road &road : roads) {
    SCOPED_TRACE(road.name);
    for (const Case &c : cases) {
      SCOPED_TRACE(c.field);
      w.viewer->SetFocusToField(w.Field(c.field));
      editor().clear();
      ASSERT_EQ(w.Focus(), &editor());
      road.put(QString::fromUtf8(c.text));
      EXPECT_EQ(w.Value(c.field), c.value);
      EXPECT_EQ(w.Current(), c.next);
    }
  }
}

// A field's case applies to every letter, accented ones too, one character for one: "ß" has no
// one-letter capital and stays, and so do "µ" and "ƒ", whose capitals the code page lacks.
TEST(ViewerControl, CaseTypesApplyToAccentedLetters)
{
  Window w;
  w.LoadSample("DX101");
  struct Case {
    const char *field;
    const char *typed;
    const char *value;
  };
  const Case cases[] = {
      {"AgencyCity", "Zoë Crédit", "ZOË CRÉDIT"},
      {"AgencyCity", "straße", "STRAßE"},
      {"AgencyCity", "éLAN", "ÉLAN"},
      {"AgencyCity", "µ ƒ ÿ é š ß", "µ ƒ Ÿ É Š ß"},
      {"Email", "Zoë Crédit", "zoë crédit"},
      {"Email", "STRAßE", "straße"},
      {"Email", "éLAN", "élan"},
      {"Occupation", "zOË CRÉDIT", "Zoë crédit"},
      {"Occupation", "straße", "Straße"},
      {"Occupation", "éLAN", "Élan"},
      {"Occupation", "µ ƒ ŸÉŠ", "µ ƒ ÿéš"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.field);
    w.viewer->SetFocusToField(w.Field(c.field));
    w.viewer->Editor().selectAll();
    for (const QChar character : QString::fromUtf8(c.typed))
      QTest::sendKeyEvent(QTest::Click, w.Focus(), Qt::Key_unknown, QString(character), Qt::NoModifier);
    EXPECT_EQ(w.Value(c.field), QString::fromUtf8(c.value)) << c.typed;
  }
}

// After a click ticks a box the editor lies over it, so the next click on the box reaches the editor:
// there it toggles the field as a click on the form does and reports the change. A box the editor
// reached by Tab takes the first click the same way; in a text field a click only places the caret.
TEST(ViewerControl, ClicksOnTheEditorToggleTheFieldUnderIt)
{
  Window w;
  w.LoadSample("DX310");
  QStringList modified;
  w.viewer->OnModifyField = [&](TFormField *field) { modified << field->Name(); };
  struct Case {
    const char *field;
    const char *set;
    const char *cleared;
  };
  const Case cases[] = {{"ChgAddress", "X", ""}, {"Cons_Masonry", "X", ""}, {"Ded_2500", "1", "0"}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.field);
    modified.clear();
    w.ClickOnScreen(c.field);
    EXPECT_EQ(w.Value(c.field), c.set);
    EXPECT_EQ(w.Current(), c.field);
    if (!w.Field(c.field)->IsCircleField()) {
      EXPECT_EQ(w.UnderPointer(c.field), &w.viewer->Editor()) << "the editor covers the box";
    } else {
      w.viewer->SetMagnification(120);
      w.viewer->SetMagnification(100);
      EXPECT_EQ(w.viewer->Editor().width(), 0) << "a new magnification leaves the circle in sight";
    }
    w.ClickOnScreen(c.field);
    EXPECT_EQ(w.Value(c.field), c.cleared);
    EXPECT_EQ(w.Current(), c.field);
    EXPECT_EQ(w.Focus(), &w.viewer->Editor());
    EXPECT_EQ(modified, QStringList({c.field, c.field}));
  }

  // A radio button selected in the editor clears the one selected before.
  w.ClickOnScreen("Cons_Frame");
  w.viewer->SetFocusToField(w.Field("Cons_Resistive"));
  w.ClickOnScreen("Cons_Resistive");
  EXPECT_EQ(w.Value("Cons_Resistive"), "X");
  EXPECT_EQ(w.Value("Cons_Frame"), "");

  w.viewer->SetFocusToField(w.Field("ChgMortgagee"));
  QTest::keyClick(w.Focus(), Qt::Key_Backtab, Qt::ShiftModifier);
  ASSERT_EQ(w.Current(), "NewMailAddress");
  QTest::keyClick(w.Focus(), Qt::Key_Tab);
  ASSERT_EQ(w.Current(), "ChgMortgagee");
  w.ClickOnScreen("ChgMortgagee");
  EXPECT_EQ(w.Value("ChgMortgagee"), "X");

  w.Field("InsuredName")->SetText("ADA OKAFOR");
  w.viewer->SetFocusToField(w.Field("InsuredName"));
  modified.clear();
  ASSERT_EQ(w.UnderPointer("InsuredName"), &w.viewer->Editor());
  w.ClickOnScreen("InsuredName");
  EXPECT_EQ(w.Value("InsuredName"), "ADA OKAFOR");
  EXPECT_EQ(w.Current(), "InsuredName");
  EXPECT_FALSE(w.viewer->Editor().hasSelectedText()) << "the click placed the caret";
  EXPECT_EQ(modified, QStringList());
}

// Making the form, or the field, read-only while the editor is on it stops typing at once; a check
// box keeps its value under Space and a click.
TEST(ViewerControl, ReadOnlyTakesEffectInTheEditorAtOnce)
{
  Window w;
  w.LoadSample("DX310");
  w.viewer->SetReadOnlysReceiveFocus(true);
  w.Field("InsuredName")->SetText("ADA");
  w.viewer->SetFocusToField(w.Field("InsuredName"));
  QTest::keyClick(w.Focus(), Qt::Key_End);
  w.viewer->SetReadOnly(true);
  QTest::keyClicks(w.Focus(), "ZZ");
  QTest::keyClick(w.Focus(), Qt::Key_Backspace);
  EXPECT_EQ(w.Value("InsuredName"), "ADA");
  EXPECT_EQ(w.viewer->Editor().text(), "ADA");

  w.viewer->SetFocusToField(w.Field("ChgAddress"));
  QTest::keyClick(w.Focus(), Qt::Key_Space);
  w.ClickOnScreen("ChgAddress");
  w.Click("ChgAddress");
  EXPECT_EQ(w.Value("ChgAddress"), "");

  w.viewer->SetReadOnly(false);
  QTest::keyClick(w.Focus(), Qt::Key_Space);
  EXPECT_EQ(w.Value("ChgAddress"), "X");
  w.viewer->SetFocusToField(w.Field("InsuredName"));
  QTest::keyClick(w.Focus(), Qt::Key_End);
  QTest::keyClicks(w.Focus(), "Z");
  EXPECT_EQ(w.Value("InsuredName"), "ADAZ");
  w.viewer->SetFieldEditable("InsuredName", true);
  QTest::keyClicks(w.Focus(), "Q");
  EXPECT_EQ(w.Value("InsuredName"), "ADAZ");
}

TEST(ViewerControl, EditorColours)
{
  Window w;
  w.LoadSample("DX101");
  w.viewer->SetFilledCheckboxes(true);
  w.viewer->SetHighlightRequiredFields(true);
  w.viewer->SetFieldBkColor(0x00EEDDCC);
  w.Field("CovLiab")->SetText("X");
  w.Field("HomePhone")->SetText("555");
  struct Case {
    const char *field;
    dxp::WinColor colour;
  };
  const Case cases[] = {
      {"CovLiab", 0},              // a filled check box shows black
      {"CovColl", 0x00EEDDCC},     // an empty one the field colour
      {"Use1_Work", 0xFFFFFF},     // circle fields white
      {"AgencyName", 0xFFE0FF},    // required
      {"WorkPhone", 0xFFE0FF},     // in an at-least-one rule
      {"PriorCarrier", 0x00EEDDCC} // only in an if-any-then-all rule
  };
  for (const Case &c : cases) {
    w.viewer->SetFocusToField(w.Field(c.field));
    EXPECT_EQ(w.viewer->EditBackgroundColor(), c.colour) << c.field;
  }
}

// A ring that loops past its start, read-only fields and a field of no height.
TEST(ViewerControl, BrokenRingsReadOnlysAndFlatFields)
{
  fx::Form form;
  form.layout = fx::OnePage({});
  fx::Field flat = fx::TextField(1, "Flat", 100, 100, 300);
  flat.rect.Bottom = flat.rect.Top;
  form.fields = {
      flat, fx::TextField(2, "Locked", 100, 300, 1000), fx::OptionField(3, fftRadio, "R_A", 100, 500, 4),
      fx::OptionField(4, fftRadio, "R_B", 400, 500, 5), fx::OptionField(5, fftRadio, "R_C", 700, 500, 4)};
  const QString folder = dxtest::MakeTempFolder("ring");
  fx::WriteForm(folder, "F1", form);
  Window w;
  w.Load(folder, "F1");
  w.viewer->SetMagnification(20);
  w.viewer->SetFocusToField(w.Field("Flat"));
  EXPECT_GE(w.viewer->Editor().height(), w.viewer->MinEditSize());
  w.viewer->SetMagnification(100);
  w.Field("Locked")->SetReadOnly(true);
  QTest::keyClick(w.Focus(), Qt::Key_Tab);
  EXPECT_EQ(w.Current(), "R_A");
  w.Field("R_B")->SetText("X");
  QTest::keyClick(w.Focus(), Qt::Key_Space);
  EXPECT_EQ(w.Field("R_A")->Text(), "X");
  EXPECT_EQ(w.Field("R_B")->Text(), "");
  // A click on a read-only field counts as a click beside the fields.
  w.Click("Locked");
  EXPECT_FALSE(w.viewer->Editor().isVisible());
  EXPECT_EQ(w.Current(), "R_A");
}

TEST(ViewerControl, DesignModeAndFieldInfo)
{
  Window w;
  w.LoadSample("DX101");
  w.viewer->SetFocusToField(w.Field("Txn_New"));
  QTest::keyClick(w.Focus(), Qt::Key_F8);
  EXPECT_FALSE(w.Field("Txn_New")->Designing());
  QTest::keyPress(w.Focus(), Qt::Key_F2);
  QTest::keyClick(w.Focus(), Qt::Key_F8);
  EXPECT_TRUE(w.Field("Txn_New")->Designing());
  EXPECT_TRUE(w.Field("PriorExpires")->Designing());
  EXPECT_EQ(w.viewer->Editor().text(), "Txn_New");
  EXPECT_TRUE(w.viewer->Editor().isReadOnly());

  w.MoveOver("Txn_Renewal");
  ASSERT_EQ(w.viewer->InfoField(), w.Field("Txn_Renewal"));
  EXPECT_TRUE(w.viewer->PopupMenu()->actions().contains(w.viewer->InfoItem()));
  w.viewer->InfoItem()->trigger();
  TFieldInfo &info = w.viewer->InfoWindow();
  EXPECT_TRUE(info.isVisible());
  EXPECT_EQ(info.FieldName()->text(), "Txn_Renewal");
  EXPECT_EQ(info.FieldType()->text(), "Radio button");
  ASSERT_EQ(info.RadioGroup()->count(), 2);

  QTest::keyClick(w.Focus(), Qt::Key_F8);
  QTest::keyRelease(w.Focus(), Qt::Key_F2);
  EXPECT_FALSE(w.Field("Txn_New")->Designing());
  QTest::keyClick(w.Focus(), Qt::Key_F8);
  EXPECT_FALSE(w.Field("Txn_New")->Designing());
  w.MoveOver("Txn_New");
  EXPECT_FALSE(w.viewer->PopupMenu()->actions().contains(w.viewer->InfoItem()));

  // Emptying the form lets go of every field.
  w.viewer->EmptyForm();
  EXPECT_EQ(w.viewer->InfoField(), nullptr);
  EXPECT_EQ(w.viewer->CurrentField(), nullptr);
  EXPECT_FALSE(info.isVisible());
  EXPECT_EQ(info.FieldName()->text(), "");
}

TEST(ViewerControl, OKToPrintWithTheRealDialog)
{
  Window w;
  w.LoadSample("DX101");
  ASSERT_TRUE(w.viewer->EnforceRequirements());
  TfrmRequirements::Install();
  QStringList shown;
  TScopedDialogScript script;
  script.AddDialog([&shown](QDialog &modal) {
    return TScopedDialogScript::RunShown(modal, [&shown](QDialog &open) {
      auto *dialog = qobject_cast<TfrmRequirements *>(&open);
      if (!dialog)
        return;
      shown << dialog->Message()->text() << dialog->Items()->item(0)->text();
      dialog->Ignore()->setChecked(false);
      QTest::mouseClick(dialog->CloseButton(), Qt::LeftButton);
    });
  });
  EXPECT_FALSE(w.viewer->OKToPrint());
  SetRequirementsHandler({});
  ASSERT_EQ(shown.size(), 2);
  EXPECT_EQ(shown[0], "Printing can't be performed because you need to complete the following field:");
  EXPECT_EQ(shown[1], "Agency name");
  EXPECT_EQ(w.Current(), "AgencyName");
  EXPECT_TRUE(w.viewer->HighlightRequiredFields());
  EXPECT_TRUE(w.viewer->EnforceRequirements());
}

} // namespace
