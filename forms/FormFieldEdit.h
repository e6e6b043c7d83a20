#pragma once

#include "platform/canvas/Canvas.h"

#include <QClipboard>
#include <QLineEdit>

class TFormField;
class TQVLDextrelControl;

// The one in-place editor of the viewer, laid over the field being filled. What is typed goes into
// the field at once: its maximum length (after trimming), case conversion of every letter (the caret
// stays where it was), character mask (characters 32 to 127) and the field's width in its font; a full
// field with auto-tab moves on by itself. Text pasted (keys, the edit menu, the middle button), dropped
// or given by an input method is taken as if typed. Space and the letters typed without Ctrl, Alt or
// Meta toggle check boxes and radio buttons, which take no text by any road and show their X where the
// page draws it, whether a key or a click set it; Tab, Enter, Page Up, Page Down, F2, F8 and Ctrl+Tab
// go to the viewer. In design mode it shows the field's name and cannot be typed in.
class TFormFieldEdit : public QLineEdit {
  Q_OBJECT

public:
  TFormFieldEdit(TQVLDextrelControl &control, QWidget *parent);
  ~TFormFieldEdit() override;

  TFormField *Field() const { return fField; }
  // Leaves the old field (its exit event), then shows the new one with its text selected (its enter
  // event), or hides the editor without one. Showing the field passes its text through the same
  // rules as typing, but reports a modification (OnModifyField) only when that changes the field,
  // as a value cut to the field's width does.
  void SetField(TFormField *field);
  // Places and sizes the editor over its field for the current scroll position and magnification.
  void Reposition();
  void ResolveEditColor(const TFormField &field);
  dxp::WinColor Color() const { return fColor; }
  void SetColor(dxp::WinColor value);
  int MinEditWidth() const { return fMinEditWidth; }
  void SetMinEditWidth(int value);
  // The field's name in design mode, else its value, with the caret kept where it was.
  void ShowFieldText();
  // Takes no typing while the field is read-only or in design mode.
  void FollowReadOnly();

protected:
  bool event(QEvent *event) override;
  bool focusNextPrevChild(bool next) override;
  void keyPressEvent(QKeyEvent *event) override;
  void keyReleaseEvent(QKeyEvent *event) override;
  void focusOutEvent(QFocusEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseDoubleClickEvent(QMouseEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;
  void contextMenuEvent(QContextMenuEvent *event) override;
  void dropEvent(QDropEvent *event) override;
  void inputMethodEvent(QInputMethodEvent *event) override;
  void paintEvent(QPaintEvent *event) override;

private:
  void Change();
  bool ToggleOption();
  bool StandsInForField() const;
  void SetTextKeepingCaret(const QString &text);
  QString TypedText(const QString &text) const;
  void InsertTyped(const QString &text);
  void PasteTyped(QClipboard::Mode mode);

  TQVLDextrelControl &fControl;
  TFormField *fField = nullptr;
  bool fChanging = false;
  bool fAttaching = false;
  int fMinEditWidth = 0;
  dxp::WinColor fColor = 0xFFF0F0;
};
