#include "platform/pdfdocument/PdfDocumentMembers.h"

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

bool SameObject(QPDFObjectHandle one, QPDFObjectHandle other)
{
  if (one.isIndirect() || other.isIndirect())
    return one.isIndirect() && other.isIndirect() && one.getObjGen() == other.getObjGen();
  return one.isSameObjectAs(other);
}

} // namespace

PdfDefaultResources::PdfDefaultResources(QPDF &pdf, QPDFObjectHandle defaultResources) : fPdf(pdf)
{
  if (!defaultResources.isDictionary())
    return;
  // Only dictionaries of resources merge: a damaged /DR may hold anything under its keys.
  for (const std::string &kind : defaultResources.getKeys())
    if (QPDFObjectHandle dictionary = defaultResources.getKey(kind); dictionary.isDictionary())
      fKinds.emplace(kind, Shared(dictionary));
}

QPDFObjectHandle PdfDefaultResources::Shared(QPDFObjectHandle dictionary)
{
  if (!dictionary.isIndirect())
    dictionary = fPdf.makeIndirectObject(dictionary.shallowCopy());
  fShared.insert(dictionary.getObjGen());
  return dictionary;
}

bool PdfDefaultResources::IsShared(QPDFObjectHandle dictionary) const
{
  return dictionary.isIndirect() && fShared.count(dictionary.getObjGen()) != 0;
}

void PdfDefaultResources::MergeInto(QPDFObjectHandle appearance)
{
  if (!appearance.isStream())
    return;
  QPDFObjectHandle dict = appearance.getDict();
  QPDFObjectHandle own = dict.getKey("/Resources");
  const bool lacking = std::any_of(fKinds.begin(), fKinds.end(),
                                   [&](const auto &kind) { return !IsShared(PdfKey(own, kind.first)); });
  if (!lacking)
    return;
  // The stream's resource dictionary may be shared with other streams: it gets a top level of its own,
  // which holds no more than a few kinds.
  QPDFObjectHandle resources =
      own.isDictionary() ? own.unsafeShallowCopy() : QPDFObjectHandle::newDictionary();
  for (const auto &kind : fKinds)
    resources.replaceKey(kind.first, Merged(kind.first, resources.getKey(kind.first)));
  dict.replaceKey("/Resources", resources);
}

QPDFObjectHandle PdfDefaultResources::Merged(const std::string &kind, QPDFObjectHandle own)
{
  QPDFObjectHandle defaults = fKinds.at(kind);
  if (!own.isDictionary())
    return defaults;
  if (IsShared(own))
    return own;
  // Streams share one merged dictionary for the same resources of their own: the same object, or direct
  // dictionaries of the same entries. A shared dictionary of an earlier save is seen once.
  std::string signature = kind;
  if (own.isIndirect()) {
    signature += "@" + own.getObjGen().unparse(' ');
    if (const auto merged = fMerged.find(signature); merged != fMerged.end())
      return merged->second;
  }
  // Streams drawn for a value name the field's font of /DR as their own: /DR is then all they need.
  bool withinDefaults = true;
  for (auto [name, value] : own.ditems()) {
    withinDefaults = withinDefaults && SameObject(defaults.getKey(name), value);
    if (!own.isIndirect())
      signature += " " + name + "=" + (value.isIndirect() ? value.getObjGen().unparse(' ') : value.unparse());
  }
  auto [merged, made] = fMerged.emplace(signature, defaults);
  if (!made || withinDefaults)
    return merged->second;
  QPDFObjectHandle dictionary = defaults.shallowCopy();
  for (const auto &[name, value] : own.ditems())
    dictionary.replaceKey(name, value);
  merged->second = Shared(dictionary);
  return merged->second;
}

namespace {

// The appearance qpdf draws for the field's value over the widget's old one, or null where it draws none.
// qpdf draws by adding a filter to the stream it is given, run each time the stream is read: it is given a
// copy, on an annotation standing in for the widget, so an old appearance that other widgets or fields
// share is never read through another's drawing.
QPDFObjectHandle DrawAppearance(PdfDocument::Members &members, const PdfDocument::Field &field,
                                QPDFObjectHandle widget, QPDFObjectHandle old)
{
  // Owned by the document, so qpdf's warnings about it stay as quiet as the document's own.
  QPDFObjectHandle standIn =
      members.pdf->makeIndirectObject(QPDFObjectHandle::newDictionary({{"/Rect", PdfKey(widget, "/Rect")}}));
  if (old.isStream()) {
    // qpdf's value setter takes in and tokenizes the whole old appearance before it writes a byte:
    // unpack it once within the budget first.
    members.Decode(old, nullptr, members.decodeBudget);
    standIn.replaceKey("/AP", QPDFObjectHandle::newDictionary({{"/N", old.copyStream()}}));
  }
  QPDFAnnotationObjectHelper annotation(standIn);
  QPDFFormFieldObjectHelper(field.node).generateAppearance(annotation);
  QPDFObjectHandle appearance = annotation.getAppearanceStream("/N");
  if (!appearance.isStream())
    return QPDFObjectHandle::newNull();
  // Reading the drawing once here gives a plain stream that is deflated with the others instead of with
  // a zlib state of its own when the file is written. The old appearance fitted the budget; the drawing
  // adds only the value.
  size_t unlimited = std::numeric_limits<size_t>::max();
  std::string data;
  if (!members.Decode(appearance, &data, unlimited))
    members.FailDamaged("the appearance of the field \"" + field.name + "\" cannot be decoded");
  QPDFObjectHandle drawn = members.FlateStream(data, appearance.getDict());
  // Nothing refers to the stand-in and the stream qpdf drew on any more, but the document would hold them
  // until it is closed: thousands of them take more memory than the rest of the form.
  members.pdf->replaceObject(appearance.getObjGen(), QPDFObjectHandle::newNull());
  members.pdf->replaceObject(standIn.getObjGen(), QPDFObjectHandle::newNull());
  return drawn;
}

// A widget's /AP may be shared with widgets of other fields: the widget gets one of its own.
void SetNormalAppearance(QPDFObjectHandle widget, QPDFObjectHandle appearance)
{
  QPDFObjectHandle appearances = PdfKey(widget, "/AP");
  appearances =
      appearances.isDictionary() ? appearances.unsafeShallowCopy() : QPDFObjectHandle::newDictionary();
  appearances.replaceKey("/N", appearance);
  widget.replaceKey("/AP", appearances);
}

} // namespace

void PdfDocument::Members::RefreshAppearances(PdfDefaultResources &defaults)
{
  for (const int index : staleAppearances) {
    const Field &field = fields[static_cast<size_t>(index)];
    // The drawing depends on the field and the old appearance alone: widgets that shared an old
    // appearance share the one drawn for it.
    std::map<QPDFObjGen, QPDFObjectHandle> drawnFor;
    for (QPDFObjectHandle widget : field.widgets) {
      QPDFObjectHandle old = QPDFAnnotationObjectHelper(widget).getAppearanceStream("/N");
      if (auto drawn = old.isStream() ? drawnFor.find(old.getObjGen()) : drawnFor.end();
          drawn != drawnFor.end()) {
        SetNormalAppearance(widget, drawn->second);
        continue;
      }
      QPDFObjectHandle drawn = DrawAppearance(*this, field, widget, old);
      if (!drawn.isStream())
        continue;
      defaults.MergeInto(drawn);
      SetNormalAppearance(widget, drawn);
      if (old.isStream())
        drawnFor.emplace(old.getObjGen(), drawn);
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
