#include "forms/FormFieldEdit.h"

#include "forms/FormField.h"
#include "forms/QVLDextrelControl.h"

#include "common/Messages.h"
#include "platform/AsciiText.h"
#include "platform/Exception.h"
#include "platform/canvas/CanvasFonts.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QScopedValueRollback>

#include <algorithm>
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

// Ctrl and Meta make a key a command (Ctrl+V pastes), whatever text the event carries: a keyboard on
// X11 gives Ctrl+V the text 0x16, a test's key click gives it "v".
bool IsCommandKey(const QKeyEvent &event)
{
  return event.modifiers() & (Qt::ControlModifier | Qt::MetaModifier);
}

// Space or a letter typed as such (Shift held or not); with Alt too the key is a command.
bool IsTypedLetterOrSpace(const QKeyEvent &event)
{
  const int key = event.key();
  const bool letterOrSpace = key == Qt::Key_Space || (key >= Qt::Key_A && key <= Qt::Key_Z);
  return letterOrSpace && !IsCommandKey(event) && !(event.modifiers() & Qt::AltModifier);
}

// A control character (below 32, or DEL, which X11 gives the Delete key) is a key, never text.
bool IsControlCharacter(QChar c)
{
  return c.unicode() < 32 || c.unicode() == 127;
}

bool IsTypedText(const QKeyEvent &event)
{
  const QString typed = event.text();
  return !typed.isEmpty() && !IsCommandKey(event) &&
         std::none_of(typed.begin(), typed.end(), IsControlCharacter);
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
    if (IsOption(*fField) && !fField->Designing()) {
      // A box or a button shows no text, only its fill and the X as the page draws them: the editor
      // lies exactly over the rectangle the page fills, not grown to a height for text.
      setGeometry(r.left(), r.top(), r.width(), std::max(1, r.height()));
    } else {
      int w = r.width();
      if (w < 50)
        w = w * height / h;
      w = std::min(std::max(w, fMinEditWidth), fControl.viewport()->width());
      // A circle field keeps the focus in an editor of no width, so its circle stays in sight.
      if (fField->IsCircleField())
        w = 0;
      setGeometry(r.left(), r.top(), w, height);
    }
    FollowReadOnly();
  }
  setVisible(fField != nullptr);
}

// A box or a circle takes no text by any road (paste, drop, undo, input method): its editor is
// read-only too, while Space, the letters and clicks still toggle it.
void TFormFieldEdit::FollowReadOnly()
{
  setReadOnly(fField && (fField->ReadOnly() || fField->Designing() || StandsInForField()));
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
  if (fField->ReadOnly())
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
  if (IsTypedLetterOrSpace(*event) && fField && !fField->Designing() && ToggleOption())
    return;
  // A box or a circle has no text to edit: copying, pasting, undoing or selecting leave it alone.
  if (StandsInForField())
    return;
  if (event->matches(QKeySequence::Paste)) {
    PasteTyped(QClipboard::Clipboard);
    return;
  }
  if (IsTypedText(*event)) {
    InsertTyped(event->text());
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
// a click on the field, never a caret placement or a selection, and it holds no text to edit.
bool TFormFieldEdit::StandsInForField() const
{
  return fField && !fField->Designing() && (IsOption(*fField) || fField->IsCircleField());
}

void TFormFieldEdit::mousePressEvent(QMouseEvent *event)
{
  if (StandsInForField())
    event->accept();
  else
    QLineEdit::mousePressEvent(event);
}

// The second press of a quick double click is a click of its own.
void TFormFieldEdit::mouseDoubleClickEvent(QMouseEvent *event)
{
  if (StandsInForField())
    event->accept();
  else
    QLineEdit::mouseDoubleClickEvent(event);
}

void TFormFieldEdit::mouseMoveEvent(QMouseEvent *event)
{
  if (StandsInForField())
    event->accept();
  else
    QLineEdit::mouseMoveEvent(event);
}

void TFormFieldEdit::mouseReleaseEvent(QMouseEvent *event)
{
  if (StandsInForField()) {
    if (event->button() == Qt::LeftButton)
      fControl.ClickField(*fField);
  } else if (event->button() == Qt::MiddleButton) {
    PasteTyped(QClipboard::Selection);
  } else {
    QLineEdit::mouseReleaseEvent(event);
  }
  if (fControl.OnClick)
    fControl.OnClick();
}

// Over a box or a circle the right button does what it does beside the editor; over a text field
// the edit menu's Paste goes through the typing rules.
void TFormFieldEdit::contextMenuEvent(QContextMenuEvent *event)
{
  if (StandsInForField()) {
    fControl.contextMenuEvent(event);
    return;
  }
  QMenu *menu = createStandardContextMenu();
  menu->setAttribute(Qt::WA_DeleteOnClose);
  // The menu's Paste is the action connected to QLineEdit::paste (by name in older Qt, by pointer in
  // newer): it is connected to the pasting as typed instead.
  for (QAction *action : menu->actions())
    if (disconnect(action, SIGNAL(triggered()), this, SLOT(paste())) ||
        disconnect(action, &QAction::triggered, this, &QLineEdit::paste))
      connect(action, &QAction::triggered, this, [this] { PasteTyped(QClipboard::Clipboard); });
  menu->popup(event->globalPos());
}

void TFormFieldEdit::dropEvent(QDropEvent *event)
{
  const QString typed = TypedText(event->mimeData()->text());
  if (typed.isEmpty()) {
    event->ignore();
    return;
  }
  QMimeData accepted;
  accepted.setText(typed);
  QDropEvent filtered(event->position(), event->possibleActions(), &accepted, event->buttons(),
                      event->modifiers(), event->type());
  filtered.setDropAction(event->dropAction());
  QLineEdit::dropEvent(&filtered);
  event->setDropAction(filtered.dropAction());
  event->setAccepted(filtered.isAccepted());
}

void TFormFieldEdit::inputMethodEvent(QInputMethodEvent *event)
{
  if (event->commitString().isEmpty()) {
    QLineEdit::inputMethodEvent(event);
    return;
  }
  QInputMethodEvent typed(event->preeditString(), event->attributes());
  typed.setCommitString(TypedText(event->commitString()), event->replacementStart(),
                        event->replacementLength());
  QLineEdit::inputMethodEvent(&typed);
  event->setAccepted(typed.isAccepted());
}

// Over a check box or radio button the editor shows the X as the page draws it: as text of the edit
// box it would stand at the box's left edge, and after a key Qt scrolls it half out of the narrow box
// to show the caret behind it.
void TFormFieldEdit::paintEvent(QPaintEvent *event)
{
  if (!fField || !IsOption(*fField) || fField->Designing()) {
    QLineEdit::paintEvent(event);
    return;
  }
  QPainter painter(this);
  painter.fillRect(rect(), palette().color(QPalette::Base));
  try {
    fControl.DrawFieldValue(painter, pos(), *fField);
  } catch (const Exception &e) {
    ErrorMessage(e.Message());
  } catch (const std::exception &e) {
    ErrorMessage(QString::fromLocal8Bit(e.what()));
  }
}

// What of a text the field takes as typed: its mask filters the characters 32 to 127 (those from 128
// up pass), and control characters, which are keys, drop out.
QString TFormFieldEdit::TypedText(const QString &text) const
{
  QString typed;
  if (!fField || isReadOnly())
    return typed;
  for (const QChar c : text) {
    if (IsControlCharacter(c))
      continue;
    const QChar accepted = c.unicode() < 128 ? fField->ProcessCharacter(c) : c;
    if (!accepted.isNull())
      typed.append(accepted);
  }
  return typed;
}

// Typing, pasting and dropping all insert here, so the mask, and through Change the length, case,
// width and auto-tab, apply alike; a text of which the field takes nothing changes nothing.
void TFormFieldEdit::InsertTyped(const QString &text)
{
  const QString typed = TypedText(text);
  if (!typed.isEmpty())
    insert(typed);
}

void TFormFieldEdit::PasteTyped(QClipboard::Mode mode)
{
  InsertTyped(QGuiApplication::clipboard()->text(mode));
}
