#pragma once

#include "../app/ProgramTestSupport.h"
#include "app/DextrelApp.h"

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

// Every file below a folder with its bytes and its time of last change, to show that nothing changed.
struct TFileState {
  QByteArray bytes;
  QDateTime modified;
  bool operator==(const TFileState &) const = default;
};
inline QMap<QString, TFileState> FolderState(const QString &folder)
{
  QMap<QString, TFileState> state;
  QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString file = it.next();
    state.insert(file, {ReadFileBytes(file), QFileInfo(file).lastModified()});
  }
  return state;
}

// A picture of a dialog in renders/ of the build tree, for a person to look at.
inline void SaveRendering(QWidget &window, const QString &name)
{
  const QString folder = BinaryDir() + QStringLiteral("/renders/");
  QDir().mkpath(folder);
  EXPECT_TRUE(window.grab().save(folder + name));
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
