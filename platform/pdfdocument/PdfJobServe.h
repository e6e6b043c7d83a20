#pragma once

#include <string_view>

namespace dxp {

// The program's side: serves the requests that come on channel for the document in bytes, and the file
// whose pages PrependPages puts before them in front, until the caller closes it.
int PdfJobServe(std::string_view bytes, int channel, std::string_view front = {});

} // namespace dxp
