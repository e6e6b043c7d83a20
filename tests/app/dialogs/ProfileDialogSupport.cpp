/*
 * Test helpers that swap a file for a same-named folder and later restore its bytes, and wrap an
 * action as a scripted step run on the shown dialog.
 */
#include "ProfileDialogSupport.h"

#include "TestEnv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QWidget>
#include <gtest/gtest.h>

namespace dxtest {

QByteArray MakeUnwritable(const QString &path)
{
  const QByteArray bytes = ReadFileBytes(path);
  EXPECT_TRUE(QFile::remove(path));
  // The folder holds a subfolder, so PutBack must remove it recursively.
  EXPECT_TRUE(QDir().mkpath(path + QStringLiteral("/inside")));
  return bytes;
}

void PutBack(const QString &path, const QByteArray &bytes)
{
  EXPECT_TRUE(QDir(path).removeRecursively());
  WriteFileBytes(path, bytes);
}

TScopedDialogScript::TDialogStep Acting(std::function<void(QDialog &)> act)
{
  return [act = std::move(act)](QDialog &dialog) { return TScopedDialogScript::RunShown(dialog, act); };
}

} // namespace dxtest
