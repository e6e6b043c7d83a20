/*
 * Writes one-page test forms whose widgets sit in a grid, for checking how the form layer copes
 * with many fonts, many widgets, shared appearances and many radio groups. GridForm holds the QPDF
 * document, its single page and the /DR font dictionary, and it makes each object indirect as soon
 * as it is built. The page is sized in the constructor from the widget count it is given, so no
 * more widgets than that may be placed afterwards. Each Write function builds its fields through
 * Widget, TextField and the appearance makers, then hands them to Write, which adds /AcroForm and
 * saves the file.
 */
#include "LargeForms.h"

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <vector>

namespace dxtest {

namespace {

using Handle = QPDFObjectHandle;

// A widget's cell in the grid, and the widget's box inside it, in points.
constexpr int kColumns = 50;
// Every cell is 10 points wider and 4 points taller than the box drawn in it, which leaves a gap
// between neighbouring widgets.
constexpr double kCellWidth = 110;
constexpr double kCellHeight = 16;
constexpr double kBoxWidth = 100;
constexpr double kBoxHeight = 12;
constexpr double kMargin = 10;

// Builds a one-page form of widgets in a grid; objects become indirect as they are made.
class GridForm {
public:
  // widgets only sets the page height: 120 widgets give rows = (120 + 49) / 50 = 3 and a height of
  // 20 + 3 * 16 = 68 points. The page is always 20 + 50 * 110 = 5520 points wide. Passing fewer
  // widgets than are placed later would put the lower rows below y = 0.
  explicit GridForm(int widgets)
  {
    fPdf.emptyPDF();
    fHelvetica = fPdf.makeIndirectObject(
        Handle::parse("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>"));
    fFonts = Handle::newDictionary({{"/Helv", fHelvetica}});
    const int rows = (widgets + kColumns - 1) / kColumns;
    fPageHeight = 2 * kMargin + rows * kCellHeight;
    Handle page = Handle::parse("<< /Type /Page /Resources << >> /Annots [] >>");
    page.replaceKey("/MediaBox", Handle::newFromRectangle(Handle::Rectangle(
                                     0, 0, 2 * kMargin + kColumns * kCellWidth, fPageHeight)));
    // Gives the page an empty content stream, so the page has /Contents but draws nothing apart
    // from its widgets.
    page.replaceKey("/Contents", Stream("", Handle::newDictionary()));
    fPage = fPdf.makeIndirectObject(page);
    // false appends the page after any existing pages; the document is empty, so this page is page
    // 1.
    QPDFPageDocumentHelper(fPdf).addPage(QPDFPageObjectHelper(fPage), false);
  }

  Handle Stream(const std::string &content, Handle dict)
  {
    Handle stream = Handle::newStream(&fPdf, content);
    stream.replaceDict(dict);
    return stream;
  }

  // A blank text appearance: a border and the marked content that a value's drawing replaces.
  Handle BlankAppearance()
  {
    // Each call makes a new stream. Callers that want one shared appearance keep a single returned
    // handle and pass it to every widget.
    Handle dict = Handle::parse("<< /Type /XObject /Subtype /Form >>");
    dict.replaceKey("/BBox", Handle::newFromRectangle(Handle::Rectangle(0, 0, kBoxWidth, kBoxHeight)));
    dict.replaceKey("/Resources",
                    Handle::newDictionary({{"/Font", Handle::newDictionary({{"/Helv", fHelvetica}})}}));
    // The 0.5-point border is inset by 0.25, so its stroke runs from 0 to 0.25 + 99.5 + 0.25 = 100
    // and stays inside the 100 × 12 BBox.
    return Stream("0 G 0.5 w 0.25 0.25 99.5 11.5 re S\n/Tx BMC\nEMC\n", dict);
  }

  // A widget in the next cell of the grid, left to right and top to bottom; entries are merged into it.
  Handle Widget(Handle entries)
  {
    // Cells are numbered in the order widgets are made. Cell 0 on a 68-point page gets x = 10 and
    // y = 68 - 10 - 16 = 42, so the rect is 10 42 110 54. Cell 50 starts the second row, 16 points
    // lower.
    const int cell = fCells++;
    const double x = kMargin + (cell % kColumns) * kCellWidth;
    const double y = fPageHeight - kMargin - (cell / kColumns + 1) * kCellHeight;
    Handle widget = Handle::parse("<< /Type /Annot /Subtype /Widget /F 4 >>");
    widget.replaceKey("/Rect",
                      Handle::newFromRectangle(Handle::Rectangle(x, y, x + kBoxWidth, y + kBoxHeight)));
    widget.replaceKey("/P", fPage);
    // Keys in entries replace the defaults set above, so a caller can override /F, /Rect or /P.
    for (const auto &[key, value] : entries.getDictAsMap())
      widget.replaceKey(key, value);
    widget = fPdf.makeIndirectObject(widget);
    // The widget is listed on the page as well as being returned, so it is drawn whether or not a
    // field ever refers to it.
    fPage.getKey("/Annots").appendItem(widget);
    return widget;
  }

  // A text field "F<n>" of one widget, shown by appearance.
  Handle TextField(int n, Handle appearance)
  {
    Handle entries = Handle::parse("<< /FT /Tx /DA (/Helv 8 Tf 0 g) >>");
    entries.replaceKey("/T", Handle::newUnicodeString("F" + std::to_string(n)));
    entries.replaceKey("/AP", Handle::newDictionary({{"/N", appearance}}));
    return Widget(entries);
  }

  // A radio button's on and off appearances, a dot in a box and the box alone.
  Handle RadioAppearance(bool on)
  {
    Handle dict = Handle::parse("<< /Type /XObject /Subtype /Form /BBox [0 0 12 12] >>");
    // The on state adds a filled 6-point square at 3,3, centred in the 12-point box.
    return Stream(on ? "0 G 0.5 w 0.25 0.25 11.5 11.5 re S 0 g 3 3 6 6 re f\n"
                     : "0 G 0.5 w 0.25 0.25 11.5 11.5 re S\n",
                  dict);
  }

  void AddDefaultFont(const std::string &name, Handle font) { fFonts.replaceKey(name, font); }
  Handle Indirect(Handle object) { return fPdf.makeIndirectObject(object); }

  void Write(const std::string &path, const std::vector<Handle> &fields)
  {
    // /DA uses font size 0, which tells a PDF reader to size the text automatically. Fields
    // override it with their own /DA of 8 points.
    Handle acroForm = Handle::newDictionary({{"/Fields", Handle::newArray(fields)},
                                             {"/DR", Handle::newDictionary({{"/Font", fFonts}})},
                                             {"/DA", Handle::newString("/Helv 0 Tf 0 g")}});
    fPdf.getRoot().replaceKey("/AcroForm", fPdf.makeIndirectObject(acroForm));
    QPDFWriter writer(fPdf, path.c_str());
    // A static /ID makes the same inputs produce the same bytes on every run.
    writer.setStaticID(true);
    // qpdf_o_generate packs the objects into object streams, which keeps a file of thousands of
    // widgets small.
    writer.setObjectStreamMode(qpdf_o_generate);
    writer.write();
  }

private:
  QPDF fPdf;
  Handle fPage;
  Handle fHelvetica;
  Handle fFonts;
  double fPageHeight = 0;
  int fCells = 0;
};

} // namespace

// The fonts are only listed in /DR. No field and no appearance uses them; every appearance still
// names /Helv.
void WriteManyDefaultFonts(const std::string &path, int fonts, int fields)
{
  GridForm form(fields);
  for (int n = 0; n < fonts; ++n)
    form.AddDefaultFont("/F" + std::to_string(n),
                        form.Indirect(Handle::parse("<< /Type /Font /Subtype /Type1 /BaseFont /Courier >>")));
  std::vector<Handle> made;
  for (int n = 0; n < fields; ++n)
    made.push_back(form.TextField(n, form.BlankAppearance()));
  form.Write(path, made);
}

void WriteOneFieldOfManyWidgets(const std::string &path, int widgets)
{
  GridForm form(widgets);
  // The parent field is made indirect first so each kid's /Parent can refer to it. Its /Kids array
  // is filled in only after all the kids exist.
  Handle field = form.Indirect(Handle::parse("<< /FT /Tx /T (Many) /DA (/Helv 8 Tf 0 g) >>"));
  const Handle appearance = form.BlankAppearance();
  std::vector<Handle> kids;
  for (int n = 0; n < widgets; ++n)
    kids.push_back(form.Widget(
        Handle::newDictionary({{"/Parent", field}, {"/AP", Handle::newDictionary({{"/N", appearance}})}})));
  field.replaceKey("/Kids", Handle::newArray(kids));
  // Only the parent goes into /Fields; the kids, which have no /T, are reached through /Kids.
  form.Write(path, {field});
}

void WriteFieldsSharingOneAppearance(const std::string &path, int fields)
{
  GridForm form(fields);
  const Handle appearance = form.BlankAppearance();
  std::vector<Handle> made;
  for (int n = 0; n < fields; ++n)
    made.push_back(form.TextField(n, appearance));
  form.Write(path, made);
}

void WriteManyRadioGroups(const std::string &path, int groups, int drawnEvery)
{
  // Only every drawnEvery-th group gets widgets, two each: 10 groups with drawnEvery 3 draw G0,
  // G3, G6 and G9, so 2 * ((10 + 2) / 3) = 8 cells. drawnEvery must be at least 1.
  GridForm form(2 * ((groups + drawnEvery - 1) / drawnEvery));
  const Handle on = form.RadioAppearance(true);
  const Handle off = form.RadioAppearance(false);
  std::vector<Handle> made;
  for (int n = 0; n < groups; ++n) {
    // Radio (bit 16) and no toggle to off (bit 15).
    Handle group = form.Indirect(Handle::parse("<< /FT /Btn /Ff 49152 >>"));
    group.replaceKey("/T", Handle::newUnicodeString("G" + std::to_string(n)));
    made.push_back(group);
    // Groups skipped here keep no /Kids and so show nothing on the page.
    if (n % drawnEvery != 0)
      continue;
    std::vector<Handle> kids;
    // Both buttons start in /Off, so no option of a drawn group is selected. They share the same
    // on and off streams under different on-state names.
    for (const char *state : {"/A", "/B"})
      kids.push_back(form.Widget(Handle::newDictionary(
          {{"/Parent", group},
           {"/AS", Handle::newName("/Off")},
           {"/AP", Handle::newDictionary({{"/N", Handle::newDictionary({{state, on}, {"/Off", off}})}})}})));
    group.replaceKey("/Kids", Handle::newArray(kids));
  }
  form.Write(path, made);
}

} // namespace dxtest
