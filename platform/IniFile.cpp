#include "platform/IniFile.h"

#include "platform/Exception.h"
#include "platform/Folders.h"
#include "platform/IniDocument.h"
#include "platform/StoredPath.h"

#include <QFile>
#include <QHash>
#include <QMutex>

#include <charconv>
#include <ctime>
#include <limits>
#include <sys/stat.h>

using dxp::IniDocument;

namespace {

using DocumentPtr = std::shared_ptr<const IniDocument>;

// What identifies one version of a file on disk.
struct Signature {
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  qint64 modifiedNs = 0;
  qint64 changedNs = 0;
  bool operator==(const Signature &) const = default;
};

qint64 Nanoseconds(const timespec &t)
{
  return qint64(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

qint64 NowNs()
{
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return Nanoseconds(now);
}

Signature SignatureOf(const struct stat &st)
{
  return {st.st_dev, st.st_ino, st.st_size, Nanoseconds(st.st_mtim), Nanoseconds(st.st_ctim)};
}

// Parsed ini files shared by every TIniFile of the process, so that the many short-lived objects
// that read one setting each parse a file once. A file changed within the last seconds may be
// changed again without its size or time stamp moving (time stamps are coarse), so such an entry
// is trusted only after its bytes were compared again.
class DocumentCache {
public:
  static DocumentCache &Instance()
  {
    static DocumentCache cache;
    return cache;
  }

  DocumentPtr Find(const QString &path, const Signature &signature)
  {
    const QMutexLocker lock(&fMutex);
    const auto found = fEntries.constFind(path);
    if (found == fEntries.cend() || !(found->signature == signature))
      return {};
    if (found->signature.modifiedNs + kRacyNs >= found->verifiedNs)
      return {};
    return found->document;
  }

  // The cached document when its bytes are the same, else a new one made from the bytes.
  DocumentPtr Store(const QString &path, const Signature &signature, qint64 verifiedNs,
                    const QByteArray &bytes)
  {
    const QMutexLocker lock(&fMutex);
    Entry &entry = fEntries[path];
    const DocumentPtr document = entry.document && entry.bytes == bytes
                                     ? entry.document
                                     : std::make_shared<const IniDocument>(IniDocument::FromBytes(bytes));
    entry = Entry{signature, verifiedNs, bytes, document};
    if (fEntries.size() > kMaxEntries) {
      const Entry keep = entry;
      fEntries.clear();
      fEntries.insert(path, keep);
    }
    return document;
  }

private:
  static constexpr qint64 kRacyNs = 2'000'000'000;
  static constexpr qsizetype kMaxEntries = 64;

  struct Entry {
    Signature signature;
    qint64 verifiedNs = 0;
    QByteArray bytes;
    DocumentPtr document;
  };

  QMutex fMutex;
  QHash<QString, Entry> fEntries;
};

// The state of the file for one call.
struct Loaded {
  QString path; // the existing file found ignoring case, or empty
  bool unreadable = false;
  DocumentPtr document;
};

const DocumentPtr &EmptyDocument()
{
  static const DocumentPtr empty = std::make_shared<const IniDocument>();
  return empty;
}

bool StatFile(const QString &path, struct stat &st)
{
  return ::stat(QFile::encodeName(path).constData(), &st) == 0 && S_ISREG(st.st_mode);
}

Loaded Load(const QString &fileName)
{
  Loaded loaded{dxp::ResolvePath(fileName), false, EmptyDocument()};
  struct stat st {};
  if (loaded.path.isEmpty() || !StatFile(loaded.path, st)) {
    loaded.path.clear();
    return loaded;
  }
  DocumentCache &cache = DocumentCache::Instance();
  if (DocumentPtr cached = cache.Find(loaded.path, SignatureOf(st))) {
    loaded.document = std::move(cached);
    return loaded;
  }
  const qint64 verifiedNs = NowNs();
  QFile file(loaded.path);
  if (!file.open(QIODevice::ReadOnly)) {
    loaded.unreadable = true;
    return loaded;
  }
  const QByteArray bytes = file.readAll();
  if (file.error() != QFileDevice::NoError || ::fstat(file.handle(), &st) != 0) {
    loaded.unreadable = true;
    return loaded;
  }
  loaded.document = cache.Store(loaded.path, SignatureOf(st), verifiedNs, bytes);
  return loaded;
}

// A bare name lies in the "Windows folder"; any other name is a stored path.
QString FullFileName(const QString &fileName)
{
  if (!fileName.contains(u'/') && !fileName.contains(u'\\'))
    return dxp::FolderPath(dxp::Folder::UserConfig) + fileName;
  return dxp::StoredPath(fileName);
}

bool IsHexDigits(std::string_view digits)
{
  return !digits.empty() && digits.find_first_not_of("0123456789abcdefABCDEF") == std::string_view::npos;
}

// A whole number as the system's integer conversion takes it: an optional sign, then decimal
// digits, or "$" or "0x" and up to eight hexadecimal digits (taken as a 32-bit pattern).
bool ParseInteger(const QString &text, int &value)
{
  const QByteArray latin = text.toLatin1();
  std::string_view rest(latin.constData(), latin.size());
  const bool negative = !rest.empty() && rest.front() == '-';
  if (!rest.empty() && (rest.front() == '-' || rest.front() == '+'))
    rest.remove_prefix(1);
  qint64 magnitude = 0;
  if (rest.starts_with('$') || rest.starts_with("0x") || rest.starts_with("0X")) {
    rest.remove_prefix(rest.front() == '$' ? 1 : 2);
    quint32 bits = 0;
    if (!IsHexDigits(rest) || rest.size() > 8)
      return false;
    std::from_chars(rest.data(), rest.data() + rest.size(), bits, 16);
    magnitude = static_cast<qint32>(bits);
  } else {
    if (rest.empty() || rest.find_first_not_of("0123456789") != std::string_view::npos)
      return false;
    const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), magnitude);
    if (error != std::errc() || end != rest.data() + rest.size())
      return false;
  }
  const qint64 signedValue = negative ? -magnitude : magnitude;
  if (signedValue < std::numeric_limits<int>::min() || signedValue > std::numeric_limits<int>::max())
    return false;
  value = static_cast<int>(signedValue);
  return true;
}

} // namespace

struct TIniFile::Members {
  QString fileName;

  [[noreturn]] void RaiseWriteError(const QString &path) const
  {
    throw Exception(QStringLiteral("Unable to write to %1").arg(path.isEmpty() ? fileName : path));
  }

  // Applies change to the file's lines and writes the file when they changed. A file that exists
  // but cannot be read is never replaced: its contents would be lost.
  template <typename Change> void Write(Change change)
  {
    if (dxp::IsForeignPath(fileName))
      RaiseWriteError(fileName);
    const Loaded loaded = Load(fileName);
    if (loaded.unreadable)
      RaiseWriteError(loaded.path);
    IniDocument document = *loaded.document;
    if (!change(document))
      return;
    const QString target = loaded.path.isEmpty() ? dxp::ResolvePathForWriting(fileName) : loaded.path;
    const QByteArray bytes = document.ToBytes();
    const qint64 verifiedNs = NowNs();
    dxp::WriteFileAtomically(target, bytes); // its message says why: a full disk, a refused link
    struct stat st {};
    if (StatFile(target, st))
      DocumentCache::Instance().Store(target, SignatureOf(st), verifiedNs, bytes);
  }
};

TIniFile::TIniFile(const QString &fileName) : m(std::make_unique<Members>())
{
  m->fileName = FullFileName(fileName);
}

TIniFile::~TIniFile() = default;

const QString &TIniFile::FileName() const
{
  return m->fileName;
}

QString TIniFile::ReadString(const QString &section, const QString &key, const QString &defaultValue) const
{
  const Loaded loaded = Load(m->fileName);
  const QString *value = loaded.document->Value(section, key);
  return value ? *value : defaultValue;
}

int TIniFile::ReadInteger(const QString &section, const QString &key, int defaultValue) const
{
  int value = 0;
  return ParseInteger(ReadString(section, key, QString()), value) ? value : defaultValue;
}

bool TIniFile::ReadBool(const QString &section, const QString &key, bool defaultValue) const
{
  return ReadInteger(section, key, defaultValue ? 1 : 0) != 0;
}

void TIniFile::WriteString(const QString &section, const QString &key, const QString &value)
{
  m->Write([&](IniDocument &document) { return document.SetValue(section, key, value); });
}

void TIniFile::WriteInteger(const QString &section, const QString &key, int value)
{
  WriteString(section, key, QString::number(value));
}

void TIniFile::WriteBool(const QString &section, const QString &key, bool value)
{
  WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

bool TIniFile::SectionExists(const QString &section) const
{
  return Load(m->fileName).document->HasSection(section);
}

bool TIniFile::ValueExists(const QString &section, const QString &key) const
{
  return Load(m->fileName).document->Value(section, key) != nullptr;
}

QStringList TIniFile::ReadSection(const QString &section) const
{
  return Load(m->fileName).document->KeyNames(section);
}

QStringList TIniFile::ReadSections() const
{
  return Load(m->fileName).document->SectionNames();
}

QStringList TIniFile::ReadSectionValues(const QString &section) const
{
  const Loaded loaded = Load(m->fileName);
  QStringList lines;
  for (const QString &key : loaded.document->KeyNames(section))
    lines.append(key + QLatin1Char('=') + *loaded.document->Value(section, key));
  return lines;
}

void TIniFile::EraseSection(const QString &section)
{
  m->Write([&](IniDocument &document) { return document.EraseSection(section); });
}

void TIniFile::DeleteKey(const QString &section, const QString &key)
{
  m->Write([&](IniDocument &document) { return document.DeleteKey(section, key); });
}
