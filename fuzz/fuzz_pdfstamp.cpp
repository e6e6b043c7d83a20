// Feeds any bytes, as the flattened PDF of a form, to what the program adds to a PDF: the stamp picture
// on its first page and a translucent one on its last, and new text fields, then writes it.
#include "platform/pdfform/PdfForm.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

void Check(bool condition)
{
  if (!condition)
    std::abort();
}

std::string OutputPath()
{
  const char *folder = std::getenv("TMPDIR");
  static const std::string path = std::string(folder && *folder ? folder : "/tmp") + "/fuzz_pdfstamp-" +
                                  std::to_string(getpid()) + ".pdf";
  return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  const std::string bytes(reinterpret_cast<const char *>(data), size);
  const dxp::PdfRgbImage picture{3, 2, std::string(18, '\x40')};
  const dxp::PdfRgbImage translucent{3, 2, std::string(18, '\x40'), std::string(6, '\x80')};
  try {
    dxp::PdfForm form = dxp::PdfForm::FromBytes(bytes, "fuzz.pdf");
    const int pages = form.PageCount();
    if (pages > 0) {
      form.StampImage(1, picture, 317, 660);
      form.StampImage(pages, translucent, -5, 1e6);
      form.AddTextField(1, {113, 203, 304, 223}, "Name", "Value é");
      form.AddTextField(pages, {0, 0, 0, 0}, "Name", "second");
      form.AddTextField(pages, {10, 10, 5, 5}, "Other.Part", "");
    }
    form.Save(OutputPath());
    dxp::PdfForm reread = dxp::PdfForm::Open(OutputPath());
    Check(reread.PageCount() == pages);
  } catch (const dxp::PdfFormError &error) {
    Check(error.what()[0] != '\0');
  }
  std::remove(OutputPath().c_str());
  return 0;
}
