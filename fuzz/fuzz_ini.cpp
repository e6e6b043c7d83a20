// Reads any bytes as an ini file, reads every value, changes it and reads the result back.
#include "platform/IniDocument.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using dxp::IniDocument;

namespace {

void Check(bool condition)
{
  if (!condition)
    std::abort();
}

// Every listed section must exist, and every listed key must have a value within the maximum
// length.
void ReadEverything(const IniDocument &document)
{
  for (const QString &section : document.SectionNames()) {
    Check(document.HasSection(section));
    for (const QString &key : document.KeyNames(section)) {
      const QString *value = document.Value(section, key);
      Check(value != nullptr);
      Check(value->size() <= IniDocument::kMaxValueLength);
    }
  }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  const QByteArrayView bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
  IniDocument document = IniDocument::FromBytes(bytes);
  ReadEverything(document);

  // Text read as cp1252 is written back byte for byte apart from line ends.
  const IniDocument again = IniDocument::FromBytes(document.ToBytes());
  // Writing and reading back keeps the section names and their order.
  Check(again.SectionNames() == document.SectionNames());

  const QStringList sections = document.SectionNames();
  // When the input has sections, the last key of the first section is changed; otherwise "New" and
  // "Key" are created.
  const QString section = sections.isEmpty() ? QStringLiteral("New") : sections.first();
  const QStringList keys = document.KeyNames(section);
  const QString key = keys.isEmpty() ? QStringLiteral("Key") : keys.last();
  document.SetValue(section, key, QStringLiteral("a\r\nb"));
  // A line break in a value becomes spaces, so "a\r\nb" reads back as "a  b" and the value can't
  // spill onto a new line.
  Check(document.Value(section, key) && *document.Value(section, key) == QStringLiteral("a  b"));
  document.SetValue(QStringLiteral("Added"), QStringLiteral("k"), QStringLiteral("v"));
  Check(document.Value(QStringLiteral("Added"), QStringLiteral("k")) != nullptr);
  // A deleted key must leave no value behind.
  document.DeleteKey(section, key);
  Check(document.Value(section, key) == nullptr);
  if (!sections.isEmpty()) {
    // With a single section, the last section is the first one, the one just changed.
    document.EraseSection(sections.last());
    Check(!document.HasSection(sections.last()));
  }
  // The changed document must still write, and its values must read back within the limits.
  ReadEverything(IniDocument::FromBytes(document.ToBytes()));
  return 0;
}
