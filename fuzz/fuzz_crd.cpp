// Reads any bytes as a form layout file with every layout reader: each either reads or fails with a
// message that names a line of the input.
#include "forms/LayoutItems.h"
#include "forms/TextItems.h"
#include "platform/Exception.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

void Check(bool condition)
{
  if (!condition)
    std::abort();
}

void Read(TFormItems &items, QByteArrayView bytes)
{
  try {
    items.LoadFromBytes(bytes, QStringLiteral("fuzz.crd"));
  } catch (const Exception &e) {
    Check(e.Message().startsWith(QStringLiteral("fuzz.crd, line ")));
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
  TShadeItems shades{QString()};
  Read(shades, bytes);
  TBoxItems boxes{QString()};
  Read(boxes, bytes);
  TSeperatorItems seperators{QString()};
  Read(seperators, bytes);
  TImageItems images{QString()};
  Read(images, bytes);
  TUserImageItems users{QString()};
  Read(users, bytes);
  TTextItems texts{QString()};
  Read(texts, bytes);
  for (qsizetype i = 0; i < texts.Count(); ++i) {
    const TTextItem &text = *texts.At(i);
    Check(text.FontStyles().size() == text.Text().size());
    Check(text.Previous() == text.Key() - 1);
  }
  return 0;
}
