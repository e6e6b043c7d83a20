/*
 * Reads and writes the program's text files. A leading byte-order mark picks the encoding and is
 * cut off; cp1252 bodies are split into lines and then decoded, and the others are decoded and
 * then split. Writing joins the lines with CR LF, puts the mark back and hands the bytes to
 * TFileReplacement. Save paths go through FollowSaveLinks, and OpenToAppend adds
 * RefuseFileNotOursAlone's check on the opened descriptor. Failures become Exception with the path
 * in the words.
 */
#include "platform/TextFile.h"

#include "platform/UniqueFd.h"

#include "platform/Cp1252.h"
#include "platform/Exception.h"
#include "platform/FileReplacement.h"
#include "platform/Folders.h"

#include <QFile>
#include <QStringDecoder>
#include <QStringEncoder>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace dxp {

namespace {

struct Bom {
  TextEncoding encoding;
  QByteArrayView bytes;
};

constexpr char kUtf8Bom[] = "\xEF\xBB\xBF";
constexpr char kUtf16LeBom[] = "\xFF\xFE";
constexpr char kUtf16BeBom[] = "\xFE\xFF";

const Bom kBoms[] = {
    {TextEncoding::Utf8Bom, QByteArrayView(kUtf8Bom, 3)},
    {TextEncoding::Utf16LeBom, QByteArrayView(kUtf16LeBom, 2)},
    {TextEncoding::Utf16BeBom, QByteArrayView(kUtf16BeBom, 2)},
};

QByteArrayView BomOf(TextEncoding encoding)
{
  for (const Bom &bom : kBoms)
    if (bom.encoding == encoding)
      return bom.bytes;
  return {};
}

// The default covers Utf8Bom and also Cp1252, which never reaches here, because both callers
// handle cp1252 apart.
QStringConverter::Encoding UnicodeEncodingOf(TextEncoding encoding)
{
  switch (encoding) {
  case TextEncoding::Utf16LeBom:
    return QStringConverter::Utf16LE;
  case TextEncoding::Utf16BeBom:
    return QStringConverter::Utf16BE;
  default:
    return QStringConverter::Utf8;
  }
}

// The file's own byte-order mark is already cut off; a second one is text and must stay, or the
// text would change every time it is written back.
QString DecodeUnicode(QByteArrayView body, TextEncoding encoding)
{
  QStringDecoder decoder(UnicodeEncodingOf(encoding),
                         QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
  return decoder.decode(body);
}

QByteArray EncodeBody(QStringView text, TextEncoding encoding)
{
  if (encoding == TextEncoding::Cp1252)
    return EncodeCp1252(text);
  // A stateless encoder writes no mark of its own; EncodeTextLines puts it in front.
  QStringEncoder encoder(UnicodeEncodingOf(encoding), QStringConverter::Flag::Stateless);
  return encoder.encode(text);
}

// Splits text (a QStringView or, for cp1252, the bytes themselves) on CR LF, LF or CR and hands
// each line to append.
template <typename Text, typename Append> bool SplitLines(Text text, Append append)
{
  qsizetype start = 0;
  const qsizetype n = text.size();
  for (qsizetype i = 0; i < n; ++i) {
    const auto c = text[i];
    if (c != '\r' && c != '\n')
      continue;
    append(text.sliced(start, i - start));
    if (c == '\r' && i + 1 < n && text[i + 1] == '\n')
      ++i;
    start = i + 1;
  }
  // A CR followed by LF counts as one break. "a\r\nb" gives the lines a and b and returns false
  // (start 3 < n 4); "a\r\n" gives one line and returns true; empty text gives no line and false.
  if (start < n)
    append(text.sliced(start));
  return start == n && n > 0;
}

QByteArray FolderOf(const QByteArray &target)
{
  const qsizetype slash = target.lastIndexOf('/');
  // "a/b.ini" gives "a/", and a bare name gives its current folder.
  return slash < 0 ? QByteArray("./") : target.left(slash + 1);
}

// errno stays as the failure left it, for callers that tell the reason apart.
[[noreturn]] void RaiseWriteError(const QString &path, const QString &reason)
{
  // Building the message may change errno, so it is saved and put back just before the throw.
  const int error = errno;
  Exception exception(QStringLiteral("Unable to write to %1: %2").arg(path, reason));
  errno = error;
  throw exception;
}

bool IsStickyFolder(const QByteArray &folder)
{
  struct stat st {};
  // A folder that cannot be examined counts as sticky, so the other-owner refusal still applies
  // there.
  return ::stat(folder.constData(), &st) != 0 || (st.st_mode & S_ISVTX) != 0;
}

} // namespace

bool IsSpecialFile(const QByteArray &path)
{
  return IsNeitherFileNorFolder(path.toStdString());
}

bool WriteAll(int fd, QByteArrayView bytes)
{
  return WriteAllBytes(fd, std::string_view(bytes.data(), static_cast<size_t>(bytes.size())));
}

QByteArray SaveTargetOf(const QString &path)
{
  const SaveTarget target = FollowSaveLinks(QFile::encodeName(path).toStdString());
  if (target.failure)
    RaiseSaveTargetRefused(path, target.failure);
  return QByteArray::fromStdString(target.file);
}

void RefuseFileNotOursAlone(int fd, const QString &path, const QByteArray &target)
{
  struct stat st {};
  // Nothing is refused when fstat fails, the file is not regular, or its folder is not writable by
  // others.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) ||
      !OthersCanWriteFolder(QFile::decodeName(FolderOf(target))))
    return;
  // Where others may replace each other's files, a file of another user's is a table or log they share
  // with us; only a sticky folder keeps them from replacing ours, so there one of theirs was planted.
  QString why;
  if (st.st_nlink > 1)
    why = QStringLiteral("a hard link in a folder that other users can write");
  else if (st.st_uid != ::geteuid() && IsStickyFolder(FolderOf(target)))
    why = QStringLiteral("a file that belongs to another user, in a folder that other users can write");
  else
    return;
  const QString file = QFile::decodeName(target);
  // Compared with the path as given, to choose between the two wordings.
  if (file == path)
    throw Exception(QStringLiteral("Unable to write to %1: it is %2.").arg(path, why));
  throw Exception(QStringLiteral("Unable to write to %1: it leads to %2, %3.").arg(path, file, why));
}

int OpenToAppend(const QString &path)
{
  // A NUL would cut the name short at the system call, so it is refused before any lookup.
  if (path.isEmpty() || path.contains(QChar(u'\0'))) {
    errno = EINVAL;
    return -1;
  }
  const QByteArray target = SaveTargetOf(path);
  // The target already is where the links lead; O_NOFOLLOW makes the open fail, rather than
  // follow, if a link has since taken its name.
  const int fd = ::open(target.constData(), O_RDWR | O_APPEND | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0)
    return -1;
  // The caller never receives fd when the check throws, so it is closed here first.
  try {
    RefuseFileNotOursAlone(fd, path, target);
  } catch (const Exception &) {
    ::close(fd);
    throw;
  }
  return fd;
}

TextFileContent DecodeTextBytes(QByteArrayView bytes)
{
  TextFileContent content;
  QByteArrayView body = bytes;
  // The first mark that matches wins; with none, the encoding stays Cp1252 and the whole input is
  // the body.
  for (const Bom &bom : kBoms) {
    if (bytes.startsWith(bom.bytes)) {
      content.encoding = bom.encoding;
      body = bytes.sliced(bom.bytes.size());
      break;
    }
  }
  QStringList &lines = content.lines;
  // This is only a size hint: in a CR LF file each break is counted under both bytes, and a final
  // unterminated line needs the one more.
  lines.reserve(std::max(body.count('\n'), body.count('\r')) + 1);
  // CR and LF are single bytes in cp1252, so the bytes can be split first; UTF-16 must be decoded
  // first, because a CR byte can be half of another character.
  if (content.encoding == TextEncoding::Cp1252) {
    content.endsWithLineBreak =
        SplitLines(body, [&](QByteArrayView line) { lines.append(DecodeCp1252(line)); });
  } else {
    const QString text = DecodeUnicode(body, content.encoding);
    content.endsWithLineBreak =
        SplitLines(QStringView(text), [&](QStringView line) { lines.append(line.toString()); });
  }
  return content;
}

TextFileContent ReadTextFile(const QString &path)
{
  // Checked by name before opening, because opening a FIFO for reading waits for a writer.
  if (IsSpecialFile(QFile::encodeName(path)))
    throw Exception(QStringLiteral("Cannot open file \"%1\". It is not a file.").arg(path));
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    throw Exception(QStringLiteral("Cannot open file \"%1\". %2").arg(path, file.errorString()));
  const QByteArray bytes = file.readAll();
  // readAll gives back what it managed to read, so the error is looked at afterwards.
  if (file.error() != QFileDevice::NoError)
    throw Exception(QStringLiteral("Cannot read file \"%1\". %2").arg(path, file.errorString()));
  return DecodeTextBytes(bytes);
}

QByteArray EncodeTextLines(const QStringList &lines, TextEncoding encoding)
{
  QString text;
  qsizetype size = 0;
  for (const QString &line : lines)
    size += line.size() + 2;
  // Each line needs two more characters for its CR LF.
  text.reserve(size);
  for (const QString &line : lines) {
    text += line;
    text += QLatin1String("\r\n");
  }
  // BomOf is empty for Cp1252, so such files get no mark; every line, the last one too, ends with
  // CR LF, and an empty list gives just the mark.
  return BomOf(encoding).toByteArray() + EncodeBody(text, encoding);
}

void WriteTextFile(const QString &path, const QStringList &lines, TextEncoding encoding)
{
  WriteFileAtomically(path, EncodeTextLines(lines, encoding));
}

void WriteFileAtomically(const QString &path, QByteArrayView bytes)
{
  TFileReplacement replacement(path);
  // When the replacement did not open, the write is skipped and Commit's answer decides whether to
  // raise.
  if (replacement.isOpen())
    replacement.write(bytes.data(), bytes.size());
  if (!replacement.Commit())
    RaiseWriteError(path, replacement.errorString());
}

} // namespace dxp
