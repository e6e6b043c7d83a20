#pragma once

#include <QDialog>

class QLineEdit;
class QListWidget;
class TFormField;

// The field-information window of design mode: a field's name, its type and the other members of its
// radio ring. It is shown without blocking; Close hides it.
class TFieldInfo : public QDialog {
  Q_OBJECT

public:
  explicit TFieldInfo(QWidget *parent = nullptr);

  // Fills the window for the field and shows it.
  void ShowField(const TFormField &field);
  // Empties the window and hides it (the form it described is gone).
  void Clear();

  QLineEdit *FieldName() const { return fFieldName; }
  QLineEdit *FieldType() const { return fFieldType; }
  QListWidget *RadioGroup() const { return fRadioGroup; }

private:
  QLineEdit *fFieldName = nullptr;
  QLineEdit *fFieldType = nullptr;
  QListWidget *fRadioGroup = nullptr;
};
