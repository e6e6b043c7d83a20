#pragma once

#include <QDialog>
#include <QString>

#include <memory>

class QTreeWidget;
class TDBRecords;
class TFormMapRecord;
class TFormPlacement;
class TQvlDextrelApp;

// Shows the "Forms List" dialog: every form of the form map whose layout (".crd") and field definition
// (".crf") files lie in the form-definition folder (names compared ignoring case). On OK the chosen
// row's record is copied into record (Assign) and the result is true; otherwise record stays as it was.
// A form map that cannot be opened or read raises ECBDBError before anything is shown.
bool SelectFormDialog(TQvlDextrelApp *app, const QString &formDefFolder, TFormMapRecord &record);

// The list's sort column and direction and its column widths, kept in the ini file's section under keys
// formed from the list's object name ("lstForms SortedColumn", "lstForms SortedDirection",
// "lstForms Col0Width"...). Loading takes the Name column ascending and the current widths for keys
// that are missing; saving raises Exception "Unable to write to <file>" when the file cannot be written.
void LoadPZListSettings(QTreeWidget &list, const QString &iniFileName, const QString &section);
void SavePZListSettings(const QTreeWidget &list, const QString &iniFileName, const QString &section);

// The dialog itself: made and filled by its constructor (which raises as SelectFormDialog says), the
// list's settings and the window's placement restored from "QvlForms.Ini" and saved there however it
// closes.
class TFormSelectionForm : public QDialog {
  Q_OBJECT

public:
  TFormSelectionForm(TQvlDextrelApp &app, const QString &formDefFolder, QWidget *parent = nullptr);
  ~TFormSelectionForm() override;

  // The record of the selected row, or null when no row is selected.
  const TFormMapRecord *SelectedRecord() const;
  QTreeWidget &List() const { return *fList; }
  void SelectForm();
  void done(int result) override;

protected:
  void showEvent(QShowEvent *event) override;

private:
  void FillList(const QString &formDefFolder);
  void LoadFormSettings();
  void SaveFormSettings();
  void SelectFirstRow();

  std::unique_ptr<TDBRecords> fFormList;
  std::unique_ptr<TFormPlacement> fPlacement;
  QString fSettingsFile;
  QTreeWidget *fList = nullptr;
};
