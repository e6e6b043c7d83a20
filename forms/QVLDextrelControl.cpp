// The viewer's window: scrolling, magnification, painting and the current page. Keyboard, mouse,
// focus and design mode are in ViewerInput.cpp.
#include "forms/QVLDextrelControl.h"

#include "forms/FieldInfo.h"
#include "forms/FormFieldEdit.h"

#include "common/Messages.h"
#include "platform/Exception.h"
#include "platform/canvas/CanvasPainter.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>

namespace {

// The right edge of the scroll range: the form area and a little margin.
constexpr int kScrollWidth = 8010;
constexpr int kPaperHeight = 11000;
// One line step in pixels; a page step is the viewport less one line step, so one line strip stays
// in view across a page step.
constexpr int kLineStepPixels = 20;

} // namespace

TQVLDextrelControl::TQVLDextrelControl(QWidget *parent) : QAbstractScrollArea(parent), fMeasure(96)
{
  setObjectName(QStringLiteral("QVLDextrel"));
  setFocusPolicy(Qt::StrongFocus);
  setFrameShape(QFrame::StyledPanel);
  setFrameShadow(QFrame::Sunken);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  viewport()->setBackgroundRole(QPalette::Window);
  viewport()->setMouseTracking(true);
  resize(250, 150);
  // The editor is a child of the viewport, so it lies over the page inside the scrolled area; the
  // destructor deletes it explicitly.
  fEdit = new TFormFieldEdit(*this, viewport());
  fEdit->SetColor(FieldBackgroundColor());
  fInfoWnd = std::make_unique<TFieldInfo>(this);
  fOwnPopupMenu = std::make_unique<QMenu>(this);
  // Starts on the control's own menu; SetPopupMenu(nullptr) returns to it.
  fPopupMenu = fOwnPopupMenu.get();
  fInfoItem = new QAction(QStringLiteral("Field &Info..."), this);
  connect(fInfoItem, &QAction::triggered, this, [this] { FieldInfoClick(); });
  // On both bars, any step or a press on the slider takes the focus into the form.
  for (QScrollBar *bar : {horizontalScrollBar(), verticalScrollBar()}) {
    connect(bar, &QScrollBar::actionTriggered, this, [this] { TakeFocusForScrolling(); });
    connect(bar, &QScrollBar::sliderPressed, this, [this] { TakeFocusForScrolling(); });
  }
  connect(verticalScrollBar(), &QScrollBar::actionTriggered, this, [this](int action) {
    // A line step that cannot move any more turns the page.
    QScrollBar *bar = verticalScrollBar();
    // actionTriggered arrives after the slider position has moved but before the value follows.
    // Equal values therefore mean the step could not move; for example, at the maximum a
    // SingleStepAdd leaves both at the maximum.
    if (bar->sliderPosition() != bar->value())
      return;
    if (action == QAbstractSlider::SliderSingleStepAdd && Page() < PageCount())
      NextPage();
    else if (action == QAbstractSlider::SliderSingleStepSub && Page() > 1)
      PreviousPage();
  });
  // Last, because it repositions the editor, which must exist by then.
  UpdateScrollRanges();
}

TQVLDextrelControl::~TQVLDextrelControl()
{
  // The editor and the information window let go of the fields before the pages are freed.
  EmptyForm();
  // Nulled as it is freed, so CurrentField and DetachEditor, which test fEdit, find no editor for
  // the rest of the teardown.
  delete std::exchange(fEdit, nullptr);
}

TFormField *TQVLDextrelControl::CurrentField() const
{
  return fEdit ? fEdit->Field() : nullptr;
}

dxp::WinColor TQVLDextrelControl::EditBackgroundColor() const
{
  return fEdit->Color();
}

void TQVLDextrelControl::SetEditBkColor(dxp::WinColor value)
{
  fEdit->SetColor(value);
}

void TQVLDextrelControl::SetBoldFields(bool value)
{
  TQVLDextrel::SetBoldFields(value);
  // The editor is laid out again to match fields drawn with the new weight.
  fEdit->Reposition();
}

void TQVLDextrelControl::SetPopupMenu(QMenu *menu)
{
  fPopupMenu = menu ? menu : fOwnPopupMenu.get();
}

void TQVLDextrelControl::Invalidate()
{
  viewport()->update();
}

// Drops every reference into the fields before they are freed: the editor, the information field,
// the menu item and the information window.
void TQVLDextrelControl::FormEmptying()
{
  DetachEditor();
  fInfoField = nullptr;
  if (fPopupMenu)
    fPopupMenu->removeAction(fInfoItem);
  if (fInfoWnd)
    fInfoWnd->Clear();
}

void TQVLDextrelControl::ReadOnlyChanged()
{
  fEdit->FollowReadOnly();
}

// Mapping and scrolling ---------------------------------------------------------------------------

void TQVLDextrelControl::FollowViewport()
{
  SetClientSize(viewport()->size());
  SetScrollPos(QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value()));
}

dxp::Canvas &TQVLDextrelControl::PreparedCanvas()
{
  // The form takes the current size and scroll position first, so the mapping matches what is on
  // screen.
  FollowViewport();
  PrepareCanvas(fMeasure);
  return fMeasure;
}

QRect TQVLDextrelControl::GetFieldWindowCoords(const TFormField &field)
{
  const dxp::Canvas &canvas = PreparedCanvas();
  const dxp::TRect &r = field.BoundsRect();
  // The far corner is outside the field, and QRect's corner is inclusive; for example, device
  // corners (10,20) and (110,60) give a rectangle 100 by 40 ending at (109,59).
  return QRect(canvas.LPtoDP(QPoint(r.Left, r.Top)), canvas.LPtoDP(QPoint(r.Right, r.Bottom)) - QPoint(1, 1));
}

dxp::TRect TQVLDextrelControl::VisibleUnits()
{
  const dxp::Canvas &canvas = PreparedCanvas();
  const QPoint topLeft = canvas.DPtoLP(QPoint(0, 0));
  const QPoint bottomRight = canvas.DPtoLP(QPoint(viewport()->width(), viewport()->height()));
  return dxp::TRect{topLeft.x(), topLeft.y(), bottomRight.x(), bottomRight.y()};
}

void TQVLDextrelControl::UpdateScrollRanges()
{
  const dxp::Canvas &canvas = PreparedCanvas();
  const int width = viewport()->width();
  const int height = viewport()->height();
  QScrollBar *h = horizontalScrollBar();
  QScrollBar *v = verticalScrollBar();
  // Steps are at least 1, because a zero step would not move the bar.
  h->setSingleStep(std::max(1, XPixelsToLogicalUnits(canvas, kLineStepPixels)));
  h->setPageStep(std::max(1, XPixelsToLogicalUnits(canvas, width - kLineStepPixels)));
  v->setSingleStep(std::max(1, YPixelsToLogicalUnits(canvas, kLineStepPixels)));
  v->setPageStep(std::max(1, YPixelsToLogicalUnits(canvas, height - kLineStepPixels)));
  // The bar's value is the left or top edge of the view, so the maximum is the extent less what
  // the viewport shows; if the viewport shows more than the whole extent, the maximum is 0.
  h->setRange(0, std::max(0, kScrollWidth - XPixelsToLogicalUnits(canvas, width)));
  v->setRange(0, std::max(0, kPaperHeight - YPixelsToLogicalUnits(canvas, height)));
  // A new mapping moves the field on screen, so the editor follows it.
  fEdit->Reposition();
}

// Scrolling the form brings the focus into it, unless the editor has it already.
void TQVLDextrelControl::TakeFocusForScrolling()
{
  const QWidget *focused = QApplication::focusWidget();
  // The focus stays where it is if it is on the control or on a child such as the editor, or if
  // the control is disabled or hidden.
  if (focused == this || (focused && isAncestorOf(focused)) || !isEnabled() || !isVisible())
    return;
  setFocus(Qt::MouseFocusReason);
}

// Line and page steps move what is on the screen and paint only the uncovered strip; positioning
// the thumb, a page change and a new magnification paint the whole viewport.
void TQVLDextrelControl::scrollContentsBy(int dx, int dy)
{
  // Prepared first, so the form already has the new scroll position before dx and dy, given in
  // logical units, are converted to pixels.
  const dxp::Canvas &canvas = PreparedCanvas();
  // A full repaint is forced when SetScrollValues is running or while either slider is being
  // dragged.
  if (fFullRepaint || horizontalScrollBar()->isSliderDown() || verticalScrollBar()->isSliderDown()) {
    viewport()->update();
    return;
  }
  viewport()->scroll(LogicalXUnitsToPixels(canvas, dx), LogicalYUnitsToPixels(canvas, dy));
}

void TQVLDextrelControl::SetScrollValues(int x, int y)
{
  // Saved and restored rather than cleared, so nested calls keep an outer request.
  const bool full = std::exchange(fFullRepaint, true);
  horizontalScrollBar()->setValue(x);
  verticalScrollBar()->setValue(y);
  fFullRepaint = full;
  // Read back from the bars: the values may have been clamped, and an unchanged value never
  // reaches scrollContentsBy.
  SetScrollPos(QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value()));
}

void TQVLDextrelControl::resizeEvent(QResizeEvent *event)
{
  QAbstractScrollArea::resizeEvent(event);
  // A new viewport size changes both the page steps and the ranges.
  UpdateScrollRanges();
}

void TQVLDextrelControl::SetMagnification(int value)
{
  const int old = Magnification();
  TQVLDextrel::SetMagnification(value);
  // The base class may clamp or keep the value; when it is unchanged, nothing is repainted and no
  // event fires.
  if (Magnification() == old)
    return;
  UpdateScrollRanges();
  // Every pixel changes scale, so the whole viewport is painted again.
  viewport()->update();
  if (OnMagnifyChange)
    OnMagnifyChange(Magnification());
}

void TQVLDextrelControl::paintEvent(QPaintEvent *)
{
  // A scroll area paints on its viewport, not on itself.
  QPainter painter(viewport());
  dxp::CanvasPainter canvas(painter);
  FollowViewport();
  // Errors are shown as a message instead of escaping the event handler.
  try {
    Paint(canvas);
  } catch (const Exception &e) {
    ErrorMessage(e.Message());
  } catch (const std::exception &e) {
    ErrorMessage(QString::fromLocal8Bit(e.what()));
  }
}

void TQVLDextrelControl::DrawFieldValue(QPainter &painter, QPoint origin, TFormField &field)
{
  // Moves viewport coordinates onto the painter; with origin (40,100), the page point at viewport
  // (45,102) lands at (5,2).
  painter.translate(-origin);
  dxp::CanvasPainter canvas(painter);
  FollowViewport();
  PrepareCanvas(canvas);
  SetupCanvasFontForDraw(field, canvas);
  canvas.SetFontColor(0);
  field.Draw(canvas);
}

// Pages --------------------------------------------------------------------------------------------

void TQVLDextrelControl::PageShown()
{
  // A newly shown page starts at its top-left corner, and the whole viewport is painted.
  SetScrollValues(0, 0);
  // Read before detaching, because DetachEditor moves the focus off the editor.
  const bool editorHadFocus = fEdit->hasFocus();
  DetachEditor();
  // With the editor detached, the search starts from the current page.
  TFormField *first = GetNextEligibleField(false);
  if (first) {
    AttachEditor(first);
    if (editorHadFocus)
      MoveFocusQuietly(fEdit);
  } else if (editorHadFocus) {
    MoveFocusQuietly(this);
  }
}

void TQVLDextrelControl::AttachEditor(TFormField *field)
{
  fEdit->ResolveEditColor(*field);
  fEdit->SetField(field);
  fEdit->show();
  if (field->IsCircleField())
    UpdateFieldRect(*field);
}

void TQVLDextrelControl::DetachEditor()
{
  if (!fEdit)
    return;
  // The old field is painted again so the page draws its value once the editor leaves it.
  if (TFormField *old = fEdit->Field())
    UpdateFieldRect(*old);
  // The focus moves before the field is cleared, and quietly, so the control's focus handling does
  // not put the editor back.
  if (fEdit->hasFocus())
    MoveFocusQuietly(this);
  fEdit->SetField(nullptr);
}

void TQVLDextrelControl::UpdateFieldRect(const TFormField &field)
{
  // Grown by one pixel on every side; for example, (10,20)-(109,59) becomes (9,19)-(110,60).
  viewport()->update(GetFieldWindowCoords(field).adjusted(-1, -1, 1, 1));
}

// Moves the focus without the arrival handling of the control (which would put the editor on a field).
void TQVLDextrelControl::MoveFocusQuietly(QWidget *target)
{
  // Saved and restored, so a quiet move nested inside another keeps the outer flag.
  const bool moving = std::exchange(fMovingFocus, true);
  target->setFocus(Qt::OtherFocusReason);
  fMovingFocus = moving;
}
