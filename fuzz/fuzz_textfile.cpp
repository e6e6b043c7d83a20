// Decodes any bytes as a text file, checks the lines, and resolves the first line as a stored path.
#include "platform/StoredPath.h"
#include "platform/TextFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  const QByteArrayView bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
  const dxp::TextFileContent content = dxp::DecodeTextBytes(bytes);
  for (const QString &line : content.lines)
    if (line.contains(u'\r') || line.contains(u'\n'))
      std::abort();

  if (content.encoding == dxp::TextEncoding::Cp1252) {
    const dxp::TextFileContent again = dxp::DecodeTextBytes(dxp::EncodeTextLines(content.lines));
    if (again.lines != content.lines)
      std::abort();
  }

  if (!content.lines.isEmpty()) {
    const QString path = content.lines.first().left(512);
    dxp::ResolvePath(path);
    dxp::ResolvePathForWriting(path);
  }
  return 0;
}
