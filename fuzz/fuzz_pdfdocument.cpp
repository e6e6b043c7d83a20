// Feeds any bytes, as a PDF form, to the document code in this process, under this build's sanitizers and
// coverage: every question asked, every field filled as its kind is filled, pictures stamped, fields
// added, a page range flattened, the document written and its bytes read back. A PdfFormError is an
// expected outcome; any other exception, or a crash, is a finding.
#include "fuzz_pdfdocument_work.h"

#include <cstddef>
#include <cstdint>
#include <optional>

using dxfuzz::Check;
using dxp::PdfDocument;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  const std::string_view bytes(reinterpret_cast<const char *>(data), size);
  if (!dxfuzz::TheJobFinishes(bytes))
    return -1;
  std::optional<PdfDocument> read;
  try {
    read.emplace(PdfDocument::Read(bytes, "fuzz.pdf"));
  } catch (const dxp::PdfFormError &error) {
    Check(std::string_view(error.what()).find("\"fuzz.pdf\"") != std::string_view::npos);
    return 0;
  }
  PdfDocument &document = *read;
  int pages = 0;
  dxfuzz::Try([&] { pages = document.PageCount(); });
  dxfuzz::DoTheWork(document);
  std::string written;
  try {
    written = document.Write("fuzz-out.pdf");
  } catch (const dxp::PdfFormError &error) {
    Check(error.what()[0] != '\0');
    return 0;
  }
  // What was written reads back, through the document code too, with every page the document was read with.
  try {
    const PdfDocument reread = PdfDocument::Read(written, "fuzz-out.pdf");
    Check(reread.PageCount() >= pages);
    dxfuzz::AskEverything(reread);
  } catch (const dxp::PdfFormError &) {
    std::abort();
  }
  return 0;
}
