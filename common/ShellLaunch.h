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

// How StartFileOrProgram went: whether the file was a program, and whether anything started.
struct TStartOutcome {
  bool IsProgram = false;
  bool Started = false;
};

// Starts an existing program file with its parameters split into arguments, or opens any other file or a
// folder with the desktop's default application (xdg-open). The file is made absolute first, so a name
// beginning with "-" is never read as an option.
TStartOutcome StartFileOrProgram(const QString &file, const QString &parameters,
                                 const QString &workingFolder = QString());
// Opens a file, folder or address with the desktop's default application (xdg-open); false when xdg-open
// did not start or ended with an error, such as no program for the file's type. It waits for that
// verdict a few seconds at most: an opener still running then counts as showing the target. Without an
// application object, or off its thread, xdg-open is only started. An installed starter gets "xdg-open"
// and the target in its place.
bool OpenWithDesktop(const QString &target, const QString &workingFolder = QString());

// Hands a document (a file or folder, made absolute) to the desktop's opener, xdg-open with the path as
// its only argument, and returns at once. The document is never run, even when it is a program or a
// script: the opener shows it with the program the desktop associates with its type. When the opener
// ends in failure (it did not start, or it ended with an error such as no program for the type),
// onFailure is called once on the application's thread, whenever that is. Openers still running when
// the application quits are left to finish on their own: nothing waits for them or stops them, and their
// failure is no longer reported. Without an application object, or off its thread, the opener is only
// started and nothing is reported. An installed starter gets "xdg-open" and the path; its false is the
// opener's failure, reported at once.
void OpenDocument(const QString &document, std::function<void()> onFailure = {});
// The openers OpenDocument started that have not ended yet and are still watched.
int RunningOpenerCount();
