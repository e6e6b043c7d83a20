#pragma once

#include <QWidget>

class QCheckBox;
class QLabel;
class QPushButton;
class QToolButton;
class TDextrelMain;
class TQvlDextrelApp;

// The quick-start window: an MDI child of the frame offering New, Open, Exit and About, and the choice
// whether it appears at start (written to the preferences at once). It never stays maximised and frees
// itself when closed.
class TDextrelQuickStart : public QWidget {
  Q_OBJECT
public:
  // logoFile: the full path of the logo picture; no logo is shown when it names no file.
  TDextrelQuickStart(TDextrelMain &frame, TQvlDextrelApp &appInfo, const QString &logoFile);

  // Disables the New and Open buttons and their labels.
  void DisableNewOpenButtons();

protected:
  void showEvent(QShowEvent *event) override;
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  void ShowThisClick(bool checked);

  TDextrelMain &fFrame;
  TQvlDextrelApp &fAppInfo;
  QString fLogo;
  QLabel *fImageLogo = nullptr;
  QToolButton *fBtnNewForm = nullptr;
  QToolButton *fBtnOpenForm = nullptr;
  QLabel *fLblNew = nullptr;
  QLabel *fLblOpen = nullptr;
  QCheckBox *fChkShowThis = nullptr;
};

// Brings back the owner's quick-start window, or opens one (with the logo "UI.Def" names).
void ShowQuickStartScreen(TDextrelMain &owner, TQvlDextrelApp &app);
// Closes the quick-start window when one is open; it frees itself.
void HideQuickStartScreen();
// The open quick-start window of the owner, or null.
TDextrelQuickStart *QuickStartScreenOf(const TDextrelMain &owner);
