#pragma once

#include <QString>

// Sends one message through the e-mail library that lives beside the program: loads the library, starts
// it, lets its message dialog run with the six texts, then stops and unloads it again, so every send
// loads the library afresh. Returns whether the library reported the message as sent. A missing library
// raises; a library that cannot be loaded or bound shows its box and returns false.
bool qvlSendEmail(const QString &sRecipients, const QString &sName, const QString &sSubject,
                  const QString &sBodyFile, const QString &sAttachmentFile, const QString &sTemplateFile);
