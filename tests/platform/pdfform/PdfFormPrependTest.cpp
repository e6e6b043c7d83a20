#include "platform/pdfform/PdfForm.h"

#include "DamagedPdfs.h"
#include "FormFixtures.h"
#include "LimitRefusal.h"
#include "PdfReaders.h"
#include "TestEnv.h"

#include <QProcess>
#include <gtest/gtest.h>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

using dxp::PdfForm;
using dxp::PdfFormError;
using namespace dxtest;

namespace {

std::string Std(const QString &text)
{
  return text.toStdString();
}

// A drawn form as the PDF device writes one: a title, and a page saying "Drawn form"; with fields, it holds
// "P1F0" and "P1F1" too, as a form whose fields were added after it was drawn.
QString WriteBody(const QString &folder, bool withFields)
{
  const std::string fields = Std(folder + "fields.pdf");
  WriteLargeForm(fields, 1, 2);
  QPDF pdf;
  pdf.processFile(fields.c_str());
  QPDFObjectHandle page = QPDFPageDocumentHelper(pdf).getAllPages().front().getObjectHandle();
  page.replaceKey("/Resources", QPDFObjectHandle::parse(
                                    "<< /Font << /F1 << /Type /Font /Subtype /Type1 /BaseFont /Helvetica "
                                    ">> >> >>"));
  page.replaceKey("/Contents",
                  QPDFObjectHandle::newStream(&pdf, "BT /F1 14 Tf 72 740 Td (Drawn form) Tj ET\n"));
  if (!withFields) {
    page.removeKey("/Annots");
    pdf.getRoot().removeKey("/AcroForm");
  }
  pdf.getTrailer().replaceKey("/Info",
                              pdf.makeIndirectObject(QPDFObjectHandle::parse("<< /Title (Drawn) >>")));
  const std::string body = Std(folder + "body.pdf");
  QPDFWriter writer(pdf, body.c_str());
  writer.write();
  return QString::fromStdString(body);
}

// The first line of the page's text.
QString PageText(const QString &pdf, int page)
{
  QProcess pdftotext;
  const QString number = QString::number(page);
  pdftotext.start(QStringLiteral("pdftotext"), {"-f", number, "-l", number, pdf, "-"});
  pdftotext.waitForFinished();
  return QString::fromUtf8(pdftotext.readAllStandardOutput()).section(QLatin1Char('\n'), 0, 0);
}

std::string TitleOf(const std::string &bytes)
{
  QPDF pdf;
  pdf.processMemoryFile("joined", bytes.data(), bytes.size());
  return pdf.getTrailer().getKey("/Info").getKey("/Title").getUTF8Value();
}

TEST(PdfFormPrependTest, TheFrontsPagesComeFirstAndTheBodysTitleAndBothFilesFieldsStay)
{
  const QString front = SampleForm();
  for (const bool bodyFields : {false, true}) {
    SCOPED_TRACE(bodyFields ? "a body with fields" : "a body without fields");
    const QString folder = MakeTempFolder();
    const std::string joined = PdfForm::PrependPages(Std(front), Std(WriteBody(folder, bodyFields)));
    const QString written = folder + "joined.pdf";
    WriteFileBytes(written, QByteArray::fromStdString(joined));

    EXPECT_EQ(TitleOf(joined), "Drawn");
    EXPECT_EQ(PdfForm::Open(Std(written)).PageCount(), 4);
    const QStringList firstLines = {PageText(written, 1), PageText(written, 2), PageText(written, 3),
                                    PageText(written, 4)};
    EXPECT_EQ(firstLines,
              (QStringList{"Sample form page 1", "Sample form page 2", "Sample form page 3", "Drawn form"}));
    const PdfFormState state = ReadWithQpdf(written);
    QStringList fields = {"Name",        "Policy",    "Smoker", "Married", "COVERAGE", "Payment",
                          "addr.street", "addr.city", "Phone",  "State",   "Print",    "Remarks"};
    if (bodyFields)
      fields << "P1F0"
             << "P1F1";
    for (const QString &name : fields)
      EXPECT_TRUE(state.fields.contains(name)) << name.toStdString();
    EXPECT_EQ(state.fields.value("Policy").value, QStringLiteral("P-0001"));
  }
}

// A file rebuilt on reading, without /Size, must not be written without it: read again, the joined file
// would be rebuilt too, and a stream's text could pass for its page tree.
TEST(PdfFormPrependTest, ABodyRebuiltOnReadingKeepsItsPages)
{
  const QString folder = MakeTempFolder();
  const QString body = folder + "rebuilt.pdf";
  WriteFileBytes(body, QByteArray::fromStdString(DamagedPdfBytes(DamagedPdf::ShadowedObjects)));
  const std::string joined = PdfForm::PrependPages(Std(SampleForm()), Std(body));
  const QString written = folder + "joined.pdf";
  WriteFileBytes(written, QByteArray::fromStdString(joined));
  EXPECT_EQ(PdfForm::Open(Std(written)).PageCount(), 4);
}

// Each file is read on its own, so a refusal names the file that was refused: a limit reached or a damaged
// file, in the body as in the front. Old code named the front for the body's limits, and both for either's
// damage.
TEST(PdfFormPrependTest, ARefusalNamesTheFileAtFault)
{
  const QString folder = MakeTempFolder();
  const QString good = SampleForm();
  const QString damaged = folder + "damaged.pdf";
  WriteFileBytes(damaged, "%PDF-1.4\nnot a PDF at all\n");
  const QString bomb = folder + "bomb.pdf";
  WriteFileBytes(bomb,
                 QByteArray::fromStdString(DamagedPdfBytes(DamagedPdf::CrossReferenceStreamCompressedTwice)));
  const struct {
    const char *title;
    QString front;
    QString body;
    QString named;
    bool overTheLimits;
  } cases[] = {
      {"a damaged body", good, damaged, damaged, false},
      {"a body over the limits", good, bomb, bomb, true},
      {"a damaged front", damaged, good, damaged, false},
      {"a front over the limits", bomb, good, bomb, true},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.title);
    try {
      PdfForm::PrependPages(Std(c.front), Std(c.body));
      ADD_FAILURE() << "joined";
    } catch (const PdfFormError &error) {
      const std::string message = error.what();
      const std::string named = "Unable to read the PDF file \"" + Std(c.named) + "\": ";
      EXPECT_EQ(message.substr(0, named.size()), named) << message;
      EXPECT_EQ(message.find(Std(good)), std::string::npos) << message;
      if (c.overTheLimits) {
        EXPECT_TRUE(RefusedForItsLimits(message, Std(c.named)));
      }
    }
  }
}

} // namespace
