#pragma once

#include <QString>
#include <QStringList>

// The program's command line as the frame reads it on its first show. Arguments exclude the program
// itself.
namespace dxcmdline {

// The first argument that names a stamp image to import (".QXI" in it, ignoring case); empty when none.
// Only the arguments are searched, never the program's own path.
QString StampImageArgument(const QStringList &arguments);

// Whether an argument names a saved-form file: not empty, not beginning with "-", and not one of the
// program's switches after "/" (any other argument beginning with "/" is an absolute path).
bool IsFormFileArgument(const QString &argument);

// Whether a switch ("/NOQSM") is one of the arguments, whole and ignoring case.
bool HasSwitch(const QStringList &arguments, const QString &aSwitch);

// Copies the image byte for byte to <program folder>UserImages/<its base name>.bmp, creating the
// folder and keeping the image's date. The copy is written beside the target and renamed, so a failure
// leaves an existing stamp of that name as it was. Raises Exception naming the file on failure.
void ImportStampImage(const QString &imageFile, const QString &programFolder);

} // namespace dxcmdline
