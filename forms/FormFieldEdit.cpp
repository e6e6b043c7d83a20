#include "forms/FormFieldEdit.h"

#include "forms/FormField.h"
#include "forms/QVLDextrelControl.h"

#include "platform/AsciiText.h"
#include "platform/CanvasFonts.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QScopedValueRollback>

#include <cmath>

namespace {

bool IsOption(const TFormField &field)
{
  return field.FieldType() == fftCheck || field.FieldType() == fftRadio;
}

// What the editor shows of a field: its name in design mode, else its value.
QString ShownText(const TFormField &field)
{
  return field.Designing() ? field.Name() : field.Text();
}

bool IsForwardedKey(int key)
{
  return key == Qt::Key_PageUp || key == Qt::Key_PageDown || key == Qt::Key_F2 || key == Qt::Key_F8;
}

} // namespace

TFormFieldEdit::TFormFieldEdit(TQVLDextrelControl &control, QWidget *parent)
    : QLineEdit(parent), fControl(control)
{
  setObjectName(QStringLiteral("fEdit"));
  setFrame(false);
  setTextMargins(0, 0, 0, 0);
  setFocusPolicy(Qt::ClickFocus);
  setAutoFillBackground(true);
  setGeometry(-15, -10, 10, 5);
  hide();
  connect(this, &QLineEdit::textChanged, this, [this] { Change(); });
}

TFormFieldEdit::~TFormFieldEdit()
{
  SetField(nullptr);
}

void TFormFieldEdit::SetField(TFormField *field)
{
  if (field == fField)
    return;
  TFormField *old = fField;
  fField = field;
  if (old && fControl.OnExitField)
    fControl.OnExitField(old);
  if (!fField) {
    hide();
    return;
  }
  Reposition();
  {
    const QScopedValueRollback attaching(fAttaching, true);
    setText(ShownText(*fField));
  }
  setCursorPosition(0);
  selectAll();
  if (fControl.OnEnterField)
    fControl.OnEnterField(fField);
}

void TFormFieldEdit::Reposition()
{
  if (fField) {
    dxp::Canvas &canvas = fControl.PreparedCanvas();
    const dxp::TRect &bounds = fField->BoundsRect();
    // A field flattened to nothing at a small magnification still gets an editor one pixel high.
    const int h = std::max(1, LogicalYUnitsToPixels(canvas, bounds.Bottom + 3 - bounds.Top));
    const int height = std::max(h, fControl.MinEditSize());
    QFont font(dxp::CanvasFonts::MapFamily(QStringLiteral("Courier New")));
    font.setPixelSize(std::max(1, int(std::lround(dxp::CanvasFonts::Instance().EmOf(
                                      dxp::CanvasFont{QStringLiteral("Courier New"), h})))));
    font.setBold(fControl.BoldFields());
    font.setKerning(false);
    setFont(font);
    const QRect r = fControl.GetFieldWindowCoords(*fField);
    int w = r.width();
    if (!(IsOption(*fField) && !fField->Designing()) && w < 50)
      w = w * height / h;
    w = std::min(std::max(w, fMinEditWidth), fControl.viewport()->width());
    // A circle field keeps the focus in an editor of no width, so its circle stays in sight.
    if (fField->IsCircleField())
      w = 0;
    setGeometry(r.left(), r.top(), w, height);
    FollowReadOnly();
  }
  setVisible(fField != nullptr);
}

void TFormFieldEdit::FollowReadOnly()
{
  setReadOnly(fField && (fField->ReadOnly() || fField->Designing()));
}

void TFormFieldEdit::SetColor(dxp::WinColor value)
{
  fColor = value;
  QPalette p = palette();
  p.setColor(QPalette::Base, dxp::WinColorToQColor(value));
  p.setColor(QPalette::Window, dxp::WinColorToQColor(value));
  setPalette(p);
}

void TFormFieldEdit::ResolveEditColor(const TFormField &field)
{
  if (IsOption(field) && !field.Text().isEmpty() && fControl.FilledCheckboxes())
    SetColor(0);
  else if (field.IsCircleField())
    SetColor(0xFFFFFF);
  else if (fControl.HighlightRequiredFields() && (field.Required() || fControl.FieldUsedInLogic(field)))
    SetColor(0xFFE0FF);
  else
    SetColor(fControl.FieldBackgroundColor());
}

void TFormFieldEdit::SetMinEditWidth(int value)
{
  fMinEditWidth = value;
  Reposition();
}

void TFormFieldEdit::SetTextKeepingCaret(const QString &text)
{
  const int caret = cursorPosition();
  setText(text);
  setCursorPosition(std::min(caret, int(text.size())));
}

void TFormFieldEdit::ShowFieldText()
{
  if (fField)
    SetTextKeepingCaret(ShownText(*fField));
}

// Every change of the text, typed or set from code, passes through here once; changes made here
// are not handled again.
void TFormFieldEdit::Change()
{
  if (fChanging || !fField)
    return;
  fChanging = true;
  struct Guard {
    bool &flag;
    ~Guard() { flag = false; }
  } guard{fChanging};
  const QString before = ShownText(*fField);
  bool atMax = false;
  bool changed = false;
  if (fField->Designing()) {
    fField->SetName(text());
  } else {
    const QString trimmed = dxp::SysTrim(text());
    const int maxChars = fField->MaxChars();
    atMax = maxChars > 0 && trimmed.size() >= maxChars;
    changed = dxp::SysTrim(fField->Text()) != trimmed;
    const int caret = cursorPosition();
    if (atMax && trimmed.size() > maxChars)
      setText(trimmed.left(maxChars));
    if (changed) {
      if (fField->CaseType() != ctNone)
        setText(InFieldCase(text(), fField->CaseType()));
      setCursorPosition(std::min(caret, int(text().size())));
    }
    dxp::Canvas &canvas = fControl.PreparedCanvas();
    fControl.SetupCanvasFontForDraw(*fField, canvas);
    const int fits = fControl.GetScreenRectFieldLength(fField->BoundsRect(), text(), canvas);
    if (text().size() > fits) {
      setText(text().left(fits));
      deselect();
      end(false);
    }
    fField->SetText(text());
  }
  // Showing a field is no edit of it: only a value that had to be cut to fit counts as one.
  const bool modified = !fAttaching || ShownText(*fField) != before;
  if (modified && fControl.OnModifyField) {
    fControl.OnModifyField(fField);
    ShowFieldText();
  }
  if (atMax && changed && fField->AutoTab())
    fControl.SetFocusToNextField();
}

// Space or a letter on a check box or radio button: the box toggles; selecting a radio button clears
// the rest of its ring, whose members are painted again.
bool TFormFieldEdit::ToggleOption()
{
  if (!IsOption(*fField)) {
    ResolveEditColor(*fField);
    return false;
  }
  // A read-only box keeps its value; the key is used up all the same.
  if (isReadOnly())
    return true;
  setText(text().isEmpty() ? QStringLiteral("X") : QString());
  if (fField->FieldType() == fftRadio && text() == QStringLiteral("X"))
    for (TFormField *member : fField->RingMembers()) {
      if (fField->Children().contains(member))
        break;
      member->SetText(QString());
      fControl.UpdateFieldRect(*member);
    }
  ResolveEditColor(*fField);
  return true;
}

bool TFormFieldEdit::event(QEvent *event)
{
  return TQVLDextrelControl::ClaimsKey(event) || QLineEdit::event(event);
}

bool TFormFieldEdit::focusNextPrevChild(bool)
{
  return false;
}

void TFormFieldEdit::keyPressEvent(QKeyEvent *event)
{
  const int key = event->key();
  const bool shift = event->modifiers() & Qt::ShiftModifier;
  if (key == Qt::Key_Tab || key == Qt::Key_Backtab) {
    if (event->modifiers() & Qt::ControlModifier) {
      hide();
      fControl.HandleKey(event);
    } else {
      fControl.ShiftFocus(key == Qt::Key_Backtab || shift);
    }
    return;
  }
  if (key == Qt::Key_Return || key == Qt::Key_Enter) {
    fControl.ShiftFocus(shift);
    return;
  }
  if (IsForwardedKey(key)) {
    fControl.HandleKey(event);
    return;
  }
  const bool toggles = key == Qt::Key_Space || (key >= Qt::Key_A && key <= Qt::Key_Z);
  if (toggles && fField && !fField->Designing() && ToggleOption())
    return;
  const QString typed = event->text();
  if (typed.size() == 1 && typed[0].unicode() >= 32 && typed[0].unicode() <= 127) {
    if (!fField || isReadOnly() || (IsOption(*fField) && !fField->Designing()))
      return;
    const QChar accepted = fField->ProcessCharacter(typed[0]);
    if (!accepted.isNull())
      insert(QString(accepted));
    return;
  }
  QLineEdit::keyPressEvent(event);
}

void TFormFieldEdit::keyReleaseEvent(QKeyEvent *event)
{
  if (event->key() == Qt::Key_F2)
    fControl.HandleKeyRelease(event);
  QLineEdit::keyReleaseEvent(event);
}

void TFormFieldEdit::focusOutEvent(QFocusEvent *event)
{
  QLineEdit::focusOutEvent(event);
  // Another window or a menu taking the focus is no exit from the field.
  if (event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason)
    fControl.LeaveControl();
}

// Over a check box, radio button or circle field the editor stands in for the field: a click on it is
// a click on the field, never a caret placement or a selection.
bool TFormFieldEdit::TogglesOnClick() const
{
  return fField && !fField->Designing() && (IsOption(*fField) || fField->IsCircleField());
}

void TFormFieldEdit::mousePressEvent(QMouseEvent *event)
{
  if (TogglesOnClick())
    event->accept();
  else
    QLineEdit::mousePressEvent(event);
}

// The second press of a quick double click is a click of its own.
void TFormFieldEdit::mouseDoubleClickEvent(QMouseEvent *event)
{
  if (TogglesOnClick())
    event->accept();
  else
    QLineEdit::mouseDoubleClickEvent(event);
}

void TFormFieldEdit::mouseMoveEvent(QMouseEvent *event)
{
  if (TogglesOnClick())
    event->accept();
  else
    QLineEdit::mouseMoveEvent(event);
}

void TFormFieldEdit::mouseReleaseEvent(QMouseEvent *event)
{
  if (!TogglesOnClick())
    QLineEdit::mouseReleaseEvent(event);
  else if (event->button() == Qt::LeftButton)
    fControl.ClickField(*fField);
  if (fControl.OnClick)
    fControl.OnClick();
}
