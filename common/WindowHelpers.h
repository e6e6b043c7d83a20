#pragma once

#include "common/Messages.h"

#include <QtGlobal>

class QWidget;

// The screen cursor of the application, by the system's cursor numbers.
using TCursor = qint16;
constexpr TCursor crDefault = 0;
constexpr TCursor crNone = -1;
constexpr TCursor crArrow = -2;
constexpr TCursor crCross = -3;
constexpr TCursor crIBeam = -4;
constexpr TCursor crSizeNESW = -6;
constexpr TCursor crSizeNS = -7;
constexpr TCursor crSizeNWSE = -8;
constexpr TCursor crSizeWE = -9;
constexpr TCursor crUpArrow = -10;
constexpr TCursor crHourGlass = -11;
constexpr TCursor crDrag = -12;
constexpr TCursor crNoDrop = -13;
constexpr TCursor crHSplit = -14;
constexpr TCursor crVSplit = -15;
constexpr TCursor crMultiDrag = -16;
constexpr TCursor crSQLWait = -17;
constexpr TCursor crNo = -18;
constexpr TCursor crAppStart = -19;
constexpr TCursor crHelp = -20;
constexpr TCursor crHandPoint = -21;
constexpr TCursor crSizeAll = -22;

// The screen cursor shows over every window of the application until it is set back to crDefault.
TCursor ScreenCursor();
void SetScreenCursor(TCursor cursor);

// Shows the default cursor while a box or dialog is open and restores the screen cursor when it closes,
// also when showing it fails.
class TCursorRestorer {
public:
  TCursorRestorer() : fSaved(ScreenCursor()) { SetScreenCursor(crDefault); }
  ~TCursorRestorer() { SetScreenCursor(fSaved); }
  TCursorRestorer(const TCursorRestorer &) = delete;
  TCursorRestorer &operator=(const TCursorRestorer &) = delete;

private:
  TCursor fSaved;
};
void WaitCursor();
void DefaultCursor();

// Moves a window to the middle of its screen.
void CenterForm(QWidget *form);
// Sizes a window (or a frame) so that its client area ends 3 pixels beyond the lowest and the
// rightmost of the controls it holds: every widget below it, nested panels included, except what lies
// inside a frame marked with MarkAsSizedFrame (such a frame is sized the same way first, so its new size
// counts). Each control counts with its geometry in its own parent and with its own visibility, as the
// form designer holds them, so a control nested in a panel counts at its place in the panel.
void DoSizeWin(QWidget *window);
void SizeForm(QWidget *form);
void MarkAsSizedFrame(QWidget *frame);

// The message box of the user interface: a modal QMessageBox showing the text as written (plain text,
// "&" is no accelerator), with the default cursor while it is open and the previous cursor after.
TModalResult ShowMessageBox(const TMessageRequest &request);
// Makes ShowMessageBox the handler of every message and question of the program.
void InstallMessageBoxes();
