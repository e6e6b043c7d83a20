/*
 * Flattens form widgets into page content for a range of pages. FlattenPages first redraws stale
 * appearances. FlattenPage then places each widget's normal appearance on its page as a named
 * XObject and drops the widget from /Annots, collecting the dropped objects. PruneFieldArray uses
 * that set to strip the field tree, removing /AcroForm when no field remains. The fields are then
 * read again.
 */
#include "platform/pdfdocument/PdfDocumentMembers.h"

#include <qpdf/QPDFAnnotationObjectHelper.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

#include <algorithm>

namespace dxp {

namespace {

// Bounds PruneFieldArray's recursion; a /Kids array nested deeper than this is kept unpruned.
constexpr int kMaxDepth = 64;

bool IsWidget(QPDFObjectHandle annotation)
{
  QPDFObjectHandle subtype = PdfKey(annotation, "/Subtype");
  return subtype.isName() && subtype.getName() == "/Widget";
}

int PageRotation(QPDFPageObjectHelper &page)
{
  QPDFObjectHandle rotate = page.getAttribute("/Rotate", false);
  return rotate.isInteger() ? rotate.getIntValueAsInt() : 0;
}

// Draws every widget of the page into its content and drops the widgets from /Annots; the widgets
// dropped are added to removed.
void FlattenPage(PdfDocument::Members &members, QPDFPageObjectHelper page, PdfDefaultResources &defaults,
                 std::set<QPDFObjGen> &removed)
{
  QPDFObjectHandle annotations = PdfKey(page.getObjectHandle(), "/Annots");
  if (!annotations.isArray())
    return;
  QPDFObjectHandle resources = PdfPageResources(page);
  const int rotation = PageRotation(page);
  std::vector<QPDFObjectHandle> kept;
  std::string content;
  // Shared by the page's widgets so each name search resumes past the last one found instead of
  // from 1.
  int nextName = 1;
  for (QPDFObjectHandle annotation : annotations.aitems()) {
    if (!IsWidget(annotation)) {
      kept.push_back(annotation);
      continue;
    }
    // Recorded before the appearance is checked, so a widget with no drawable appearance still
    // leaves /Annots and the field tree.
    if (annotation.isIndirect())
      removed.insert(annotation.getObjGen());
    QPDFAnnotationObjectHelper widget(annotation);
    QPDFObjectHandle appearance = widget.getAppearanceStream("/N");
    if (!appearance.isStream())
      continue;
    defaults.MergeInto(appearance);
    // If /Fxo1 is taken and /Fxo2 free, this gives /Fxo2 and leaves nextName at 3 for the next
    // widget.
    const std::string name = PdfFreeName(resources.getKey("/XObject"), "/Fxo", nextName);
    const std::string drawing = widget.getPageContentForAppearance(name, rotation);
    if (drawing.empty())
      continue;
    // Registered only once the drawing is non-empty, so a skipped widget adds no resource, though
    // its number stays consumed.
    PdfXObjects(resources).replaceKey(name, appearance);
    content += drawing;
  }
  if (kept.empty())
    page.getObjectHandle().removeKey("/Annots");
  else
    page.getObjectHandle().replaceKey("/Annots", QPDFObjectHandle::newArray(kept));
  if (content.empty())
    return;
  // The page's own drawing is enclosed, so its graphics state cannot leak into the widgets.
  page.addPageContents(members.FlateStream("q\n", QPDFObjectHandle::newDictionary()), true);
  page.addPageContents(members.FlateStream("\nQ\n" + content, QPDFObjectHandle::newDictionary()), false);
}

// Removes the dropped widgets from a /Fields or /Kids array and the fields left without kids;
// false when nothing is left in the array.
bool PruneFieldArray(QPDFObjectHandle array, const std::set<QPDFObjGen> &removed, int depth,
                     std::set<QPDFObjGen> &seen)
{
  std::vector<QPDFObjectHandle> kept;
  for (QPDFObjectHandle node : array.aitems()) {
    if (node.isIndirect() && removed.count(node.getObjGen()))
      continue;
    QPDFObjectHandle kids = PdfKey(node, "/Kids");
    // An indirect node already seen is not descended again, which stops shared or cyclic kids from
    // being walked twice.
    const bool visit = depth < kMaxDepth && (!node.isIndirect() || seen.insert(node.getObjGen()).second);
    // A field whose kids were all removed is dropped itself.
    if (kids.isArray() && visit && !PruneFieldArray(kids, removed, depth + 1, seen))
      continue;
    kept.push_back(node);
  }
  // The array is rewritten only when something was removed.
  if (kept.size() != static_cast<size_t>(array.getArrayNItems()))
    array.setArrayFromVector(kept);
  return !kept.empty();
}

} // namespace

std::string PdfFreeName(QPDFObjectHandle dictionary, const std::string &prefix, int &next)
{
  std::string name;
  do
    name = prefix + std::to_string(next++);
  while (!PdfKey(dictionary, name).isNull());
  return name;
}

QPDFObjectHandle PdfXObjects(QPDFObjectHandle resources)
{
  QPDFObjectHandle xobjects = resources.getKey("/XObject");
  if (xobjects.isDictionary())
    return xobjects;
  return resources.replaceKeyAndGetNew("/XObject", QPDFObjectHandle::newDictionary());
}

QPDFObjectHandle PdfPageResources(QPDFPageObjectHelper &page)
{
  QPDFObjectHandle resources = page.getAttribute("/Resources", true);
  if (resources.isDictionary())
    return resources;
  return page.getObjectHandle().replaceKeyAndGetNew("/Resources", QPDFObjectHandle::newDictionary());
}

void PdfDocument::FlattenPages(int first, int last)
{
  m->Guard([&] {
    // With NeedAppearances on, the stored appearances may be stale; draw every text and choice field anew.
    if (NeedAppearances())
      for (int field = 0; field < FieldCount(); ++field)
        if (const PdfFieldKind kind = FieldKind(field);
            kind == PdfFieldKind::Text || kind == PdfFieldKind::ComboBox || kind == PdfFieldKind::ListBox)
          m->staleAppearances.insert(field);
    PdfDefaultResources defaults(*m->pdf, PdfKey(m->AcroForm(), "/DR"));
    m->RefreshAppearances(defaults);

    std::vector<QPDFPageObjectHelper> pages = QPDFPageDocumentHelper(*m->pdf).getAllPages();
    // The range is clamped to the document's pages. If first ends above last, no page is
    // flattened, but pruning and rereading still run.
    first = std::max(first, 1);
    last = std::min(last, static_cast<int>(pages.size()));
    std::set<QPDFObjGen> removed;
    for (int page = first; page <= last; ++page)
      FlattenPage(*m, pages[static_cast<size_t>(page - 1)], defaults, removed);

    QPDFObjectHandle fields = PdfKey(m->AcroForm(), "/Fields");
    std::set<QPDFObjGen> seen;
    // An emptied /Fields removes the whole form dictionary from the catalog.
    if (fields.isArray() && !PruneFieldArray(fields, removed, 0, seen))
      m->pdf->getRoot().removeKey("/AcroForm");
    // Field indexes are rebuilt because fields may have been removed.
    m->ReadFields();
  });
}

} // namespace dxp
