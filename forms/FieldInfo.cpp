/*
 * Builds the design-mode field information dialog in code, at fixed pixel geometry, and fills it
 * from one field at a time. The constructor creates the labels, three read-only displays and the
 * Close button. ShowField writes a field's name, its type name and, for radio fields, the names of
 * its ring members before showing the window. Clear empties the window and hides it.
 */
#include "forms/FieldInfo.h"

#include "forms/DialogLayout.h"
#include "forms/FormField.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace {

// A type value outside the four known ones gives an empty name.
QString TypeName(TFormFieldType type)
{
  switch (type) {
  case fftText:
    return QStringLiteral("Text");
  case fftCheck:
    return QStringLiteral("Check box");
  case fftRadio:
    return QStringLiteral("Radio button");
  case fftCircle:
    return QStringLiteral("Circle box");
  }
  return QString();
}

} // namespace

TFieldInfo::TFieldInfo(QWidget *parent) : QDialog(parent)
{
  setObjectName(QStringLiteral("FieldInfo"));
  setWindowTitle(QStringLiteral("Field Information"));
  setFont(DialogPixelFont("MS Sans Serif", 11));
  setFixedSize(178, 214);
  PlaceDialogControl<QLabel>(this, "Label1", QRect(8, 8, 40, 13))->setText(QStringLiteral("Name:"));
  fFieldName = PlaceDialogControl<QLineEdit>(this, "FieldName", QRect(48, 4, 121, 21));
  fFieldName->setReadOnly(true);
  PlaceDialogControl<QLabel>(this, "Label2", QRect(12, 32, 36, 13))->setText(QStringLiteral("Type:"));
  fFieldType = PlaceDialogControl<QLineEdit>(this, "FieldType", QRect(48, 28, 121, 21));
  fFieldType->setReadOnly(true);
  PlaceDialogControl<QLabel>(this, "Label3", QRect(8, 56, 100, 13))
      ->setText(QStringLiteral("Fields in group:"));
  fRadioGroup = PlaceDialogControl<QListWidget>(this, "RadioGroup", QRect(8, 72, 161, 97));
  auto *close = PlaceDialogControl<QPushButton>(this, "Close1", QRect(48, 184, 75, 25));
  close->setText(QStringLiteral("Close"));
  // Close only sets the result and hides the window, so the dialog and its controls remain for the
  // next ShowField.
  connect(close, &QPushButton::clicked, this, [this] {
    setResult(QDialog::Accepted);
    hide();
  });
}

void TFieldInfo::ShowField(const TFormField &field)
{
  fFieldName->setText(field.Name());
  // The list is cleared for every field, so a non-radio field shows an empty list rather than the
  // previous ring.
  fRadioGroup->clear();
  fFieldType->setText(TypeName(field.FieldType()));
  if (field.FieldType() == fftRadio)
    for (const TFormField *member : field.RingMembers())
      fRadioGroup->addItem(member->Name());
  // show() rather than exec() leaves the window modeless, so the form stays usable while it is
  // open.
  show();
}

void TFieldInfo::Clear()
{
  fFieldName->clear();
  fFieldType->clear();
  fRadioGroup->clear();
  hide();
}
