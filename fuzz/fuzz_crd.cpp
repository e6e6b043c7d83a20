// Reads any bytes as a form layout file with the reader of every layout kind: each either reads or
// fails with a message that names a line of the input, and every item read can be listed.
#include "forms/LayoutKinds.h"
#include "forms/TextItems.h"
#include "platform/Exception.h"
#include "platform/TextFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

void Check(bool condition)
{
  if (!condition)
    std::abort();
}

void Read(TFormItems &items, const QStringList &lines)
{
  try {
    items.LoadRecords(lines);
  } catch (const Exception &e) {
    Check(e.Message().startsWith(QStringLiteral("Form layout, line ")));
  }
  qint32 key = 0;
  for (const auto &item : items.Items()) {
    Check(item->Key() == ++key);
    Check(item->Page() >= 1);
    Check(item->SourceLine() >= 1);
  }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  const QByteArrayView bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
  // Decoded once: the readers' own decoding is the text-file reader's, which has its own target.
  const QStringList lines = dxp::DecodeTextBytes(bytes).lines;
  for (const TLayoutKindRow &kind : LayoutKinds()) {
    const std::unique_ptr<TFormItems> items = kind.fNewReader(QString());
    Read(*items, lines);
    for (const auto &item : items->Items()) {
      kind.fDescribe(*item);
      if (const auto *text = dynamic_cast<const TTextItem *>(item.get())) {
        Check(text->FontStyles().size() == text->Text().size());
        Check(text->Previous() == text->Key() - 1);
      }
    }
  }
  return 0;
}
