#pragma once

// What the frame knows of a form window: the widget of an MDI child of the frame that implements this
// is a form window; any other child (the quick-start window) is not.
class IFormWindow {
public:
  virtual ~IFormWindow() = default;

  // Asked before the frame closes, for every form window: whether it may close (a window with unsaved
  // changes asks the user). A window that refuses a close during a shut-down also clears the frame's
  // ProgramShutDown.
  virtual bool CloseQuery() = 0;
  // Runs the window's activation again, so that it applies a changed preference (bold fields).
  virtual void ApplyActivation() = 0;
};
