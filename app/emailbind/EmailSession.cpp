/*
 * Sends through EmailLibrary's module functions: each send first calls VerifyLibrary, which loads
 * the library at most once per wrapper. The destructor unloads only what this wrapper loaded, and
 * fLibraryLoaded is the wrapper's only state.
 */
#include "app/emailbind/EmailSession.h"

#include "app/emailbind/EmailLibrary.h"

#include "platform/Exception.h"

TqvlEmailIntf::~TqvlEmailIntf()
{
  if (fLibraryLoaded)
    SEmailIDLLUnload();
}

bool TqvlEmailIntf::PlugInAvailable() const
{
  return SEmailIAvailable();
}

void TqvlEmailIntf::VerifyLibrary()
{
  if (!PlugInAvailable())
    throw Exception(QStringLiteral("Attempt to access QVL Send Email library when plugin not available"));
  // A later send through the same wrapper reuses the load, because SEmailIDLLLoad would first
  // unload and then reload the library.
  if (fLibraryLoaded)
    return;
  SEmailIDLLLoad();
  // Also after a failed load: whatever it bound is freed with the wrapper.
  fLibraryLoaded = true;
}

bool TqvlEmailIntf::SendQVLSubmission(const QString &sRecipients, const QString &sName,
                                      const QString &sSubject, const QString &sBodyFile,
                                      const QString &sAttachmentFile, const QString &sTemplateFile)
{
  VerifyLibrary();
  return SEmailIQVLSendEmail(sRecipients, sName, sSubject, sBodyFile, sAttachmentFile, sTemplateFile);
}

bool TqvlEmailIntf::SendBopSubmission(const QString &sAttachment, const QString &sCompanyName)
{
  VerifyLibrary();
  return SEmailIBopSendEmail(sAttachment, sCompanyName);
}
