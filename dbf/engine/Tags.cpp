// Tags: keys built in memory from their expressions, kept in order as records change; seeks.
#include "dbf/engine/Internal.h"

#include "platform/Cp1252.h"

#include <algorithm>
#include <cstring>

namespace dxdbf {

using namespace detail;

namespace {

// Tag order: keys as cp1252 bytes (ascending or descending), then record number.
struct TagOrder {
  // recordKeys is indexed by record number minus one.
  const Tag::Members &tag;
  bool operator()(uint32_t a, uint32_t b) const
  {
    // Keys compare bytewise. Equal keys fall back to ascending record number even in a descending
    // tag, so the order is total and lower_bound can find a record's exact entry.
    const int byKey = tag.recordKeys[a - 1].compare(tag.recordKeys[b - 1]);
    if (byKey != 0) {
      return tag.info.Descending ? byKey > 0 : byKey < 0;
    }
    return a < b;
  }
};

bool ValidName(const QString &name)
{
  // A name must start with an ASCII letter and hold only ASCII letters, digits and underscores.
  if (name.isEmpty() || !(name[0].isLetter() && name[0].unicode() < 128)) {
    return false;
  }
  return std::all_of(name.begin(), name.end(), [](QChar c) {
    return c.unicode() < 128 && (c.isLetterOrNumber() || c == QLatin1Char('_'));
  });
}

void SortOrder(Tag::Members &tag)
{
  tag.order.clear();
  // Only records whose inTag flag is nonzero, meaning they passed the filter, enter the order;
  // sorting follows.
  for (uint32_t number = 1; number <= tag.inTag.size(); ++number) {
    if (tag.inTag[number - 1] != 0) {
      tag.order.push_back(number);
    }
  }
  std::sort(tag.order.begin(), tag.order.end(), TagOrder{tag});
  if (tag.info.Unique) {
    // As dBASE keeps a unique index: the first record of each key only.
    const auto last = std::unique(tag.order.begin(), tag.order.end(), [&tag](uint32_t a, uint32_t b) {
      return tag.recordKeys[a - 1] == tag.recordKeys[b - 1];
    });
    tag.order.erase(last, tag.order.end());
  }
}

} // namespace

Tag::Tag(std::unique_ptr<Members> members) : m(std::move(members)) {}
Tag::~Tag() = default;

const QString &Tag::Alias() const
{
  return m->info.Name;
}

const QString &Tag::Expression() const
{
  return m->info.Expression;
}

const QString &Tag::Filter() const
{
  return m->info.Filter;
}

bool Tag::Unique() const
{
  return m->info.Unique;
}

bool Tag::Descending() const
{
  return m->info.Descending;
}

char Tag::KeyType() const
{
  return m->keyType;
}

int Tag::KeyLength() const
{
  return m->keyLength;
}

std::unique_ptr<Tag> Table::Members::MakeTag(const TagInfo &info) const
{
  auto tag = std::make_unique<Tag::Members>();
  // The tag keeps a pointer to its table's members; SelectTag uses it to refuse a tag from another
  // table.
  tag->table = const_cast<Table::Members *>(this);
  tag->info = info;
  // The name is trimmed and upper-cased before the checks, so FindTag matches a name given in any
  // case.
  tag->info.Name = UpperAscii(info.Name.trimmed());
  tag->info.Expression = info.Expression.trimmed();
  tag->info.Filter = info.Filter.trimmed();
  const QString &name = tag->info.Name;
  if (name.size() > kMaxTagName) {
    Fail(eLimit,
         QStringLiteral("the tag name \"%1\" is longer than %2 characters.").arg(name).arg(kMaxTagName));
  }
  if (!ValidName(name)) {
    Fail(eTag, QStringLiteral("\"%1\" is not a valid tag name.").arg(name));
  }
  const QByteArray expression = dxp::EncodeCp1252(tag->info.Expression);
  const QByteArray filter = dxp::EncodeCp1252(tag->info.Filter);
  // Lengths are counted in cp1252 bytes. An empty filter is allowed, but an empty expression is
  // not.
  if (expression.isEmpty() || expression.size() > kMaxTagExpression || filter.size() > kMaxTagExpression) {
    Fail(eLimit,
         QStringLiteral("the key expression or filter of tag %1 is empty or longer than %2 characters.")
             .arg(name)
             .arg(kMaxTagExpression));
  }
  QString error;
  // A parse result with no root means failure, with the error text filled in by ParseExpression.
  tag->key = ParseExpression(expression.toStdString(), layout, error);
  if (!tag->key.root) {
    Fail(eExpression, QStringLiteral("the key expression \"%1\" of tag %2 is not valid: %3.")
                          .arg(tag->info.Expression, name, error));
  }
  if (!filter.isEmpty()) {
    tag->filter = ParseExpression(filter.toStdString(), layout, error);
    // A filter must parse to a logical value.
    if (!tag->filter.root || tag->filter.type != 'L') {
      Fail(eExpression,
           QStringLiteral("the filter \"%1\" of tag %2 is not a valid condition%3.")
               .arg(tag->info.Filter, name, error.isEmpty() ? QString() : QStringLiteral(": ") + error));
    }
  }
  tag->keyType = tag->key.type;
  // Numeric keys are 8 bytes whatever the expression width; other types use the expression width.
  tag->keyLength = tag->keyType == 'N' ? 8 : tag->key.width;
  if (tag->keyType == 'L') {
    Fail(eTag, QStringLiteral("the key of tag %1 is a logical value.").arg(name));
  }
  if (tag->keyLength < 1 || tag->keyLength > kMaxKeyLength) {
    Fail(eLimit, QStringLiteral("the key of tag %1 is %2 characters long; keys hold 1 to %3.")
                     .arg(name)
                     .arg(tag->keyLength)
                     .arg(kMaxKeyLength));
  }
  return std::make_unique<Tag>(std::move(tag));
}

void Table::Members::BuildTag(Tag &tag, const QByteArray &data) const
{
  Tag::Members &t = *tag.m;
  // Both arrays are sized to count and indexed by record number minus one.
  t.recordKeys.assign(size_t(count), std::string());
  t.inTag.assign(size_t(count), 0);
  for (long number = 1; number <= count; ++number) {
    const RecordView view{data.constData() + qsizetype(number - 1) * recordWidth, number};
    t.recordKeys[size_t(number - 1)] = KeyOf(t.key, layout, view);
    // With no filter, every record is in the tag.
    t.inTag[size_t(number - 1)] = !t.filter.root || Evaluate(*t.filter.root, layout, view).logical;
  }
  SortOrder(t);
}

void Table::Members::BuildAllTags()
{
  if (tags.empty()) {
    return;
  }
  for (const auto &tag : tags) {
    BuildTag(*tag, records);
  }
}

void Table::Members::LoadTags(const std::vector<MdxTag> &directory)
{
  // The tags are remade from the index directory's definitions and then built from the cached
  // records.
  tags.clear();
  for (const MdxTag &entry : directory) {
    tags.push_back(MakeTag(entry.info));
  }
  tagsLoaded = true;
  BuildAllTags();
}

void Table::Members::UpdateTags(long number)
{
  const RecordView view{record.constData(), number};
  for (const auto &tag : tags) {
    Tag::Members &t = *tag->m;
    const size_t index = size_t(number - 1);
    // A record beyond the arrays, such as one just appended, grows them; the new slot starts
    // outside the tag with an empty key.
    if (index >= t.recordKeys.size()) {
      t.recordKeys.resize(index + 1);
      t.inTag.resize(index + 1, 0);
    }
    std::string key = KeyOf(t.key, layout, view);
    const uint8_t in = !t.filter.root || Evaluate(*t.filter.root, layout, view).logical;
    // When neither the key nor the filter result changed, the order is left alone.
    if (key == t.recordKeys[index] && in == t.inTag[index]) {
      continue;
    }
    if (t.info.Unique) {
      t.recordKeys[index] = std::move(key);
      t.inTag[index] = in;
      SortOrder(t); // which record represents a key may change
      continue;
    }
    const TagOrder order{t};
    // The old entry is found while the old key is still in recordKeys, which TagOrder reads, so
    // the erase must come before the key is replaced.
    if (t.inTag[index] != 0) {
      const auto old = std::lower_bound(t.order.begin(), t.order.end(), uint32_t(number), order);
      if (old != t.order.end() && *old == uint32_t(number)) {
        t.order.erase(old);
      }
    }
    t.recordKeys[index] = std::move(key);
    t.inTag[index] = in;
    if (in != 0) {
      // Inserting at upper_bound with the new key keeps the order sorted by key, then by record
      // number.
      t.order.insert(std::upper_bound(t.order.begin(), t.order.end(), uint32_t(number), order),
                     uint32_t(number));
    }
  }
}

long Table::Members::TagPosition(const Tag &tag, long number) const
{
  const Tag::Members &t = *tag.m;
  // A record number outside the tag's arrays maps to one past the last entry, which GoTagPosition
  // treats as end of file.
  if (number < 1 || size_t(number) > t.recordKeys.size()) {
    return long(t.order.size());
  }
  // lower_bound gives the record's own entry if it is in the tag, or else the place where its key
  // would sort.
  return long(std::lower_bound(t.order.begin(), t.order.end(), uint32_t(number), TagOrder{t}) -
              t.order.begin());
}

void Table::Members::GoTagPosition(const Tag &tag, long position)
{
  // A position outside the order puts the table at end of file instead of failing.
  if (position < 0 || size_t(position) >= tag.m->order.size()) {
    recNo = count + 1;
    eof = true;
    BlankRecord();
    return;
  }
  LoadRecord(long(tag.m->order[size_t(position)]));
}

bool Table::Members::SeekKey(std::string_view key, bool next)
{
  if (selected == nullptr) {
    Fail(eTag, QStringLiteral("a seek needs a selected tag."));
  }
  SyncWithFile();
  bof = false;
  const Tag::Members &t = *selected->m;
  std::string wanted;
  bool partial = false;
  bool impossible = false;
  // A numeric key is parsed and encoded with NumberKey, and the whole stored key must match it.
  if (t.keyType == 'N') {
    wanted = NumberKey(ParseNumber(key));
  } else if (t.keyType == 'D') {
    // A date key that is 8 bytes after trimming is used as given. Anything else is converted by
    // DateInit with the pattern MM/DD/CCYY.
    wanted = std::string(TrimBlanks(key));
    if (wanted.size() != 8) {
      const QByteArray date = DateInit(QString::fromLatin1(key.data(), qsizetype(key.size())), u"MM/DD/CCYY");
      wanted = date.toStdString();
    }
  } else {
    // Character keys match as prefixes, so a shorter key finds the first entry that starts with
    // it.
    partial = true;
    wanted = std::string(key);
    if (wanted.size() > size_t(t.keyLength)) {
      // A longer key can only match when the rest is blank, as keys are padded with blanks.
      impossible = wanted.find_first_not_of(' ', size_t(t.keyLength)) != std::string::npos;
      wanted.resize(size_t(t.keyLength));
    }
  }
  const auto prefixOf = [&t, &wanted, partial](uint32_t number) -> std::string_view {
    const std::string &stored = t.recordKeys[number - 1];
    return partial ? std::string_view(stored).substr(0, wanted.size()) : std::string_view(stored);
  };
  const auto matches = [&](long position) {
    return !impossible && position < long(t.order.size()) && prefixOf(t.order[size_t(position)]) == wanted;
  };
  // SeekNext steps to the following entry only when the current record is an entry that matches;
  // the result then says whether that next entry matches too. In every other case it seeks from
  // the start, as Seek does.
  if (next && !eof) {
    const long position = TagPosition(*selected, recNo);
    const bool onEntry = position < long(t.order.size()) && long(t.order[size_t(position)]) == recNo;
    if (onEntry && matches(position)) {
      GoTagPosition(*selected, position + 1);
      return matches(position + 1);
    }
  }
  const auto before = [&t, &prefixOf](uint32_t number, const std::string &value) {
    const std::string_view prefix = prefixOf(number);
    const int order = prefix.compare(value);
    return t.info.Descending ? order > 0 : order < 0;
  };
  // Comparing prefixes, lower_bound finds the first entry not sorted before the wanted key. The
  // table moves there even without a match, so it lands on the next larger key or at end of file.
  const long position =
      long(std::lower_bound(t.order.begin(), t.order.end(), wanted, before) - t.order.begin());
  GoTagPosition(*selected, position);
  return matches(position);
}

Tag *Table::FindTag(QStringView name) const
{
  m->RequireOpen();
  const QString wanted = UpperAscii(name.trimmed());
  for (const auto &tag : m->tags) {
    if (tag->Alias() == wanted) {
      return tag.get();
    }
  }
  return nullptr;
}

Tag *Table::NextTag(const Tag *previous) const
{
  m->RequireOpen();
  if (previous == nullptr) {
    // Tags are walked in the order of the tags vector. The last tag, or one that is not in the
    // table, gives null.
    return m->tags.empty() ? nullptr : m->tags.front().get();
  }
  for (size_t i = 0; i + 1 < m->tags.size(); ++i) {
    if (m->tags[i].get() == previous) {
      return m->tags[i + 1].get();
    }
  }
  return nullptr;
}

void Table::SelectTag(Tag *tag)
{
  m->RequireOpen();
  // A null tag clears the selection, which returns to record-number order.
  if (tag != nullptr && tag->m->table != m.get()) {
    m->Fail(eTag, QStringLiteral("the tag %1 belongs to another table.").arg(tag->Alias()));
  }
  m->selected = tag;
}

Tag *Table::SelectedTag() const
{
  m->RequireOpen();
  return m->selected;
}

bool Table::HasIndex() const
{
  m->RequireOpen();
  // This is also true when the header flags an index file whose tags are not loaded.
  return !m->tags.empty() || m->hasMdx;
}

bool Table::Seek(QByteArrayView key)
{
  m->RequireOpen();
  return m->SeekKey(std::string_view(key.data(), size_t(key.size())), false);
}

bool Table::Seek(QStringView key)
{
  return Seek(QByteArrayView(dxp::EncodeCp1252(key)));
}

bool Table::SeekNext(QByteArrayView key)
{
  m->RequireOpen();
  return m->SeekKey(std::string_view(key.data(), size_t(key.size())), true);
}

bool Table::SeekNext(QStringView key)
{
  return SeekNext(QByteArrayView(dxp::EncodeCp1252(key)));
}

void Table::CreateIndex(const std::vector<TagInfo> &tags)
{
  m->RequireWritable();
  if (tags.size() > size_t(kMaxTags)) {
    m->Fail(eLimit, QStringLiteral("a production index holds at most %1 tags.").arg(kMaxTags));
  }
  std::vector<std::unique_ptr<Tag>> made;
  for (const TagInfo &info : tags) {
    made.push_back(m->MakeTag(info));
    // Each new name is checked against the ones made before it; the first duplicate fails before
    // the table changes.
    for (size_t i = 0; i + 1 < made.size(); ++i) {
      if (made[i]->Alias() == made.back()->Alias()) {
        m->Fail(eTag, QStringLiteral("the tag name %1 is given twice.").arg(made.back()->Alias()));
      }
    }
  }
  // The tags are built from the records after a sync. The old tags and the selection are replaced
  // only after every build succeeds, and then the index file is written.
  m->SyncWithFile();
  const QByteArray records = m->ReadAllRecords();
  for (const auto &tag : made) {
    m->BuildTag(*tag, records);
  }
  m->selected = nullptr;
  m->tags = std::move(made);
  m->tagsLoaded = true;
  m->WriteMdx();
}

void Table::AddTag(const TagInfo &tag)
{
  m->RequireWritable();
  // Tags from the index directory are made first if they are not loaded yet, so the new name is
  // checked against all of them.
  if (!m->tagsLoaded) {
    m->LoadTags(m->diskDirectory);
  }
  auto made = m->MakeTag(tag);
  if (FindTag(made->Alias()) != nullptr) {
    m->Fail(eTag, QStringLiteral("the tag name %1 is taken.").arg(made->Alias()));
  }
  if (m->tags.size() >= size_t(kMaxTags)) {
    m->Fail(eLimit, QStringLiteral("a production index holds at most %1 tags.").arg(kMaxTags));
  }
  m->SyncWithFile();
  // The new tag is built before it joins the list, so a failed build leaves the list as it was.
  m->BuildTag(*made, m->ReadAllRecords());
  m->tags.push_back(std::move(made));
  m->WriteMdx();
}

} // namespace dxdbf
