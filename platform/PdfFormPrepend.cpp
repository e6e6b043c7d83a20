// The pages of an instruction file put before those of a drawn form, joined by the program that does the
// PDF work.
#include "platform/PdfFormMembers.h"

#include <utility>

namespace dxp {

std::string PdfForm::PrependPages(const std::string &front, const std::string &body)
{
  size_t frontSize = 0;
  size_t bodySize = 0;
  UniqueFd frontCopy = PdfSealedCopyOfFile(front, frontSize);
  UniqueFd bodyCopy = PdfSealedCopyOfFile(body, bodySize);
  PdfJob job(front, std::move(bodyCopy), frontSize + bodySize, std::move(frontCopy));
  const std::string answer = job.Ask(PdfJobWriter(PdfJobRequest::PrependPages).Text(front).Text(body));
  PdfJobReader reader(answer);
  return reader.Text();
}

} // namespace dxp
