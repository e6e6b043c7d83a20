#pragma once

// The confinement of the program that does the PDF work, once it holds its descriptors and limits.

namespace dxp {

// Confines the calling process. False, with errno set, when it could not be confined.
bool PdfJobConfine();

} // namespace dxp
