#pragma once

#include <QString>
#include <QStringList>

// Named folders of the application object; resolves the relative-path markers of stored paths.
class TAppPaths {
public:
  // Stores the folder under the name (replacing one stored before); an empty path removes the name.
  void SetPath(const QString &name, const QString &path);
  // The folder stored under the name, or an empty text.
  QString GetPath(const QString &name) const;
  // Resolves "%Relative%" and "?Relative?" against "AppPath", then "%RelativeData%" against "DataPath",
  // then "%RelativeAttachedFiles%" against "AttachedFilesPath". A resolved remainder comes back in upper
  // case; a path without markers comes back unchanged.
  QString CheckRelativePathing(const QString &path) const;

  QString AppPath() const { return GetPath(QStringLiteral("AppPath")); }
  QString DataPath() const { return GetPath(QStringLiteral("DataPath")); }

private:
  QStringList fPaths; // name=value lines
};
