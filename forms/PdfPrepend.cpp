#include "forms/PdfPrepend.h"

#include "platform/PdfForm.h"

void PrependPdfPages(const std::string &front, const std::string &body, const std::string &output)
{
  // The instruction PDF comes from the data folder, which others may share: the PDF layer joins the
  // files in its process under limits, never here.
  dxp::PdfForm::PrependPages(front, body, output);
}
