#include "platform/PdfDocumentMembers.h"

#include <qpdf/QPDFAnnotationObjectHelper.hh>
#include <qpdf/QPDFFormFieldObjectHelper.hh>
#include <qpdf/QUtil.hh>

#include <algorithm>
#include <limits>

namespace dxp {

namespace {

// ZapfDingbats "8", the cross of a check symbol, is about 0.76 of the font size wide and 0.7 high.
constexpr double kCrossWidth = 0.76;
constexpr double kCrossHeight = 0.7;
constexpr double kCrossSize = 0.8;

std::string Number(double value)
{
  return QUtil::double_to_string(value, 2);
}

QPDFObjectHandle CrossAppearance(PdfDocument::Members &members, QPDFObjectHandle widget)
{
  QPDFObjectHandle rect = PdfKey(widget, "/Rect");
  const QPDFObjectHandle::Rectangle box =
      rect.isRectangle() ? rect.getArrayAsRectangle() : QPDFObjectHandle::Rectangle(0, 0, 12, 12);
  const double width = std::abs(box.urx - box.llx);
  const double height = std::abs(box.ury - box.lly);
  const double size = kCrossSize * std::min(width, height);

  QPDFObjectHandle resources = QPDFObjectHandle::parse(
      "<< /Font << /ZaDb << /Type /Font /Subtype /Type1 /BaseFont /ZapfDingbats >> >> >>");
  std::string content;
  // The off appearance stays underneath, so the button keeps its border and background.
  if (QPDFObjectHandle off = PdfKey(PdfKey(PdfKey(widget, "/AP"), "/N"), "/Off"); off.isStream()) {
    resources.replaceKey("/XObject", QPDFObjectHandle::newDictionary({{"/Bg", off}}));
    content += "q /Bg Do Q\n";
  }
  content += "q BT 0 g /ZaDb " + Number(size) + " Tf " + Number((width - kCrossWidth * size) / 2) + " " +
             Number((height - kCrossHeight * size) / 2) + " Td (8) Tj ET Q\n";

  return members.FlateStream(
      content,
      QPDFObjectHandle::newDictionary(
          {{"/Type", QPDFObjectHandle::newName("/XObject")},
           {"/Subtype", QPDFObjectHandle::newName("/Form")},
           {"/BBox", QPDFObjectHandle::newFromRectangle(QPDFObjectHandle::Rectangle(0, 0, width, height))},
           {"/Resources", resources}}));
}

} // namespace

void PdfMergeDefaultResources(QPDFObjectHandle appearance, QPDFObjectHandle defaultResources)
{
  if (!appearance.isStream() || !defaultResources.isDictionary())
    return;
  QPDFObjectHandle dict = appearance.getDict();
  QPDFObjectHandle resources = dict.getKey("/Resources");
  // A shared resource dictionary must not grow for one stream's sake.
  if (!resources.isDictionary())
    resources = dict.replaceKeyAndGetNew("/Resources", QPDFObjectHandle::newDictionary());
  else if (resources.isIndirect())
    resources = dict.replaceKeyAndGetNew("/Resources", resources.shallowCopy());
  // Only dictionaries of resources merge: a damaged /DR may hold anything under its keys.
  QPDFObjectHandle usable = QPDFObjectHandle::newDictionary();
  for (const std::string &key : defaultResources.getKeys())
    if (QPDFObjectHandle value = defaultResources.getKey(key); value.isDictionary())
      usable.replaceKey(key, value);
  resources.mergeResources(usable);
}

void PdfDocument::Members::RefreshAppearances()
{
  QPDFObjectHandle defaultResources = PdfKey(AcroForm(), "/DR");
  for (const int index : staleAppearances) {
    const Field &field = fields[static_cast<size_t>(index)];
    QPDFFormFieldObjectHelper helper(field.node);
    for (QPDFObjectHandle widget : field.widgets) {
      QPDFAnnotationObjectHelper annotation(widget);
      // qpdf's value setter takes in and tokenizes the whole old appearance before it writes a byte:
      // unpack it once within the budget first.
      if (QPDFObjectHandle old = annotation.getAppearanceStream("/N"); old.isStream())
        Decode(old, nullptr, decodeBudget);
      helper.generateAppearance(annotation);
      QPDFObjectHandle appearance = annotation.getAppearanceStream("/N");
      if (!appearance.isStream())
        continue;
      // qpdf draws the value while the stream is read; reading it once here gives a plain stream that
      // is deflated with the others instead of with a zlib state of its own when the file is written.
      // The old appearance fitted the budget; the drawing adds only the value.
      size_t unlimited = std::numeric_limits<size_t>::max();
      std::string data;
      if (!Decode(appearance, &data, unlimited))
        FailDamaged("the appearance of the field \"" + field.name + "\" cannot be decoded");
      QPDFObjectHandle drawn = FlateStream(data, appearance.getDict());
      PdfKey(widget, "/AP").replaceKey("/N", drawn);
      PdfMergeDefaultResources(drawn, defaultResources);
    }
  }
  staleAppearances.clear();
}

void PdfDocument::UseCrossCheckSymbol(int field)
{
  m->Guard([&] {
    for (QPDFObjectHandle widget : FieldAt(field).widgets) {
      QPDFObjectHandle characteristics = PdfKey(widget, "/MK");
      if (!characteristics.isDictionary())
        characteristics = widget.replaceKeyAndGetNew("/MK", QPDFObjectHandle::newDictionary());
      characteristics.replaceKey("/CA", QPDFObjectHandle::newString("8"));
      const std::string state = PdfOnState(widget);
      if (state.empty())
        continue;
      PdfKey(PdfKey(widget, "/AP"), "/N").replaceKey(state, CrossAppearance(*m, widget));
    }
  });
}

} // namespace dxp
