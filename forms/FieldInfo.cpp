#include "forms/FieldInfo.h"

#include "forms/FormField.h"

#include "platform/CanvasFonts.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace {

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

template <typename T> T *Place(QWidget *parent, const char *name, QRect geometry)
{
  auto *widget = new T(parent);
  widget->setObjectName(QLatin1String(name));
  widget->setGeometry(geometry);
  return widget;
}

} // namespace

TFieldInfo::TFieldInfo(QWidget *parent) : QDialog(parent)
{
  setObjectName(QStringLiteral("FieldInfo"));
  setWindowTitle(QStringLiteral("Field Information"));
  QFont font(dxp::CanvasFonts::MapFamily(QStringLiteral("MS Sans Serif")));
  font.setPixelSize(11);
  setFont(font);
  setFixedSize(178, 214);
  Place<QLabel>(this, "Label1", QRect(8, 8, 40, 13))->setText(QStringLiteral("Name:"));
  fFieldName = Place<QLineEdit>(this, "FieldName", QRect(48, 4, 121, 21));
  fFieldName->setReadOnly(true);
  Place<QLabel>(this, "Label2", QRect(12, 32, 36, 13))->setText(QStringLiteral("Type:"));
  fFieldType = Place<QLineEdit>(this, "FieldType", QRect(48, 28, 121, 21));
  fFieldType->setReadOnly(true);
  Place<QLabel>(this, "Label3", QRect(8, 56, 100, 13))->setText(QStringLiteral("Fields in group:"));
  fRadioGroup = Place<QListWidget>(this, "RadioGroup", QRect(8, 72, 161, 97));
  auto *close = Place<QPushButton>(this, "Close1", QRect(48, 184, 75, 25));
  close->setText(QStringLiteral("Close"));
  connect(close, &QPushButton::clicked, this, [this] {
    setResult(QDialog::Accepted);
    hide();
  });
}

void TFieldInfo::ShowField(const TFormField &field)
{
  fFieldName->setText(field.Name());
  fRadioGroup->clear();
  fFieldType->setText(TypeName(field.FieldType()));
  if (field.FieldType() == fftRadio)
    for (const TFormField *member : field.RingMembers())
      fRadioGroup->addItem(member->Name());
  show();
}

void TFieldInfo::Clear()
{
  fFieldName->clear();
  fFieldType->clear();
  fRadioGroup->clear();
  hide();
}
