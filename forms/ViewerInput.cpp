// The viewer's input: which field takes the editor, Tab, Enter and the page keys, clicks, focus and
// design mode.
#include "forms/QVLDextrelControl.h"

#include "forms/FieldInfo.h"
#include "forms/FormFieldEdit.h"
#include "forms/LayoutGraphics.h"

#include "platform/AsciiText.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QScrollBar>

namespace {

// Right and bottom edges are outside: with Left 10 and Right 20, x = 20 misses.
bool Contains(const dxp::TRect &r, QPoint p)
{
  return p.x() >= r.Left && p.x() < r.Right && p.y() >= r.Top && p.y() < r.Bottom;
}

} // namespace

bool TQVLDextrelControl::IsEligible(const TFormField &field) const
{
  // A read-only field takes the focus only when ReadOnlysReceiveFocus allows it.
  return !field.ReadOnly() || ReadOnlysReceiveFocus();
}

// Hit tests ---------------------------------------------------------------------------------------

TFormField *TQVLDextrelControl::GetFieldAtPoint(QPoint point)
{
  // Page 0 or a page past the count means no page is shown, so nothing can be hit.
  if (Page() < 1 || Page() > PageCount())
    return nullptr;
  // The click is converted to logical units before testing bounds. With overlapping fields, the
  // first in list order wins.
  const QPoint p = PreparedCanvas().DPtoLP(point);
  for (TFormField *field : GetPages(Page()).Fields())
    if (Contains(field->BoundsRect(), p))
      return field;
  return nullptr;
}

TAcordFormUserImage *TQVLDextrelControl::GetUserImageAtPoint(QPoint point)
{
  if (Page() < 1 || Page() > PageCount())
    return nullptr;
  const QPoint p = PreparedCanvas().DPtoLP(point);
  for (const auto &graphic : GetPages(Page()))
    if (auto *image = dynamic_cast<TAcordFormUserImage *>(graphic.get());
        image && Contains(image->BoundsRect(), p))
      return image;
  return nullptr;
}

// Field order -------------------------------------------------------------------------------------

int TQVLDextrelControl::PageOfField(const TFormField *field) const
{
  for (int n = 1; n <= PageCount(); ++n)
    if (GetPages(n).Fields().contains(field))
      return n;
  // -1 when no page holds the field.
  return -1;
}

int TQVLDextrelControl::GetFieldNumber(const TFormField *field, int page) const
{
  // -1 when the field isn't on that page.
  return int(GetPages(page).Fields().indexOf(field));
}

// With a current field, the search starts one step past it on its page. Without one, forward
// starts at the first field of the shown page and backward at the last field of the page before.
// Without acrossPages only one page adjacent to homePage is searched: on page 3 going forward with
// no field, homePage is 2, so page 3 is scanned and page 4 is refused.
TFormField *TQVLDextrelControl::GetEligibleField(bool forward, bool acrossPages) const
{
  const int step = forward ? 1 : -1;
  int homePage = 0;
  int searchPage = 0;
  qsizetype position = 0;
  if (TFormField *current = CurrentField(); current && PageOfField(current) > 0) {
    homePage = PageOfField(current);
    searchPage = homePage;
    position = GetFieldNumber(current, homePage) + step;
  } else if (Page() == 0) {
    return nullptr;
  } else if (forward) {
    searchPage = Page();
    homePage = Page() - 1;
    position = 0;
  } else {
    searchPage = Page() - 1;
    homePage = Page();
    if (searchPage < 1)
      return nullptr;
    position = GetPages(searchPage).Fields().size() - 1;
  }
  for (;;) {
    const QList<TFormField *> &fields = GetPages(searchPage).Fields();
    for (; position >= 0 && position < fields.size(); position += step)
      if (IsEligible(*fields[position]))
        return fields[position];
    searchPage += step;
    if (searchPage < 1 || searchPage > PageCount())
      return nullptr;
    if (!acrossPages && searchPage != homePage + step)
      return nullptr;
    // A new page is entered from the end that faces the direction of travel.
    position = forward ? 0 : GetPages(searchPage).Fields().size() - 1;
  }
}

// Focus -------------------------------------------------------------------------------------------

void TQVLDextrelControl::SetFocusToField(TFormField *field)
{
  // A null or ineligible target removes the editor instead.
  if (!field || !IsEligible(*field)) {
    DetachEditor();
    return;
  }
  const int page = PageOfField(field);
  if (page < 0)
    return;
  if (page != Page())
    SetPage(page);
  const dxp::TRect visible = VisibleUnits();
  const dxp::TRect &r = field->BoundsRect();
  // If the field's leading edge lies before the visible start, that edge is scrolled to the start.
  // Otherwise the view scrolls just enough to show the trailing edge, and stays put when that edge
  // is already visible or the field is longer than the view. With pos 100, view 100..400 and field
  // 450..480, b = 180.
  const auto intoView = [](int pos, int lo, int hi, int visibleLo, int visibleHi) {
    const int t = pos + lo - visibleLo;
    if (t <= pos)
      return t;
    const int b = pos + hi - visibleHi;
    return b < pos || t < b ? pos : b;
  };
  const int x = horizontalScrollBar()->value();
  const int y = verticalScrollBar()->value();
  const int newY = intoView(y, r.Top, r.Bottom, visible.Top, visible.Bottom);
  const int newX = intoView(x, r.Left, r.Right, visible.Left, visible.Right);
  if (newX != x || newY != y)
    SetScrollValues(newX, newY);
  // The field being left is repainted so its text shows again without the editor.
  if (TFormField *current = CurrentField())
    UpdateFieldRect(*current);
  AttachEditor(field);
  MoveFocusQuietly(fEdit);
}

void TQVLDextrelControl::ShiftFocus(bool backwards)
{
  if (backwards)
    SetFocusToPrevField();
  else
    SetFocusToNextField();
}

void TQVLDextrelControl::LeaveControl()
{
  fEdit->hide();
  viewport()->update(fEdit->geometry());
}

void TQVLDextrelControl::focusInEvent(QFocusEvent *event)
{
  QAbstractScrollArea::focusInEvent(event);
  // Focus the control moved itself is ignored here; only focus from outside restores or picks a
  // field.
  if (fMovingFocus)
    return;
  if (CurrentField()) {
    fEdit->show();
    MoveFocusQuietly(fEdit);
  } else {
    SetFocusToField(GetNextEligibleField(false));
  }
}

// Pages -------------------------------------------------------------------------------------------

void TQVLDextrelControl::NextPage()
{
  const dxp::TRect before = VisibleUnits();
  // At 10800 units or more the view's bottom counts as the page's end, and PageDown turns the page
  // instead of scrolling.
  if (before.Bottom >= 10800) {
    if (Page() < PageCount())
      SetPage(Page() + 1);
    return;
  }
  verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
  if (Page() < 1 || Page() > PageCount())
    return;
  // The focus goes to the first eligible field that starts below the old bottom edge, which is the
  // first one the scroll brought into view.
  for (TFormField *field : GetPages(Page()).Fields())
    if (field->BoundsRect().Top > before.Bottom && IsEligible(*field)) {
      SetFocusToField(field);
      return;
    }
}

void TQVLDextrelControl::PreviousPage()
{
  const dxp::TRect before = VisibleUnits();
  if (before.Top <= 0) {
    if (Page() <= 1)
      return;
    // The editor is removed before the last eligible field is picked, and that field is chosen
    // before the page changes. The new page then opens scrolled to its bottom.
    DetachEditor();
    TFormField *last = GetPreviousEligibleField(false);
    SetPage(Page() - 1);
    SetScrollValues(horizontalScrollBar()->value(), verticalScrollBar()->maximum());
    SetFocusToField(last);
    return;
  }
  verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepSub);
  if (Page() < 1 || Page() > PageCount())
    return;
  const QList<TFormField *> &fields = GetPages(Page()).Fields();
  // Walking backwards finds the last eligible field that ends above the old top edge.
  for (auto it = fields.rbegin(); it != fields.rend(); ++it)
    if ((*it)->BoundsRect().Bottom < before.Top && IsEligible(**it)) {
      SetFocusToField(*it);
      return;
    }
}

// Keys --------------------------------------------------------------------------------------------

bool TQVLDextrelControl::ClaimsKey(QEvent *event)
{
  // Accepting the ShortcutOverride makes these keys come to keyPressEvent as key presses instead
  // of firing shortcuts.
  if (event->type() != QEvent::ShortcutOverride)
    return false;
  const int key = static_cast<QKeyEvent *>(event)->key();
  const bool claimed = key == Qt::Key_Tab || key == Qt::Key_Backtab || key == Qt::Key_PageUp ||
                       key == Qt::Key_PageDown || key == Qt::Key_F2 || key == Qt::Key_F8;
  if (claimed)
    event->accept();
  return claimed;
}

bool TQVLDextrelControl::event(QEvent *event)
{
  return ClaimsKey(event) || QAbstractScrollArea::event(event);
}

bool TQVLDextrelControl::focusNextPrevChild(bool)
{
  // Returning false keeps Qt from moving focus on Tab, so keyPressEvent handles Tab and Backtab.
  return false;
}

void TQVLDextrelControl::HandleKey(QKeyEvent *event)
{
  keyPressEvent(event);
}

void TQVLDextrelControl::HandleKeyRelease(QKeyEvent *event)
{
  keyReleaseEvent(event);
}

void TQVLDextrelControl::keyPressEvent(QKeyEvent *event)
{
  const bool shift = event->modifiers() & Qt::ShiftModifier;
  switch (event->key()) {
  case Qt::Key_PageUp:
    PreviousPage();
    break;
  case Qt::Key_PageDown:
    NextPage();
    break;
  case Qt::Key_F2:
    // F8 toggles design mode only while F2 is held. Auto-repeated F2 releases don't clear the
    // flag.
    fF2Down = true;
    break;
  case Qt::Key_F8:
    if (fF2Down)
      ToggleDesignMode();
    break;
  case Qt::Key_Tab:
  case Qt::Key_Backtab:
    // Ctrl+Tab leaves the form forward; Ctrl+Shift+Tab or Ctrl+Backtab leaves it backward.
    if (event->modifiers() & Qt::ControlModifier)
      FocusTopLevelNeighbour(!(shift || event->key() == Qt::Key_Backtab));
    else
      ShiftFocus(shift || event->key() == Qt::Key_Backtab);
    break;
  // Enter moves like Tab, and Shift+Enter moves back.
  case Qt::Key_Return:
  case Qt::Key_Enter:
    ShiftFocus(shift);
    break;
  default:
    break;
  }
  // Every key is accepted, handled or not, so none reaches the parent.
  event->accept();
}

void TQVLDextrelControl::keyReleaseEvent(QKeyEvent *event)
{
  if (event->key() == Qt::Key_F2 && !event->isAutoRepeat())
    fF2Down = false;
  event->accept();
}

// Ctrl+Tab leaves the form: the focus goes to the next (or previous) control of the top-level
// window that takes the focus by Tab and is not part of the viewer.
void TQVLDextrelControl::FocusTopLevelNeighbour(bool forward)
{
  QWidget *top = window();
  // Nothing is done when the viewer is its own top-level window.
  if (!top || top == this)
    return;
  QWidget *w = this;
  for (;;) {
    // The chain is followed until a match is found or it returns to the viewer. Children of the
    // viewer, such as the editor, are skipped.
    w = forward ? w->nextInFocusChain() : w->previousInFocusChain();
    if (!w || w == this)
      return;
    if (w != this && !isAncestorOf(w) && w->window() == top && (w->focusPolicy() & Qt::TabFocus) &&
        w->isVisible() && w->isEnabled()) {
      w->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
      return;
    }
  }
}

// Mouse -------------------------------------------------------------------------------------------

void TQVLDextrelControl::ToggleClickControls(TFormField &field)
{
  // The editor is pointed at the field before the toggle so it shows the new value.
  if (CurrentField() != &field)
    fEdit->SetField(&field);
  if (field.ReadOnly())
    return;
  if (field.FieldType() == fftCheck || field.FieldType() == fftRadio) {
    // A blank or empty value becomes "X", and anything else becomes empty.
    field.SetText(dxp::SysTrim(field.Text()).isEmpty() ? QStringLiteral("X") : QString());
    fEdit->ShowFieldText();
    fEdit->ResolveEditColor(field);
  } else if (field.IsCircleField()) {
    field.SetCircled(!field.Circled());
    // The editor never holds a circle: the change is reported here.
    if (OnModifyField)
      OnModifyField(&field);
  }
}

void TQVLDextrelControl::ClickField(TFormField &field)
{
  ToggleClickControls(field);
  SetFocusToField(&field);
  // After a radio click, ring members shown on this page are repainted, since their marks may have
  // changed.
  if (field.FieldType() == fftRadio)
    for (const TFormField *member : field.RingMembers())
      if (PageOfField(member) == Page())
        UpdateFieldRect(*member);
}

void TQVLDextrelControl::mouseReleaseEvent(QMouseEvent *event)
{
  if (event->button() == Qt::LeftButton) {
    TFormField *field = GetFieldAtPoint(event->position().toPoint());
    // A click on an ineligible field counts as a click on empty space.
    if (field && !IsEligible(*field))
      field = nullptr;
    if (field) {
      ClickField(*field);
    } else {
      LeaveControl();
      if (OnUserImageClick)
        if (TAcordFormUserImage *image = GetUserImageAtPoint(event->position().toPoint()))
          OnUserImageClick(image);
    }
    if (OnClick)
      OnClick();
  }
  QAbstractScrollArea::mouseReleaseEvent(event);
}

void TQVLDextrelControl::mouseMoveEvent(QMouseEvent *event)
{
  // The info item is in the popup only while the pointer is over a field in design mode.
  // fInfoField keeps that field for FieldInfoClick.
  if (fPopupMenu) {
    fInfoField = GetFieldAtPoint(event->position().toPoint());
    const bool inMenu = fPopupMenu->actions().contains(fInfoItem);
    if (fInfoField && fInfoField->Designing()) {
      if (!inMenu)
        fPopupMenu->addAction(fInfoItem);
    } else if (inMenu) {
      fPopupMenu->removeAction(fInfoItem);
    }
  }
  QAbstractScrollArea::mouseMoveEvent(event);
}

void TQVLDextrelControl::contextMenuEvent(QContextMenuEvent *event)
{
  // An empty popup menu isn't shown.
  if (fPopupMenu && !fPopupMenu->actions().isEmpty())
    fPopupMenu->popup(event->globalPos());
}

// Design mode -------------------------------------------------------------------------------------

void TQVLDextrelControl::ToggleDesignMode()
{
  for (int n = 1; n <= PageCount(); ++n)
    for (TFormField *field : GetPages(n).Fields())
      field->SetDesigning(!field->Designing());
  if (CurrentField()) {
    fEdit->ShowFieldText();
    fEdit->Reposition();
  }
  viewport()->update();
}

void TQVLDextrelControl::FieldInfoClick()
{
  if (fInfoField)
    fInfoWnd->ShowField(*fInfoField);
}
