/*
 * Encodes and decodes the frames that the caller and the PDF program exchange. A writer appends
 * 8-byte numbers in host order and length-prefixed texts after four reserved bytes, which Frame()
 * fills with the body's length. A reader consumes a body from the front and refuses any read past
 * its end. WriteFormState and ReadFormState carry a PdfFormState in one fixed order: pages,
 * NeedAppearances, the field count, then for each field its name, kind, read-only flag, value,
 * option count and options. The reading side checks every count and text against a
 * PdfFormStateBound as it goes, so an answer too large for the file is refused before it is
 * stored.
 */
#include "platform/pdfprotocol/PdfJobMessage.h"

#include <algorithm>
#include <cstring>

namespace dxp {

namespace {

constexpr size_t kMegabyte = size_t(1) << 20;

std::string DamagedAnswer(const std::string &detail)
{
  // Kept in lower case so it can follow a file's name in a refusal; Sentence makes the capitalised
  // form for what().
  const std::string cause = "the program that does the PDF work sent a damaged answer";
  return detail.empty() ? cause : cause + " (" + detail + ")";
}

std::string Sentence(std::string text)
{
  // Only DamagedAnswer's text reaches here, and it is never empty and starts with 't', which 't' -
  // 'a' + 'A' turns into 'T'.
  text.front() = static_cast<char>(text.front() - 'a' + 'A');
  return text;
}

} // namespace

PdfJobDamagedAnswer::PdfJobDamagedAnswer(const std::string &detail)
    : PdfFormError(Sentence(DamagedAnswer(detail))), fCause(DamagedAnswer(detail))
{
}

PdfJobWriter &PdfJobWriter::Int(int64_t value)
{
  // The raw 8 bytes in host order, which both ends share because they run on one machine.
  fFrame.append(reinterpret_cast<const char *>(&value), sizeof value);
  return *this;
}

PdfJobWriter &PdfJobWriter::Real(double value)
{
  fFrame.append(reinterpret_cast<const char *>(&value), sizeof value);
  return *this;
}

PdfJobWriter &PdfJobWriter::Text(std::string_view text)
{
  // A text is its size as an 8-byte number followed by its bytes, so "ab" adds 10 bytes.
  Int(static_cast<int64_t>(text.size()));
  fFrame.append(text);
  return *this;
}

const std::string &PdfJobWriter::Frame()
{
  // The first 4 bytes were reserved at construction, so the length leaves them out: a writer
  // holding only its request number has 12 bytes and frames a length of 8. Calling this again
  // after more writes rewrites the length.
  const uint32_t length = static_cast<uint32_t>(fFrame.size() - 4);
  std::memcpy(fFrame.data(), &length, sizeof length);
  return fFrame;
}

std::string_view PdfJobReader::Take(size_t count)
{
  // Every read passes through here, so a body that ends early raises the damaged-answer error
  // instead of being read past its end.
  if (count > fRest.size())
    throw PdfJobDamagedAnswer();
  const std::string_view taken = fRest.substr(0, count);
  fRest.remove_prefix(count);
  return taken;
}

int64_t PdfJobReader::Int()
{
  int64_t value = 0;
  std::memcpy(&value, Take(sizeof value).data(), sizeof value);
  return value;
}

int PdfJobReader::IntInRange(int low, int high)
{
  // The value is compared as 64 bits before narrowing, so a value such as 2^32 cannot wrap into
  // the range.
  const int64_t value = Int();
  if (value < low || value > high)
    throw PdfJobDamagedAnswer();
  return static_cast<int>(value);
}

double PdfJobReader::Real()
{
  double value = 0;
  std::memcpy(&value, Take(sizeof value).data(), sizeof value);
  return value;
}

std::string_view PdfJobReader::TextView()
{
  const int64_t size = Int();
  // Take already refuses a size beyond the rest of the body; only a negative size needs its own
  // check.
  if (size < 0)
    throw PdfJobDamagedAnswer();
  return Take(static_cast<size_t>(size));
}

std::string PdfJobReader::Text()
{
  return std::string(TextView());
}

void WriteFormState(PdfJobWriter &writer, const PdfFormState &state)
{
  // This order is the order ReadFormState reads in; changing one side without the other misreads
  // every later field.
  writer.Int(state.pages).Int(state.needAppearances).Int(static_cast<int64_t>(state.fields.size()));
  for (const PdfFormField &field : state.fields) {
    writer.Text(field.name).Int(static_cast<int64_t>(field.kind)).Int(field.readOnly).Text(field.value);
    writer.Int(static_cast<int64_t>(field.options.size()));
    for (const std::string &option : field.options)
      writer.Text(option);
  }
}

PdfFormStateBound PdfFormStateBound::For(size_t fileSize, size_t memoryMegabytes)
{
  const size_t memory = memoryMegabytes * kMegabyte;
  // Example: a 1,000-byte file with 512 MB gives min(66,536, 2,097,152) = 66,536 entries and
  // min(1,064,576, 67,108,864) = 1,064,576 text bytes.
  return PdfFormStateBound{std::min(fileSize + 65536, memory / 256),
                           std::min(16 * fileSize + kMegabyte, memory / 8)};
}

void PdfFormStateBound::Allow(size_t moreEntries, size_t moreTextBytes)
{
  entries += moreEntries;
  textBytes += moreTextBytes;
}

size_t PdfFormStateBound::FrameBytes() const
{
  // The answer's number, the pages, NeedAppearances and the count of fields; five numbers for a field
  // (with the sizes of its name and value), one for an option (its size).
  constexpr size_t number = sizeof(int64_t);
  // Each entry is counted at a field's five numbers, although an option takes one, so the result
  // is never below a real answer's body: 2 entries and 10 text bytes give 32 + 80 + 10 = 122.
  return 4 * number + 5 * number * entries + textBytes;
}

namespace {

// Reads an answer about the document, counting what it holds against the bound as it goes.
class BoundedStateReader {
public:
  BoundedStateReader(PdfJobReader &reader, const PdfFormStateBound &bound) : fReader(reader), fBound(bound) {}

  // Counts entries more fields or options.
  void Entries(size_t more)
  {
    // Called with a count before its items are read, so a huge count is refused before anything is
    // pushed.
    fEntries += more;
    if (fEntries > fBound.entries)
      throw PdfJobDamagedAnswer("more fields and options than the file holds");
  }

  std::string Text()
  {
    // The text is measured as a view first, so an oversized text is refused before it is copied.
    const std::string_view text = fReader.TextView();
    fTextBytes += text.size();
    if (fTextBytes > fBound.textBytes)
      throw PdfJobDamagedAnswer("longer names, values and options than the file holds");
    return std::string(text);
  }

private:
  // These are references only, so the object must not outlive the reader and the bound given to
  // ReadFormState.
  PdfJobReader &fReader;
  const PdfFormStateBound &fBound;
  size_t fEntries = 0;
  size_t fTextBytes = 0;
};

} // namespace

PdfFormState ReadFormState(PdfJobReader &reader, const PdfFormStateBound &bound)
{
  constexpr int kMost = 1 << 30;
  BoundedStateReader bounded(reader, bound);
  PdfFormState state;
  // Plain numbers are read straight from the reader; only counts and texts go through the bound.
  state.pages = reader.IntInRange(0, kMost);
  state.needAppearances = reader.IntInRange(0, 1) != 0;
  const int count = reader.IntInRange(0, kMost);
  bounded.Entries(static_cast<size_t>(count));
  for (int index = 0; index < count; ++index) {
    PdfFormField field;
    field.name = bounded.Text();
    // Kind is checked against 0 to Other, so the cast yields only a listed enumerator.
    field.kind = static_cast<PdfFieldKind>(reader.IntInRange(0, static_cast<int>(PdfFieldKind::Other)));
    field.readOnly = reader.IntInRange(0, 1) != 0;
    field.value = bounded.Text();
    const int options = reader.IntInRange(0, kMost);
    bounded.Entries(static_cast<size_t>(options));
    for (int option = 0; option < options; ++option)
      field.options.push_back(bounded.Text());
    state.fields.push_back(std::move(field));
  }
  return state;
}

} // namespace dxp
