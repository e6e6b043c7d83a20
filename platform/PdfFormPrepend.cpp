// The pages of an instruction file put before those of a drawn form, joined by the program that does the
// PDF work.
#include "platform/PdfFormMembers.h"

#include <utility>

namespace dxp {

namespace {

// Asks the job, described by front, for request about what failure names. A refusal of the job (a limit
// reached, the program failed) names the job's file, whatever it was doing: it is told as failure's.
std::string AskAbout(PdfJob &job, PdfJobWriter &request, const std::string &front, const std::string &failure)
{
  try {
    return job.Ask(request);
  } catch (const PdfFormError &error) {
    const std::string refused = "Unable to read the PDF file \"" + front + "\": ";
    const std::string message = error.what();
    if (message.rfind(refused, 0) != 0)
      throw;
    throw PdfFormError(failure + message.substr(refused.size()));
  }
}

} // namespace

std::string PdfForm::PrependPages(const std::string &front, const std::string &body)
{
  size_t frontSize = 0;
  size_t bodySize = 0;
  UniqueFd frontCopy = PdfSealedCopyOfFile(front, frontSize);
  UniqueFd bodyCopy = PdfSealedCopyOfFile(body, bodySize);
  PdfJob job(front, std::move(bodyCopy), frontSize + bodySize, std::move(frontCopy));
  // One file at a time, so that a file refused is the one named.
  AskAbout(job, PdfJobWriter(PdfJobRequest::ReadBody).Text(body), front,
           "Unable to read the PDF file \"" + body + "\": ");
  AskAbout(job, PdfJobWriter(PdfJobRequest::ReadFront).Text(front), front,
           "Unable to read the PDF file \"" + front + "\": ");
  PdfJobWriter join(PdfJobRequest::PrependPages);
  const std::string answer = AskAbout(
      job, join, front, "Unable to put the pages of \"" + front + "\" before those of \"" + body + "\": ");
  PdfJobReader reader(answer);
  return reader.Text();
}

} // namespace dxp
