// dxformpdf: makes the PDFs of a sample form for the sample forms folder, at build time.
//   dxformpdf FORM FORMSFOLDER FILLABLE BLANK
// FILLABLE: the form drawn as the program draws its PDF, with a text field over each form field, placed
// as the program's "Add fields to PDF" places them by default and named as the form's field map says.
// BLANK: the form drawn without fields. Exits 1 with a one-line message on failure.
#include "app/pdfoutput/AddPDFFields.h"
#include "app/pdfoutput/FormPDF.h"
#include "forms/QVLDextrel.h"
#include "platform/Exception.h"

#include <QApplication>
#include <QFile>

#include <cstdio>

namespace {

void MakePDFs(const QStringList &args)
{
  const QString &form = args[1];
  const QString folder = args[2] + QStringLiteral("/");
  const QString &fillable = args[3];
  const QString &blank = args[4];
  TQVLDextrel viewer;
  viewer.SetDataPath(folder);
  viewer.LoadForm(form);
  PrintFormToPDF(viewer, blank);
  const bool mirrors = AddFormFieldsToPDF(viewer, blank, fillable, TPDFFieldPlacement(), 1, false, true);
  if (mirrors)
    std::fprintf(stderr, "dxformpdf: %s has mirror fields; each name got one PDF field\n", qPrintable(form));
}

} // namespace

int main(int argc, char **argv)
{
  QApplication app(argc, argv);
  const QStringList args = app.arguments();
  if (args.size() != 5) {
    std::fprintf(stderr, "usage: dxformpdf FORM FORMSFOLDER FILLABLE BLANK\n");
    return 1;
  }
  try {
    MakePDFs(args);
  } catch (const Exception &error) {
    std::fprintf(stderr, "dxformpdf: %s\n", qPrintable(error.Message()));
    return 1;
  }
  return 0;
}
