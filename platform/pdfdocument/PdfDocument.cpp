/*
 * Reads a PDF from memory with qpdf, flattens its form into a list of terminal fields, and answers
 * or changes each field by its index in that list. Read sets up the members, including the decode
 * limit and budget, parses the bytes, records the page count and then walks /AcroForm /Fields.
 * Each Field keeps the node that holds the value and flags, its dotted full name and its widgets.
 * Accessors go through FieldAt, which throws PdfFormError for a bad index, and most run inside
 * Guard. /FT, /Ff and /V are looked up through the /Parent chain, and SetText records its field in
 * staleAppearances.
 */
#include "platform/pdfdocument/PdfDocumentMembers.h"

#include <qpdf/QPDFExc.hh>
#include <qpdf/QPDFSystemError.hh>

#include <cstring>
#include <utility>

namespace dxp {

namespace {

// Field flags (/Ff) that decide a field's kind, and the read-only flag.
constexpr long long kReadOnlyFlag = 1;
// PDF numbers /Ff bits from 1, so bit 16 (radio) is 1 << 15, bit 17 (push button) is 1 << 16 and
// bit 18 (combo) is 1 << 17.
constexpr long long kRadioFlag = 1 << 15;
constexpr long long kPushButtonFlag = 1 << 16;
constexpr long long kComboFlag = 1 << 17;
// Field trees and parent chains deeper than this are damaged or hostile.
constexpr int kMaxDepth = 64;

// Inherited /Ff, or 0 when no node up the chain has an integer there, so such a field is not
// read-only and has no kind bits.
long long FieldFlags(QPDFObjectHandle node)
{
  QPDFObjectHandle flags = PdfInheritedKey(node, "/Ff");
  return flags.isInteger() ? flags.getIntValue() : 0;
}

// An empty string when no /FT is found up the chain, which FieldKind maps to Other.
std::string FieldType(QPDFObjectHandle node)
{
  QPDFObjectHandle type = PdfInheritedKey(node, "/FT");
  return type.isName() ? type.getName() : std::string();
}

void WalkField(QPDFObjectHandle node, const std::string &parentName, int depth, std::set<QPDFObjGen> &seen,
               std::vector<PdfDocument::Field> &fields);

// Joins with a dot: parent "addr" and /T "city" give "addr.city". A node with no string /T, such
// as a pure widget, keeps the parent's name.
std::string FullName(QPDFObjectHandle node, const std::string &parentName)
{
  QPDFObjectHandle partial = PdfKey(node, "/T");
  if (!partial.isString())
    return parentName;
  return parentName.empty() ? partial.getUTF8Value() : parentName + "." + partial.getUTF8Value();
}

// A node with at least one kid carrying /T is a non-terminal field and is descended into.
// Otherwise it is a terminal field whose dictionary kids are its widgets.
void WalkField(QPDFObjectHandle node, const std::string &parentName, int depth, std::set<QPDFObjGen> &seen,
               std::vector<PdfDocument::Field> &fields)
{
  if (!node.isDictionary() || depth > kMaxDepth)
    return;
  // An indirect node reached a second time, through a cycle or a kid listed twice, is skipped, so
  // the first path's name wins.
  if (node.isIndirect() && !seen.insert(node.getObjGen()).second)
    return;
  const std::string name = FullName(node, parentName);
  std::vector<QPDFObjectHandle> kids;
  bool namedKid = false;
  if (QPDFObjectHandle array = PdfKey(node, "/Kids"); array.isArray()) {
    for (QPDFObjectHandle kid : array.aitems()) {
      if (!kid.isDictionary())
        continue;
      kids.push_back(kid);
      // One named kid is enough to treat every dictionary kid as a field; unnamed ones then take
      // this node's name.
      namedKid = namedKid || kid.hasKey("/T");
    }
  }
  if (namedKid) {
    for (QPDFObjectHandle kid : kids)
      WalkField(kid, name, depth + 1, seen, fields);
    return;
  }
  // With no kids, the field and its widget are one dictionary, so the node is its own widget.
  if (kids.empty())
    kids.push_back(node);
  fields.push_back(PdfDocument::Field{node, name, std::move(kids)});
}

} // namespace

// For qpdf's own errors this gives the detail part of the message. System errors become the
// strerror text of their errno, and anything else gives what().
std::string PdfLibraryProblem(const std::exception &error)
{
  if (const auto *pdfError = dynamic_cast<const QPDFExc *>(&error))
    return pdfError->getMessageDetail();
  if (const auto *systemError = dynamic_cast<const QPDFSystemError *>(&error))
    return std::strerror(systemError->getErrno());
  return error.what();
}

// Null for a non-dictionary, so chains such as PdfKey(PdfKey(w, "/AP"), "/N") never throw on a
// damaged structure.
QPDFObjectHandle PdfKey(QPDFObjectHandle object, const std::string &key)
{
  return object.isDictionary() ? object.getKey(key) : QPDFObjectHandle::newNull();
}

// Visits at most kMaxDepth + 1 nodes, so a /Parent cycle ends. The value comes from the nearest
// node that has the key.
QPDFObjectHandle PdfInheritedKey(QPDFObjectHandle field, const std::string &key)
{
  QPDFObjectHandle node = field;
  for (int depth = 0; depth <= kMaxDepth && node.isDictionary(); ++depth) {
    if (QPDFObjectHandle value = node.getKey(key); !value.isNull())
      return value;
    node = node.getKey("/Parent");
  }
  return QPDFObjectHandle::newNull();
}

// The first key of /AP /N other than /Off, in the order getKeys gives, with its slash (e.g.
// "/Yes"). It is empty when there is no normal appearance dictionary or /Off is its only key.
std::string PdfOnState(QPDFObjectHandle widget)
{
  QPDFObjectHandle normal = PdfKey(PdfKey(widget, "/AP"), "/N");
  if (!normal.isDictionary())
    return {};
  for (const std::string &state : normal.getKeys())
    if (state != "/Off")
      return state;
  return {};
}

// One seen set for the whole /Fields array, so a field listed twice or reached from two parents
// appears once.
void PdfDocument::Members::ReadFields()
{
  fields.clear();
  QPDFObjectHandle top = PdfKey(AcroForm(), "/Fields");
  if (!top.isArray())
    return;
  std::set<QPDFObjGen> seen;
  for (QPDFObjectHandle node : top.aitems())
    WalkField(node, std::string(), 0, seen, fields);
}

// For a field just made: it is its own only widget, and its name comes from its own /T alone.
void PdfDocument::Members::AppendField(QPDFObjectHandle node)
{
  fields.push_back(Field{node, FullName(node, std::string()), {node}});
}

QPDFObjectHandle PdfDocument::Members::AcroForm()
{
  return PdfKey(pdf->getRoot(), "/AcroForm");
}

void PdfDocument::Members::Fail(const std::string &problem) const
{
  throw PdfFormError(description + ": " + problem);
}

void PdfDocument::Members::FailDamaged(const std::string &problem) const
{
  throw PdfFormError("The PDF file \"" + description + "\" is damaged: " + problem);
}

PdfDocument::PdfDocument(std::unique_ptr<Members> members) : m(std::move(members)) {}
PdfDocument::PdfDocument(PdfDocument &&) noexcept = default;
PdfDocument &PdfDocument::operator=(PdfDocument &&) noexcept = default;
PdfDocument::~PdfDocument() = default;

// loadedPages keeps the page count as read, for the page check that Write makes.
void PdfDocument::Members::Read(std::string_view data)
{
  pdf = std::make_unique<QPDF>();
  pdf->setSuppressWarnings(true);
  pdf->processMemoryFile(description.c_str(), data.data(), data.size());
  loadedPages = static_cast<int>(pdf->getAllPages().size());
  ReadFields();
}

PdfDocument PdfDocument::Read(std::string_view bytes, const std::string &description)
{
  auto members = std::make_unique<Members>();
  members->description = description;
  // The budget counts down as streams are unpacked. The limit stays unchanged so that messages can
  // name it.
  members->decodeLimit = members->decodeBudget = PdfDecodeLimit(bytes.size());
  try {
    members->Read(bytes);
  } catch (const QPDFExc &error) {
    // A password-protected file gets a message of its own; every other qpdf error is reported with
    // the read refusal and qpdf's detail.
    if (error.getErrorCode() == qpdf_e_password)
      throw PdfFormError("The PDF file \"" + description + "\" is password-protected");
    throw PdfFormError(PdfReadRefusal(description) + PdfLibraryProblem(error));
  } catch (const std::exception &error) {
    throw PdfFormError(PdfReadRefusal(description) + PdfLibraryProblem(error));
  }
  return PdfDocument(std::move(members));
}

const std::string &PdfDocument::Description() const
{
  return m->description;
}

int PdfDocument::PageCount() const
{
  return m->Guard([&] { return static_cast<int>(m->pdf->getAllPages().size()); });
}

bool PdfDocument::NeedAppearances() const
{
  return m->Guard([&] {
    QPDFObjectHandle need = PdfKey(m->AcroForm(), "/NeedAppearances");
    return need.isBool() && need.getBoolValue();
  });
}

int PdfDocument::FieldCount() const
{
  return static_cast<int>(m->fields.size());
}

// An out-of-range index never returns: Fail throws PdfFormError naming the document.
const PdfDocument::Field &PdfDocument::FieldAt(int field) const
{
  if (field < 0 || field >= FieldCount())
    m->Fail("there is no field number " + std::to_string(field));
  return m->fields[static_cast<size_t>(field)];
}

PdfDocument::Field &PdfDocument::FieldAt(int field)
{
  // Reuses the checked const overload, so both overloads reject the same indexes.
  return const_cast<Field &>(std::as_const(*this).FieldAt(field));
}

const std::string &PdfDocument::FieldName(int field) const
{
  return FieldAt(field).name;
}

// For /Btn the radio bit is tested first, so a button with both radio and push-button bits counts
// as a radio group.
PdfFieldKind PdfDocument::FieldKind(int field) const
{
  return m->Guard([&] {
    QPDFObjectHandle node = FieldAt(field).node;
    const std::string type = FieldType(node);
    const long long flags = FieldFlags(node);
    if (type == "/Tx")
      return PdfFieldKind::Text;
    if (type == "/Btn") {
      if (flags & kRadioFlag)
        return PdfFieldKind::RadioGroup;
      return (flags & kPushButtonFlag) ? PdfFieldKind::PushButton : PdfFieldKind::CheckBox;
    }
    if (type == "/Ch")
      return (flags & kComboFlag) ? PdfFieldKind::ComboBox : PdfFieldKind::ListBox;
    if (type == "/Sig")
      return PdfFieldKind::Signature;
    return PdfFieldKind::Other;
  });
}

// One entry per widget in widget order, slash removed ("/Choice1" gives "Choice1"). A widget
// without an on-state gives "", so positions stay aligned with the widgets.
std::vector<std::string> PdfDocument::RadioOptions(int field) const
{
  return m->Guard([&] {
    std::vector<std::string> options;
    for (QPDFObjectHandle widget : FieldAt(field).widgets) {
      const std::string state = PdfOnState(widget);
      options.push_back(state.empty() ? state : state.substr(1));
    }
    return options;
  });
}

bool PdfDocument::IsReadOnly(int field) const
{
  return m->Guard([&] { return (FieldFlags(FieldAt(field).node) & kReadOnlyFlag) != 0; });
}

// A string value comes back as UTF-8 and a name without its slash ("/Yes" gives "Yes"). An array
// or a missing /V gives "".
std::string PdfDocument::FieldValue(int field) const
{
  return m->Guard([&]() -> std::string {
    QPDFObjectHandle value = PdfInheritedKey(FieldAt(field).node, "/V");
    if (value.isString())
      return value.getUTF8Value();
    if (value.isName())
      return value.getName().substr(1);
    return {};
  });
}

// Only /V changes here. The index goes into staleAppearances so that a new appearance is drawn for
// it later.
void PdfDocument::SetText(int field, const std::string &text)
{
  return m->Guard([&] {
    FieldAt(field).node.replaceKey("/V", QPDFObjectHandle::newUnicodeString(text));
    m->staleAppearances.insert(field);
  });
}

// Each widget with an on-state shows it through /AS, and /V takes the first one found. With no
// on-state anywhere, /V becomes /Yes and no /AS changes.
void PdfDocument::Check(int field)
{
  return m->Guard([&] {
    Field &target = FieldAt(field);
    std::string value;
    for (QPDFObjectHandle widget : target.widgets) {
      const std::string state = PdfOnState(widget);
      if (state.empty())
        continue;
      widget.replaceKey("/AS", QPDFObjectHandle::newName(state));
      if (value.empty())
        value = state;
    }
    target.node.replaceKey("/V", QPDFObjectHandle::newName(value.empty() ? "/Yes" : value));
  });
}

// Widgets whose normal appearances have the option show it, all others show /Off, and /V names the
// option.
void PdfDocument::SelectRadioOption(int field, const std::string &option)
{
  return m->Guard([&] {
    Field &group = FieldAt(field);
    const std::string state = "/" + option;
    for (QPDFObjectHandle widget : group.widgets) {
      QPDFObjectHandle normal = PdfKey(PdfKey(widget, "/AP"), "/N");
      const bool on = normal.isDictionary() && normal.hasKey(state);
      widget.replaceKey("/AS", QPDFObjectHandle::newName(on ? state : "/Off"));
    }
    group.node.replaceKey("/V", QPDFObjectHandle::newName(state));
  });
}

// Reads the inherited flags and writes the result on the field node itself, so the other bits are
// kept. For example, inherited 32769 (radio plus read-only) with readOnly false writes 32768.
void PdfDocument::SetReadOnly(int field, bool readOnly)
{
  return m->Guard([&] {
    Field &target = FieldAt(field);
    const long long flags = FieldFlags(target.node);
    const long long changed = readOnly ? (flags | kReadOnlyFlag) : (flags & ~kReadOnlyFlag);
    target.node.replaceKey("/Ff", QPDFObjectHandle::newInteger(changed));
  });
}

} // namespace dxp
