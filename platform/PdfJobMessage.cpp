/*
 * Encodes and decodes the job protocol's frame bodies. Numbers travel as raw 8-byte host-order
 * values and texts as a length then their bytes. A PdfJobWriter starts with four zero bytes that
 * Frame later fills with the body's length. A PdfJobReader consumes a body front to back and
 * rejects any read past its end or any value out of range. WriteFormState and ReadFormState must
 * keep the same field order.
 */
#include "platform/PdfJobMessage.h"

#include <cstring>

namespace dxp {

PdfJobWriter &PdfJobWriter::Int(int64_t value)
{
  // The value's bytes are copied as they lie in memory, so both ends must share byte order and
  // width.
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
  // The length goes out as an 8-byte Int, not a 4-byte count, so TextView can read it back with
  // Int.
  Int(static_cast<int64_t>(text.size()));
  fFrame.append(text);
  return *this;
}

const std::string &PdfJobWriter::Frame()
{
  // The length counts only the body, not the 4-byte header: a writer holding just its request
  // number is 12 bytes long and records 8.
  const uint32_t length = static_cast<uint32_t>(fFrame.size() - 4);
  std::memcpy(fFrame.data(), &length, sizeof length);
  return fFrame;
}

std::string_view PdfJobReader::Take(size_t count)
{
  // A count past the remaining bytes means the answer was cut short or a length inside it is
  // false.
  if (count > fRest.size())
    throw PdfFormError("The program that does the PDF work sent a damaged answer");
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
  const int64_t value = Int();
  // Values outside low..high are refused before the narrowing cast, so a huge or negative 64-bit
  // number never wraps into an int.
  if (value < low || value > high)
    throw PdfFormError("The program that does the PDF work sent a damaged answer");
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
  // A negative length would turn into an enormous size_t, so it is refused here and Take only ever
  // sees real counts.
  if (size < 0)
    throw PdfFormError("The program that does the PDF work sent a damaged answer");
  return Take(static_cast<size_t>(size));
}

std::string PdfJobReader::Text()
{
  return std::string(TextView());
}

void WriteFormState(PdfJobWriter &writer, const PdfFormState &state)
{
  writer.Int(state.pages).Int(state.needAppearances).Int(static_cast<int64_t>(state.fields.size()));
  for (const PdfFormField &field : state.fields) {
    writer.Text(field.name).Int(static_cast<int64_t>(field.kind)).Int(field.readOnly).Text(field.value);
    writer.Int(static_cast<int64_t>(field.options.size()));
    for (const std::string &option : field.options)
      writer.Text(option);
  }
}

PdfFormState ReadFormState(PdfJobReader &reader)
{
  // Bounds the counts the answer may claim; each element still has to be present in the body, or
  // Take throws.
  constexpr int kMost = 1 << 30;
  PdfFormState state;
  state.pages = reader.IntInRange(0, kMost);
  state.needAppearances = reader.IntInRange(0, 1) != 0;
  const int count = reader.IntInRange(0, kMost);
  for (int index = 0; index < count; ++index) {
    PdfFormField field;
    field.name = reader.Text();
    // Kinds run from 0 to PdfFieldKind::Other, so any number outside that is refused rather than
    // cast into an unnamed enumerator.
    field.kind = static_cast<PdfFieldKind>(reader.IntInRange(0, static_cast<int>(PdfFieldKind::Other)));
    field.readOnly = reader.IntInRange(0, 1) != 0;
    field.value = reader.Text();
    const int options = reader.IntInRange(0, kMost);
    for (int option = 0; option < options; ++option)
      field.options.push_back(reader.Text());
    state.fields.push_back(std::move(field));
  }
  return state;
}

} // namespace dxp
