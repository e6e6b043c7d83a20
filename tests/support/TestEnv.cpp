/*
 * Provides file and folder helpers for tests. New folders go below the run's HOME. Writes fail the
 * current test on error, while reads return empty bytes on any failure. Source and build paths are
 * fixed when the code is compiled. Window pictures are saved under renders/ in the build tree.
 * Snapshots of one file or a whole tree compare equal when nothing changed.
 */
#include "TestEnv.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QUuid>
#include <QWidget>
#include <gtest/gtest.h>

namespace dxtest {

QString TestHome()
{
  return qEnvironmentVariable("HOME");
}

QString MakeTempFolder(const QString &hint)
{
  // A fresh UUID makes each call's folder unique even for the same hint, for example "<home>/t-<32
  // hex digits>/".
  const QString path = TestHome() + QStringLiteral("/") + hint + QStringLiteral("-") +
                       QUuid::createUuid().toString(QUuid::Id128) + QStringLiteral("/");
  QDir().mkpath(path);
  return path;
}

void WriteFileBytes(const QString &path, const QByteArray &bytes)
{
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile f(path);
  // An ASSERT in a void helper returns only from this function, so the calling test carries on but
  // is marked failed.
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
  ASSERT_EQ(f.write(bytes), bytes.size());
}

QByteArray ReadFileBytes(const QString &path)
{
  QFile f(path);
  // A missing or unreadable file gives the same empty result as an empty file.
  if (!f.open(QIODevice::ReadOnly))
    return {};
  return f.readAll();
}

#ifndef DX_SOURCE_DIR
// Without the build's definition the path is ".", so it resolves against the working directory.
#define DX_SOURCE_DIR "."
#endif
#ifndef DX_BINARY_DIR
#define DX_BINARY_DIR "."
#endif
QString SourceDir()
{
  return QStringLiteral(DX_SOURCE_DIR);
}
QString BinaryDir()
{
  return QStringLiteral(DX_BINARY_DIR);
}

QString RenderPath(const QString &name)
{
  const QString folder = BinaryDir() + QStringLiteral("/renders/");
  QDir().mkpath(folder);
  return folder + name;
}

void SaveRendering(QWidget &window, const QString &name)
{
  EXPECT_TRUE(window.grab().save(RenderPath(name))) << name.toStdString();
}

TFileState TFileState::Of(const QString &path)
{
  const QFileInfo info(path);
  // A missing path or a folder gives the default state: exists false, no bytes and a null time.
  // Two absent files therefore compare equal.
  if (!info.isFile())
    return {};
  return {true, ReadFileBytes(path), info.fileTime(QFileDevice::FileModificationTime)};
}

QMap<QString, TFileState> FolderState(const QString &folder)
{
  QMap<QString, TFileState> state;
  // Hidden files are included so that dot files count too; the keys are the full paths the
  // iterator returns.
  QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString file = it.next();
    state.insert(file, TFileState::Of(file));
  }
  return state;
}

} // namespace dxtest
