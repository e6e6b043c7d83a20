#pragma once

#include <QDialog>
#include <QStringList>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

// The body-template editor "Email Body Template": shows one template of the template file, lets the
// user switch between New, Renewal and Custom (asking to save a changed text first) and ends with
// Save (result OK) or Cancel. The caller writes the text on OK with SaveTemplate, into the section the
// editor shows.
class TfrmTemplate : public QDialog {
  Q_OBJECT
public:
  TfrmTemplate(const QString &templateLoc, QWidget *parent);

  // Checks the radio button of a section ("New", "Renew" or "Custom") and loads that template.
  void SelectTemplate(const QString &section);
  // Puts the given lines into the editor as the text of the template type, marked as changed.
  void EditedTemplate(const QStringList &text, const QString &tempType);
  // Writes the editor's lines into the current section. Raises Exception when the file cannot be written.
  void SaveTemplate();

  const QString &CurrentTemplate() const { return fCurrentTemplate; }
  QStringList Lines() const;

private:
  void SwitchTemplate(const QString &section);
  bool CheckMemChange();
  void GetNotesTemplate();
  QRadioButton *RadioOf(const QString &section) const;

  QWidget *Panel1;
  QLabel *Label1;
  QRadioButton *rbNewTemplate;
  QRadioButton *rbRenewTemplate;
  QRadioButton *rbCustomTemplate;
  QPlainTextEdit *memBody;
  QWidget *Panel2;
  QPushButton *btnSave;
  QPushButton *btnCancel;

  QString fTemplateLoc;
  QString fCurrentTemplate;
  bool fChanged = false;
};
