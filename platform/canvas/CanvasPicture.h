#pragma once

#include <QImage>
#include <QString>

namespace dxp {

// Reads a picture file (BMP, PNG, JPEG and whatever else Qt's image readers know). A file whose
// name holds ".PNG" (any case) is read as PNG, others by their content and extension. A file that
// cannot be read as a picture raises Exception "Unable to load the picture <file>: format rejected";
// one whose header declares more pixels than may be decoded at once (QImageReader::allocationLimit)
// raises "Unable to load the picture <file>: too large to show (<width> x <height> pixels)".
QImage LoadPicture(const QString &path);

} // namespace dxp
