/*
 * Reads a picture file into a QImage, forcing PNG when the path holds ".PNG" in any case, and
 * raises Exception when no image results.
 */
#include "platform/CanvasPicture.h"

#include "platform/Exception.h"

#include <QImageReader>

namespace dxp {

QImage LoadPicture(const QString &path)
{
  QImageReader reader(path);
  if (path.contains(QLatin1String(".PNG"), Qt::CaseInsensitive))
    reader.setFormat("png");
  QImage image = reader.read();
  if (image.isNull())
    throw Exception(QStringLiteral("Unable to load the picture %1: format rejected").arg(path));
  return image;
}

} // namespace dxp
