#pragma once

#include "ProgramTestSupport.h"
#include "app/appobject/DextrelApp.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QWidget>
#include <gtest/gtest.h>

namespace dxtest {

// The sample data folder and the stamps as the build makes them.
inline QString SampleProgramFolder()
{
  return BinaryDir() + QStringLiteral("/bin/");
}

// Copies a folder's files and subfolders into another folder.
inline void CopyFolder(const QString &from, const QString &to)
{
  QDirIterator it(from, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString source = it.next();
    const QString target = to + QDir(from).relativeFilePath(source);
    QDir().mkpath(QFileInfo(target).absolutePath());
    ASSERT_TRUE(QFile::copy(source, target)) << source.toStdString();
  }
}

// Fresh program and settings folders whose program folder holds a copy of the sample data folder, and
// the application object on them.
struct TSampleProgram {
  TSampleProgram()
  {
    CopyFolder(SampleProgramFolder() + QStringLiteral("Data/"), DataPath());
    app = TQVLApp::Create<TQvlDextrelApp>(QString(), TAppLoadCallback());
  }

  QString DataPath() const { return folders.program + QStringLiteral("Data/"); }
  QString SavedForms() const { return DataPath() + QStringLiteral("Saved Forms/"); }

  TProgramFolders folders;
  TAppInfoPtr<TQvlDextrelApp> app;
};

} // namespace dxtest
