#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// Starting programs and opening documents without a shell ----------------------------------------

// Starts a program with an argument list in a working folder (empty: the current one), never through a
// shell; false when it could not be started. Tests install a starter of their own; an empty function
// restores the real one.
using TProcessStarter =
    std::function<bool(const QString &program, const QStringList &arguments, const QString &workingFolder)>;
void SetProcessStarter(TProcessStarter starter);
bool StartProcess(const QString &program, const QStringList &arguments,
                  const QString &workingFolder = QString());

// True for an executable file that begins like a binary or a script. A document that merely carries the
// execute bit (as every file on some mounted disks does) is not a program.
bool IsProgramFile(const QString &path);

// Splits parameters like a command line (double quotes group words); nothing else is special, so shell
// syntax reaches the program as plain text.
QStringList SplitParameters(const QString &parameters);

// True for a web address or another URL: a scheme of two letters or more, then ":" ("C:" is a drive).
bool IsAddress(const QString &target);

// Holds back the reports of failed openers while it lives. The frame holds them while it closes its
// forms, and on to the end once the close is accepted: a box then would stop the program half-way out.
class TOpenerReportsHeld {
public:
  TOpenerReportsHeld();
  ~TOpenerReportsHeld();
  TOpenerReportsHeld(const TOpenerReportsHeld &) = delete;
  TOpenerReportsHeld &operator=(const TOpenerReportsHeld &) = delete;
};

// Hands a document (a file or folder, made absolute; a web address as it is when no file has that name) to
// the desktop's opener, xdg-open with the document as its only argument, and returns at once. The
// document is never run, even when it is a program or a script: the opener shows it with the program the
// desktop associates with its type. When the opener ends in failure (it did not start, or it ended with
// an error such as no program for the type), onFailure is called once on the application's thread,
// whenever that is, but never while a modal dialog or message box is open that was not open when the
// document was handed over (a report over another question would take the key meant for that question),
// nor while a TOpenerReportsHeld lives. It waits until those are gone. Openers still running when the
// application quits are left to finish on their own: nothing waits for them or stops them, and their
// failure is no longer reported; a report still waiting then is dropped. Without
// an application object, or off its thread, the opener is only started and nothing is reported. An
// installed starter gets "xdg-open" and the document; its false is the opener's failure.
void OpenDocument(const QString &document, std::function<void()> onFailure = {});
// The words that tell that the opener opened nothing: "No program opened the file <document>."
QString NoProgramOpenedMessage(const QString &document);
// OpenDocument, with a failure told in an error box through the message handler, in those words and
// naming the document as it was handed to the opener.
void OpenDocumentOrReport(const QString &document);
// The openers OpenDocument started that have not ended yet and are still watched.
int RunningOpenerCount();
