#pragma once

#include <QString>

class QMdiArea;
class QMdiSubWindow;
class QMenuBar;
class QToolBar;
class QWidget;
class TQvlDextrelApp;

// What a form window needs of the frame that holds it; the frame implements it.
class IFormWindowHost {
public:
  virtual ~IFormWindowHost() = default;

  // The application object, for the preferences, the folders and the log.
  virtual TQvlDextrelApp *AppInfo() const = 0;
  // Whether the rating suite drives the program (one form only, saves into "Data/Rating/").
  virtual bool ClientIsTarvokin() const = 0;
  virtual QMdiArea *MdiArea() const = 0;
  // Puts the window into the MDI area as a child that frees itself when closed.
  virtual QMdiSubWindow *AddChildWindow(QWidget *window) = 0;
  // Shows the window's tool bar in place of the frame's own, or the frame's own again (null).
  virtual void SetToolBar(QToolBar *toolBar) = 0;
  // The frame's menu bar, into which the active window merges its menus.
  virtual QMenuBar *FrameMenuBar() const = 0;
  // Whether the program is shutting down; a window that refuses to close clears it.
  virtual bool ProgramShutDown() const = 0;
  virtual void SetProgramShutDown(bool on) = 0;
  // The form events for automation: a form was saved to the file, a form window closed.
  virtual void FormSaveTrigger(const QString &sFileName) = 0;
  virtual void FormClosingTrigger() = 0;
  // Closes the frame, and so the program (the one-form-only view's Exit).
  virtual void CloseFrame() = 0;
};
