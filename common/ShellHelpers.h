#pragma once

#include "common/VersionInfo.h"

#include <QString>
#include <QStringList>

#include <optional>

class QWidget;

// Shell -------------------------------------------------------------------------------------------

// Results of ShowWindowsFile at or below 32 are failures.
constexpr int SE_ERR_FNF = 2;
constexpr int SE_ERR_ACCESSDENIED = 5;
constexpr int SE_SUCCESS = 42;

// Starts a program file (an executable file that is a program, IsProgramFile) with the parameters in the
// working folder, or hands any other file, folder or web address to the desktop's opener
// (OpenDocumentOrReport), which never runs it. Parameters are split like a command line but never passed
// through a shell; the show command is ignored. Gives a value above 32 when the program started or the
// target was handed to the opener, SE_ERR_ACCESSDENIED for a program that did not start and SE_ERR_FNF
// for a missing file. It never waits for the opener: when that opens nothing, the error box "No program
// opened the file <path>." comes later, once no dialog or box opened since is left open.
int ShowWindowsFile(const QString &file, const QString &parameters, const QString &workingFolder,
                    int showCmd);
int LaunchProgram(const QString &file, const QString &parameters, int showCmd);

// Folders (each ends with "/") -----------------------------------------------------------------------

QString GetMyDocumentsFolder();
// The private temporary folder; the default folder (with "/" added, an empty one staying empty) when the
// platform names none or the private folder cannot be used. Never raises.
QString qvlGetTempPath(const QString &defaultFolder);
// The per-user settings folder (the "local application data" of the system).
QString GetLocalAppData();
// The maker's per-user folder inside it, created when missing.
QString GetLocalAppDataQVL();

// Files -------------------------------------------------------------------------------------------

// Copies a file over an existing target. The target is replaced whole or not at all (the copy is
// written beside it and renamed), so a failed copy keeps the old target; copying a file onto itself
// keeps the file and succeeds. False when the source cannot be read or the target cannot be written,
// or is a link planted in a folder that other users can write (dxp::SaveTargetOf).
bool CreateCopyOfFile(const QString &source, const QString &target);

// Attribute bits of a directory entry, and the filter that takes every entry.
constexpr int faReadOnly = 0x01;
constexpr int faHidden = 0x02;
constexpr int faDirectory = 0x10;
constexpr int faArchive = 0x20;
constexpr int faAnyFileFilter = 511;
// The attribute bits of an entry here: faDirectory for a folder, faArchive for any other entry, plus
// faHidden for a name beginning with "." and faReadOnly for an entry we cannot write.
int FileAttributes(const QString &path);

// The names (trimmed, sorted ignoring case) of the entries of folder + mask (the mask is a wildcard such
// as "*.afd", matched ignoring case, "*.*" matching every name) that share a bit with the filter (511
// takes all); plain folders only with withSubdirectories. No value when nothing matches.
std::optional<QStringList> GetStringListOfFilesOrSubdirectories(const QString &folder, const QString &mask,
                                                                int filter, bool withSubdirectories);
// Every entry except plain folders; an empty mask is "*.*".
std::optional<QStringList> GetStringListOfFiles(const QString &folder, const QString &mask);

// Windows and clipboard ----------------------------------------------------------------------------

// The first top-level window whose title contains the text ignoring case, or null.
QWidget *FindWindowPartial(const QString &text);
// Nothing for null; otherwise empties the list and appends the local files on the clipboard in order.
void PasteFileNamesFromClipboard(QStringList *list);
