#pragma once

#include <QImage>
#include <QString>

namespace dxp {

// Reads a picture file (BMP, PNG, JPEG and whatever else Qt's image readers know). A file whose
// name holds ".PNG" (any case) is read as PNG, others by their content and extension. A file that
// cannot be read as a picture raises Exception "Unable to load the picture <file>: format rejected".
QImage LoadPicture(const QString &path);

} // namespace dxp
