#include "app/automation/BusService.h"

#include "platform/Exception.h"
#include "platform/TextFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace dxbus {

QString ServiceFilePath()
{
  QString dataHome = qEnvironmentVariable("XDG_DATA_HOME");
  if (dataHome.isEmpty())
    dataHome = QDir::homePath() + QStringLiteral("/.local/share");
  return dataHome + QStringLiteral("/dbus-1/services/") + ServiceName + QStringLiteral(".service");
}

// The bus reads Exec= with the quoting rules of a shell: inside double quotes a backslash keeps
// '"', '\', '$' and '`' literal.
QString ServiceFileText(const QString &programPath)
{
  QString quoted;
  for (const QChar c : programPath) {
    if (c == u'"' || c == u'\\' || c == u'$' || c == u'`')
      quoted += u'\\';
    quoted += c;
  }
  return QStringLiteral("[D-BUS Service]\nName=") + ServiceName + QStringLiteral("\nExec=\"") + quoted +
         QStringLiteral("\" -Embedding\n");
}

namespace {

// Every start writes the file: one that holds the text already is left as it is, which spares each
// start a sync. A link in its place goes through the save, which follows or refuses it.
bool HoldsAlready(const QString &path, const QByteArray &text)
{
  const QFileInfo info(path);
  if (info.isSymLink() || !info.isFile() || info.size() != text.size())
    return false;
  QFile file(path);
  return file.open(QIODevice::ReadOnly) && file.readAll() == text;
}

} // namespace

void WriteServiceFile(const QString &programPath)
{
  const QString path = ServiceFilePath();
  if (!QDir().mkpath(QFileInfo(path).path()))
    throw Exception(QStringLiteral("Unable to write to ") + path);
  const QByteArray text = ServiceFileText(programPath).toUtf8();
  if (!HoldsAlready(path, text))
    dxp::WriteFileAtomically(path, text);
}

void RemoveServiceFile()
{
  const QString path = ServiceFilePath();
  if (QFileInfo::exists(path) && !QFile::remove(path))
    throw Exception(QStringLiteral("Unable to remove ") + path);
}

} // namespace dxbus
