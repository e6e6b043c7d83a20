/*
 * Adds to pages, converting the caller's pixel positions (96 per inch, measured from the media
 * box's top left) into points from its lower left. StampImage draws an RGB picture, with an
 * optional alpha mask, over a page's existing content. AddTextField makes a text field and its
 * widget in one dictionary and puts it in the page's /Annots and the form's /Fields. Both turn
 * 1-based page numbers into pages through Page, and their new streams are made by FlateStream. A
 * new field also joins the members' field list and staleAppearances, so an appearance is drawn for
 * it later.
 */
#include "platform/pdfdocument/PdfDocumentMembers.h"

#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QUtil.hh>

#include <algorithm>

namespace dxp {

namespace {

// Pixels at 96 per inch to points at 72 per inch.
constexpr double kPointsPerPixel = 72.0 / 96.0;
// Font size written into the /DA of every added text field.
constexpr int kFieldFontSize = 10;

// Three decimals for numbers written into content streams.
std::string Number(double value)
{
  return QUtil::double_to_string(value, 3);
}

// Letter is 612 by 792 points.
QPDFObjectHandle::Rectangle MediaBox(QPDFPageObjectHelper &page)
{
  QPDFObjectHandle box = page.getMediaBox();
  // Letter, when a damaged page names no box.
  return box.isRectangle() ? box.getArrayAsRectangle() : QPDFObjectHandle::Rectangle(0, 0, 612, 792);
}

// The form's /AcroForm, made when the document has none, with Helvetica as /Helv in its resources.
QPDFObjectHandle AcroFormWithHelvetica(QPDF &pdf)
{
  // Each level is made only where it is missing or of the wrong type. An existing /Helv is kept as
  // it is, and the added fields' /DA names /Helv.
  QPDFObjectHandle root = pdf.getRoot();
  QPDFObjectHandle form = PdfKey(root, "/AcroForm");
  if (!form.isDictionary())
    form = root.replaceKeyAndGetNew("/AcroForm", pdf.makeIndirectObject(QPDFObjectHandle::newDictionary()));
  if (!PdfKey(form, "/Fields").isArray())
    form.replaceKey("/Fields", QPDFObjectHandle::newArray());
  QPDFObjectHandle resources = PdfKey(form, "/DR");
  if (!resources.isDictionary())
    resources = form.replaceKeyAndGetNew("/DR", QPDFObjectHandle::newDictionary());
  QPDFObjectHandle fonts = PdfKey(resources, "/Font");
  if (!fonts.isDictionary())
    fonts = resources.replaceKeyAndGetNew("/Font", QPDFObjectHandle::newDictionary());
  if (!fonts.hasKey("/Helv"))
    fonts.replaceKey("/Helv", pdf.makeIndirectObject(QPDFObjectHandle::parse(
                                  "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica "
                                  "/Encoding /WinAnsiEncoding >>")));
  return form;
}

// The dictionary of an image XObject of the picture's size, 8 bits a component.
QPDFObjectHandle ImageDictionary(const PdfRgbImage &image, const std::string &colorSpace)
{
  return QPDFObjectHandle::newDictionary({{"/Type", QPDFObjectHandle::newName("/XObject")},
                                          {"/Subtype", QPDFObjectHandle::newName("/Image")},
                                          {"/Width", QPDFObjectHandle::newInteger(image.width)},
                                          {"/Height", QPDFObjectHandle::newInteger(image.height)},
                                          {"/ColorSpace", QPDFObjectHandle::newName(colorSpace)},
                                          {"/BitsPerComponent", QPDFObjectHandle::newInteger(8)}});
}

} // namespace

// Pages count from 1: page 5 of a three-page document fails with "there is no page 5 (the document
// has 3)".
QPDFPageObjectHelper PdfDocument::Members::Page(int page)
{
  std::vector<QPDFPageObjectHelper> pages = QPDFPageDocumentHelper(*pdf).getAllPages();
  if (page < 1 || page > static_cast<int>(pages.size()))
    Fail("there is no page " + std::to_string(page) + " (the document has " + std::to_string(pages.size()) +
         ")");
  return pages[static_cast<size_t>(page - 1)];
}

// Negative sizes clamp to zero and fail. A 100 by 50 picture needs 15000 RGB bytes and either no
// alpha or 5000 alpha bytes.
void PdfDocument::StampImage(int pageNumber, const PdfRgbImage &image, double x, double y)
{
  const size_t pixels =
      static_cast<size_t>(std::max(image.width, 0)) * static_cast<size_t>(std::max(image.height, 0));
  if (pixels == 0 || image.rgb.size() != pixels * 3 || (!image.alpha.empty() && image.alpha.size() != pixels))
    m->Fail("the picture to stamp is empty or damaged");
  m->Guard([&] {
    QPDFPageObjectHelper page = m->Page(pageNumber);
    // The alpha becomes a gray /SMask image of the same size.
    QPDFObjectHandle picture = m->FlateStream(image.rgb, ImageDictionary(image, "/DeviceRGB"));
    if (!image.alpha.empty())
      picture.getDict().replaceKey("/SMask",
                                   m->FlateStream(image.alpha, ImageDictionary(image, "/DeviceGray")));
    QPDFObjectHandle pictures = PdfXObjects(PdfPageResources(page));
    const std::string name = PdfFreeName(pictures, "/DxStamp", m->nextStamp);
    pictures.replaceKey(name, picture);

    const QPDFObjectHandle::Rectangle box = MediaBox(page);
    // A 200 by 100 picture at x 96, y 96 on a Letter box is 150 by 75 points, with left 72 and
    // bottom 792 - 72 - 75 = 645.
    const double width = image.width * kPointsPerPixel;
    const double height = image.height * kPointsPerPixel;
    const double left = box.llx + x * kPointsPerPixel;
    const double bottom = box.ury - y * kPointsPerPixel - height;
    // The page's own drawing is enclosed, so its graphics state cannot move the picture.
    page.addPageContents(m->FlateStream("q\n", QPDFObjectHandle::newDictionary()), true);
    page.addPageContents(m->FlateStream("\nQ\nq " + Number(width) + " 0 0 " + Number(height) + " " +
                                            Number(left) + " " + Number(bottom) + " cm " + name + " Do Q\n",
                                        QPDFObjectHandle::newDictionary()),
                         false);
  });
}

// Top and bottom are measured down from the box's top. Rect 10, 20, 110, 40 on Letter gives 7.5,
// 762, 82.5, 777 points.
void PdfDocument::AddTextField(int pageNumber, const PdfPixelRect &rect, const std::string &name,
                               const std::string &value)
{
  m->Guard([&] {
    QPDFPageObjectHelper page = m->Page(pageNumber);
    QPDFObjectHandle form = AcroFormWithHelvetica(*m->pdf);

    const QPDFObjectHandle::Rectangle box = MediaBox(page);
    const QPDFObjectHandle::Rectangle placed(
        box.llx + rect.left * kPointsPerPixel, box.ury - rect.bottom * kPointsPerPixel,
        box.llx + rect.right * kPointsPerPixel, box.ury - rect.top * kPointsPerPixel);
    // /FT and /T make the dictionary a field, /Subtype /Widget makes it that field's annotation,
    // and /F 4 sets the print flag.
    QPDFObjectHandle field = m->pdf->makeIndirectObject(QPDFObjectHandle::newDictionary(
        {{"/Type", QPDFObjectHandle::newName("/Annot")},
         {"/Subtype", QPDFObjectHandle::newName("/Widget")},
         {"/FT", QPDFObjectHandle::newName("/Tx")},
         {"/T", QPDFObjectHandle::newUnicodeString(name)},
         {"/V", QPDFObjectHandle::newUnicodeString(value)},
         {"/DA", QPDFObjectHandle::newString("/Helv " + std::to_string(kFieldFontSize) + " Tf 0 g")},
         {"/F", QPDFObjectHandle::newInteger(4)}, // printed
         {"/Rect", QPDFObjectHandle::newFromRectangle(placed)},
         {"/P", page.getObjectHandle()}}));

    // An /Annots that is missing or not an array is replaced by a new array.
    QPDFObjectHandle annotations = PdfKey(page.getObjectHandle(), "/Annots");
    if (!annotations.isArray())
      annotations = page.getObjectHandle().replaceKeyAndGetNew("/Annots", QPDFObjectHandle::newArray());
    annotations.appendItem(field);
    form.getKey("/Fields").appendItem(field);

    // AppendField makes it the last field, so FieldCount() - 1 is its index in staleAppearances.
    m->AppendField(field);
    m->staleAppearances.insert(FieldCount() - 1);
  });
}

} // namespace dxp
