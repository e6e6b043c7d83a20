#pragma once

#include "common/FormPlacement.h"

#include <QDialog>

class TIniDataFrame;
class TQvlDextrelApp;

// "User Preferences": the keys of [Preferences] in "QvlForms.Ini" in a grid whose value column writes
// each edit to the file as its cell editor closes, so OK and closing the window do the same. The
// window's placement is kept in the same file, in section [DXUserPrefsForm].
class TDXUserPrefsForm : public QDialog {
  Q_OBJECT
public:
  explicit TDXUserPrefsForm(QWidget *owner = nullptr);

  TIniDataFrame &FrameData() const { return *fFrameData; }

  void done(int result) override;

protected:
  void showEvent(QShowEvent *event) override;

private:
  TIniDataFrame *fFrameData = nullptr;
  TFormPlacement fPlacement;
};

// Shows "User Preferences" modally, then lets the application object's preferences reload themselves
// from the file (when an application object is given) and processes pending events.
void ShowDXUserPreferences(TQvlDextrelApp *app);
