// Saving: the bytes the process made and read back, put in place of the target by the project's one
// replacement of a file (ReplaceFile.h), as every other writer's.
#include "platform/ReplaceFile.h"
#include "platform/pdfform/PdfFormMembers.h"

namespace dxp {

void PdfForm::Save(const std::string &fileName)
{
  const std::string answer = m->job->Ask(PdfJobWriter(PdfJobRequest::Write).Text(fileName));
  PdfJobReader reader(answer);
  const SaveFailure failure = ReplaceFileWith(fileName, reader.TextView());
  if (failure)
    throw PdfFormWriteError(fileName, ReasonOf(failure, fileName));
}

} // namespace dxp
