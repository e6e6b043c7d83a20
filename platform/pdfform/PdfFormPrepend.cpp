// The pages of an instruction file put before those of a drawn form, joined by the program that does the
// PDF work.
#include "platform/pdfform/PdfFormMembers.h"

#include <utility>

namespace dxp {

std::string PdfForm::PrependPages(const std::string &front, const std::string &body)
{
  size_t frontSize = 0;
  size_t bodySize = 0;
  UniqueFd frontCopy = PdfSealedCopyOfFile(front, frontSize);
  UniqueFd bodyCopy = PdfSealedCopyOfFile(body, bodySize);
  PdfJob job(front, std::move(bodyCopy), frontSize + bodySize, std::move(frontCopy));
  // One file at a time, so that a file refused is the one named.
  job.RefuseAs(PdfReadRefusal(body));
  job.Ask(PdfJobWriter(PdfJobRequest::ReadBody).Text(body));
  job.RefuseAs(PdfReadRefusal(front));
  job.Ask(PdfJobWriter(PdfJobRequest::ReadFront).Text(front));
  job.RefuseAs("Unable to put the pages of \"" + front + "\" before those of \"" + body + "\": ");
  PdfJobWriter join(PdfJobRequest::PrependPages);
  const std::string answer = job.Ask(join);
  PdfJobReader reader(answer);
  return reader.Text();
}

} // namespace dxp
