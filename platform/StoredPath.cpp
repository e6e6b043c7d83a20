#include "platform/StoredPath.h"

#include "platform/AsciiText.h"

#include <QFile>

#include <dirent.h>
#include <memory>
#include <sys/stat.h>

namespace dxp {

namespace {

bool IsSeparator(QChar c)
{
  return c == u'/' || c == u'\\';
}

bool IsAsciiLetter(QChar c)
{
  return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

// A name with a NUL would be cut short by the system calls and could match a different file.
bool IsUsable(const QString &path)
{
  return !path.isEmpty() && !path.contains(QChar(u'\0'));
}

bool Exists(const QString &path)
{
  struct stat st {};
  return ::stat(QFile::encodeName(path).constData(), &st) == 0;
}

// Compares file names as bytes, folding only a-z: in UTF-8 every byte of a character beyond ASCII
// is 0x80 or above, so this is the same as comparing the names ignoring ASCII case.
bool BytesEqualIgnoringAsciiCase(const char *a, const QByteArray &b)
{
  const auto fold = [](unsigned char c) { return (c >= 'a' && c <= 'z') ? c - ('a' - 'A') : c; };
  qsizetype i = 0;
  for (; i < b.size(); ++i)
    if (a[i] == '\0' || fold(static_cast<unsigned char>(a[i])) != fold(static_cast<unsigned char>(b[i])))
      return false;
  return a[i] == '\0';
}

// The entry of folder whose name equals name ignoring ASCII case; the first in byte order when
// several do (the folder was made on a case-sensitive system), so the answer does not depend on
// the order of the directory.
QString FindEntryIgnoringCase(const QString &folder, QStringView name)
{
  const QByteArray wanted = QFile::encodeName(name.toString());
  const QByteArray encoded = QFile::encodeName(folder.isEmpty() ? QStringLiteral(".") : folder);
  const std::unique_ptr<DIR, int (*)(DIR *)> dir(::opendir(encoded.constData()), &::closedir);
  if (!dir)
    return {};
  QByteArray best;
  while (const dirent *entry = ::readdir(dir.get())) {
    if (!BytesEqualIgnoringAsciiCase(entry->d_name, wanted))
      continue;
    const QByteArray raw(entry->d_name);
    if (raw == "." || raw == "..")
      continue;
    if (best.isEmpty() || raw < best)
      best = raw;
  }
  return best.isEmpty() ? QString() : QFile::decodeName(best);
}

QString ResolveComponents(const QString &path)
{
  const bool absolute = path.startsWith(u'/');
  const bool folderMark = path.endsWith(u'/');
  QString resolved = absolute ? QStringLiteral("/") : QString();
  const auto parts = QStringView(path).split(u'/', Qt::SkipEmptyParts);
  for (qsizetype i = 0; i < parts.size(); ++i) {
    const QStringView part = parts[i];
    QString next = resolved + part.toString();
    if (part != u"." && part != u".." && !Exists(next)) {
      const QString found = FindEntryIgnoringCase(resolved, part);
      if (found.isEmpty())
        return {};
      next = resolved + found;
    }
    resolved = next;
    if (i + 1 < parts.size() || folderMark)
      resolved += u'/';
  }
  return Exists(resolved) ? resolved : QString();
}

} // namespace

QString StoredPath(QStringView stored)
{
  QString path = stored.toString();
  path.replace(u'\\', u'/');
  return path;
}

bool IsForeignPath(QStringView path)
{
  if (path.size() >= 2 && IsAsciiLetter(path[0]) && path[1] == u':')
    return true;
  return path.size() >= 2 && IsSeparator(path[0]) && IsSeparator(path[1]);
}

QString ResolvePath(QStringView path)
{
  if (IsForeignPath(path))
    return {};
  const QString stored = StoredPath(path);
  if (!IsUsable(stored))
    return {};
  if (Exists(stored))
    return stored;
  return ResolveComponents(stored);
}

QString ResolvePathOrSelf(QStringView path)
{
  const QString resolved = ResolvePath(path);
  return resolved.isEmpty() ? StoredPath(path) : resolved;
}

bool PathExistsIgnoringCase(QStringView path)
{
  return !ResolvePath(path).isEmpty();
}

QString ResolvePathForWriting(QStringView path)
{
  const QString stored = StoredPath(path);
  if (IsForeignPath(path) || !IsUsable(stored))
    return stored;
  const QString existing = ResolvePath(stored);
  if (!existing.isEmpty())
    return existing;
  const qsizetype slash = stored.lastIndexOf(u'/');
  if (slash < 0)
    return stored;
  const QString folder = ResolvePath(stored.left(slash + 1));
  return folder.isEmpty() ? stored : folder + stored.mid(slash + 1);
}

} // namespace dxp
