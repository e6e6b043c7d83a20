/*
 * Keeps named folders as "name=value" lines and resolves the relative markers of stored paths
 * against three of them.
 */
#include "appbase/AppPaths.h"

#include "common/General.h"
#include "platform/AsciiText.h"

void TAppPaths::SetPath(const QString &name, const QString &path)
{
  const QString prefix = name + QLatin1Char('=');
  for (qsizetype i = 0; i < fPaths.size(); ++i) {
    // The name and '=' are compared ignoring ASCII case, so "datapath" finds a line
    // "DataPath=/data"; only the first match is replaced or removed.
    if (!dxp::AsciiEqualsIgnoreCase(QStringView(fPaths[i]).left(prefix.size()), prefix))
      continue;
    if (path.isEmpty())
      fPaths.removeAt(i);
    else
      fPaths[i] = prefix + path;
    return;
  }
  if (!path.isEmpty())
    fPaths.append(prefix + path);
}

QString TAppPaths::GetPath(const QString &name) const
{
  const QString prefix = name + QLatin1Char('=');
  for (const QString &line : fPaths) {
    if (dxp::AsciiEqualsIgnoreCase(QStringView(line).left(prefix.size()), prefix))
      return line.mid(prefix.size());
  }
  return QString();
}

QString TAppPaths::CheckRelativePathing(const QString &path) const
{
  QString resolved = CheckForRelativePath(path, AppPath());
  // Each marker is resolved on the result of the step before, in this fixed order.
  resolved = CheckForRelativePath(resolved, DataPath(), QStringLiteral("%RelativeData%"));
  return CheckForRelativePath(resolved, GetPath(QStringLiteral("AttachedFilesPath")),
                              QStringLiteral("%RelativeAttachedFiles%"));
}
