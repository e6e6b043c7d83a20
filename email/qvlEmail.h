/* The exports of libqvlEmail.so, callable from C.
 *
 * Texts are NUL-terminated UTF-16, borrowed for the call; NULL reads as empty. Call qvlEmailStart once
 * after loading the library, any number of sends, and qvlEmailStop before unloading it. No call lets an
 * error escape: each shows "qvlEmail.DLL Error: " and the error's message in a message box, and a send
 * then returns false. Load the library with RTLD_NOW | RTLD_NODELETE: a Qt library must stay mapped. */
#ifndef QVLEMAIL_H
#define QVLEMAIL_H

#include <stdbool.h>
#ifdef __cplusplus
typedef char16_t qvl_char16;
#define QVLEMAIL_NOEXCEPT noexcept
extern "C" {
#else
#include <uchar.h>
typedef char16_t qvl_char16;
#define QVLEMAIL_NOEXCEPT
#endif

/* Makes hostWindow (the host's QWidget*, or NULL) the owner of the library's dialogs and reads
 * "bopEmail.def" from the folder of the host's executable. Without a QApplication in the process (a
 * plain C host) it creates one, which later starts reuse. */
void qvlEmailStart(void *hostWindow) QVLEMAIL_NOEXCEPT;
/* Gives the owner of the dialogs back and forgets the defaults. */
void qvlEmailStop(void) QVLEMAIL_NOEXCEPT;
/* The BOP message: recipients, body and the first part of the subject from "bopEmail.def", the subject
 * followed by " - " and sCompanyName, sAttachment attached unless blank. True once the message was sent. */
bool qvlBopSendEmail(const qvl_char16 *sAttachment, const qvl_char16 *sCompanyName) QVLEMAIL_NOEXCEPT;
/* The general message: recipients separated by ";", the name for the salutation, the subject, a text
 * file appended to the body, a file to attach and the body-template file. True once the message was sent. */
bool qvlQVLSendEmail(const qvl_char16 *sRecipients, const qvl_char16 *sName, const qvl_char16 *sSubject,
                     const qvl_char16 *sBodyFile, const qvl_char16 *sAttachmentFile,
                     const qvl_char16 *sTemplateFile) QVLEMAIL_NOEXCEPT;

#ifdef __cplusplus
}
#endif
#endif
