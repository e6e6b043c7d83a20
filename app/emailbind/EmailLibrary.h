#pragma once

#include <QString>

// The e-mail library qvlEmail as the program sees it: "libqvlEmail.so" in the program's folder, loaded,
// bound and started for one send, then stopped and unloaded again. The module holds at most one loaded
// library at a time and is used from the user-interface thread only.

// The program's folder, "/", "libqvlEmail.so".
QString GetQvlEmailLibraryPath();
// True when a file (not a folder) of that name exists at that path.
bool SEmailIAvailable();

// Unloads a library still loaded, loads the library, binds its four entries by name ("qvlEmailStart",
// "qvlEmailStop", "qvlBopSendEmail", "qvlQVLSendEmail", stopping at the first one missing) and starts it with
// the program's frame window as the owner of its dialogs. A failure shows the box "qvlSendEmailPortal: " and
// its message and returns normally, with the library (when it was loaded) kept for the unload but never
// started.
void SEmailIDLLLoad();
// Stops the library when it was started, unloads it and forgets every entry. Harmless when nothing is
// loaded. A failure shows the same box and returns normally.
void SEmailIDLLUnload();

// The send entries of the library loaded now, with the texts in the order given. False, without calling
// anything, unless the last load bound every entry and started the library.
bool SEmailIQVLSendEmail(const QString &sRecipients, const QString &sName, const QString &sSubject,
                         const QString &sBodyFile, const QString &sAttachmentFile,
                         const QString &sTemplateFile);
bool SEmailIBopSendEmail(const QString &sAttachment, const QString &sCompanyName);
