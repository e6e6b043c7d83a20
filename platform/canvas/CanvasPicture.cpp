#include "platform/canvas/CanvasPicture.h"

#include "platform/Exception.h"

#include <QImageReader>

namespace dxp {

namespace {

// A reader of the picture, told its format where the name says PNG.
void PrepareReader(QImageReader &reader, const QString &path)
{
  reader.setFileName(path);
  if (path.contains(QLatin1String(".PNG"), Qt::CaseInsensitive))
    reader.setFormat("png");
}

// Whether the picture's header declares more pixels than the image readers may decode at once: such a
// picture is refused before its data is read, and is no damaged file.
bool DeclaresTooManyPixels(QImageReader &reader, QSize &size)
{
  size = reader.size();
  const qint64 limit = qint64(QImageReader::allocationLimit()) * 1024 * 1024;
  if (!size.isValid() || limit <= 0)
    return false;
  const QImage::Format format = reader.imageFormat();
  const qint64 depth = format == QImage::Format_Invalid ? 32 : QImage::toPixelFormat(format).bitsPerPixel();
  return qint64(size.width()) * size.height() * depth / 8 > limit;
}

} // namespace

QImage LoadPicture(const QString &path)
{
  QImageReader reader;
  PrepareReader(reader, path);
  QImage image = reader.read();
  if (!image.isNull())
    return image;
  QImageReader header;
  PrepareReader(header, path);
  if (QSize size; DeclaresTooManyPixels(header, size))
    throw Exception(QStringLiteral("Unable to load the picture %1: too large to show (%2 x %3 pixels)")
                        .arg(path)
                        .arg(size.width())
                        .arg(size.height()));
  throw Exception(QStringLiteral("Unable to load the picture %1: format rejected").arg(path));
}

} // namespace dxp
