/*
 * Sends a submission email by passing all six arguments to a local TqvlEmailIntf and returning its
 * result.
 */
#include "app/QVLEmailDll.h"

#include "app/QvlEmailIntf.h"

bool qvlSendEmail(const QString &sRecipients, const QString &sName, const QString &sSubject,
                  const QString &sBodyFile, const QString &sAttachmentFile, const QString &sTemplateFile)
{
  TqvlEmailIntf email;
  return email.SendQVLSubmission(sRecipients, sName, sSubject, sBodyFile, sAttachmentFile, sTemplateFile);
}
