/*
 * Builds a fixed-size dialog with two line edits filled from the contact's first and last name.
 * Only the overridden accept writes the boxes back, and it does so before the base accept closes
 * the dialog. The window has a title bar, system menu and close button, and it is centred each
 * time it is shown.
 */
#include "app/dialogs/AgencyContactForm.h"

#include "appbase/AgencyContact.h"
#include "common/WindowHelpers.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// This cap on each name box also sizes the first-name box, which is made wide enough for that many
// "N" characters.
constexpr int kNameLength = 20;

QLineEdit *AddNameBox(QFormLayout &form, QWidget *parent, const QString &label, const char *name,
                      const QString &text)
{
  auto *box = new QLineEdit(text, parent);
  box->setObjectName(QLatin1String(name));
  box->setMaxLength(kNameLength);
  form.addRow(label, box);
  return box;
}

} // namespace

TAgencyContactForm::TAgencyContactForm(QWidget *owner, TAgencyContact &contact)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      fCont(contact)
{
  setObjectName(QStringLiteral("AgencyContactForm"));
  setWindowTitle(QStringLiteral("Agency Contact"));
  QPalette background = palette();
  // autoFillBackground makes this palette's Window colour paint the whole dialog.
  background.setColor(QPalette::Window, QColor(231, 235, 250));
  setPalette(background);
  setAutoFillBackground(true);

  auto *layout = new QVBoxLayout(this);
  // SetFixedSize holds the dialog at its layout's size, so the user cannot resize it.
  layout->setSizeConstraint(QLayout::SetFixedSize);
  auto *form = new QFormLayout;
  fFirstName = AddNameBox(*form, this, QStringLiteral("First Name"), "editfname", contact.FirstName);
  fLastName = AddNameBox(*form, this, QStringLiteral("Last Name"), "editLname", contact.LastName);
  fFirstName->setMinimumWidth(fFirstName->fontMetrics().horizontalAdvance(QString(kNameLength, u'N')));
  layout->addLayout(form);

  auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("btnOK"));
  buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("btnCancel"));
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
}

void TAgencyContactForm::accept()
{
  // Both names are copied as typed, with empty text allowed and no checks.
  fCont.FirstName = fFirstName->text();
  fCont.LastName = fLastName->text();
  QDialog::accept();
}

void TAgencyContactForm::showEvent(QShowEvent *event)
{
  QDialog::showEvent(event);
  CenterForm(this);
}
