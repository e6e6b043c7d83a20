#pragma once

#include <QDialog>

class QGroupBox;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QTabWidget;
class TAgencyContact;
class TAgencyContacts;
class TAgencyInfoFrame;
class TAgencyInformationStorage;

// "Agency Profile": the agency's own data on the page "Agency Information" and, when a contact list
// is given, the group "Agency Contacts" that adds, edits and removes contacts in their table at once.
// Without a contact list the group is hidden. OK copies the boxes into the profile and writes its
// settings file; when that fails the error is shown, the profile in memory stays as it was and the
// dialog stays open with everything typed. While a zip code, phone or fax box is only partly filled, OK
// shows a message naming the box and the dialog stays open in the same way. Cancel writes nothing.
// Neither object is owned.
class TAgencyProfileForm : public QDialog {
  Q_OBJECT
public:
  explicit TAgencyProfileForm(QWidget *owner = nullptr);

  TAgencyInformationStorage *AgencyProfile() const { return fAgencyProfile; }
  void SetAgencyProfile(TAgencyInformationStorage *profile) { fAgencyProfile = profile; }
  TAgencyContacts *AppUsers() const { return fAppUsers; }
  void SetAppUsers(TAgencyContacts *users) { fAppUsers = users; }
  TAgencyInfoFrame &InfoFrame() const { return *fInfoFrame; }

  // Copies the boxes into the profile's agency information, when there is a profile.
  void UpdateAgencyProfile();

  void accept() override;
  void done(int result) override;

protected:
  void showEvent(QShowEvent *event) override;

private:
  void FillUsers();
  // Add (edit false) or edit the selected contact through the contact dialog.
  void AddUser(bool edit);
  void AddContact();
  void EditContact(QListWidgetItem &row);
  void RemoveUser();
  bool RunContactDialog(TAgencyContact &contact);
  QListWidgetItem *SelectedRow() const;

  TAgencyInformationStorage *fAgencyProfile = nullptr;
  TAgencyContacts *fAppUsers = nullptr;
  QTabWidget *fNotebook = nullptr;
  TAgencyInfoFrame *fInfoFrame = nullptr;
  QGroupBox *fContacts = nullptr;
  QListWidget *fLstUsers = nullptr;
  bool fPrepared = false;
};

// Shows "Agency Profile" modally on the agency information and the contact list (either may be null;
// without contacts the contact part is hidden) and processes pending events once it is closed. True
// when it was closed with OK, after the agency information was written.
bool ShowAgencyProfile(TAgencyInformationStorage *agencyProfile, TAgencyContacts *appUsers);
