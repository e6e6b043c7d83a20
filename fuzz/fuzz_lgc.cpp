// Reads any bytes as a field rules file, writes what it read and checks that it reads back the same.
#include "forms/LogicItems.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

void Check(bool condition)
{
  if (!condition)
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  const QByteArrayView bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
  TLogicItems rules{QString()};
  rules.LoadFromBytes(bytes);
  Check(rules.Count() <= qsizetype(size));
  for (qsizetype i = 0; i < rules.Count(); ++i)
    Check(rules.At(i)->Description().size() <= kLogicDescriptionMax);
  TLogicItems again{QString()};
  again.LoadFromBytes(rules.ToBytes());
  Check(again.Count() == rules.Count());
  for (qsizetype i = 0; i < rules.Count(); ++i) {
    Check(again.At(i)->LogicType() == rules.At(i)->LogicType());
    Check(again.At(i)->Fields() == rules.At(i)->Fields());
    Check(again.At(i)->Description() == rules.At(i)->Description());
  }
  return 0;
}
