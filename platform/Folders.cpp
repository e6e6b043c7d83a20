#include "platform/Folders.h"

#include "platform/Exception.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QStandardPaths>

#include <array>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace dxp {

namespace {

constexpr std::size_t kFolderCount = 6;

struct Overrides {
  QMutex mutex;
  std::array<QString, kFolderCount> paths;
};

Overrides &TheOverrides()
{
  static Overrides overrides;
  return overrides;
}

QString WithSlash(QString path)
{
  if (!path.endsWith(u'/'))
    path += u'/';
  return path;
}

QString ProgramFolder()
{
  if (QCoreApplication::instance())
    return WithSlash(QCoreApplication::applicationDirPath());
  return WithSlash(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath().section(u'/', 0, -2));
}

QString MakePath(const QString &path)
{
  QDir().mkpath(path);
  return path;
}

QString UserConfigFolder()
{
  return MakePath(WithSlash(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)));
}

[[noreturn]] void RaiseTempFolderError(const QString &path, const QString &problem)
{
  throw Exception(QStringLiteral("The temporary folder %1 cannot be used: %2.").arg(path, problem));
}

// The folder holds files under fixed names; another user who made it first, or a link planted in
// its place, must not receive them.
QString PrivateTempFolder()
{
  const QString path = WithSlash(QDir::tempPath()) + QStringLiteral("dextrel-%1/").arg(::getuid());
  const QByteArray encoded = QFile::encodeName(path.chopped(1));
  if (::mkdir(encoded.constData(), 0700) != 0 && errno != EEXIST)
    RaiseTempFolderError(path, QString::fromLocal8Bit(strerror(errno)));
  struct stat st {};
  if (::lstat(encoded.constData(), &st) != 0)
    RaiseTempFolderError(path, QString::fromLocal8Bit(strerror(errno)));
  if (S_ISLNK(st.st_mode))
    RaiseTempFolderError(path, QStringLiteral("it is a link"));
  if (!S_ISDIR(st.st_mode))
    RaiseTempFolderError(path, QStringLiteral("it is not a folder"));
  if (st.st_uid != ::getuid())
    RaiseTempFolderError(path, QStringLiteral("it belongs to another user"));
  if ((st.st_mode & 077) != 0 && ::chmod(encoded.constData(), 0700) != 0)
    RaiseTempFolderError(path, QStringLiteral("its permissions cannot be limited to its owner"));
  return path;
}

QString DefaultFolder(Folder which)
{
  switch (which) {
  case Folder::Program:
    return ProgramFolder();
  case Folder::UserConfig:
    return UserConfigFolder();
  case Folder::Maker:
    return MakePath(UserConfigFolder() + QStringLiteral("Quillmere Software/"));
  case Folder::DoRuvo:
    return QStringLiteral("/var/opt/DORuvo/");
  case Folder::Temp:
    return PrivateTempFolder();
  case Folder::Documents:
    return WithSlash(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
  }
  return {};
}

} // namespace

QString FolderPath(Folder which)
{
  Overrides &overrides = TheOverrides();
  {
    const QMutexLocker lock(&overrides.mutex);
    const QString &path = overrides.paths.at(static_cast<std::size_t>(which));
    if (!path.isEmpty())
      return path;
  }
  return DefaultFolder(which);
}

void SetFolderOverride(Folder which, const QString &path)
{
  Overrides &overrides = TheOverrides();
  const QMutexLocker lock(&overrides.mutex);
  overrides.paths.at(static_cast<std::size_t>(which)) = path.isEmpty() ? QString() : WithSlash(path);
}

} // namespace dxp
