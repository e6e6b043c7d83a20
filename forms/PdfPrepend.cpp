#include "forms/PdfPrepend.h"

#include "platform/PdfForm.h"

#include <qpdf/QPDFJob.hh>

void PrependPdfPages(const std::string &front, const std::string &body, const std::string &output)
{
  // The instruction PDF comes from the data folder, which others may share: it is read through the PDF
  // layer first, which refuses a file whose streams would unpack past its limit before qpdf unpacks them.
  dxp::PdfForm::Open(front);
  QPDFJob job;
  job.config()
      ->inputFile(body)
      ->outputFile(output)
      ->pages()
      ->pageSpec(front, "1-z")
      ->pageSpec(".", "1-z")
      ->endPages()
      ->checkConfiguration();
  job.run();
}
