#pragma once

#include "common/ShellHelpers.h"

#include <QByteArray>
#include <QPointer>
#include <QString>

class QWidget;

// Keeps a window's position and size in an ini file: the key "Geometry" of the placement's section
// holds the window's saved geometry.
class TFormPlacement {
public:
  // The section defaults to the window's object name.
  explicit TFormPlacement(QWidget *form);

  // A bare file name (no "/" and no "\") lies in the maker's per-user folder, which is created when
  // missing; any other name is kept as given.
  void SetIniFileName(const QString &fileName);
  const QString &IniFileName() const { return fIniFileName; }
  void SetIniSection(const QString &section) { fIniSection = section; }
  const QString &IniSection() const { return fIniSection; }

  // False when the placement could not be written; the window is not affected.
  bool SaveFormPlacement() const;
  // False when the ini file holds no placement for the window, which then stays as it is.
  bool RestoreFormPlacement();
  // The window's geometry as the ini file holds it (QWidget::saveGeometry), empty when it holds none.
  QByteArray StoredGeometry() const;

private:
  QPointer<QWidget> fForm;
  QString fIniFileName;
  QString fIniSection;
};
