/*
 * Reads and writes the crf field definition file. The file is a 16-bit record count, then for each
 * record a 56-byte base block followed by the optional blocks of record versions 2, 3 and 4. The
 * version comes from the size word of the first record and applies to every record. ToBytes builds
 * the same layout in a chosen version, and SaveForm writes it to disk.
 */
#include "forms/FieldItems.h"

#include "forms/DefinitionBytes.h"
#include "platform/Exception.h"
#include "platform/StoredPath.h"
#include "platform/TextFile.h"

using namespace dxdef;

namespace {

constexpr int kBaseSize = 56;
// The block sizes add up to the record sizes: 56 + 102 = 158, + 8 = 166, + 32 = 198.
constexpr int kVersion2Block = 102; // required, description
constexpr int kVersion3Block = 8;   // maximum, auto-tab, padding, case, mask
constexpr int kVersion4Block = 32;  // coded value

// Any size other than the three listed, including 56 and unknown sizes, is taken as version 1.
int VersionOfSize(quint16 size)
{
  switch (size) {
  case 158:
    return 2;
  case 166:
    return 3;
  case 198:
    return 4;
  default:
    return 1;
  }
}

void ReadBase(TFieldItem &item, const QByteArray &record)
{
  item.SetKey(I16(record, 2));
  item.SetPage(I16(record, 4));
  // Only the low byte of the type word at offset 6 is read.
  item.SetFieldType(TFormFieldType(U8(record, 6)));
  item.SetNextRadio(I16(record, 8));
  item.SetName(ShortString(record, 10, 22));
  item.SetBoundsRect({I32(record, 32), I32(record, 36), I32(record, 40), I32(record, 44)});
  item.SetInsertPt({I32(record, 48), I32(record, 52)});
}

QByteArray BaseRecord(const TFieldItem &item, int version)
{
  QByteArray record(kBaseSize, '\0');
  // Every record carries the size of the chosen version in its first word; on reading, only the
  // first record's word selects the version.
  PutU16(record, 0, quint16(kFieldRecordSizes[version - 1]));
  PutU16(record, 2, quint16(item.Key()));
  PutU16(record, 4, quint16(item.Page()));
  // The type is written as a full 16-bit word, so its high byte is zero.
  PutU16(record, 6, quint16(item.FieldType()));
  PutU16(record, 8, quint16(item.NextRadio()));
  PutShortString(record, 10, 22, item.Name());
  const TDefRect &r = item.BoundsRect();
  PutI32(record, 32, r.Left);
  PutI32(record, 36, r.Top);
  PutI32(record, 40, r.Right);
  PutI32(record, 44, r.Bottom);
  PutI32(record, 48, item.InsertPt().X);
  PutI32(record, 52, item.InsertPt().Y);
  return record;
}

} // namespace

void TFieldItems::LoadForm(const QString &sFormName)
{
  QByteArray bytes;
  if (ReadOptionalFile(dxp::ResolvePath(fDataPath + sFormName + QStringLiteral(".crf")),
                       QStringLiteral("field definition file"), bytes))
    LoadFromBytes(bytes, sFormName);
}

void TFieldItems::LoadFromBytes(QByteArrayView bytes, const QString &sFormName)
{
  TByteSource source(bytes);
  // The count is signed, so a stored count of 0x8000 or more is negative and reads no records.
  const qint16 count = source.TakeI16();
  // The version is reset so that an empty file reports 0.
  fVersion = 0;
  // A record wholly past the end of the file would read as all zeros, page 0, and be skipped anyway.
  for (int i = 0; i < count && !source.AtEnd(); ++i) {
    const QByteArray record = source.Take(kBaseSize);
    if (i == 0)
      fVersion = VersionOfSize(U16(record, 0));
    auto item = std::make_unique<TFieldItem>();
    ReadBase(*item, record);
    item->SetForm(sFormName);
    if (fVersion >= 2) {
      // In version 4 each record takes 56 + 102 + 8 + 32 = 198 bytes from the source, in this
      // order.
      const QByteArray block = source.Take(kVersion2Block);
      item->SetRequired(U8(block, 0) != 0);
      item->SetDescription(ShortString(block, 1, 101));
    }
    if (fVersion >= 3) {
      const QByteArray block = source.Take(kVersion3Block);
      item->SetMaxChars(I16(block, 0));
      item->SetAutoTab(U8(block, 2) != 0);
      item->SetCaseType(I16(block, 4));
      item->SetCharMask(I16(block, 6));
    }
    if (fVersion >= 4)
      item->SetCodedValue(ShortString(source.Take(kVersion4Block), 0, 32));
    // Records with page 0 or below are still read in full, which keeps the position right for the
    // next record, but they are not kept.
    if (item->Page() > 0)
      Append(std::move(item));
  }
}

QByteArray TFieldItems::ToBytes(int version) const
{
  // Version 0 means the newest layout, 4.
  if (version == 0)
    version = 4;
  if (version < 1 || version > 4)
    throw Exception(QStringLiteral("Field records have versions 1 to 4, not %1").arg(version));
  QByteArray bytes(2, '\0');
  // The count is the number of items, written as an unsigned 16-bit word.
  PutU16(bytes, 0, quint16(fList.size()));
  for (qsizetype i = 0; i < Count(); ++i) {
    const TFieldItem &item = *At(i);
    bytes += BaseRecord(item, version);
    if (version >= 2) {
      QByteArray block(kVersion2Block, '\0');
      // Flags are one byte, 1 or 0, matching the reader's nonzero test.
      block[0] = item.Required() ? 1 : 0;
      PutShortString(block, 1, 101, item.Description());
      bytes += block;
    }
    if (version >= 3) {
      QByteArray block(kVersion3Block, '\0');
      PutU16(block, 0, quint16(item.MaxChars()));
      block[2] = item.AutoTab() ? 1 : 0;
      PutU16(block, 4, quint16(item.CaseType()));
      PutU16(block, 6, quint16(item.CharMask()));
      bytes += block;
    }
    if (version >= 4) {
      QByteArray block(kVersion4Block, '\0');
      PutShortString(block, 0, 32, item.CodedValue());
      bytes += block;
    }
  }
  return bytes;
}

void TFieldItems::SaveForm(const QString &sFormName, int version)
{
  const QByteArray bytes = ToBytes(version);
  // The bytes are built whole first, so a bad version raises before any file is written.
  dxp::WriteFileAtomically(DefinitionFilePath(sFormName, QStringLiteral(".crf")), bytes);
}
