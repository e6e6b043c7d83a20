#include "fuzz_pdfdocument_work.h"

#include <cstdio>
#include <unistd.h>

namespace dxfuzz {

namespace {

std::string SavedPath()
{
  const char *folder = std::getenv("TMPDIR");
  static const std::string path = std::string(folder && *folder ? folder : "/tmp") + "/fuzz_pdfdocument-" +
                                  std::to_string(getpid()) + ".pdf";
  return path;
}

// The layer's refusal of a job stopped by its limits; it stays the answer to everything asked after it.
bool RefusedForTheLimits(const dxp::PdfFormError &error)
{
  return std::string_view(error.what()).find("too large or too complex") != std::string_view::npos;
}

} // namespace

bool TheJobFinishes(std::string_view bytes)
{
  bool finished = true;
  try {
    dxp::PdfForm form = dxp::PdfForm::FromBytes(bytes, "fuzz.pdf");
    DoTheWork(form);
    form.Save(SavedPath());
  } catch (const dxp::PdfFormError &error) {
    finished = !RefusedForTheLimits(error);
  }
  std::remove(SavedPath().c_str());
  return finished;
}

} // namespace dxfuzz
