/*
 * Builds the fixed-size progress dialog in code and connects its Cancel button to Button1Click,
 * which aborts the printer job and hides the dialog.
 */
#include "forms/PrintProgressDialog.h"

#include "forms/OutputDevice.h"

#include <QLabel>
#include <QPushButton>

TAbortForm::TAbortForm(QWidget *owner, TQVLOutputBase &printer) : QDialog(owner), fPrinter(printer)
{
  setObjectName(QStringLiteral("AbortForm"));
  setWindowTitle(QStringLiteral("Printing form"));
  setFixedSize(320, 134);
  auto *button = new QPushButton(QStringLiteral("Cancel"), this);
  button->setObjectName(QStringLiteral("Button1"));
  button->setGeometry(120, 96, 75, 25);
  auto *label = new QLabel(QStringLiteral("Printing:"), this);
  label->setObjectName(QStringLiteral("Label1"));
  label->move(40, 32);
  // Only the document name and page labels are kept as members, since their texts change while
  // printing.
  fDocName = new QLabel(this);
  fDocName->setObjectName(QStringLiteral("DocName"));
  fDocName->setGeometry(88, 32, 220, 16);
  fPageLabel = new QLabel(QStringLiteral("Page"), this);
  fPageLabel->setObjectName(QStringLiteral("Page"));
  fPageLabel->setGeometry(40, 56, 260, 16);
  connect(button, &QPushButton::clicked, this, &TAbortForm::Button1Click);
}

QString TAbortForm::DocumentName() const
{
  return fDocName->text();
}

void TAbortForm::SetDocName(const QString &name)
{
  fDocName->setText(name);
}

void TAbortForm::SetPage(int page)
{
  fPage = page;
  // Uses the count last given to SetPages, so SetPages must come first; otherwise page 2 shows as
  // "Page 2 of 0.".
  fPageLabel->setText(QStringLiteral("Page %1 of %2.").arg(page).arg(fPages));
}

void TAbortForm::Button1Click()
{
  fPrinter.Abort();
  hide();
}
