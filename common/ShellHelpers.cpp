#include "common/ShellHelpers.h"

#include "common/General.h"
#include "common/ShellLaunch.h"
#include "platform/AsciiText.h"
#include "platform/Exception.h"
#include "platform/FileReplacement.h"
#include "platform/Folders.h"
#include "platform/StoredPath.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeData>
#include <QRegularExpression>
#include <QUrl>
#include <QWidget>

#include <algorithm>

namespace {

bool CopyContents(QFile &in, QIODevice &out)
{
  QByteArray chunk;
  while (!(chunk = in.read(1 << 16)).isEmpty()) {
    if (out.write(chunk) != chunk.size())
      return false;
  }
  return in.error() == QFileDevice::NoError;
}

// A link planted at the target in a folder that other users can write is refused, as every save
// refuses one: the copy fails instead of writing into the file the link points at.
bool CopyOver(QFile &in, const QString &target)
{
  try {
    dxp::TFileReplacement out(target);
    return out.isOpen() && CopyContents(in, out) && out.Commit();
  } catch (const Exception &) {
    return false;
  }
}

QString WildcardOf(const QString &mask)
{
  return mask == u"*.*" ? QStringLiteral("*") : mask;
}

} // namespace

int ShowWindowsFile(const QString &file, const QString &parameters, const QString &workingFolder, int showCmd)
{
  Q_UNUSED(showCmd);
  if (file.isEmpty())
    return SE_ERR_FNF;
  const QString path = dxp::ResolvePath(file);
  if (path.isEmpty() && !IsAddress(file))
    return SE_ERR_FNF;
  if (path.isEmpty() || !IsProgramFile(path)) {
    // The opener may take seconds to give up: its verdict comes later, as a box.
    OpenDocumentOrReport(path.isEmpty() ? file : path);
    return SE_SUCCESS;
  }
  const QString program = QFileInfo(path).absoluteFilePath();
  return StartProcess(program, SplitParameters(parameters), workingFolder) ? SE_SUCCESS : SE_ERR_ACCESSDENIED;
}

int LaunchProgram(const QString &file, const QString &parameters, int showCmd)
{
  return ShowWindowsFile(file, parameters, QString(), showCmd);
}

QString GetMyDocumentsFolder()
{
  return dxp::FolderPath(dxp::Folder::Documents);
}

QString qvlGetTempPath(const QString &defaultFolder)
{
  QString folder;
  try {
    folder = dxp::FolderPath(dxp::Folder::Temp);
  } catch (const Exception &) {
    // A private folder that cannot be made at all: the caller's default serves instead.
  }
  if (folder.isEmpty())
    folder = defaultFolder;
  CheckAddTrailingBackSlash(folder);
  return folder;
}

QString GetLocalAppData()
{
  return dxp::FolderPath(dxp::Folder::UserConfig);
}

QString GetLocalAppDataQVL()
{
  const QString folder = dxp::FolderPath(dxp::Folder::Maker);
  QDir().mkpath(folder);
  return folder;
}

bool CreateCopyOfFile(const QString &source, const QString &target)
{
  const QFileInfo sourceInfo(dxp::ResolvePathOrSelf(source));
  if (!sourceInfo.isFile())
    return false;
  const QFileInfo targetInfo(target);
  if (targetInfo.exists() && targetInfo.canonicalFilePath() == sourceInfo.canonicalFilePath())
    return true;
  QFile in(sourceInfo.absoluteFilePath());
  if (!in.open(QIODevice::ReadOnly))
    return false;
  return CopyOver(in, target);
}

int FileAttributes(const QString &path)
{
  const QFileInfo info(path);
  int attributes = info.isDir() ? faDirectory : faArchive;
  if (info.fileName().startsWith(u'.'))
    attributes |= faHidden;
  if (!info.isWritable())
    attributes |= faReadOnly;
  return attributes;
}

std::optional<QStringList> GetStringListOfFilesOrSubdirectories(const QString &folder, const QString &mask,
                                                                int filter, bool withSubdirectories)
{
  const QString joined = dxp::StoredPath(folder + mask);
  const qsizetype slash = joined.lastIndexOf(u'/');
  const QString pattern = joined.mid(slash + 1);
  const QString folderPath = slash >= 0 ? joined.left(slash + 1) : QStringLiteral("./");
  const QString resolved = dxp::ResolvePath(folderPath);
  if (pattern.isEmpty() || resolved.isEmpty())
    return std::nullopt;

  const QRegularExpression wildcard =
      QRegularExpression::fromWildcard(WildcardOf(pattern), Qt::CaseInsensitive);
  QStringList names;
  const QDir dir(resolved);
  const QFileInfoList entries =
      dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::NoSort);
  for (const QFileInfo &entry : entries) {
    if (!wildcard.match(entry.fileName()).hasMatch())
      continue;
    const int attributes = FileAttributes(entry.filePath());
    const bool kindWanted = filter == faAnyFileFilter || (attributes & filter) != 0;
    if (kindWanted && (withSubdirectories || attributes != faDirectory))
      names << dxp::SysTrim(entry.fileName());
  }
  if (names.isEmpty())
    return std::nullopt;
  std::sort(names.begin(), names.end(),
            [](const QString &a, const QString &b) { return dxp::AsciiCompareIgnoreCase(a, b) < 0; });
  return names;
}

std::optional<QStringList> GetStringListOfFiles(const QString &folder, const QString &mask)
{
  const QString trimmed = dxp::SysTrim(mask);
  return GetStringListOfFilesOrSubdirectories(folder, trimmed.isEmpty() ? QStringLiteral("*.*") : mask,
                                              faAnyFileFilter, false);
}

QWidget *FindWindowPartial(const QString &text)
{
  const QWidgetList windows = QApplication::topLevelWidgets();
  const auto found = std::find_if(windows.begin(), windows.end(), [&text](const QWidget *window) {
    return !window->parentWidget() && dxp::AsciiIndexOfIgnoreCase(window->windowTitle().left(255), text) >= 0;
  });
  return found == windows.end() ? nullptr : *found;
}

void PasteFileNamesFromClipboard(QStringList *list)
{
  if (!list)
    return;
  list->clear();
  const QClipboard *clipboard = QGuiApplication::clipboard();
  const QMimeData *data = clipboard ? clipboard->mimeData() : nullptr;
  if (!data || !data->hasUrls())
    return;
  for (const QUrl &url : data->urls()) {
    if (url.isLocalFile())
      *list << url.toLocalFile();
  }
}
