#pragma once

#include "forms/QVLDextrel.h"

#include "platform/canvas/CanvasRecorder.h"

#include <QAbstractScrollArea>
#include <QPointer>

#include <functional>
#include <memory>

class QAction;
class QMenu;
class TFieldInfo;
class TFormFieldEdit;

// The window of the viewer: a scroll area whose viewport shows the current page of the form at the
// magnification, with scroll bars in thousandths of an inch shown as needed, and the one in-place
// editor over the field being filled. Tab, Shift+Tab and Enter move through the fields and across
// pages, Page Up and Page Down scroll and turn pages, a click toggles check boxes, radio buttons and
// circle fields or reports a user picture, and F8 pressed while F2 is held switches design mode, in
// which the fields show their names and "Field &Info..." in the popup menu describes the field under
// the pointer. Painting happens only in the paint event; everything else asks for an update.
class TQVLDextrelControl : public QAbstractScrollArea, public TQVLDextrel {
  Q_OBJECT

public:
  explicit TQVLDextrelControl(QWidget *parent = nullptr);
  ~TQVLDextrelControl() override;

  void SetMagnification(int value) override;
  // Makes the field's page current, scrolls the field into view and puts the editor on it; a field
  // that is not eligible, or none, detaches the editor.
  void SetFocusToField(TFormField *field) override;

  // Events; the field events carry the field concerned.
  std::function<void(int)> OnMagnifyChange;
  std::function<void(TFormField *)> OnEnterField;
  std::function<void(TFormField *)> OnExitField;
  std::function<void(TFormField *)> OnModifyField;
  std::function<void(TAcordFormUserImage *)> OnUserImageClick;
  std::function<void()> OnClick;

  TFormFieldEdit &Editor() const { return *fEdit; }
  // The field the editor is on, or none.
  TFormField *CurrentField() const;
  dxp::WinColor EditBackgroundColor() const;
  void SetEditBkColor(dxp::WinColor value);
  bool ForceActiveXTabs() const { return fForceActiveXTabs; }
  void SetForceActiveXTabs(bool value) { fForceActiveXTabs = value; }
  void SetBoldFields(bool value);
  // The popup menu (an empty one of the control's own until the window gives one; not owned then).
  QMenu *PopupMenu() const { return fPopupMenu; }
  void SetPopupMenu(QMenu *menu);
  QAction *InfoItem() const { return fInfoItem; }
  TFieldInfo &InfoWindow() const { return *fInfoWnd; }
  TFormField *InfoField() const { return fInfoField; }

  // A field can take the editor when it is not read-only or ReadOnlysReceiveFocus is on.
  bool IsEligible(const TFormField &field) const;
  // Hit tests in viewport pixels over the current page: fields in field order, user pictures in
  // paint order; left and top edges inside, right and bottom outside.
  TFormField *GetFieldAtPoint(QPoint point);
  TAcordFormUserImage *GetUserImageAtPoint(QPoint point);
  // The next or previous eligible field from the editor's field (or from the current page without
  // one); without crossing pages the search goes at most into the adjacent page.
  TFormField *GetEligibleField(bool forward, bool acrossPages) const;
  TFormField *GetNextEligibleField(bool acrossPages) const { return GetEligibleField(true, acrossPages); }
  TFormField *GetPreviousEligibleField(bool acrossPages) const
  {
    return GetEligibleField(false, acrossPages);
  }
  int PageOfField(const TFormField *field) const;
  int GetFieldNumber(const TFormField *field, int page) const;
  void SetFocusToNextField() { SetFocusToField(GetNextEligibleField(true)); }
  void SetFocusToPrevField() { SetFocusToField(GetPreviousEligibleField(true)); }
  virtual void ShiftFocus(bool backwards);
  // Page Down and Page Up: scroll a window's height within the page and put the editor on the first
  // field brought into view, or turn the page when its end (or top) is already in view.
  void NextPage();
  void PreviousPage();
  void ToggleDesignMode();
  void FieldInfoClick();
  // The click on a field: check boxes and radio buttons toggle between "X" and empty, circle fields
  // their circle; a read-only field keeps its value.
  void ToggleClickControls(TFormField &field);
  // A left click on an eligible field, in the viewport or in the editor lying over it: the field
  // toggles, takes the editor, and the rest of a radio button's ring on this page is painted again.
  void ClickField(TFormField &field);

  // The canvas on which the control measures, with the screen mapping set.
  dxp::Canvas &PreparedCanvas();
  // Draws the field's value as the page draws it, on a painter whose (0, 0) lies at origin in the
  // viewport: a widget over the field shows the value where the page has it.
  void DrawFieldValue(QPainter &painter, QPoint origin, TFormField &field);
  // The field's rectangle in viewport pixels.
  QRect GetFieldWindowCoords(const TFormField &field);
  // The unit rectangle the viewport shows.
  dxp::TRect VisibleUnits();

  // True for a shortcut check of Tab, Shift+Tab, Page Up, Page Down, F2 or F8, which the viewer and
  // its editor claim before any shortcut or Qt's focus chain sees them; the event is accepted.
  static bool ClaimsKey(QEvent *event);
  // Keys the editor passes on: Page Up, Page Down, F2, F8 and Ctrl+Tab.
  void HandleKey(QKeyEvent *event);
  void HandleKeyRelease(QKeyEvent *event);
  // The editor's exit: it is hidden and the field under it painted again.
  void LeaveControl();

protected:
  void Invalidate() override;
  void PageShown() override;
  void FormEmptying() override;
  void ReadOnlyChanged() override;

  void paintEvent(QPaintEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;
  void scrollContentsBy(int dx, int dy) override;
  bool event(QEvent *event) override;
  bool focusNextPrevChild(bool next) override;
  void keyPressEvent(QKeyEvent *event) override;
  void keyReleaseEvent(QKeyEvent *event) override;
  void focusInEvent(QFocusEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;
  void contextMenuEvent(QContextMenuEvent *event) override;

private:
  friend class TFormFieldEdit;

  // Gives the form the viewport's size and scroll position, from which its mapping is made.
  void FollowViewport();
  void UpdateScrollRanges();
  void TakeFocusForScrolling();
  void SetScrollValues(int x, int y);
  void MoveFocusQuietly(QWidget *target);
  void AttachEditor(TFormField *field);
  void DetachEditor();
  void UpdateFieldRect(const TFormField &field);
  void FocusTopLevelNeighbour(bool forward);

  TFormFieldEdit *fEdit = nullptr;
  std::unique_ptr<TFieldInfo> fInfoWnd;
  QMenu *fPopupMenu = nullptr;
  std::unique_ptr<QMenu> fOwnPopupMenu;
  QAction *fInfoItem = nullptr;
  TFormField *fInfoField = nullptr;
  dxp::CanvasRecorder fMeasure;
  bool fForceActiveXTabs = false;
  bool fF2Down = false;
  bool fFullRepaint = false;
  bool fMovingFocus = false;
};
