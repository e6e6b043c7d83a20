/*
 * Maps the program's cursor, message dialog and window sizing calls onto Qt. The screen cursor is
 * one global value mirrored by a single application override cursor; gOverrideSet ensures this
 * code pushes that override once and pops it once. A message request becomes a QMessageBox whose
 * answer is mapped back to a modal result, and InstallMessageBoxes registers that handler. Window
 * sizing fits a window around its visible controls, first sizing any frame marked with a dynamic
 * property.
 */
#include "common/WindowHelpers.h"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QWidget>

namespace {

// This dynamic property name is set by MarkAsSizedFrame and read by CollectControls and DoSizeWin.
const char *const kSizedFrameProperty = "dxSizedFrame";

TCursor gScreenCursor = crDefault;
bool gOverrideSet = false;

Qt::CursorShape ShapeOf(TCursor cursor)
{
  switch (cursor) {
  case crNone:
    return Qt::BlankCursor;
  case crCross:
    return Qt::CrossCursor;
  case crIBeam:
    return Qt::IBeamCursor;
  case crSizeNESW:
    return Qt::SizeBDiagCursor;
  case crSizeNS:
    return Qt::SizeVerCursor;
  case crSizeNWSE:
    return Qt::SizeFDiagCursor;
  case crSizeWE:
    return Qt::SizeHorCursor;
  case crUpArrow:
    return Qt::UpArrowCursor;
  case crHourGlass:
  case crSQLWait:
    return Qt::WaitCursor;
  case crDrag:
  case crMultiDrag:
    return Qt::DragCopyCursor;
  case crNoDrop:
  case crNo:
    return Qt::ForbiddenCursor;
  case crHSplit:
    return Qt::SplitHCursor;
  case crVSplit:
    return Qt::SplitVCursor;
  case crAppStart:
    return Qt::BusyCursor;
  case crHelp:
    return Qt::WhatsThisCursor;
  case crHandPoint:
    return Qt::PointingHandCursor;
  case crSizeAll:
    return Qt::SizeAllCursor;
  default:
    // Any cursor kind without a case gives the plain arrow.
    return Qt::ArrowCursor;
  }
}

QMessageBox::Icon IconOf(TMsgDlgType kind)
{
  switch (kind) {
  case TMsgDlgType::mtWarning:
    return QMessageBox::Warning;
  case TMsgDlgType::mtError:
    return QMessageBox::Critical;
  case TMsgDlgType::mtInformation:
    return QMessageBox::Information;
  case TMsgDlgType::mtConfirmation:
    return QMessageBox::Question;
  }
  // This covers values outside the listed enumerators.
  return QMessageBox::NoIcon;
}

QMessageBox::StandardButtons ButtonsOf(TMsgDlgButtons buttons)
{
  switch (buttons) {
  case TMsgDlgButtons::mbOK:
    return QMessageBox::Ok;
  case TMsgDlgButtons::mbYesNo:
    return QMessageBox::Yes | QMessageBox::No;
  case TMsgDlgButtons::mbYesNoCancel:
    return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
  }
  return QMessageBox::Ok;
}

TModalResult ResultOf(int button, TMsgDlgButtons buttons)
{
  switch (button) {
  case QMessageBox::Ok:
    return mrOk;
  case QMessageBox::Yes:
    return mrYes;
  case QMessageBox::No:
    return mrNo;
  case QMessageBox::Cancel:
    return mrCancel;
  default:
    // Any other button code is mapped by UnansweredResult for this button set.
    return UnansweredResult(buttons);
  }
}

// The controls a window holds, in creation order: its child widgets and, below each one that is not a
// window or a sized frame, that one's controls.
void CollectControls(const QWidget *holder, QList<QWidget *> &controls)
{
  for (QWidget *child : holder->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
    if (child->isWindow())
      continue;
    controls.append(child);
    // A sized frame is listed but not entered; DoSizeWin sizes its controls in a separate
    // recursive call.
    if (!child->property(kSizedFrameProperty).toBool())
      CollectControls(child, controls);
  }
}

} // namespace

TCursor ScreenCursor()
{
  return gScreenCursor;
}

void SetScreenCursor(TCursor cursor)
{
  gScreenCursor = cursor;
  if (cursor == crDefault) {
    // The override is restored only when this code pushed it, so an override set elsewhere is left
    // in place.
    if (gOverrideSet)
      QGuiApplication::restoreOverrideCursor();
    gOverrideSet = false;
    return;
  }
  if (gOverrideSet) {
    // changeOverrideCursor replaces the top of the override stack instead of pushing another
    // entry.
    QGuiApplication::changeOverrideCursor(QCursor(ShapeOf(cursor)));
    return;
  }
  QGuiApplication::setOverrideCursor(QCursor(ShapeOf(cursor)));
  gOverrideSet = true;
}

void WaitCursor()
{
  SetScreenCursor(crHourGlass);
}

void DefaultCursor()
{
  SetScreenCursor(crDefault);
}

void CenterForm(QWidget *form)
{
  const QScreen *screen = form->screen() ? form->screen() : QGuiApplication::primaryScreen();
  if (!screen)
    return;
  const QSize screenSize = screen->geometry().size();
  const QSize formSize = form->frameGeometry().size();
  // Example: a 1920x1080 screen and an 800x600 frame give (560, 240). A form larger than the
  // screen gets a negative position.
  form->move((screenSize.width() - formSize.width()) / 2, (screenSize.height() - formSize.height()) / 2);
}

void MarkAsSizedFrame(QWidget *frame)
{
  frame->setProperty(kSizedFrameProperty, true);
}

void DoSizeWin(QWidget *window)
{
  QList<QWidget *> controls;
  CollectControls(window, controls);
  int largestBottom = 0;
  int largestRight = 0;
  for (QWidget *control : controls) {
    if (control->property(kSizedFrameProperty).toBool())
      DoSizeWin(control);
    // Hidden controls do not count. Visibility is checked against the parent, so a window not yet
    // shown still measures its controls.
    if (!control->isVisibleTo(control->parentWidget()))
      continue;
    const QRect bounds = control->geometry();
    // Example: a control at y 10 with height 20 gives a bottom of 30, so the window height becomes
    // 33.
    largestBottom = std::max(largestBottom, bounds.y() + bounds.height());
    largestRight = std::max(largestRight, bounds.x() + bounds.width());
  }
  // A widget's size is its client area; the frame of a window comes on top of it.
  window->resize(largestRight + 3, largestBottom + 3);
}

void SizeForm(QWidget *form)
{
  DoSizeWin(form);
}

TModalResult ShowMessageBox(const TMessageRequest &request)
{
  const TCursorRestorer cursor;
  // An empty caption falls back to the caption for the message kind.
  const QString caption = request.caption.isEmpty() ? MessageCaption(request.kind) : request.caption;
  QMessageBox box(IconOf(request.kind), caption, request.text, ButtonsOf(request.buttons),
                  QApplication::activeWindow());
  // Plain text format shows any markup in the message literally.
  box.setTextFormat(Qt::PlainText);
  // The Ok button box defaults to Ok; otherwise defaultNo chooses No over Yes.
  if (request.buttons == TMsgDlgButtons::mbOK)
    box.setDefaultButton(QMessageBox::Ok);
  else
    box.setDefaultButton(request.defaultNo ? QMessageBox::No : QMessageBox::Yes);
  return ResultOf(box.exec(), request.buttons);
}

void InstallMessageBoxes()
{
  SetMessageHandler(ShowMessageBox);
}
