// Reads any bytes as a field definition file, writes what it read in the same record version and
// checks that the written file reads back the same.
#include "forms/FieldItems.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

void Check(bool condition)
{
  if (!condition)
    std::abort();
}

// Compares every property that the write and read back must keep, so a property left out here is
// not checked by the round trip.
bool Same(const TFieldItem &a, const TFieldItem &b)
{
  return a.Key() == b.Key() && a.Page() == b.Page() && a.Name() == b.Name() &&
         a.BoundsRect() == b.BoundsRect() && a.InsertPt() == b.InsertPt() && a.FieldType() == b.FieldType() &&
         a.NextRadio() == b.NextRadio() && a.Required() == b.Required() &&
         a.Description() == b.Description() && a.MaxChars() == b.MaxChars() && a.AutoTab() == b.AutoTab() &&
         a.CaseType() == b.CaseType() && a.CharMask() == b.CharMask() && a.CodedValue() == b.CodedValue();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  const QByteArrayView bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
  TFieldItems fields{QString()};
  fields.LoadFromBytes(bytes, QStringLiteral("FUZZ"));
  // Whatever the bytes, each field that loads must have a page of at least 1 and text within the
  // maxima.
  for (qsizetype i = 0; i < fields.Count(); ++i) {
    const TFieldItem &field = *fields.At(i);
    Check(field.Page() >= 1);
    Check(field.Name().size() <= kFieldNameMax);
    Check(field.Description().size() <= kFieldDescriptionMax);
    Check(field.CodedValue().size() <= kFieldCodedValueMax);
  }
  // When nothing was read, there is nothing to write and compare.
  if (fields.Count() == 0)
    return 0;
  TFieldItems again{QString()};
  // The fields are written in the version they were read in, so both loads parse the same record
  // layout.
  again.LoadFromBytes(fields.ToBytes(fields.Version()), QStringLiteral("FUZZ"));
  Check(again.Version() == fields.Version());
  Check(again.Count() == fields.Count());
  // Fields are paired by index, so their order must survive the round trip as well.
  for (qsizetype i = 0; i < fields.Count(); ++i)
    Check(Same(*fields.At(i), *again.At(i)));
  return 0;
}
