#pragma once

#include <QDialog>

class QLineEdit;
class TAgencyContact;

// "Agency Contact": the first and last name of one agency contact, at most 20 characters each. OK
// stores both boxes into the contact; Cancel leaves it as it was. The contact is not owned.
class TAgencyContactForm : public QDialog {
  Q_OBJECT
public:
  TAgencyContactForm(QWidget *owner, TAgencyContact &contact);

  void accept() override;

protected:
  void showEvent(QShowEvent *event) override;

private:
  TAgencyContact &fCont;
  QLineEdit *fFirstName = nullptr;
  QLineEdit *fLastName = nullptr;
};
