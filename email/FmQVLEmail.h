#pragma once

#include "email/MessageDialog.h"

// The general message dialog: recipients, subject, a salutation, a body file appended to the body,
// one attachment, and the body templates New, Renew and Custom of a template file.
class TFmQVLEmail : public TMessageDialog {
  Q_OBJECT
public:
  // Logs on (see TMessageDialog) and fills the dialog. Raises Exception naming the body file when it
  // cannot be read. Any argument may be empty.
  TFmQVLEmail(const QString &sRecipients, const QString &sName, const QString &sSubject,
              const QString &sBodyFile, const QString &sAttachmentFile, const QString &sTemplateFile,
              QWidget *parent);

protected:
  bool OfferEditedTemplate() override;

private:
  void ChooseTemplate(const QString &section);
  void AddSalutation(const QString &name);
  void AddBody();

  QString fTemplateFile;
  QString fName;
  QString fTemplateType;
  QStringList fBodyFileLines;
  bool fBodyFileAppended = false;
};

// Shows the dialog modally; true when it ended after the message was taken.
bool ExecuteQVLEmail(const QString &sRecipients, const QString &sName, const QString &sSubject,
                     const QString &sBodyFile, const QString &sAttachmentFile, const QString &sTemplateFile,
                     QWidget *parent);
