#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;

// The stamp picker: the user chooses the picture (a stamp) for a user image of a form, or chooses to
// remove it, and manages the stamps kept in the stamp folder. A stamp is one bitmap file of the folder
// whose extension is ".bmp" in any case; its name is the file name without the extension.
//
// The caller sets the caption (setWindowTitle) and the stamp folder (SetPath), shows the dialog modally
// and, when it was accepted, reads Stamp: a path means apply that stamp, an empty text means remove the
// stamp. Every management command (import, delete, rename) changes the folder at once, whatever the
// dialog's result; a failure is reported in a message box and leaves the folder as it was.
class TfrmSelectStamp : public QDialog {
  Q_OBJECT

public:
  explicit TfrmSelectStamp(QWidget *parent = nullptr);

  // The stamp folder; a "/" is added when missing.
  void SetPath(const QString &path);
  const QString &Path() const { return fPath; }
  // True once the user chose "No Stamp on Form".
  bool Clear() const { return fClear; }
  // The full path of the chosen stamp's existing file, or empty when the user chose no stamp.
  QString Stamp() const;

  // Rebuilds the list from the folder and selects the stamp of that name (the first when the name is
  // empty or not found), previewing it.
  void RefreshStamps(const QString &selectName);
  void ViewStamp();
  void UseStamp();
  void ImportStamp();
  void DeleteStamp();
  void RenameStamp();

protected:
  void showEvent(QShowEvent *event) override;
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  QString SelectedName() const;
  QString SelectedFile() const;
  void RenameStampTo(const QString &oldName, const QString &newName);
  void ShowHelp();

  QString fPath;
  bool fClear = false;
  QListWidget *fStamps = nullptr;
  QLabel *fImage = nullptr;
  QLabel *fNoStamps = nullptr;
  QLabel *fHelp = nullptr;
};
