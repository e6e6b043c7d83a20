/*
 * Implements the base definition reader and the layout-file text helpers. LoadForm and
 * LoadFromBytes record the source name and hand the lines to the subclass's LoadRecords.
 * FindInList looks items up by key. The helpers cut out sections between keyword lines, find the
 * nth occurrence of a text, test for bare keyword lines and strip ESC underline sequences into
 * per-character styles.
 */
#include "forms/FormItems.h"

#include "platform/AsciiText.h"
#include "platform/Exception.h"
#include "platform/StoredPath.h"
#include "platform/TextFile.h"

TFormItems::TFormItems(QString sDataPath) : fDataPath(std::move(sDataPath)) {}

TFormItems::~TFormItems() = default;

QString TFormItems::DefinitionFilePath(const QString &sFormName, const QString &extension) const
{
  return dxp::ResolvePathOrSelf(fDataPath + sFormName + extension);
}

void TFormItems::LoadForm(const QString &sFormName)
{
  const QString path = DefinitionFilePath(sFormName, QStringLiteral(".crd"));
  const dxp::TextFileContent content = dxp::ReadTextFile(path);
  // Set only after the read succeeds, so a failed read keeps the previous name, and before
  // parsing, so LoadRecords' messages name this file.
  fSourceName = path;
  LoadRecords(content.lines);
}

void TFormItems::LoadFromBytes(QByteArrayView bytes, const QString &sourceName)
{
  fSourceName = sourceName;
  LoadRecords(dxp::DecodeTextBytes(bytes).lines);
}

bool TFormItems::FindInList(qint32 key, qsizetype &position) const
{
  // Linear scan in list order, so the first match wins; position is left untouched when nothing
  // matches.
  for (size_t i = 0; i < fList.size(); ++i) {
    if (fList[i]->Key() == key) {
      position = qsizetype(i);
      return true;
    }
  }
  return false;
}

QString TFormItems::SourceName() const
{
  return fSourceName.isEmpty() ? QStringLiteral("Form layout") : fSourceName;
}

bool IsKeywordLine(const QString &line, const QString &keyword)
{
  return dxp::SysTrim(line) == keyword;
}

namespace {

bool IsBlankLine(const QString &line)
{
  return dxp::SysTrim(line).isEmpty();
}

} // namespace

QList<qsizetype> GetStringItemsBetweenIdentifiers(const QStringList &source, const QList<qsizetype> &lines,
                                                  const QString &startKeyword, const QString &endKeyword)
{
  QList<qsizetype> result;
  qsizetype at = 0;
  // The start keyword is sought only among the lines listed, not in the whole source.
  while (at < lines.size() && !IsKeywordLine(source.at(lines.at(at)), startKeyword))
    ++at;
  if (at == lines.size())
    return result;
  // With "|END|" no line is tested as an end keyword, so everything after the start line is taken.
  const bool toEnd = endKeyword == QLatin1String("|END|");
  for (++at; at < lines.size(); ++at) {
    const QString &line = source.at(lines.at(at));
    if (!toEnd && IsKeywordLine(line, endKeyword))
      break;
    // Blank lines are skipped but do not end the section.
    if (!IsBlankLine(line))
      result.append(lines.at(at));
  }
  return result;
}

void GetStringItemsBetweenIdentifiers(const QStringList &source, QStringList &destination,
                                      const QString &startKeyword, const QString &endKeyword)
{
  // An identity index list, so the index overload walks every line of source.
  QList<qsizetype> all(source.size());
  for (qsizetype i = 0; i < source.size(); ++i)
    all[i] = i;
  destination.clear();
  for (const qsizetype i : GetStringItemsBetweenIdentifiers(source, all, startKeyword, endKeyword))
    destination.append(source.at(i));
}

qsizetype FindSubStrInstance(const QString &subStr, const QString &text, int instance)
{
  // An empty subStr or an instance below 1 gives 0, the same answer as not found.
  if (subStr.isEmpty() || instance < 1)
    return 0;
  qsizetype from = 0;
  for (int found = 1;; ++found) {
    const qsizetype at = text.indexOf(subStr, from);
    if (at < 0)
      return 0;
    if (found == instance)
      return at + 1;
    // Searching resumes past the whole match, so occurrences never overlap: "aa" occurs once in
    // "aaa".
    from = at + subStr.size();
  }
}

namespace {

bool HoldsBareKeyword(const QStringList &lines, QStringView keyword)
{
  for (const QString &line : lines)
    if (dxp::AsciiEqualsIgnoreCase(line, keyword))
      return true;
  return false;
}

} // namespace

bool ImageItemsExist(const QStringList &lines)
{
  return HoldsBareKeyword(lines, u"IMAGES");
}

bool UserImageItemsExist(const QStringList &lines)
{
  return HoldsBareKeyword(lines, u"USERIMAGES");
}

void StripUnderlines(const QString &textIn, QString &textOut, TStringFontStyles &styles)
{
  constexpr QChar kEsc(27);
  QString out;
  TStringFontStyles outStyles;
  bool underline = false;
  for (qsizetype i = 0; i < textIn.size(); ++i) {
    if (textIn.at(i) != kEsc) {
      out.append(textIn.at(i));
      // Each kept character takes the underline state in force when it is reached.
      outStyles.append(underline ? TFontStyleSet(csUnderline) : TFontStyleSet(0));
      continue;
    }
    // Only ESC 21 28 flips underlining; any other sequence, or an ESC near the end with fewer than
    // two characters after it, is dropped along with up to two following characters.
    if (i + 2 < textIn.size() && textIn.at(i + 1) == QChar(21) && textIn.at(i + 2) == QChar(28))
      underline = !underline;
    i += 2; // the two characters after ESC are control characters, whatever they are
  }
  textOut = out;
  styles = outStyles;
}
