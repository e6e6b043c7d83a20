// Memo files (.dbt). dBASE III: 512-byte blocks, a memo ends with 0x1A 0x1A. dBASE IV: the block size
// is in the header; a memo starts with FF FF 08 00 and its length (header included). Block 0 is the
// file header, whose first word is the next free block. We end dBASE IV memos with 0x1F 0x1A too, so
// that readers which stop at a mark rather than at the length read the same text.
#include "dbf/engine/Internal.h"

#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace dxdbf {

using namespace detail;

namespace {

constexpr int kDefaultBlock = 512;
constexpr int64_t kMaxMemoLength = 64 * 1024 * 1024;
constexpr char kMemoMark[4] = {char(0xFF), char(0xFF), 0x08, 0x00};

uint32_t Le32(const char *p)
{
  const auto *u = reinterpret_cast<const unsigned char *>(p);
  return uint32_t(u[0]) | uint32_t(u[1]) << 8 | uint32_t(u[2]) << 16 | uint32_t(u[3]) << 24;
}

void PutLe32(char *p, uint32_t value)
{
  for (int i = 0; i < 4; ++i) {
    p[i] = char(value >> (8 * i));
  }
}

QByteArray MemoHeader(const QString &dbfPath, bool dBase4, uint32_t nextFree)
{
  QByteArray header(kDefaultBlock, '\0');
  PutLe32(header.data(), nextFree);
  if (dBase4) {
    const QByteArray base = QFileInfo(dbfPath).completeBaseName().toLatin1().left(8);
    std::memcpy(header.data() + 8, base.constData(), size_t(base.size()));
    header[20] = char(kDefaultBlock & 0xFF);
    header[21] = char(kDefaultBlock >> 8);
  } else {
    header[16] = 0x03;
  }
  return header;
}

// The stored form of a memo, padded to whole blocks.
QByteArray MemoBlocks(QByteArrayView text, bool dBase4, int blockSize)
{
  QByteArray stored;
  if (dBase4) {
    stored.append(kMemoMark, 4);
    char length[4];
    PutLe32(length, uint32_t(text.size() + 8));
    stored.append(length, 4);
    stored.append(text);
    stored.append("\x1F\x1A", 2);
  } else {
    stored.append(text);
    stored.append("\x1A\x1A", 2);
  }
  const qsizetype padded = (stored.size() + blockSize - 1) / blockSize * blockSize;
  stored.append(QByteArray(padded - stored.size(), '\0'));
  return stored;
}

uint32_t BlockOf(QByteArrayView raw)
{
  const double number = ParseNumber(std::string_view(raw.data(), size_t(raw.size())));
  return number >= 1 && number <= 4294967295.0 ? uint32_t(number) : 0;
}

} // namespace

void Table::Members::OpenMemo()
{
  if (!hasMemoFields) {
    return;
  }
  memo.path = CompanionPath(path, ".dbt");
  memo.dBase4 = version != 0x83;
  const QByteArray file = readOnly ? PathBytes(memo.path) : WriteTarget(memo.path, eOpen);
  memo.fd = UniqueFd(::open(file.constData(), (readOnly ? O_RDONLY : O_RDWR | O_NOFOLLOW) | O_CLOEXEC));
  if (!memo.fd.Valid()) {
    Fail(eMemo, QStringLiteral("its memo file %1 cannot be opened: %2").arg(memo.path, std::strerror(errno)));
  }
  if (!readOnly) {
    RefuseNotOursAlone(memo.fd.Get(), memo.path, file, eOpen);
  }
  char header[32];
  if (FileSize(memo.fd.Get()) < kDefaultBlock || !ReadAt(memo.fd.Get(), header, sizeof header, 0)) {
    Fail(eCorrupt, QStringLiteral("its memo file %1 is too short.").arg(memo.path));
  }
  memo.nextFree = Le32(header);
  memo.blockSize = kDefaultBlock;
  if (memo.dBase4) {
    const int size = uint8_t(header[20]) | uint8_t(header[21]) << 8;
    memo.blockSize = size == 0 ? kDefaultBlock : size;
  }
  if (memo.blockSize < 64 || memo.blockSize % 64 != 0) {
    Fail(eCorrupt,
         QStringLiteral("its memo file %1 gives a block size of %2.").arg(memo.path).arg(memo.blockSize));
  }
}

void Table::Members::CreateMemoFile(const QString &memoPath, bool dBase4) const
{
  if (!WriteFileAtomically(memoPath, MemoHeader(path, dBase4, 1))) {
    Fail(eCreate,
         QStringLiteral("its memo file %1 cannot be written: %2").arg(memoPath, std::strerror(errno)));
  }
}

QByteArray Table::Members::ReadMemo(uint32_t block) const
{
  if (block == 0) {
    return {};
  }
  if (!memo.fd.Valid()) {
    Fail(eMemo, QStringLiteral("it has no memo file."));
  }
  const int64_t size = FileSize(memo.fd.Get());
  const int64_t offset = int64_t(block) * memo.blockSize;
  if (offset >= size) {
    Fail(eMemo, QStringLiteral("memo block %1 lies past the end of %2.").arg(block).arg(memo.path));
  }
  if (memo.dBase4) {
    char header[8];
    if (offset + 8 <= size && ReadAt(memo.fd.Get(), header, sizeof header, offset) &&
        std::memcmp(header, kMemoMark, 4) == 0) {
      const uint32_t length = Le32(header + 4);
      if (length < 8 || offset + int64_t(length) > size || length > kMaxMemoLength) {
        Fail(eCorrupt, QStringLiteral("memo block %1 of %2 gives a length past the end of the file.")
                           .arg(block)
                           .arg(memo.path));
      }
      QByteArray text(qsizetype(length - 8), '\0');
      if (!ReadAt(memo.fd.Get(), text.data(), size_t(text.size()), offset + 8)) {
        Fail(eRead, QStringLiteral("memo block %1 of %2 cannot be read.").arg(block).arg(memo.path));
      }
      return text;
    }
  }
  // dBASE III, and dBASE IV blocks without a mark: the text runs to the first 0x1A.
  QByteArray text;
  QByteArray chunk(memo.blockSize, '\0');
  for (int64_t at = offset; at < size; at += memo.blockSize) {
    const qsizetype wanted = qsizetype(std::min<int64_t>(memo.blockSize, size - at));
    if (!ReadAt(memo.fd.Get(), chunk.data(), size_t(wanted), at)) {
      Fail(eRead, QStringLiteral("memo block %1 of %2 cannot be read.").arg(block).arg(memo.path));
    }
    const qsizetype end = QByteArrayView(chunk.constData(), wanted).indexOf('\x1A');
    if (end >= 0) {
      text.append(chunk.constData(), end);
      return text;
    }
    text.append(chunk.constData(), wanted);
    if (text.size() > kMaxMemoLength) {
      Fail(eCorrupt, QStringLiteral("memo block %1 of %2 has no end mark.").arg(block).arg(memo.path));
    }
  }
  return text;
}

uint32_t Table::Members::WriteMemo(QByteArrayView bytes)
{
  if (!memo.fd.Valid()) {
    Fail(eMemo, QStringLiteral("it has no memo file."));
  }
  if (bytes.isEmpty()) {
    return 0;
  }
  if (!memo.dBase4 && bytes.contains('\x1A')) {
    Fail(eMemo, QStringLiteral("a dBASE III memo cannot hold the byte 0x1A."));
  }
  const QByteArray stored = MemoBlocks(bytes, memo.dBase4, memo.blockSize);
  const uint32_t blocks = uint32_t(stored.size() / memo.blockSize);
  const int64_t size = FileSize(memo.fd.Get());
  const uint32_t end = uint32_t((size + memo.blockSize - 1) / memo.blockSize);
  // Memos always go to new blocks at the end of the file, never over the old memo: until the record
  // that refers to them is written, the record keeps its old memo whole. MemoCompress gives the old
  // blocks back. A next-free word pointing elsewhere is not trusted.
  const uint32_t block = std::max(end, 1U);
  char next[4];
  PutLe32(next, block + blocks);
  if (!WriteAt(memo.fd.Get(), stored.constData(), size_t(stored.size()), int64_t(block) * memo.blockSize) ||
      !WriteAt(memo.fd.Get(), next, sizeof next, 0)) {
    Fail(eWrite,
         QStringLiteral("its memo file %1 cannot be written: %2").arg(memo.path, std::strerror(errno)));
  }
  memo.nextFree = block + blocks;
  return block;
}

namespace {

// Where a record refers to a memo: the field's bytes in the records and the memo's first block in
// the compacted layout (0 for none).
struct MemoReference {
  qsizetype at = 0;
  int length = 0;
  uint32_t block = 0;
};

// The records with every memo reference moved by shift blocks.
QByteArray WithReferences(QByteArray records, const std::vector<MemoReference> &references, uint32_t shift)
{
  for (const MemoReference &reference : references) {
    const std::string text = reference.block == 0
                                 ? std::string(size_t(reference.length), ' ')
                                 : FormatNumber(double(reference.block + shift), reference.length, 0);
    std::memcpy(records.data() + reference.at, text.data(), text.size());
  }
  return records;
}

} // namespace

// The memo file is compacted in place, in steps after each of which the table and the memo file
// on disk agree, so that a crash at any moment leaves every record with its own memo:
//   1. the memos still used are written again after the end of the file, laid out as they will be
//      from block 1, and a new table referring to these copies is renamed over the table;
//   2. the same layout is written from block 1 (no record refers there any more), and a new table
//      referring to it is renamed over the table;
//   3. the copies are cut off.
// Each step is on disk before the next begins. A failure in step 1 leaves both files as they were.
void Table::Members::CompressMemo()
{
  if (!memo.fd.Valid()) {
    return;
  }
  QByteArray body;
  std::vector<MemoReference> references;
  for (long number = 1; number <= count; ++number) {
    for (const FieldLayout &field : layout) {
      if (std::strchr("MBG", field.type) == nullptr) {
        continue;
      }
      const qsizetype at = qsizetype(number - 1) * recordWidth + 1 + field.offset;
      const QByteArray text = ReadMemo(BlockOf(QByteArrayView(records.constData() + at, field.length)));
      references.push_back(
          {at, field.length, text.isEmpty() ? 0 : uint32_t(1 + body.size() / memo.blockSize)});
      if (!text.isEmpty()) {
        body.append(MemoBlocks(text, memo.dBase4, memo.blockSize));
      }
    }
  }
  const uint32_t used = uint32_t(1 + body.size() / memo.blockSize); // the header block and the memos
  const int64_t oldSize = FileSize(memo.fd.Get());
  const uint32_t oldNextFree = memo.nextFree;
  const uint32_t copies = std::max(uint32_t((oldSize + memo.blockSize - 1) / memo.blockSize), used);
  const uint32_t end = copies + used - 1;
  const auto writeBlocks = [&](uint32_t first, uint32_t nextFree) {
    char next[4];
    PutLe32(next, nextFree);
    if (!WriteAt(memo.fd.Get(), body.constData(), size_t(body.size()), int64_t(first) * memo.blockSize) ||
        !WriteAt(memo.fd.Get(), next, sizeof next, 0) || ::fdatasync(memo.fd.Get()) != 0) {
      Fail(eWrite,
           QStringLiteral("its memo file %1 cannot be written: %2").arg(memo.path, std::strerror(errno)));
    }
    memo.nextFree = nextFree;
  };
  ReplaceStaleMdx();
  try {
    writeBlocks(copies, end);
    ReplaceTableFile(WithReferences(records, references, copies - 1));
  } catch (const DbfError &) {
    char next[4];
    PutLe32(next, oldNextFree);
    [[maybe_unused]] const bool restored =
        ::ftruncate(memo.fd.Get(), oldSize) == 0 && WriteAt(memo.fd.Get(), next, sizeof next, 0);
    memo.nextFree = oldNextFree;
    throw;
  }
  writeBlocks(1, end);
  ReplaceTableFile(WithReferences(records, references, 0));
  char next[4];
  PutLe32(next, used);
  if (::ftruncate(memo.fd.Get(), int64_t(used) * memo.blockSize) != 0 ||
      !WriteAt(memo.fd.Get(), next, sizeof next, 0)) {
    Fail(eWrite,
         QStringLiteral("its memo file %1 cannot be shortened: %2").arg(memo.path, std::strerror(errno)));
  }
  memo.nextFree = used;
  ForceToDisk(memo.fd.Get(), memo.path);
}

uint32_t MemoBlockOf(QByteArrayView raw)
{
  return BlockOf(raw);
}

} // namespace dxdbf
