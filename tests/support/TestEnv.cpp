#include "TestEnv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>
#include <gtest/gtest.h>

namespace dxtest {

QString TestHome()
{
  return qEnvironmentVariable("HOME");
}

QString MakeTempFolder(const QString &hint)
{
  const QString path = TestHome() + QStringLiteral("/") + hint + QStringLiteral("-") +
                       QUuid::createUuid().toString(QUuid::Id128) + QStringLiteral("/");
  QDir().mkpath(path);
  return path;
}

void WriteFileBytes(const QString &path, const QByteArray &bytes)
{
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
  ASSERT_EQ(f.write(bytes), bytes.size());
}

QByteArray ReadFileBytes(const QString &path)
{
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly))
    return {};
  return f.readAll();
}

#ifndef DX_SOURCE_DIR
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

} // namespace dxtest
