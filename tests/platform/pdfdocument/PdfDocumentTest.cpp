// The document code of the program that does the PDF work, run in the test's own process so that it runs
// under the sanitizers: the program itself is built without them. What the layer promises through the
// program is tested in PdfFormTest.cpp; these cases are the ones whose work is the document's own.
#include "platform/pdfdocument/PdfDocument.h"

#include "DamagedPdfs.h"
#include "FormFixtures.h"
#include "PdfReaders.h"
#include "SampleFormFields.h"
#include "TestEnv.h"

#include <gtest/gtest.h>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

#include <functional>

using dxp::PdfDocument;
using dxp::PdfFieldKind;
using dxp::PdfFormError;
using namespace dxtest;

namespace {

const std::string kDescription = "form in memory.pdf";

std::string SampleBytes(bool needAppearances = false)
{
  return ReadFileBytes(SampleForm(needAppearances)).toStdString();
}

// The bytes written as a file, for the outside readers.
QString AsFile(const std::string &bytes)
{
  const QString path = MakeTempFolder(QStringLiteral("written")) + QStringLiteral("written.pdf");
  WriteFileBytes(path, QByteArray::fromStdString(bytes));
  return path;
}

std::vector<std::string> FieldNames(const PdfDocument &document)
{
  std::vector<std::string> names;
  for (int field = 0; field < document.FieldCount(); ++field)
    names.push_back(document.FieldName(field));
  return names;
}

std::string StreamText(QPDFObjectHandle stream)
{
  const std::shared_ptr<Buffer> data = stream.getStreamData();
  return std::string(reinterpret_cast<const char *>(data->getBuffer()), data->getSize());
}

// The message of the PdfFormError that action raises; empty when it raises none.
std::string ErrorOf(const std::function<void()> &action)
{
  try {
    action();
  } catch (const PdfFormError &error) {
    return error.what();
  }
  return {};
}

TEST(PdfDocumentTest, FieldsAreTheTerminalNodesOfTheFieldTreeInWalkOrder)
{
  const std::string bytes = SampleBytes();
  const PdfDocument document = PdfDocument::Read(bytes, kDescription);
  ExpectSampleFormFields(document);
  EXPECT_EQ(document.PageCount(), 3);
  EXPECT_FALSE(document.NeedAppearances());
  const std::string withFlag = SampleBytes(true);
  EXPECT_TRUE(PdfDocument::Read(withFlag, kDescription).NeedAppearances());
  EXPECT_EQ(ErrorOf([&] { document.FieldName(12); }), kDescription + ": there is no field number 12");
  EXPECT_EQ(ErrorOf([&] { document.FieldKind(-1); }), kDescription + ": there is no field number -1");
}

TEST(PdfDocumentTest, ValuesUseTheFieldsOwnStatesAndReadBackAfterWriting)
{
  const std::string bytes = SampleBytes();
  PdfDocument document = PdfDocument::Read(bytes, kDescription);
  document.SetText(0, "Zoë Ångström");
  document.Check(2);
  document.SelectRadioOption(4, "PART");
  document.SetReadOnly(1, false);
  document.SetReadOnly(11, true);
  const std::string written = document.Write("filled.pdf");

  const PdfDocument reread = PdfDocument::Read(written, "filled.pdf");
  EXPECT_EQ(reread.FieldValue(0), "Zoë Ångström");
  EXPECT_EQ(reread.FieldValue(2), "Ja");
  EXPECT_EQ(reread.FieldValue(4), "PART");
  EXPECT_FALSE(reread.IsReadOnly(1));
  EXPECT_TRUE(reread.IsReadOnly(11));
  EXPECT_EQ(FieldNames(reread), FieldNames(document));

  const QString file = AsFile(written);
  const PdfFormState state = ReadWithQpdf(file);
  EXPECT_EQ(state.fields.value("Smoker").appearanceStates, QStringList({"/Ja"}));
  EXPECT_EQ(state.fields.value("COVERAGE").appearanceStates, QStringList({"/Off", "/PART", "/Off"}));
  EXPECT_FALSE(state.needAppearances);
  // The value is drawn by the document's own new appearance, not left to the viewer.
  EXPECT_TRUE(ReadText(file).contains(QStringLiteral("Zoë Ångström")));
}

TEST(PdfDocumentTest, TheCrossSymbolDrawsOverEachButtonsOffAppearance)
{
  const std::string bytes = SampleBytes();
  PdfDocument document = PdfDocument::Read(bytes, kDescription);
  document.UseCrossCheckSymbol(4);
  document.SelectRadioOption(4, "NONE");
  const std::string written = document.Write("crossed.pdf");

  QPDF reader;
  reader.processMemoryFile("crossed.pdf", written.data(), written.size());
  QPDFObjectHandle coverage = reader.getRoot().getKey("/AcroForm").getKey("/Fields").getArrayItem(4);
  ASSERT_EQ(coverage.getKey("/T").getUTF8Value(), "COVERAGE");
  const std::vector<std::string> options = {"/FULL", "/PART", "/NONE"};
  for (size_t kid = 0; kid < options.size(); ++kid) {
    SCOPED_TRACE(options[kid]);
    QPDFObjectHandle widget = coverage.getKey("/Kids").getArrayItem(static_cast<int>(kid));
    EXPECT_EQ(widget.getKey("/MK").getKey("/CA").getUTF8Value(), "8");
    QPDFObjectHandle on = widget.getKey("/AP").getKey("/N").getKey(options[kid]);
    ASSERT_TRUE(on.isStream());
    // A 14-point box: the cross at 0.8 of it, centred.
    EXPECT_EQ(StreamText(on), "q /Bg Do Q\nq BT 0 g /ZaDb 11.2 Tf 2.74 3.08 Td (8) Tj ET Q\n");
    EXPECT_TRUE(on.getDict().getKey("/Resources").getKey("/XObject").getKey("/Bg").isStream());
    EXPECT_EQ(widget.getKey("/AS").getName(), kid == 2 ? "/NONE" : "/Off");
  }
}

TEST(PdfDocumentTest, FlatteningAPageRangeRemovesTheFieldsLeftWithoutWidgets)
{
  const struct {
    int first;
    int last;
    std::vector<std::string> remaining;
    int drawnPhones;
  } cases[] = {
      {2, 2, {"Name", "Policy", "Smoker", "Married", "COVERAGE", "Payment", "Phone", "Remarks"}, 2},
      {3,
       1,
       {"Name", "Policy", "Smoker", "Married", "COVERAGE", "Payment", "addr.street", "addr.city", "Phone",
        "State", "Print", "Remarks"},
       2},
      {1, 3, {}, 2},
      // Clipped to the document.
      {-5, 99, {}, 2},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(std::to_string(c.first) + "-" + std::to_string(c.last));
    const std::string bytes = SampleBytes();
    PdfDocument document = PdfDocument::Read(bytes, kDescription);
    document.SetText(7, "Springfield");
    document.SetText(8, "555-0100");
    document.FlattenPages(c.first, c.last);
    EXPECT_EQ(FieldNames(document), c.remaining);
    const QString file = AsFile(document.Write("flat.pdf"));
    const PdfFormState state = ReadWithQpdf(file);
    EXPECT_EQ(state.hasAcroForm, !c.remaining.empty());
    EXPECT_EQ(state.fields.size(), static_cast<qsizetype>(c.remaining.size()));
    // Drawn into the page or by the widgets left, the values show either way.
    const QString text = ReadText(file);
    EXPECT_TRUE(text.contains("Springfield"));
    EXPECT_EQ(text.count("555-0100"), c.drawnPhones);
  }
}

TEST(PdfDocumentTest, StampsAndAddedFieldsAreWrittenWhereAsked)
{
  const std::string bytes = SampleBytes();
  PdfDocument document = PdfDocument::Read(bytes, kDescription);
  const dxp::PdfRgbImage picture{3, 2, std::string(18, '\x40')};
  const dxp::PdfRgbImage translucent{3, 2, std::string(18, '\x40'), std::string(6, '\x80')};
  document.StampImage(1, translucent, 8, 16);
  document.StampImage(3, picture, 0, 0);
  document.AddTextField(2, {100, 40, 300, 60}, "Added", "Nouveau é");
  ASSERT_EQ(document.FieldCount(), 13);
  EXPECT_EQ(document.FieldName(12), "Added");
  EXPECT_EQ(document.FieldValue(12), "Nouveau é");
  EXPECT_EQ(document.FieldKind(12), PdfFieldKind::Text);
  const std::string written = document.Write("stamped.pdf");

  QPDF reader;
  reader.processMemoryFile("stamped.pdf", written.data(), written.size());
  std::vector<QPDFPageObjectHelper> pages = QPDFPageDocumentHelper(reader).getAllPages();
  ASSERT_EQ(pages.size(), 3u);
  QPDFObjectHandle first = pages[0].getAttribute("/Resources", false).getKey("/XObject").getKey("/DxStamp1");
  ASSERT_TRUE(first.isStream());
  EXPECT_EQ(first.getDict().getKey("/Width").getIntValue(), 3);
  EXPECT_TRUE(first.getDict().getKey("/SMask").isStream());
  QPDFObjectHandle last = pages[2].getAttribute("/Resources", false).getKey("/XObject").getKey("/DxStamp2");
  ASSERT_TRUE(last.isStream());
  EXPECT_FALSE(last.getDict().hasKey("/SMask"));
  // 96 pixels an inch become 72 points; the picture's top left corner at (8, 16) pixels from the page's.
  std::string content;
  for (QPDFObjectHandle stream : pages[0].getPageContents())
    content += StreamText(stream);
  EXPECT_NE(content.find("q 2.25 0 0 1.5 6 778.5 cm /DxStamp1 Do Q"), std::string::npos) << content;

  const PdfDocument reread = PdfDocument::Read(written, "stamped.pdf");
  EXPECT_EQ(reread.FieldName(12), "Added");
  EXPECT_EQ(reread.FieldValue(12), "Nouveau é");
  EXPECT_TRUE(ReadText(AsFile(written)).contains(QStringLiteral("Nouveau é")));

  EXPECT_EQ(ErrorOf([&] { document.StampImage(4, picture, 0, 0); }),
            kDescription + ": there is no page 4 (the document has 3)");
  EXPECT_EQ(ErrorOf([&] { document.AddTextField(0, {}, "Other", ""); }),
            kDescription + ": there is no page 0 (the document has 3)");
  EXPECT_EQ(ErrorOf([&] {
              document.StampImage(1, {3, 2, std::string(17, 'x')}, 0, 0);
            }),
            kDescription + ": the picture to stamp is empty or damaged");
  EXPECT_EQ(ErrorOf([&] {
              document.StampImage(1, {3, 2, std::string(18, 'x'), "x"}, 0, 0);
            }),
            kDescription + ": the picture to stamp is empty or damaged");
}

TEST(PdfDocumentTest, UnreadableInputNamesTheFile)
{
  const std::string sample = SampleBytes();
  const QString folder = MakeTempFolder();
  WritePasswordProtectedForm((folder + "protected.pdf").toStdString());
  const struct {
    const char *title;
    std::string bytes;
    std::string expected;
  } cases[] = {
      {"empty", "", "Unable to read the PDF file \"" + kDescription + "\": "},
      {"not a PDF", "Name=x\n", "Unable to read the PDF file \"" + kDescription + "\": "},
      {"truncated", sample.substr(0, sample.size() / 2),
       "Unable to read the PDF file \"" + kDescription + "\": "},
      {"password-protected", ReadFileBytes(folder + "protected.pdf").toStdString(),
       "The PDF file \"" + kDescription + "\" is password-protected"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.title);
    EXPECT_EQ(ErrorOf([&] { PdfDocument::Read(c.bytes, kDescription); }).find(c.expected), 0u);
  }
}

TEST(PdfDocumentTest, DamagedDataRaisesTheLayersOwnErrorNamingTheFile)
{
  const dxp::PdfRgbImage picture{2, 1, std::string(6, '\x7f')};
  const std::string damaged = "The PDF file \"" + kDescription + "\" is damaged: ";
  const std::function<void(PdfDocument &)> stamp = [&](PdfDocument &document) {
    document.StampImage(1, picture, 10, 10);
  };
  const struct {
    const char *title;
    DamagedPdf kind;
    std::function<void(PdfDocument &)> act;
    std::string expected;
  } cases[] = {
      {"stamp on a page that inherits resources that are a stream", DamagedPdf::InheritedResourcesStream,
       stamp, damaged},
      {"stamp on a page whose own resources are a stream", DamagedPdf::OwnResourcesStream, stamp, damaged},
      {"flatten onto a page that inherits resources that are a stream", DamagedPdf::InheritedResourcesStream,
       [](PdfDocument &document) { document.FlattenPages(1, 1); }, damaged},
      // The old appearance of a filled field is unpacked by the document itself, within its own limit.
      {"write a filled field whose old appearance is compressed twice", DamagedPdf::AppearanceCompressedTwice,
       [](PdfDocument &document) {
         document.SetText(0, "Filled");
         document.Write("filled.pdf");
       },
       "Unable to read the PDF file \"" + kDescription + "\": its compressed streams unpack to more than "},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.title);
    const std::string bytes = DamagedPdfBytes(c.kind);
    PdfDocument document = PdfDocument::Read(bytes, kDescription);
    const std::string error = ErrorOf([&] { c.act(document); });
    EXPECT_EQ(error.find(c.expected), 0u) << error;
  }
}

TEST(PdfDocumentTest, WritingKeepsThePagesAndTheStreamsAsRead)
{
  // Read without a cross-reference table, the document is rebuilt: the bytes written must not need that,
  // for a rebuilt file can take data inside a stream for the document's objects.
  const std::string shadowed = DamagedPdfBytes(DamagedPdf::ShadowedObjects);
  PdfDocument rebuilt = PdfDocument::Read(shadowed, kDescription);
  ASSERT_EQ(rebuilt.PageCount(), 1);
  rebuilt.StampImage(1, {2, 1, std::string(6, '\x7f')}, 10, 10);
  const std::string written = rebuilt.Write("saved.pdf");
  QPDF reader;
  reader.setSuppressWarnings(true);
  reader.processMemoryFile("saved.pdf", written.data(), written.size());
  EXPECT_EQ(reader.getAllPages().size(), 1u);
  EXPECT_FALSE(reader.anyWarnings());
  EXPECT_EQ(PdfDocument::Read(written, "saved.pdf").PageCount(), 1);

  // A content stream compressed twice goes out as it came in, filters and bytes, never unpacked.
  const std::string twice = DamagedPdfBytes(DamagedPdf::ContentCompressedTwice);
  const std::string stored = PdfDocument::Read(twice, kDescription).Write("saved.pdf");
  QPDF storedReader;
  storedReader.processMemoryFile("saved.pdf", stored.data(), stored.size());
  QPDFObjectHandle page = storedReader.getAllPages().at(0);
  QPDFObjectHandle content = page.getKey("/Contents");
  ASSERT_TRUE(content.isStream());
  EXPECT_EQ(content.getDict().getKey("/Filter").unparse(), "[ /FlateDecode /FlateDecode ]");
  const std::shared_ptr<Buffer> raw = content.getRawStreamData();
  EXPECT_TRUE(std::string(reinterpret_cast<const char *>(raw->getBuffer()), raw->getSize()) ==
              TwiceCompressedSpaces());
}

} // namespace
