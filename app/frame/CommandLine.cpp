/*
 * Finds the stamp image to import, the saved-form files and the switches among the program's
 * arguments, and copies an imported stamp image into the program folder's "UserImages/" folder.
 */
#include "app/frame/CommandLine.h"

#include "common/General.h"
#include "common/ShellHelpers.h"
#include "platform/AsciiText.h"
#include "platform/Exception.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace dxcmdline {

QString StampImageArgument(const QStringList &arguments)
{
  for (const QString &argument : arguments) {
    // The first match wins, and the text may be anywhere in the argument, so with two image
    // arguments only the first is imported.
    if (dxp::AsciiIndexOfIgnoreCase(argument, u".QXI") >= 0)
      return dxp::SysTrim(argument);
  }
  return QString();
}

bool IsFormFileArgument(const QString &argument)
{
  return !argument.isEmpty() && !argument.startsWith(u'-') && !IsProgramSwitch(argument);
}

bool HasSwitch(const QStringList &arguments, const QString &aSwitch)
{
  for (const QString &argument : arguments) {
    if (dxp::AsciiEqualsIgnoreCase(argument, aSwitch))
      return true;
  }
  return false;
}

void ImportStampImage(const QString &imageFile, const QString &programFolder)
{
  const QFileInfo source(imageFile);
  if (!source.isFile())
    throw Exception(QStringLiteral("The image file ") + imageFile + QStringLiteral(" does not exist"));
  const QString folder = programFolder + QStringLiteral("UserImages/");
  // completeBaseName drops only the last suffix: "C:/in/Seal.v2.qxi" becomes "<program
  // folder>UserImages/Seal.v2.bmp".
  const QString target = folder + source.completeBaseName() + QStringLiteral(".bmp");
  if (!QDir().mkpath(folder) || !CreateCopyOfFile(source.absoluteFilePath(), target))
    throw Exception(QStringLiteral("Unable to copy ") + imageFile + QStringLiteral(" to ") + target);
  QFile copy(target);
  // The copy is opened because setFileTime works only on an open file; its modification time is
  // set to the source's.
  if (!copy.open(QIODevice::ReadWrite) ||
      !copy.setFileTime(source.lastModified(), QFileDevice::FileModificationTime))
    throw Exception(QStringLiteral("Unable to set the date of ") + target);
}

} // namespace dxcmdline
