#pragma once

#include <string>

// Writes output as the pages of front followed by the pages of body. The body is the primary input,
// so its document information (the title) and the fields of both files are kept. Raises
// std::runtime_error with qpdf's message when a file cannot be read or written, or with the PDF layer's
// when front is damaged or its streams unpack past the layer's limit.
void PrependPdfPages(const std::string &front, const std::string &body, const std::string &output);
