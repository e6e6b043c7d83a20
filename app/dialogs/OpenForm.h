#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

class QComboBox;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class TQvlDextrelApp;

// The "Open Form" dialog: the user picks a mounted volume and a folder, selects one or more saved
// forms (files ending ".afd" in any case) and sees a preview of the chosen file: the form's title from
// the form map, the date the file was last saved (MM/dd/yyyy), the applicant and the policy. Each folder
// comes with its first file chosen and previewed; the preview of a folder without saved forms is empty.
// The preview follows the file list's current file however it moves (keys, a click, a press let go on
// another file or outside the list); while the mouse button is held on the list it waits for the release.
//
// The caller sets the folder (SetDirectory), shows the dialog modally, reads SelectedFiles when it was
// accepted and Directory in any case. A file that cannot be previewed is reported in a message box that
// names it; the preview is emptied and the dialog stays open.
class TOpenForm : public QDialog {
  Q_OBJECT

public:
  explicit TOpenForm(TQvlDextrelApp *app, QWidget *parent = nullptr);

  // Shows the folder's subfolders and saved forms (listed at once, the first one chosen and previewed);
  // the drive box shows the volume that holds it.
  void SetDirectory(const QString &directory);
  const QString &Directory() const { return fDirectory; }
  // Full paths of the files chosen when the dialog was accepted, in the list's order.
  const QStringList &SelectedFiles() const { return fSelectedFiles; }

  // SelectedFiles from the file list's selection; false, with "No files selected", when there is none.
  bool DoCheckOkClick();
  // The preview of the file list's current file.
  void SetPreviewInformation();

protected:
  void showEvent(QShowEvent *event) override;
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  void FillDrives();
  void FillFolders();
  void FillFiles();
  void ClearPreview();
  void SetSelectedFiles();
  void AcceptWhenChosen();
  void CurrentFileChanged();
  // A press or release of the mouse in the file list.
  void FilesMouseEvent(const QEvent &event);

  TQvlDextrelApp *fApp = nullptr;
  QString fDirectory;
  QStringList fSelectedFiles;
  QComboBox *fDrives = nullptr;
  QListWidget *fFolders = nullptr;
  QListWidget *fFiles = nullptr;
  QLabel *fForm = nullptr;
  QLabel *fDate = nullptr;
  QPlainTextEdit *fApplicant = nullptr;
  QPlainTextEdit *fPolicy = nullptr;
  bool fPressedOnFiles = false;
  bool fPreviewOnRelease = false;
};
