/*
 * Builds the agency-profile dialog: one tab holding the agency-information boxes and, when a
 * contact store is set, a list of contacts with Add, Edit and Remove. The storage and the store
 * are set after construction and read only on the first show, which fills the boxes and loads the
 * list. OK checks the masked boxes, then writes the boxes into the profile and saves it. If saving
 * throws, the record in memory is restored. Every close passes through done, which closes the
 * contact store. Storage failures arrive as std::exception and are shown as error messages.
 */
#include "app/dialogs/AgencyProfile.h"

#include "app/dialogs/AgencyContactForm.h"
#include "app/dialogs/AgencyInfoFrame.h"
#include "appbase/AgencyContacts.h"
#include "appbase/AgencyInformation.h"
#include "common/DialogSeam.h"
#include "common/Messages.h"
#include "common/WindowHelpers.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabWidget>
#include <QVBoxLayout>

#include <memory>

namespace {

void ReportError(const std::exception &error)
{
  ErrorMessage(QString::fromUtf8(error.what()));
}

QPushButton *AddButton(QBoxLayout &layout, QWidget *parent, const QString &caption, const char *name)
{
  auto *button = new QPushButton(caption, parent);
  button->setObjectName(QLatin1String(name));
  // These buttons are not auto-default, so Enter in a box reaches OK, the dialog's default button,
  // instead of a contact button.
  button->setAutoDefault(false);
  layout.addWidget(button);
  return button;
}

void AddUserRow(QListWidget &list, const TAgencyContact &contact)
{
  auto *row = new QListWidgetItem(contact.GetFullName(), &list);
  // The row keeps the contact's key, which Edit and Remove use to find the record; the row's text
  // is only the display name.
  row->setData(Qt::UserRole, contact.Key());
}

} // namespace

TAgencyProfileForm::TAgencyProfileForm(QWidget *owner)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
  setObjectName(QStringLiteral("AgencyProfileForm"));
  setWindowTitle(QStringLiteral("Agency Profile"));
  auto *layout = new QVBoxLayout(this);
  layout->setSizeConstraint(QLayout::SetFixedSize);
  layout->setSpacing(3);

  fNotebook = new QTabWidget(this);
  fNotebook->setObjectName(QStringLiteral("Notebook"));
  auto *page = new QWidget(fNotebook);
  page->setObjectName(QStringLiteral("pageAgencyInformation"));
  auto *pageLayout = new QVBoxLayout(page);
  fInfoFrame = new TAgencyInfoFrame(page);
  pageLayout->addWidget(fInfoFrame);

  fContacts = new QGroupBox(QStringLiteral("Agency Contacts"), page);
  fContacts->setObjectName(QStringLiteral("grpContacts"));
  auto *contactsLayout = new QHBoxLayout(fContacts);
  fLstUsers = new QListWidget(fContacts);
  fLstUsers->setObjectName(QStringLiteral("lstUsers"));
  // The list is limited to about seven lines of text in height.
  fLstUsers->setMaximumHeight(fLstUsers->fontMetrics().height() * 7);
  contactsLayout->addWidget(fLstUsers);
  auto *contactButtons = new QVBoxLayout;
  connect(AddButton(*contactButtons, fContacts, QStringLiteral("&Add"), "btnAdd"), &QPushButton::clicked,
          this, [this] { AddUser(false); });
  connect(AddButton(*contactButtons, fContacts, QStringLiteral("&Edit"), "btnEdit"), &QPushButton::clicked,
          this, [this] { AddUser(true); });
  connect(AddButton(*contactButtons, fContacts, QStringLiteral("&Remove"), "btnRemove"),
          &QPushButton::clicked, this, [this] { RemoveUser(); });
  contactButtons->addStretch();
  contactsLayout->addLayout(contactButtons);
  connect(fLstUsers, &QListWidget::itemDoubleClicked, this, [this] { AddUser(true); });
  pageLayout->addWidget(fContacts);
  fNotebook->addTab(page, QStringLiteral("Agency Information"));
  layout->addWidget(fNotebook);

  auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("btnOK"));
  buttons->button(QDialogButtonBox::Ok)->setDefault(true);
  buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("btnCancel"));
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
}

void TAgencyProfileForm::UpdateAgencyProfile()
{
  // Without a storage there is nothing to write. The boxes are copied straight into the storage's
  // record.
  if (fAgencyProfile)
    fInfoFrame->UpdateData(fAgencyProfile->AgencyInfo());
}

void TAgencyProfileForm::accept()
{
  // A partly filled zip, phone or fax keeps the dialog open with focus on that box; a box left
  // empty passes.
  const TIncompleteBox incomplete = fInfoFrame->FirstIncompleteBox();
  if (incomplete.box) {
    ErrorMessage(incomplete.message);
    incomplete.box->setFocus();
    return;
  }
  // Without a storage, OK closes the dialog after the check and saves nothing.
  if (fAgencyProfile) {
    // A failed write must not leave the profile in memory ahead of its file.
    TAgencyInformation before;
    before.Assign(fAgencyProfile->AgencyInfo());
    try {
      UpdateAgencyProfile();
      fAgencyProfile->SaveAppSettings();
    } catch (const std::exception &error) {
      fAgencyProfile->AgencyInfo().Assign(before);
      ReportError(error);
      return;
    }
  }
  QDialog::accept();
}

void TAgencyProfileForm::done(int result)
{
  // done runs for OK, Cancel and the close button alike, so the contact store is closed on every
  // exit. A failure there is shown but does not keep the dialog open.
  if (fAppUsers) {
    try {
      fAppUsers->Close();
    } catch (const std::exception &error) {
      ReportError(error);
    }
  }
  QDialog::done(result);
}

void TAgencyProfileForm::showEvent(QShowEvent *event)
{
  QDialog::showEvent(event);
  // Preparation runs only on the first show, so showing the dialog again does not overwrite what
  // the user typed.
  if (fPrepared)
    return;
  fPrepared = true;
  WaitCursor();
  // The guard restores the default cursor however the function is left.
  const auto restoreCursor = qScopeGuard([] { DefaultCursor(); });
  fNotebook->setCurrentIndex(0);
  if (fAgencyProfile)
    fInfoFrame->PopulateControls(fAgencyProfile->AgencyInfo());
  // Without a contact store the contacts group is hidden, leaving only the agency boxes.
  if (fAppUsers)
    FillUsers();
  else
    fContacts->hide();
  // Sizing and centring come after the group is shown or hidden, so the fixed size fits what
  // remains.
  adjustSize();
  CenterForm(this);
  // The tab bar comes first in the focus chain; the first key belongs in the Name box.
  fInfoFrame->FocusFirstBox();
}

void TAgencyProfileForm::FillUsers()
{
  try {
    // Items are loaded only when the store holds none, so a store the caller already filled is not
    // read again. If loading fails, the error is shown and the list is filled with whatever items
    // are present.
    if (fAppUsers->Items().Count() == 0)
      fAppUsers->Load();
  } catch (const std::exception &error) {
    ReportError(error);
  }
  fLstUsers->clear();
  for (const TKeyItem *item : fAppUsers->Items().Items())
    AddUserRow(*fLstUsers, static_cast<const TAgencyContact &>(*item));
}

QListWidgetItem *TAgencyProfileForm::SelectedRow() const
{
  const QList<QListWidgetItem *> selected = fLstUsers->selectedItems();
  // Only the first selected row counts; null when no row is selected.
  return selected.isEmpty() ? nullptr : selected.first();
}

void TAgencyProfileForm::AddUser(bool edit)
{
  if (!fAppUsers)
    return;
  QListWidgetItem *row = SelectedRow();
  if (edit && !row) {
    InfoMessage(QStringLiteral("Select agency contact in the list to edit."));
    return;
  }
  try {
    // Adding ignores the selection; only editing needs a selected row.
    if (edit)
      EditContact(*row);
    else
      AddContact();
  } catch (const std::exception &error) {
    ReportError(error);
  }
}

void TAgencyProfileForm::AddContact()
{
  // The store's Add runs before AddOwned puts the contact among the in-memory items. If the dialog
  // is cancelled or Add throws, the unique pointer frees the contact and no row is added.
  auto contact = std::make_unique<TAgencyContact>();
  if (!RunContactDialog(*contact))
    return;
  fAppUsers->Add(*contact);
  const TAgencyContact *added = fAppUsers->Items().AddOwned(contact);
  AddUserRow(*fLstUsers, *added);
}

void TAgencyProfileForm::EditContact(QListWidgetItem &row)
{
  // The key kept in the row finds the in-memory contact; a row whose key no longer matches
  // anything is ignored.
  auto *contact = static_cast<TAgencyContact *>(fAppUsers->Items().GetByKey(row.data(Qt::UserRole).toInt()));
  if (!contact)
    return;
  TAgencyContact before;
  // On OK the dialog writes into the contact itself, so a copy is kept to undo that if the store
  // update throws.
  before.Assign(*contact);
  if (!RunContactDialog(*contact))
    return;
  try {
    fAppUsers->Update(*contact);
  } catch (const std::exception &) {
    // The contact in memory stays as its record is.
    contact->Assign(before);
    // The error is rethrown so AddUser reports it, and the row keeps its old text.
    throw;
  }
  row.setText(contact->GetFullName());
}

void TAgencyProfileForm::RemoveUser()
{
  if (!fAppUsers)
    return;
  QListWidgetItem *row = SelectedRow();
  if (!row) {
    InfoMessage(QStringLiteral("Select contact in the list to remove."));
    return;
  }
  try {
    // The record is removed first, and the row is deleted only when that succeeds.
    fAppUsers->Remove(row->data(Qt::UserRole).toInt());
  } catch (const std::exception &error) {
    ReportError(error);
    return;
  }
  // Deleting a QListWidgetItem also takes it out of its list.
  delete row;
}

bool TAgencyProfileForm::RunContactDialog(TAgencyContact &contact)
{
  QCoreApplication::processEvents();
  TAgencyContactForm form(this, contact);
  return ShowModal(form) == QDialog::Accepted;
}

bool ShowAgencyProfile(TAgencyInformationStorage *agencyProfile, TAgencyContacts *appUsers)
{
  bool accepted = false;
  {
    // The form is parented to the active window, so the modal dialog sits over the window that
    // called it. Either pointer may be null: a null store hides the contacts, and a null profile
    // leaves the boxes empty and unsaved.
    TAgencyProfileForm form(QApplication::activeWindow());
    form.SetAgencyProfile(agencyProfile);
    form.SetAppUsers(appUsers);
    accepted = ShowModal(form) == QDialog::Accepted;
  }
  // Runs after the block has destroyed the form.
  QCoreApplication::processEvents();
  return accepted;
}
