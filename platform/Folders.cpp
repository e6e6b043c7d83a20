#include "platform/Folders.h"

#include "platform/Exception.h"
#include "platform/ReplaceFile.h"
#include "platform/SystemError.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QStandardPaths>

#include <array>
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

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

// Qt gives an empty text when TMPDIR names a folder that does not exist; the system's default then
// serves, never the root of the file system.
QString TempBase()
{
  const QString tmp = QDir::tempPath();
  if (tmp.isEmpty() || !QFileInfo(tmp).isDir())
    return QStringLiteral("/tmp/");
  return WithSlash(tmp);
}

// The private temporary folder holds files under fixed names; another user who made it first, or a
// link planted in its place, must not receive them. When that happens a fresh folder with a name
// nobody could foresee serves for the rest of the run, so the fixed names stay together.
struct TempState {
  QMutex mutex;
  QString base;  // the temporary folder the fresh one was made in
  QString fresh; // the fresh private folder in use, or empty
  QString note;  // for TakeFolderNote
};

TempState &TheTempState()
{
  static TempState state;
  return state;
}

// Empty when the folder is ours to use, made now or by us before; otherwise why someone or something
// else holds its name. Raises when it can be neither made nor examined.
QString WhyFixedFolderIsTaken(const QString &path)
{
  const QByteArray encoded = QFile::encodeName(path.chopped(1));
  if (::mkdir(encoded.constData(), 0700) != 0 && errno != EEXIST)
    RaiseTempFolderError(path, LastSystemError());
  struct stat st {};
  if (::lstat(encoded.constData(), &st) != 0)
    RaiseTempFolderError(path, LastSystemError());
  if (S_ISLNK(st.st_mode))
    return QStringLiteral("it is a link");
  if (!S_ISDIR(st.st_mode))
    return QStringLiteral("it is not a folder");
  if (st.st_uid != ::getuid())
    return QStringLiteral("it belongs to another user");
  if ((st.st_mode & 077) != 0 && ::chmod(encoded.constData(), 0700) != 0)
    RaiseTempFolderError(path, QStringLiteral("its permissions cannot be limited to its owner"));
  return {};
}

bool IsOurPrivateFolder(const QString &path)
{
  struct stat st {};
  return !path.isEmpty() && ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISDIR(st.st_mode) &&
         st.st_uid == ::getuid() && (st.st_mode & 077) == 0;
}

QString MakeFreshFolder(const QString &base)
{
  QByteArray name = QFile::encodeName(base + QStringLiteral("dextrel-%1-XXXXXX").arg(::getuid()));
  if (::mkdtemp(name.data()) == nullptr) {
    const QString problem = LastSystemError();
    RaiseTempFolderError(QFile::decodeName(name) + u'/', problem);
  }
  return QFile::decodeName(name) + u'/';
}

QString PrivateTempFolder()
{
  const QString base = TempBase();
  TempState &state = TheTempState();
  const QMutexLocker lock(&state.mutex);
  if (state.base == base && IsOurPrivateFolder(state.fresh))
    return state.fresh;
  const QString fixed = base + QStringLiteral("dextrel-%1/").arg(::getuid());
  const QString problem = WhyFixedFolderIsTaken(fixed);
  if (problem.isEmpty())
    return fixed;
  state.base = base;
  state.fresh = MakeFreshFolder(base);
  state.note = QStringLiteral("The temporary folder %1 cannot be used: %2. %3 is used in its place.")
                   .arg(fixed, problem, state.fresh);
  return state.fresh;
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

QString TakeFolderNote()
{
  TempState &state = TheTempState();
  const QMutexLocker lock(&state.mutex);
  return std::exchange(state.note, QString());
}

bool OthersCanWriteFolder(const QString &folder)
{
  return OthersCanWrite(QFile::encodeName(folder).toStdString());
}

} // namespace dxp
