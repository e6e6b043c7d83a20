/*
 * Small helpers for dialog tests. They snapshot a file's existence, bytes and modification time
 * for equality checks, save window pictures, swap a file for a folder of the same name and then
 * restore it, and turn an action into a step that runs on the shown dialog.
 */
#include "DialogTestSupport.h"

#include "TestEnv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QWidget>
#include <gtest/gtest.h>

namespace dxtest {

TFileState TFileState::Of(const QString &path)
{
  const QFileInfo info(path);
  // A missing path or a folder gives the default state, so two absent files compare equal.
  if (!info.isFile())
    return {};
  return {true, ReadFileBytes(path), info.fileTime(QFileDevice::FileModificationTime)};
}

void SaveRendering(QWidget &window, const QString &name)
{
  const QString folder = BinaryDir() + QStringLiteral("/renders/");
  QDir().mkpath(folder);
  EXPECT_TRUE(window.grab().save(folder + name)) << name.toStdString();
}

QByteArray MakeUnwritable(const QString &path)
{
  const QByteArray bytes = ReadFileBytes(path);
  EXPECT_TRUE(QFile::remove(path));
  EXPECT_TRUE(QDir().mkpath(path + QStringLiteral("/inside")));
  return bytes;
}

void PutBack(const QString &path, const QByteArray &bytes)
{
  // The folder and its inside subfolder are removed before the bytes are written back.
  EXPECT_TRUE(QDir(path).removeRecursively());
  WriteFileBytes(path, bytes);
}

TScopedDialogScript::TDialogStep Acting(std::function<void(QDialog &)> act)
{
  return [act = std::move(act)](QDialog &dialog) { return TScopedDialogScript::RunShown(dialog, act); };
}

} // namespace dxtest
