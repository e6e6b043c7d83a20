// The caller's side of the layer: the answers of the process that holds the document (PdfJob.h), kept
// between questions, and the changes handed to it as they are made.
#include "platform/pdfform/PdfFormMembers.h"

#include "platform/pdfform/PdfFormLines.h"

#include <algorithm>
#include <utility>

namespace dxp {

PdfForm::PdfForm(std::unique_ptr<Members> members) : m(std::move(members)) {}
PdfForm::PdfForm(PdfForm &&) noexcept = default;
PdfForm &PdfForm::operator=(PdfForm &&) noexcept = default;
PdfForm::~PdfForm() = default;

PdfForm PdfForm::Open(const std::string &fileName)
{
  size_t size = 0;
  UniqueFd input = PdfSealedCopyOfFile(fileName, size);
  return Start(fileName, std::move(input), size);
}

PdfForm PdfForm::FromBytes(std::string_view bytes, const std::string &description)
{
  return Start(description, PdfSealedCopyOfBytes(bytes, description), bytes.size());
}

// The job is made before the bound because the bound reads the job's memory limit. The Open
// request, carrying the description, is answered before the form is returned.
PdfForm PdfForm::Start(const std::string &description, UniqueFd input, size_t size)
{
  auto members = std::make_unique<Members>();
  members->description = description;
  members->job = std::make_unique<PdfJob>(description, std::move(input), size);
  members->bound = PdfFormStateBound::For(size, members->job->Limits().memoryMegabytes);
  PdfJobWriter open(PdfJobRequest::Open);
  open.Text(description);
  members->Take(open);
  return PdfForm(std::move(members));
}

// Every reading accessor goes through here, so after a change that marks the state stale, only the
// next question sends one Refresh. m is a const unique_ptr, but it points to non-const data, so a
// const method can update it.
const PdfFormState &PdfForm::State() const
{
  if (m->stale) {
    PdfJobWriter refresh(PdfJobRequest::Refresh);
    m->Take(refresh);
  }
  return m->state;
}

// FieldCount calls State, so a pending Refresh runs before the number is checked and the field is
// indexed.
const PdfFormField &PdfForm::FieldAt(int field) const
{
  if (field < 0 || field >= FieldCount())
    m->Fail("there is no field number " + std::to_string(field));
  return m->state.fields[static_cast<size_t>(field)];
}

PdfFormField &PdfForm::ChangeField(int field)
{
  // FieldAt only adds const to a field reached through a non-const pointer, so casting it away is
  // allowed by the language.
  return const_cast<PdfFormField &>(FieldAt(field));
}

const std::string &PdfForm::Description() const
{
  return m->description;
}

int PdfForm::PageCount() const
{
  return State().pages;
}

bool PdfForm::NeedAppearances() const
{
  return State().needAppearances;
}

int PdfForm::FieldCount() const
{
  return static_cast<int>(State().fields.size());
}

const std::string &PdfForm::FieldName(int field) const
{
  return FieldAt(field).name;
}

PdfFieldKind PdfForm::FieldKind(int field) const
{
  return FieldAt(field).kind;
}

std::optional<int> PdfForm::FindField(std::string_view name) const
{
  // Called for its effect: a pending Refresh runs before the name index is read.
  State();
  const auto found = m->firstByName.find(std::string(name));
  if (found == m->firstByName.end())
    return std::nullopt;
  return found->second;
}

std::vector<std::string> PdfForm::RadioOptions(int field) const
{
  return FieldAt(field).options;
}

bool PdfForm::IsReadOnly(int field) const
{
  return FieldAt(field).readOnly;
}

std::string PdfForm::FieldValue(int field) const
{
  return FieldAt(field).value;
}

void PdfForm::SetText(int field, const std::string &text)
{
  // The number is checked before anything is sent. The local copy then mirrors the new value, so
  // no Refresh is needed to read it back.
  PdfFormField &changed = ChangeField(field);
  m->Send(PdfJobWriter(PdfJobRequest::SetText).Int(field).Text(text));
  changed.value = text;
  m->bound.Allow(0, text.size());
}

void PdfForm::Check(int field)
{
  PdfFormField &changed = ChangeField(field);
  m->Send(PdfJobWriter(PdfJobRequest::Check).Int(field));
  // The value becomes the first widget's own on-state, as the process sets it.
  changed.value = "Yes";
  // The first non-empty option is used, and "Yes" stays when there is none: options {"", "On"}
  // give "On", and {} gives "Yes".
  for (const std::string &state : changed.options)
    if (!state.empty()) {
      changed.value = state;
      break;
    }
  m->bound.Allow(0, changed.value.size());
}

void PdfForm::SelectRadioOption(int field, int position)
{
  PdfFormField &group = ChangeField(field);
  const std::vector<std::string> &options = group.options;
  // Both the position and an option without a name are checked before the request is sent, so a
  // refused choice never reaches the process.
  if (position < 0 || static_cast<size_t>(position) >= options.size())
    m->Fail("the radio group \"" + group.name + "\" has no option at position " + std::to_string(position) +
            " (it has " + std::to_string(options.size()) + ")");
  const std::string &option = options[static_cast<size_t>(position)];
  if (option.empty())
    m->Fail("the option at position " + std::to_string(position) + " of the radio group \"" + group.name +
            "\" has no appearance");
  m->Send(PdfJobWriter(PdfJobRequest::SelectRadioOption).Int(field).Text(option));
  group.value = option;
  m->bound.Allow(0, option.size());
}

void PdfForm::UseCrossCheckSymbol(int field)
{
  // Called only to check the field number; no local state changes.
  FieldAt(field);
  m->Send(PdfJobWriter(PdfJobRequest::UseCrossCheckSymbol).Int(field));
}

void PdfForm::SetReadOnly(int field, bool readOnly)
{
  PdfFormField &changed = ChangeField(field);
  m->Send(PdfJobWriter(PdfJobRequest::SetReadOnly).Int(field).Int(readOnly));
  changed.readOnly = readOnly;
}

void PdfForm::ApplyValue(int field, std::string_view value, int position, bool comboBoxes)
{
  // Blankness uses Trim: " " is blank and leaves a check box alone, while "x" checks it. Text
  // fields take the value even when it is blank.
  const bool blank = PdfFormLines::Trim(value).empty();
  switch (FieldKind(field)) {
  case PdfFieldKind::Text:
    SetText(field, std::string(value));
    break;
  case PdfFieldKind::ComboBox:
    if (comboBoxes)
      SetText(field, std::string(value));
    break;
  case PdfFieldKind::CheckBox:
    if (!blank)
      Check(field);
    break;
  case PdfFieldKind::RadioGroup:
    if (!blank)
      SelectRadioOption(field, position);
    break;
  default:
    break;
  }
}

void PdfForm::FlattenPages(int first, int last)
{
  m->Send(PdfJobWriter(PdfJobRequest::FlattenPages).Int(first).Int(last));
  // Flattening renumbers and removes fields, so the local answers are marked stale rather than
  // edited.
  m->stale = true;
}

namespace {

// The process holds a stamped picture several times over (the request, the picture read from it, its
// packed stream, the written file and the answer that carries it), at up to four bytes a pixel each,
// beside the document itself: a pixel for every 32 bytes of its memory leaves room for them all.
constexpr size_t kJobBytesPerStampPixel = 32;

void CheckPage(const PdfForm &form, int page)
{
  // PageCount may itself send a Refresh when a flatten left the state stale.
  if (page < 1 || page > form.PageCount())
    throw PdfFormError(form.Description() + ": there is no page " + std::to_string(page) +
                       " (the document has " + std::to_string(form.PageCount()) + ")");
}

} // namespace

void PdfForm::StampImage(int page, const PdfRgbImage &image, double x, double y)
{
  // Negative sizes clamp to 0 and are refused as empty; 100 × 50 gives 5,000 pixels, which need
  // 15,000 RGB bytes and either no alpha or 5,000 alpha bytes.
  const size_t pixels =
      static_cast<size_t>(std::max(image.width, 0)) * static_cast<size_t>(std::max(image.height, 0));
  if (pixels == 0 || image.rgb.size() != pixels * 3 || (!image.alpha.empty() && image.alpha.size() != pixels))
    m->Fail("the picture to stamp is empty or damaged");
  // For a 150 MB limit: 150 × 1,048,576 / 32 = 4,915,200 pixels.
  const size_t mostPixels = m->job->Limits().memoryMegabytes * (size_t(1) << 20) / kJobBytesPerStampPixel;
  if (pixels > mostPixels)
    throw PdfPictureTooLarge(m->description + ": the picture to stamp (" + std::to_string(image.width) +
                                 " × " + std::to_string(image.height) + " pixels) is larger than the " +
                                 std::to_string(mostPixels) + " pixels it may have",
                             mostPixels);
  // The page is checked after the picture, so a bad picture is named even on a bad page.
  CheckPage(*this, page);
  m->Send(PdfJobWriter(PdfJobRequest::StampImage)
              .Int(page)
              .Int(image.width)
              .Int(image.height)
              .Text(image.rgb)
              .Text(image.alpha)
              .Real(x)
              .Real(y));
}

bool PdfForm::AddTextField(int page, const PdfPixelRect &rect, const std::string &name,
                           const std::string &value)
{
  if (name.empty())
    m->Fail("a new field needs a name");
  // An existing name returns false before the page is checked.
  if (FindField(name))
    return false;
  CheckPage(*this, page);
  m->Send(PdfJobWriter(PdfJobRequest::AddTextField)
              .Int(page)
              .Real(rect.left)
              .Real(rect.top)
              .Real(rect.right)
              .Real(rect.bottom)
              .Text(name)
              .Text(value));
  // The new field comes last in the field tree: one widget, with no appearance of its own yet.
  m->firstByName.emplace(name, FieldCount());
  m->state.fields.push_back(PdfFormField{name, PdfFieldKind::Text, false, value, {std::string()}});
  m->bound.Allow(2, name.size() + value.size());
  return true;
}

} // namespace dxp
