/*
 * The wrapper lives on the stack, so the library loaded for this send is stopped and unloaded when
 * the function returns or raises.
 */
#include "app/emailbind/SendEmail.h"

#include "app/emailbind/EmailSession.h"

bool qvlSendEmail(const QString &sRecipients, const QString &sName, const QString &sSubject,
                  const QString &sBodyFile, const QString &sAttachmentFile, const QString &sTemplateFile)
{
  TqvlEmailIntf email;
  return email.SendQVLSubmission(sRecipients, sName, sSubject, sBodyFile, sAttachmentFile, sTemplateFile);
}
