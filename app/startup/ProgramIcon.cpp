/*
 * Collects every file of the resource folder ":/dextrel/icon" into one icon and sets it for all
 * windows.
 */
#include "app/startup/ProgramIcon.h"

#include <QApplication>
#include <QDir>

QIcon ProgramIcon()
{
  QIcon icon;
  for (const QFileInfo &file : QDir(QStringLiteral(":/dextrel/icon")).entryInfoList(QDir::Files))
    icon.addFile(file.filePath());
  return icon;
}

void InstallProgramIcon()
{
  QApplication::setWindowIcon(ProgramIcon());
}
