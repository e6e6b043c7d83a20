/*
 * Reads and writes the binary field rules file: a signed 16-bit rule count, then for each rule a
 * 55-byte head followed by its 16-bit field keys. LoadForm reads the file and passes its bytes to
 * LoadFromBytes, which appends one TLogicItem per rule. SaveForm builds the same layout with
 * ToBytes and writes it.
 */
#include "forms/LogicItems.h"

#include "forms/DefinitionBytes.h"
#include "platform/AsciiText.h"
#include "platform/StoredPath.h"
#include "platform/TextFile.h"

using namespace dxdef;

namespace {

// Head layout: bytes 0 to 50 hold the description (50 characters plus one, so 51 bytes), 51 and 52
// the type, 53 and 54 the key count; 51 + 2 + 2 = 55.
constexpr int kHeadSize = 55;
constexpr int kDescriptionWidth = kLogicDescriptionMax + 1;

} // namespace

void TLogicItems::LoadForm(const QString &sFormName)
{
  QByteArray bytes;
  if (ReadOptionalFile(dxp::ResolvePath(fDataPath + sFormName + QStringLiteral(".lgc")),
                       QStringLiteral("field rules file"), bytes))
    LoadFromBytes(bytes);
}

void TLogicItems::LoadFromBytes(QByteArrayView bytes)
{
  TByteSource source(bytes);
  // Read signed, so a stored count of 0x8000 or more comes back negative and no rules are loaded.
  const qint16 count = source.TakeI16();
  // A rule or key wholly past the end of the file is not in it: reading stops there rather than adding
  // empty rules or keys of 0.
  for (int i = 0; i < count && !source.AtEnd(); ++i) {
    const QByteArray head = source.Take(kHeadSize);
    auto item = std::make_unique<TLogicItem>();
    item->SetDescription(dxp::SysTrim(ShortString(head, 0, kDescriptionWidth)));
    item->SetLogicType(I16(head, 51));
    const qint16 keys = I16(head, 53);
    for (int k = 0; k < keys && !source.AtEnd(); ++k)
      item->Fields().append(source.TakeI16());
    Append(std::move(item));
  }
}

QByteArray TLogicItems::ToBytes() const
{
  QByteArray bytes(2, '\0');
  PutU16(bytes, 0, quint16(fList.size()));
  for (qsizetype i = 0; i < Count(); ++i) {
    const TLogicItem &item = *At(i);
    QByteArray head(kHeadSize, '\0');
    PutShortString(head, 0, kDescriptionWidth, item.Description());
    PutU16(head, 51, quint16(item.LogicType()));
    PutU16(head, 53, quint16(item.Fields().size()));
    bytes += head;
    // Keys are stored as their low 16 bits, like the type and the key count.
    for (const qint32 key : item.Fields()) {
      QByteArray field(2, '\0');
      PutU16(field, 0, quint16(key));
      bytes += field;
    }
  }
  return bytes;
}

void TLogicItems::SaveForm(const QString &sFormName)
{
  dxp::WriteFileAtomically(DefinitionFilePath(sFormName, QStringLiteral(".lgc")), ToBytes());
}
