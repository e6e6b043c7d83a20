#pragma once

#include <QDialog>

class QLabel;
class TQVLApp;

// The About box: the program's name, version and build, the program file's date and the installation
// folder, with the logo of "UI.Def" (LogoFile; "qvl.bmp" when empty) when that file exists.
class TAboutBox : public QDialog {
  Q_OBJECT
public:
  TAboutBox(TQVLApp &appInfo, QWidget *parent);

protected:
  void showEvent(QShowEvent *event) override;
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  TQVLApp &fAppInfo;
  QString fImageFile;
  QLabel *fLblInstall = nullptr;
};

// Shows the About box modally and processes pending events once it is closed.
void ShowQVLAboutBox(TQVLApp &appInfo, QWidget *parent);
