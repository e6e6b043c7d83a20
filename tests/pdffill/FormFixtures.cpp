/*
 * Builds the test forms with qpdf. FormBuilder starts from an empty PDF with a number of letter
 * pages, each with one line of Helvetica text and an empty /Annots array. Its methods then make
 * appearance streams, widgets, text fields, check boxes, radio groups and parent fields; each
 * widget is appended to its page's /Annots as it is made. Finish puts an /AcroForm with the given
 * /Fields into the catalog, and Write saves the file; fields must be made before Finish, and
 * Finish must come before Write. The sample form, its encrypted variant and a large grid form of
 * generated names, with the lines that fill it by name, all use this builder.
 */
#include "FormFixtures.h"

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>
#include <qpdf/QUtil.hh>

#include <map>

namespace dxtest {

namespace {

using Handle = QPDFObjectHandle;

// /Ff bits, counting from 1: bits 15 and 16 (NoToggleToOff and Radio) for the radio groups, bit 17
// for a push button, bit 18 for a combo box.
constexpr int kRadioFlags = (1 << 15) | (1 << 14);
constexpr int kPushButtonFlag = 1 << 16;
constexpr int kComboFlag = 1 << 17;

std::string Num(double value)
{
  // Writes numbers with two decimals for the content streams the builder writes.
  return QUtil::double_to_string(value, 2);
}

// The lower-left corner and the size, in points.
struct Box {
  double x, y, width, height;
};

// Builds a form page by page; objects become indirect as they are made.
class FormBuilder {
public:
  explicit FormBuilder(int pages)
  {
    fPdf.emptyPDF();
    // Warnings from qpdf are not printed while forms are built.
    fPdf.setSuppressWarnings(true);
    // One Helvetica and one ZapfDingbats font object are shared by reference by all pages,
    // appearances and the form's default resources.
    fHelvetica = Indirect(
        Handle::parse("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>"));
    fDingbats = Indirect(Handle::parse("<< /Type /Font /Subtype /Type1 /BaseFont /ZapfDingbats >>"));
    QPDFPageDocumentHelper pageHelper(fPdf);
    for (int page = 1; page <= pages; ++page) {
      Handle dict = Handle::parse("<< /Type /Page /MediaBox [0 0 612 792] >>");
      dict.replaceKey("/Resources",
                      Handle::newDictionary({{"/Font", Handle::newDictionary({{"/F1", fHelvetica}})}}));
      dict.replaceKey("/Contents", Stream("BT /F1 14 Tf 72 740 Td (Sample form page " + std::to_string(page) +
                                          ") Tj ET\n"));
      dict.replaceKey("/Annots", Handle::newArray());
      pageHelper.addPage(QPDFPageObjectHelper(Indirect(dict)), false);
    }
  }

  Handle Indirect(Handle object) { return fPdf.makeIndirectObject(object); }

  // The data is set now; replaceDict supplies the stream's other entries, and QPDFWriter writes
  // /Length itself.
  Handle Stream(const std::string &content, Handle dict = Handle::newDictionary())
  {
    Handle stream = Handle::newStream(&fPdf, content);
    stream.replaceDict(dict);
    return stream;
  }

  Handle Appearance(const Box &box, const std::string &content)
  {
    Handle dict = Handle::parse("<< /Type /XObject /Subtype /Form >>");
    // The bounding box starts at the origin and has the widget's size, so each appearance is drawn
    // in the widget's own coordinates.
    dict.replaceKey("/BBox", Handle::newFromRectangle(Handle::Rectangle(0, 0, box.width, box.height)));
    // /Helv and /ZaDb are the names used by the content streams and by the /DA strings.
    dict.replaceKey("/Resources",
                    Handle::newDictionary(
                        {{"/Font", Handle::newDictionary({{"/Helv", fHelvetica}, {"/ZaDb", fDingbats}})}}));
    return Stream(content, dict);
  }

  std::string Border(const Box &box)
  {
    return "0 G 0.5 w 0.25 0.25 " + Num(box.width - 0.5) + " " + Num(box.height - 0.5) + " re S\n";
  }

  // A widget annotation on a page; fieldEntries are merged into it.
  Handle Widget(int page, const Box &box, Handle fieldEntries = Handle::newDictionary())
  {
    // /F 4 is the Print annotation flag.
    Handle widget = Handle::parse("<< /Type /Annot /Subtype /Widget /F 4 >>");
    widget.replaceKey("/Rect", Handle::newFromRectangle(
                                   Handle::Rectangle(box.x, box.y, box.x + box.width, box.y + box.height)));
    // page counts from 1; a number outside the pages makes at() throw.
    Handle pageObject = fPdf.getAllPages().at(static_cast<size_t>(page - 1));
    widget.replaceKey("/P", pageObject);
    // Entries of the caller's take the place of the defaults set above.
    for (const auto &[key, value] : fieldEntries.getDictAsMap())
      widget.replaceKey(key, value);
    widget = Indirect(widget);
    // The constructor gave every page an /Annots array, so appending here always finds one.
    pageObject.getKey("/Annots").appendItem(widget);
    return widget;
  }

  Handle TextAppearance(const Box &box, const std::string &value)
  {
    // /Tx BMC ... EMC marks the field's variable text. The baseline sits at half the height minus
    // 3; for a height of 22 that is 8.
    std::string content = Border(box) + "/Tx BMC\n";
    if (!value.empty())
      content += "q BT /Helv 10 Tf 0 g 2 " + Num(box.height / 2 - 3) + " Td (" + value + ") Tj ET Q\n";
    return Appearance(box, content + "EMC\n");
  }

  Handle TextField(const std::string &name, int page, const Box &box, const std::string &value = {},
                   int flags = 0)
  {
    Handle entries = Handle::parse("<< /FT /Tx /DA (/Helv 10 Tf 0 g) >>");
    entries.replaceKey("/T", Handle::newUnicodeString(name));
    entries.replaceKey("/AP", Handle::newDictionary({{"/N", TextAppearance(box, value)}}));
    // /V is written only for a non-empty value, and /Ff only for non-zero flags; for example
    // Policy gets "P-0001" and flag 1, read-only.
    if (!value.empty())
      entries.replaceKey("/V", Handle::newUnicodeString(value));
    if (flags)
      entries.replaceKey("/Ff", Handle::newInteger(flags));
    return Widget(page, box, entries);
  }

  // A button widget with an on appearance drawing symbol (a ZapfDingbats character) and an off one.
  Handle ButtonWidget(int page, const Box &box, const std::string &onState, const std::string &symbol,
                      bool on, Handle entries)
  {
    // The glyph is 0.8 of the height and starts at 15% of the width and 20% of the height; for a
    // 14 × 14 box that is size 11.2 at (2.1, 2.8).
    const std::string glyph = "q BT 0 g /ZaDb " + Num(box.height * 0.8) + " Tf " + Num(box.width * 0.15) +
                              " " + Num(box.height * 0.2) + " Td (" + symbol + ") Tj ET Q\n";
    Handle normal = Handle::newDictionary(
        {{onState, Appearance(box, Border(box) + glyph)}, {"/Off", Appearance(box, Border(box))}});
    entries.replaceKey("/AP", Handle::newDictionary({{"/N", normal}}));
    // /AS picks which of the two normal appearances is shown, so it agrees with the state the
    // caller asked for.
    entries.replaceKey("/AS", Handle::newName(on ? onState : "/Off"));
    entries.replaceKey("/MK", Handle::newDictionary({{"/CA", Handle::newString(symbol)}}));
    return Widget(page, box, entries);
  }

  Handle CheckBox(const std::string &name, int page, const Box &box, const std::string &onState, bool checked)
  {
    Handle entries = Handle::parse("<< /FT /Btn >>");
    entries.replaceKey("/T", Handle::newUnicodeString(name));
    entries.replaceKey("/V", Handle::newName(checked ? onState : "/Off"));
    return ButtonWidget(page, box, onState, "4", checked, entries);
  }

  Handle RadioGroup(const std::string &name, int page, double x, double y,
                    const std::vector<std::string> &options)
  {
    // The group is made indirect first so each kid can point at it by /Parent. The kids have no /T
    // of their own and are the only objects placed on the page.
    Handle group = Indirect(Handle::parse("<< /FT /Btn /V /Off >>"));
    group.replaceKey("/T", Handle::newUnicodeString(name));
    group.replaceKey("/Ff", Handle::newInteger(kRadioFlags));
    Handle kids = Handle::newArray();
    for (size_t i = 0; i < options.size(); ++i) {
      // Options are placed 60 points apart on one line, and each has the on-state "/" plus its
      // option name.
      const Box box{x + 60.0 * static_cast<double>(i), y, 14, 14};
      kids.appendItem(
          ButtonWidget(page, box, "/" + options[i], "l", false, Handle::newDictionary({{"/Parent", group}})));
    }
    group.replaceKey("/Kids", kids);
    return group;
  }

  // A field with several widgets (or named kids): the parent made first, the kids pointing at it.
  Handle Parent(Handle entries) { return Indirect(entries); }
  void AdoptKids(Handle parent, const std::vector<Handle> &kids)
  {
    // The kids are indirect, so the /Parent set here is also seen through the page's /Annots.
    for (Handle kid : kids)
      kid.replaceKey("/Parent", parent);
    parent.replaceKey("/Kids", Handle::newArray(kids));
  }

  void Finish(const std::vector<Handle> &fields, bool needAppearances)
  {
    // The form dictionary is made indirect and put into the catalog; /NeedAppearances is written
    // only when asked for.
    Handle acroForm = Handle::newDictionary();
    acroForm.replaceKey("/Fields", Handle::newArray(fields));
    acroForm.replaceKey(
        "/DR", Handle::newDictionary(
                   {{"/Font", Handle::newDictionary({{"/Helv", fHelvetica}, {"/ZaDb", fDingbats}})}}));
    acroForm.replaceKey("/DA", Handle::newString("/Helv 0 Tf 0 g"));
    if (needAppearances)
      acroForm.replaceKey("/NeedAppearances", Handle::newBool(true));
    fPdf.getRoot().replaceKey("/AcroForm", Indirect(acroForm));
  }

  void Write(const std::string &path, bool encrypt = false)
  {
    QPDFWriter writer(fPdf, path.c_str());
    // A static /ID gives the same bytes for the same form on every run.
    writer.setStaticID(true);
    if (encrypt) {
      // The static AES IV gives the same bytes for the encrypted form too; the user password is
      // "user" and the owner password "owner".
      writer.setStaticAesIV(true);
      writer.setR6EncryptionParameters("user", "owner", true, true, true, true, true, true, qpdf_r3p_full,
                                       true);
    }
    writer.write();
  }

private:
  QPDF fPdf;
  Handle fHelvetica;
  Handle fDingbats;
};

void BuildSampleForm(FormBuilder &form, bool needAppearances)
{
  // Made first, listed last: the field order is the /Fields order, not the object order.
  Handle remarks = form.TextField("Remarks", 3, {150, 660, 400, 22});

  // Policy starts out read-only, and Married starts checked with the on-state "/1", unlike
  // Smoker's "/Ja".
  Handle name = form.TextField("Name", 1, {150, 690, 300, 22});
  Handle policy = form.TextField("Policy", 1, {150, 660, 150, 22}, "P-0001", 1);
  Handle smoker = form.CheckBox("Smoker", 1, {150, 630, 14, 14}, "/Ja", false);
  Handle married = form.CheckBox("Married", 1, {250, 630, 14, 14}, "/1", true);
  Handle coverage = form.RadioGroup("COVERAGE", 1, 150, 600, {"FULL", "PART", "NONE"});
  Handle payment = form.RadioGroup("Payment", 1, 150, 570, {"Monthly", "Yearly", "Once"});

  // A parent with only /T: its kids become the fields "addr.street" and "addr.city".
  Handle address = form.Parent(Handle::parse("<< /T (addr) >>"));
  form.AdoptKids(address, {form.TextField("street", 2, {150, 700, 300, 22}),
                           form.TextField("city", 2, {150, 670, 300, 22})});

  // One text field whose two widgets lie on pages 2 and 3; the widgets carry no /T, so both belong
  // to "Phone".
  Handle phone = form.Parent(Handle::parse("<< /FT /Tx /T (Phone) /DA (/Helv 10 Tf 0 g) >>"));
  const Box phone2{150, 640, 150, 22};
  const Box phone3{150, 700, 150, 22};
  form.AdoptKids(
      phone, {form.Widget(2, phone2,
                          Handle::newDictionary(
                              {{"/AP", Handle::newDictionary({{"/N", form.TextAppearance(phone2, "")}})}})),
              form.Widget(3, phone3,
                          Handle::newDictionary(
                              {{"/AP", Handle::newDictionary({{"/N", form.TextAppearance(phone3, "")}})}}))});

  // Made as a text field, then turned into a combo box with three options.
  Handle state = form.TextField("State", 2, {150, 610, 100, 22});
  state.replaceKey("/FT", Handle::newName("/Ch"));
  state.replaceKey("/Ff", Handle::newInteger(kComboFlag));
  state.replaceKey("/Opt", Handle::parse("[(AL) (CA) (NY)]"));

  const Box printBox{150, 580, 70, 20};
  // A push button made directly as a field and widget in one object.
  Handle print = form.Widget(
      2, printBox,
      Handle::newDictionary(
          {{"/FT", Handle::newName("/Btn")},
           {"/T", Handle::newString("Print")},
           {"/Ff", Handle::newInteger(kPushButtonFlag)},
           {"/AP",
            Handle::newDictionary({{"/N", form.Appearance(printBox, form.Border(printBox) +
                                                                        "BT /Helv 10 Tf 0 g 18 6 Td (Print) "
                                                                        "Tj ET\n")}})}}));

  // This order sets the field numbers the tests use, 0 for Name to 11 for Remarks.
  form.Finish({name, policy, smoker, married, coverage, payment, address, phone, state, print, remarks},
              needAppearances);
}

} // namespace

void WriteSampleForm(const std::string &path, bool needAppearances)
{
  FormBuilder form(3);
  BuildSampleForm(form, needAppearances);
  form.Write(path);
}

void WritePasswordProtectedForm(const std::string &path)
{
  FormBuilder form(3);
  BuildSampleForm(form, false);
  form.Write(path, true);
}

void WriteLargeForm(const std::string &path, int pages, int fieldsPerPage)
{
  FormBuilder form(pages);
  std::vector<Handle> fields;
  for (int page = 1; page <= pages; ++page) {
    for (int n = 0; n < fieldsPerPage; ++n) {
      const std::string name = "P" + std::to_string(page) + "F" + std::to_string(n);
      // Two columns 270 points apart, with rows 26 points apart going down from 700; for n = 9
      // that is x = 330, y = 596.
      const double x = 60.0 + 270.0 * (n % 2);
      const double y = 700.0 - 26.0 * (n / 2);
      // Every tenth field on a page is a check box with the on-state "/On"; the others are text
      // fields.
      if (n % 10 == 9)
        fields.push_back(form.CheckBox(name, page, {x, y, 14, 14}, "/On", false));
      else
        fields.push_back(form.TextField(name, page, {x, y, 240, 20}));
    }
  }
  form.Finish(fields, false);
  form.Write(path);
}

// Gives the lines that fill WriteLargeForm's form by name: the same names, "X" for each check box
// and "Value of " plus the name for each text field.
std::vector<std::string> LargeFormLines(int pages, int fieldsPerPage)
{
  std::vector<std::string> lines;
  for (int page = 1; page <= pages; ++page)
    for (int n = 0; n < fieldsPerPage; ++n) {
      const std::string name = "P" + std::to_string(page) + "F" + std::to_string(n);
      lines.push_back(name + "=" + (n % 10 == 9 ? std::string("X") : "Value of " + name));
    }
  return lines;
}

} // namespace dxtest
