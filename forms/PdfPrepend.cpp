#include "forms/PdfPrepend.h"

#include <qpdf/QPDFJob.hh>

void PrependPdfPages(const std::string &front, const std::string &body, const std::string &output)
{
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
