/*
 * Holds an ini file as its decoded lines plus an index that Reindex rebuilds after every change.
 * The index is a list of sections, each with its header line, end line and first-seen keys, plus
 * upper-cased lookup tables for section and key names. Lookups trim a name and fold it with
 * AsciiUpper; for a duplicated name, the first section or key wins. SetValue, EraseSection and
 * DeleteKey edit fLines directly and then reindex, so the index always describes the lines.
 * ToBytes re-encodes the lines in the encoding they were read with.
 */
#include "platform/IniDocument.h"

#include "platform/AsciiText.h"

namespace dxp {

namespace {

struct ParsedKey {
  QString name;
  QString value;
};

bool IsQuote(QChar c)
{
  return c == u'"' || c == u'\'';
}

QString Unquoted(QString value)
{
  // Only a matching pair of quotes is stripped: 'abc' gives abc, while a lone " or a mixed "abc'
  // stays as it is; the length limit applies after unquoting.
  if (value.size() >= 2 && IsQuote(value.front()) && value.back() == value.front())
    value = value.sliced(1, value.size() - 2);
  if (value.size() > IniDocument::kMaxValueLength)
    value.truncate(IniDocument::kMaxValueLength);
  return value;
}

// The name of a section header line "[name]" (trimmed), or a null text for any other line.
QString SectionHeaderName(QStringView trimmed)
{
  if (!trimmed.startsWith(u'['))
    return {};
  const qsizetype close = trimmed.indexOf(u']');
  if (close < 0)
    return {};
  // The name is the text between "[" and the first "]", and anything after the "]" is ignored:
  // "[Main] x" gives Main.
  QString name = SysTrim(trimmed.sliced(1, close - 1));
  // Callers tell headers from other lines by a null result, so "[]" must give an empty but
  // non-null name.
  if (name.isNull())
    name = QLatin1String("");
  return name;
}

bool ParseKeyLine(QStringView trimmed, ParsedKey &key)
{
  // Comment lines and lines starting with "[" but lacking "]" are not keys.
  if (trimmed.isEmpty() || trimmed.startsWith(u';') || trimmed.startsWith(u'['))
    return false;
  const qsizetype equals = trimmed.indexOf(u'=');
  if (equals < 0)
    return false;
  // The first "=" splits the line, so a value may hold "=": "a=b=c" gives the name a and the value
  // b=c.
  key.name = SysTrim(trimmed.left(equals));
  key.value = Unquoted(SysTrim(trimmed.sliced(equals + 1)));
  return true;
}

QString CleanName(QStringView name)
{
  return SysTrim(name);
}

// A written value has no line break: each CR and LF becomes a blank.
QString CleanValue(QStringView value)
{
  QString clean = value.toString();
  for (QChar &c : clean)
    if (c == u'\r' || c == u'\n')
      c = u' ';
  return clean;
}

} // namespace

IniDocument::IniDocument(TextFileContent content)
    : fLines(std::move(content.lines)), fEncoding(content.encoding)
{
  Reindex();
}

IniDocument IniDocument::FromBytes(QByteArrayView bytes)
{
  return IniDocument(DecodeTextBytes(bytes));
}

void IniDocument::Reindex()
{
  fSections.clear();
  fSectionIndex.clear();
  Section *current = nullptr;
  for (qsizetype i = 0; i < fLines.size(); ++i) {
    const QStringView trimmed = SysTrimmedView(fLines[i]);
    const QString header = SectionHeaderName(trimmed);
    if (!header.isNull()) {
      // The previous section ends at the line of this header.
      if (current)
        current->end = i;
      fSections.append(Section{header, i, i + 1, {}, {}});
      // current is taken again after each append, because appending can move the elements of
      // fSections.
      current = &fSections.last();
      const QString upper = AsciiUpper(header);
      // A repeated section name gets its own entry, but lookups reach only the first one.
      if (!fSectionIndex.contains(upper))
        fSectionIndex.insert(upper, fSections.size() - 1);
      continue;
    }
    ParsedKey key;
    // Lines before the first header belong to no section and are skipped, though they stay in
    // fLines.
    if (!current || !ParseKeyLine(trimmed, key))
      continue;
    const QString upper = AsciiUpper(key.name);
    // Within a section, the first occurrence of a key name wins and later ones are not indexed.
    if (!current->keyIndex.contains(upper)) {
      current->keyIndex.insert(upper, current->keys.size());
      current->keys.append(Key{key.name, key.value, i});
    }
  }
  // The last section runs to the end of the file.
  if (current)
    current->end = fLines.size();
}

const IniDocument::Section *IniDocument::FindSection(QStringView name) const
{
  const auto found = fSectionIndex.constFind(AsciiUpper(CleanName(name)));
  return found == fSectionIndex.cend() ? nullptr : &fSections[*found];
}

const IniDocument::Key *IniDocument::FindKey(const Section &section, QStringView name)
{
  const auto found = section.keyIndex.constFind(AsciiUpper(CleanName(name)));
  return found == section.keyIndex.cend() ? nullptr : &section.keys[*found];
}

const QString *IniDocument::Value(QStringView section, QStringView key) const
{
  const Section *s = FindSection(section);
  const Key *k = s ? FindKey(*s, key) : nullptr;
  return k ? &k->value : nullptr;
}

bool IniDocument::HasSection(QStringView section) const
{
  return FindSection(section) != nullptr;
}

QStringList IniDocument::SectionNames() const
{
  QStringList names;
  // Each name appears once, in the order of first appearance and with the spelling of its first
  // header.
  for (qsizetype s = 0; s < fSections.size(); ++s)
    if (fSectionIndex.value(AsciiUpper(fSections[s].name)) == s)
      names.append(fSections[s].name);
  return names;
}

QStringList IniDocument::KeyNames(QStringView section) const
{
  QStringList names;
  if (const Section *s = FindSection(section))
    for (const Key &key : s->keys)
      names.append(key.name);
  return names;
}

// After the last line of the section that is not blank, so blank lines that part it from the next
// section stay where they are.
qsizetype IniDocument::InsertionLine(const Section &section) const
{
  qsizetype line = section.end;
  while (line > section.header + 1 && SysTrimmedView(fLines[line - 1]).isEmpty())
    --line;
  return line;
}

bool IniDocument::SetValue(QStringView section, QStringView key, QStringView value)
{
  const QString cleanValue = CleanValue(value);
  const Section *s = FindSection(section);
  if (!s) {
    // A missing section is appended at the end of the file together with its first key.
    fLines.append(QLatin1Char('[') + CleanName(section) + QLatin1Char(']'));
    fLines.append(CleanName(key) + QLatin1Char('=') + cleanValue);
    Reindex();
    return true;
  }
  if (const Key *k = FindKey(*s, key)) {
    const QString line = k->name + QLatin1Char('=') + cleanValue;
    // The rewritten line keeps the stored spelling of the key name, so "a = b" becomes "a=b"; an
    // identical line reports no change and skips the reindex.
    if (fLines[k->line] == line)
      return false;
    fLines[k->line] = line;
  } else {
    fLines.insert(InsertionLine(*s), CleanName(key) + QLatin1Char('=') + cleanValue);
  }
  Reindex();
  return true;
}

bool IniDocument::EraseSection(QStringView section)
{
  const QString upper = AsciiUpper(CleanName(section));
  bool changed = false;
  // Walking backwards keeps the line numbers of sections not yet removed valid, and every section
  // of the name is removed.
  for (qsizetype s = fSections.size() - 1; s >= 0; --s) {
    if (AsciiUpper(fSections[s].name) != upper)
      continue;
    fLines.remove(fSections[s].header, fSections[s].end - fSections[s].header);
    changed = true;
  }
  if (changed)
    Reindex();
  return changed;
}

bool IniDocument::DeleteKey(QStringView section, QStringView key)
{
  const Section *s = FindSection(section);
  if (!s || !FindKey(*s, key))
    return false;
  const QString upper = AsciiUpper(CleanName(key));
  // Every line of that key in the first section of the name goes, duplicates included; walking
  // backwards keeps the remaining indices valid, and the loop stops above the header.
  for (qsizetype i = s->end - 1; i > s->header; --i) {
    ParsedKey parsed;
    if (ParseKeyLine(SysTrimmedView(fLines[i]), parsed) && AsciiUpper(parsed.name) == upper)
      fLines.remove(i);
  }
  Reindex();
  return true;
}

QByteArray IniDocument::ToBytes() const
{
  return EncodeTextLines(fLines, fEncoding);
}

} // namespace dxp
