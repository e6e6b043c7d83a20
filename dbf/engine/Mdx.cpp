// The production index file (.mdx): the dBASE IV header and tag directory with one tag header block
// per tag (name, key expression, filter, unique and descending flags). Our files hold no key pages
// (the root page is 0): keys are built from the records when the table opens, so changing records
// never leaves them stale. A file with key pages written by another program is rewritten in this
// form as soon as we change the table.
#include "dbf/engine/Internal.h"

#include "platform/Cp1252.h"

#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <unistd.h>

namespace dxdbf {

using namespace detail;

namespace {

constexpr int kPage = 512;
// Directory entries give a tag header's page number; it starts at byte page * kPage, so a valid
// header lies at or past byte 2048, after these four pages.
constexpr int kHeaderPages = 4; // header and tag table
constexpr int kTagHeaderPages = 2;
constexpr int kTagTableAt = 544;
constexpr int kTagEntryLength = 32;
constexpr int kTagEntries = 48;
constexpr int kExpressionAt = 24;
constexpr int kFilterFlagAt = 245;
constexpr int kFilterAt = 512;
constexpr uint8_t kDescendingFlag = 0x08;
constexpr uint8_t kUniqueFlag = 0x40;
// Larger files are refused outright, and the read buffer is clamped to this size, so a bogus size
// never causes a larger allocation.
constexpr int64_t kMaxMdxSize = 64 * 1024 * 1024;

uint32_t Le32(const char *p)
{
  const auto *u = reinterpret_cast<const unsigned char *>(p);
  // The bytes are taken as unsigned, so high bytes are not sign-extended before shifting; least
  // significant byte first.
  return uint32_t(u[0]) | uint32_t(u[1]) << 8 | uint32_t(u[2]) << 16 | uint32_t(u[3]) << 24;
}

uint16_t Le16(const char *p)
{
  const auto *u = reinterpret_cast<const unsigned char *>(p);
  return uint16_t(u[0] | u[1] << 8);
}

void PutLe32(char *p, uint32_t value)
{
  for (int i = 0; i < 4; ++i) {
    // Least significant byte first, the inverse of Le32.
    p[i] = char(value >> (8 * i));
  }
}

void PutLe16(char *p, uint16_t value)
{
  p[0] = char(value & 0xFF);
  p[1] = char(value >> 8);
}

// A NUL-terminated text inside bytes [at, at + room); false when it has no terminator there.
bool TextAt(const QByteArray &bytes, qsizetype at, qsizetype room, QByteArray &text)
{
  // The search is clipped to the bytes the file holds, so a field near the end is searched only to
  // the end; a start at or past the end fails.
  if (at + room > bytes.size()) {
    room = bytes.size() - at;
  }
  if (room <= 0) {
    return false;
  }
  const char *start = bytes.constData() + at;
  // A text without a terminator inside its room is rejected rather than read on into the next
  // field.
  const void *end = std::memchr(start, '\0', size_t(room));
  if (end == nullptr) {
    return false;
  }
  text = QByteArray(start, qsizetype(static_cast<const char *>(end) - start));
  return true;
}

void PutDate(char *p)
{
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // The year is stored as tm_year (years since 1900) modulo 256, and the month from 1 to 12.
  p[0] = char(local.tm_year % 256);
  p[1] = char(local.tm_mon + 1);
  p[2] = char(local.tm_mday);
}

} // namespace

namespace detail {

std::vector<MdxTag> ReadMdx(const QString &path, QString &error)
{
  UniqueFd fd(::open(PathBytes(path).constData(), O_RDONLY | O_CLOEXEC));
  if (!fd.Valid()) {
    error = QStringLiteral("its production index %1 cannot be opened: %2").arg(path, std::strerror(errno));
    return {};
  }
  const int64_t size = FileSize(fd.Get());
  // The buffer is sized before the size is checked: clamping keeps a failed FileSize (-1) or a
  // huge size from allocating, and the test below then rejects both.
  QByteArray bytes(qsizetype(std::clamp<int64_t>(size, 0, kMaxMdxSize)), '\0');
  if (size < kHeaderPages * kPage || size > kMaxMdxSize ||
      !ReadAt(fd.Get(), bytes.data(), size_t(bytes.size()), 0)) {
    error = QStringLiteral("its production index %1 is not valid (size %2).").arg(path).arg(size);
    return {};
  }
  const int tagCount = Le16(bytes.constData() + 28);
  // With at most kMaxTags (47) entries of 32 bytes from byte 544, the table ends by byte 2048,
  // inside the header pages that the size check already guarantees.
  if (uint8_t(bytes[26]) != kTagEntryLength || tagCount > kMaxTags) {
    error = QStringLiteral("its production index %1 has no valid tag directory.").arg(path);
    return {};
  }
  std::vector<MdxTag> tags;
  for (int i = 0; i < tagCount; ++i) {
    const char *entry = bytes.constData() + kTagTableAt + i * kTagEntryLength;
    // For example, entry page 6 puts the tag header at byte 3072.
    const int64_t headerAt = int64_t(Le32(entry)) * kPage;
    QByteArray name;
    QByteArray expression;
    // The header must lie past the header pages with its first page in the file; the name must end
    // within 11 bytes and not be empty, and the expression must end within 220 bytes of offset 24.
    if (headerAt < kHeaderPages * kPage || headerAt + kPage > size ||
        !TextAt(bytes, entry + 4 - bytes.constData(), 11, name) || name.isEmpty() ||
        !TextAt(bytes, qsizetype(headerAt) + kExpressionAt, kMaxTagExpression, expression)) {
      error = QStringLiteral("tag %1 of its production index %2 is not valid.").arg(i + 1).arg(path);
      return {};
    }
    const char *header = bytes.constData() + headerAt;
    MdxTag tag;
    tag.info.Name = QString::fromLatin1(name);
    tag.info.Expression = dxp::DecodeCp1252(expression);
    const uint8_t format = uint8_t(header[8]);
    // Either the flag bit or byte 23 marks a unique tag; BuildMdx writes both.
    tag.info.Unique = (format & kUniqueFlag) != 0 || header[23] != 0;
    tag.info.Descending = (format & kDescendingFlag) != 0;
    tag.keyType = header[9];
    tag.keyLength = Le16(header + 12);
    // A nonzero first word of the tag header means key pages are on disk. BuildMdx leaves it zero,
    // so files written here read back false.
    tag.keysOnDisk = Le32(header) != 0;
    QByteArray filter;
    // A filter whose second page runs past the end, or that is not terminated, is dropped silently
    // rather than failing the read.
    if (header[kFilterFlagAt] == 1 && headerAt + kTagHeaderPages * kPage <= size &&
        TextAt(bytes, qsizetype(headerAt) + kFilterAt, kMaxTagExpression, filter)) {
      tag.info.Filter = dxp::DecodeCp1252(filter);
    }
    tags.push_back(std::move(tag));
  }
  return tags;
}

QByteArray BuildMdx(const QString &dbfPath, const std::vector<MdxTag> &tags)
{
  // There are four header pages, then two per tag. For example, 3 tags give 10 pages (5120 bytes),
  // and tag i's header is at page 4 + 2i.
  const int pages = kHeaderPages + int(tags.size()) * kTagHeaderPages;
  QByteArray bytes(pages * kPage, '\0');
  char *header = bytes.data();
  header[0] = 2;
  PutDate(header + 1);
  // The base name is cut to 16 bytes; the rest of the field stays zero.
  const QByteArray base = QFileInfo(dbfPath).completeBaseName().toLatin1().left(16);
  std::memcpy(header + 4, base.constData(), size_t(base.size()));
  PutLe16(header + 20, kTagHeaderPages);
  PutLe16(header + 22, kTagHeaderPages * kPage);
  header[24] = 1;
  header[25] = char(kTagEntries);
  header[26] = char(kTagEntryLength);
  PutLe16(header + 28, uint16_t(tags.size()));
  PutLe32(header + 32, uint32_t(pages));
  PutDate(header + 44);
  for (size_t i = 0; i < tags.size(); ++i) {
    const MdxTag &tag = tags[i];
    const uint32_t headerPage = uint32_t(kHeaderPages + int(i) * kTagHeaderPages);
    char *entry = header + kTagTableAt + i * kTagEntryLength;
    PutLe32(entry, headerPage);
    const QByteArray name = tag.info.Name.toLatin1().left(kMaxTagName);
    std::memcpy(entry + 4, name.constData(), size_t(name.size()));
    entry[15] = 0x10;
    entry[19] = 0x02;
    entry[20] = tag.keyType;
    char *tagHeader = bytes.data() + headerPage * kPage;
    PutLe32(tagHeader + 4, kTagHeaderPages);
    tagHeader[8] = char((tag.info.Descending ? kDescendingFlag : 0) | (tag.info.Unique ? kUniqueFlag : 0));
    tagHeader[9] = tag.keyType;
    PutLe16(tagHeader + 12, uint16_t(tag.keyLength));
    // This is the key length plus 4, rounded up to a multiple of 4: for example, keyLength 10
    // gives 14, then 16.
    PutLe16(tagHeader + 18, uint16_t((tag.keyLength + 4 + 3) / 4 * 4));
    tagHeader[23] = tag.info.Unique ? 1 : 0;
    // The text is cut to 219 bytes, so its terminating zero stays within the 220 bytes ReadMdx
    // searches.
    const QByteArray expression = dxp::EncodeCp1252(tag.info.Expression).left(kMaxTagExpression - 1);
    std::memcpy(tagHeader + kExpressionAt, expression.constData(), size_t(expression.size()));
    if (!tag.info.Filter.isEmpty()) {
      tagHeader[kFilterFlagAt] = 1;
      const QByteArray filter = dxp::EncodeCp1252(tag.info.Filter).left(kMaxTagExpression - 1);
      std::memcpy(tagHeader + kFilterAt, filter.constData(), size_t(filter.size()));
    }
  }
  return bytes;
}

} // namespace detail

std::vector<MdxTag> Table::Members::Directory() const
{
  std::vector<MdxTag> directory;
  for (const auto &tag : tags) {
    MdxTag entry;
    entry.info = tag->m->info;
    entry.keyType = tag->m->keyType;
    // Numeric tags are recorded with key length 12, whatever keyLength the tag holds.
    entry.keyLength = tag->m->keyType == 'N' ? 12 : tag->m->keyLength;
    directory.push_back(std::move(entry));
  }
  return directory;
}

void Table::Members::WriteMdx()
{
  if (mdxPath.isEmpty()) {
    mdxPath = CompanionPath(path, ".mdx");
  }
  // Without loaded tags (opened without AutoOpen), the directory read at open is written back, so
  // those tags survive.
  const std::vector<MdxTag> directory = tagsLoaded ? Directory() : diskDirectory;
  // Called for its check alone: a planted link raises before anything is deleted or written.
  WriteTarget(mdxPath, eWrite);
  // With no tags, the index file is removed rather than written empty; a file that is already gone
  // is not an error.
  if (directory.empty()) {
    if (FileExists(mdxPath) && ::unlink(PathBytes(mdxPath).constData()) != 0) {
      Fail(
          eWrite,
          QStringLiteral("its production index %1 cannot be deleted: %2").arg(mdxPath, std::strerror(errno)));
    }
  } else if (!WriteFileAtomically(mdxPath, BuildMdx(path, directory))) {
    Fail(eWrite,
         QStringLiteral("its production index %1 cannot be written: %2").arg(mdxPath, std::strerror(errno)));
  }
  const char flag = directory.empty() ? 0 : 1;
  // Byte 28 of the table header is set to 1 with tags and 0 without, keeping the table in step
  // with the index file just written or removed.
  if (!WriteAt(fd.Get(), &flag, 1, 28)) {
    Fail(eWrite, QStringLiteral("the header cannot be written: %1").arg(std::strerror(errno)));
  }
  hasMdx = !directory.empty();
  // The rewritten file holds no key pages, so later ReplaceStaleMdx calls do nothing.
  mdxKeysOnDisk = false;
  diskDirectory = directory;
}

void Table::Members::ReplaceStaleMdx()
{
  // Only an index holding key pages from elsewhere is rewritten; files in this form are left as
  // they are.
  if (mdxKeysOnDisk) {
    WriteMdx();
  }
}

} // namespace dxdbf
