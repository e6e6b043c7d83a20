/*
 * Saves a widget's geometry as base64 text under one key of an ini section and reads it back; the
 * widget is held through a QPointer, so once it is deleted every call returns false or empty.
 */
#include "common/FormPlacement.h"

#include "platform/Exception.h"
#include "platform/IniFile.h"

#include <QWidget>

namespace {

const QString kGeometryKey = QStringLiteral("Geometry");

} // namespace

TFormPlacement::TFormPlacement(QWidget *form)
    : fForm(form), fIniSection(form ? form->objectName() : QString())
{
}

void TFormPlacement::SetIniFileName(const QString &fileName)
{
  const bool bareName = !fileName.contains(u'/') && !fileName.contains(u'\\');
  // A name with either separator is used as is; 'app.ini' becomes GetLocalAppDataQVL() followed by
  // 'app.ini', joined without adding a separator.
  fIniFileName = bareName ? GetLocalAppDataQVL() + fileName : fileName;
}

bool TFormPlacement::SaveFormPlacement() const
{
  if (!fForm || fIniFileName.isEmpty() || fIniSection.isEmpty())
    return false;
  try {
    TIniFile ini(fIniFileName);
    ini.WriteString(fIniSection, kGeometryKey, QString::fromLatin1(fForm->saveGeometry().toBase64()));
    return true;
  } catch (const Exception &) {
    return false;
  }
}

bool TFormPlacement::RestoreFormPlacement()
{
  if (!fForm)
    return false;
  const QByteArray geometry = StoredGeometry();
  return !geometry.isEmpty() && fForm->restoreGeometry(geometry);
}

QByteArray TFormPlacement::StoredGeometry() const
{
  if (!fForm || fIniFileName.isEmpty() || fIniSection.isEmpty())
    return {};
  const TIniFile ini(fIniFileName);
  return QByteArray::fromBase64(ini.ReadString(fIniSection, kGeometryKey, {}).toLatin1());
}
