/*
 * Turns a line-based text description of a form into a TFormDescription and writes the definition
 * files from it. ParseDescription decodes the bytes into lines and walks them, with TSection
 * saying which parser gets each line; the parsers are Words and ParseField for fields, ParseRule
 * for rules, NameValue for key=value sections and TPictureBuilder for pictures. Every fault goes
 * through TReader::Fail as "path, line n: what". Fields are only collected during the walk; they
 * get keys and ring links in finishFields, which runs once, at the first [rules] or [renames]
 * header or at the end. Rules and renames look fields up by name, so they depend on that step.
 * After the walk come the map and layout checks, and BuildForm then writes the files.
 */
#include "tools/dxformc/FormDescription.h"

#include "forms/LayoutItems.h"
#include "forms/LayoutKinds.h"
#include "forms/TextItems.h"
#include "platform/AsciiText.h"
#include "platform/Cp1252.h"
#include "platform/Exception.h"
#include "platform/StoredPath.h"
#include "platform/TextFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSet>
#include <QStringDecoder>

#include <algorithm>

namespace {

// None holds until the first header line, and in that state only blank lines and "#" lines are
// accepted.
enum class TSection { None, Form, Map, Layout, Fields, Rules, Renames, Picture };

// Put in place of each "{UL}" in a layout line before the line is checked and stored.
const QString kUnderlineSwitch = QString(QChar(27)) + QChar(21) + QChar(28);

class TReader {
public:
  explicit TReader(QString path) : fPath(std::move(path)) {}
  [[noreturn]] void Fail(qsizetype index, const QString &what) const
  {
    throw Exception(QStringLiteral("%1, line %2: %3").arg(fPath).arg(index + 1).arg(what));
  }
  const QString &Path() const { return fPath; }

private:
  QString fPath;
};

// A character that the encoding cannot hold does not survive the encode and decode round trip, so
// the comparison comes out false.
bool FitsCp1252(const QString &text)
{
  return dxp::DecodeCp1252(dxp::EncodeCp1252(text)) == text;
}

// Blank-separated words; a double-quoted part keeps its blanks, and inside it \" and \\ stand for
// a quote and a backslash. The quotes themselves are dropped.
QStringList Words(const QString &line, bool &unclosed)
{
  QStringList words;
  QString word;
  bool inWord = false;
  bool quoted = false;
  for (qsizetype i = 0; i < line.size(); ++i) {
    const QChar c = line.at(i);
    if (quoted) {
      // A backslash that is the last character keeps itself and leaves the quote open, so the line
      // is reported as unclosed.
      if (c == u'\\' && i + 1 < line.size()) {
        word += line.at(++i);
      } else if (c == u'"') {
        quoted = false;
      } else {
        word += c;
      }
    } else if (c == u'"') {
      // Setting inWord here makes an empty pair "" yield an empty word, and a quote in the middle
      // joins: ab"c d" gives the single word "abc d".
      quoted = true;
      inWord = true;
    } else if (c.isSpace()) {
      if (inWord)
        words << word;
      word.clear();
      inWord = false;
    } else {
      word += c;
      inWord = true;
    }
  }
  if (inWord)
    words << word;
  // True when the line ends inside a quote; callers refuse such a line.
  unclosed = quoted;
  return words;
}

// One field as parsed. line is the 0-based description line, kept for the duplicate-name and
// field-count messages. ring is the ring name, which LinkRings turns into a NextRadio key once
// keys exist.
struct TFieldSpec {
  qsizetype line;
  TFieldItem item;
  QString ring;
};

const QHash<QString, TFormFieldType> &FieldKinds()
{
  static const QHash<QString, TFormFieldType> kinds = {
      {QStringLiteral("text"), fftText},
      {QStringLiteral("check"), fftCheck},
      {QStringLiteral("radio"), fftRadio},
      {QStringLiteral("circle"), fftCircle},
  };
  return kinds;
}

// The index of a name is the stored value, so the order matters: "none" is stored as 0 and
// "sentence" as 3.
const QStringList &CaseNames()
{
  static const QStringList names = {QStringLiteral("none"), QStringLiteral("upper"), QStringLiteral("lower"),
                                    QStringLiteral("sentence")};
  return names;
}

// The index is stored as the character mask, from "any" as 0 to "alphanum" as 7, so reordering the
// list changes the meaning of existing records.
const QStringList &MaskNames()
{
  static const QStringList names = {QStringLiteral("any"),        QStringLiteral("numeric"),
                                    QStringLiteral("numericext"), QStringLiteral("poswhole"),
                                    QStringLiteral("negwhole"),   QStringLiteral("date"),
                                    QStringLiteral("alpha"),      QStringLiteral("alphanum")};
  return names;
}

// These are the only columns [map] accepts. FileName is missing because BuildForm writes it from
// the base name.
const QStringList &MapColumns()
{
  static const QStringList columns = {QStringLiteral("Key"),      QStringLiteral("LongName"),
                                      QStringLiteral("FormType"), QStringLiteral("FormName"),
                                      QStringLiteral("OldName"),  QStringLiteral("Edition"),
                                      QStringLiteral("Version"),  QStringLiteral("Release")};
  return columns;
}

// A whole number within limits, or a refusal naming what it is.
int Whole(const TReader &r, qsizetype line, const QString &what, const QString &text, int low, int high)
{
  bool ok = false;
  // ok is false for text that is not an int; the range test then refuses, for example, a page of
  // "0" against a low limit of 1.
  const int value = text.toInt(&ok);
  if (!ok || value < low || value > high)
    r.Fail(
        line,
        QStringLiteral("%1 \"%2\" is not a whole number from %3 to %4").arg(what, text).arg(low).arg(high));
  return value;
}

// A layout-unit number (tenths of an inch or lines) that the field records hold times 100: at most
// two decimals, so nothing is rounded away.
qint32 Position(const TReader &r, qsizetype line, const QString &text)
{
  // Accepts "12", "-3.5", "7." and ".25"; refuses "1.234", "" and "1e2". The times-100 value of
  // "1.25" is 125.
  static const QRegularExpression exact(QStringLiteral("^[+-]?(\\d+(\\.\\d{0,2})?|\\.\\d{1,2})$"));
  if (!exact.match(text).hasMatch())
    r.Fail(line, QStringLiteral("the position \"%1\" is not a number with at most two decimals").arg(text));
  try {
    // An Exception from the conversion is raised again with the line number attached. Fail never
    // returns, so the function needs no return after the catch.
    return DecimalTimes100(text);
  } catch (const Exception &e) {
    r.Fail(line, e.Message());
  }
}

void CheckText(const TReader &r, qsizetype line, const QString &what, const QString &text, int max)
{
  // The encoding is checked before the length, which is counted in QChars.
  if (!FitsCp1252(text))
    r.Fail(line, QStringLiteral("the %1 \"%2\" holds characters that the definition files cannot hold")
                     .arg(what, text));
  if (text.size() > max)
    r.Fail(line, QStringLiteral("the %1 \"%2\" is longer than %3 characters").arg(what, text).arg(max));
}

void RequireVersion(const TReader &r, qsizetype line, const QString &option, int needed, int version)
{
  // The version comes from the [form] section, or the field's default when that section gives
  // none. required and desc need version 2, max, autotab, case and mask need 3, and code needs 4.
  if (version < needed)
    r.Fail(line,
           QStringLiteral("\"%1\" needs field records of version %2 or later; the form writes version %3")
               .arg(option)
               .arg(needed)
               .arg(version));
}

TFieldSpec ParseField(const TReader &r, qsizetype line, const QStringList &words, int version)
{
  // The first four words are kind, name, page and rectangle. Any further words are options, either
  // bare flags or name=value pairs.
  if (words.size() < 4)
    r.Fail(line, QStringLiteral("a field line reads: kind name page top,left,bottom,right [options]"));
  TFieldSpec spec{line, {}, {}};
  TFieldItem &f = spec.item;
  const auto kind = FieldKinds().constFind(words[0]);
  if (kind == FieldKinds().constEnd())
    r.Fail(line, QStringLiteral("\"%1\" is no field kind (text, check, radio, circle)").arg(words[0]));
  f.SetFieldType(*kind);
  const QString &name = words[1];
  // The name cannot hold "=" because options are split at "=".
  if (name.isEmpty() || name.contains(u'='))
    r.Fail(line, QStringLiteral("a field name is not empty and holds no \"=\""));
  CheckText(r, line, QStringLiteral("field name"), name, kFieldNameMax);
  f.SetName(name);
  f.SetPage(Whole(r, line, QStringLiteral("the page"), words[2], 1, 32767));
  const QStringList rect = words[3].split(u',');
  if (rect.size() != 4)
    r.Fail(line, QStringLiteral("the rectangle \"%1\" is not top,left,bottom,right").arg(words[3]));
  // The rectangle is written top,left,bottom,right, so rect[1] is the left edge and rect[0] the
  // top. For "1,2,3,4" the left is 200 and the top 100.
  const TDefRect bounds{Position(r, line, rect[1]), Position(r, line, rect[0]), Position(r, line, rect[3]),
                        Position(r, line, rect[2])};
  f.SetBoundsRect(bounds);
  // By default the text starts 30 hundredths to the right of the left edge, on the top edge: for
  // left 200 and top 100 that is (230, 100). "at=" overrides it.
  f.SetInsertPt({bounds.Left + 30, bounds.Top});
  for (qsizetype i = 4; i < words.size(); ++i) {
    const QString &word = words[i];
    // Only the first "=" splits, so a value may itself hold "=". An option given twice calls its
    // setter twice, and the later one wins.
    const qsizetype equals = word.indexOf(u'=');
    const QString option = equals < 0 ? word : word.left(equals);
    const QString value = equals < 0 ? QString() : word.mid(equals + 1);
    if (option == QLatin1String("at")) {
      const QStringList at = value.split(u',');
      if (at.size() != 2)
        r.Fail(line, QStringLiteral("at=top,left gives where the text starts"));
      f.SetInsertPt({Position(r, line, at[1]), Position(r, line, at[0])});
    } else if (option == QLatin1String("ring")) {
      if (f.FieldType() != fftRadio || value.isEmpty())
        r.Fail(line, QStringLiteral("ring=NAME belongs to radio fields"));
      spec.ring = value;
    } else if (option == QLatin1String("required") && equals < 0) {
      RequireVersion(r, line, option, 2, version);
      f.SetRequired(true);
    } else if (option == QLatin1String("desc")) {
      RequireVersion(r, line, option, 2, version);
      CheckText(r, line, QStringLiteral("description"), value, kFieldDescriptionMax);
      f.SetDescription(value);
    } else if (option == QLatin1String("max")) {
      RequireVersion(r, line, option, 3, version);
      f.SetMaxChars(Whole(r, line, QStringLiteral("the maximum"), value, 0, 32767));
    } else if (option == QLatin1String("autotab") && equals < 0) {
      RequireVersion(r, line, option, 3, version);
      f.SetAutoTab(true);
    } else if (option == QLatin1String("case")) {
      RequireVersion(r, line, option, 3, version);
      if (!CaseNames().contains(value))
        r.Fail(line, QStringLiteral("case=%1: the case rules are %2").arg(value, CaseNames().join(u',')));
      // The stored case type is the position of the name in CaseNames.
      f.SetCaseType(qint32(CaseNames().indexOf(value)));
    } else if (option == QLatin1String("mask")) {
      RequireVersion(r, line, option, 3, version);
      if (!MaskNames().contains(value))
        r.Fail(line, QStringLiteral("mask=%1: the masks are %2").arg(value, MaskNames().join(u',')));
      f.SetCharMask(qint32(MaskNames().indexOf(value)));
    } else if (option == QLatin1String("code")) {
      RequireVersion(r, line, option, 4, version);
      CheckText(r, line, QStringLiteral("coded value"), value, kFieldCodedValueMax);
      f.SetCodedValue(value);
    } else {
      r.Fail(line, QStringLiteral("\"%1\" is no field option").arg(word));
    }
  }
  // A radio field without ring= is refused, because LinkRings has nothing to link it into.
  if (f.FieldType() == fftRadio && spec.ring.isEmpty())
    r.Fail(line, QStringLiteral("a radio field names its ring with ring=NAME"));
  return spec;
}

// Radio fields of one ring, in file order, each point to the next; the last to the first.
void LinkRings(QList<TFieldSpec> &specs)
{
  // rings maps each ring name to the indexes of its members. order keeps ring names in first-seen
  // order, because the hash keeps no order.
  QHash<QString, QList<qsizetype>> rings;
  QStringList order;
  for (qsizetype i = 0; i < specs.size(); ++i) {
    if (specs[i].ring.isEmpty())
      continue;
    if (!rings.contains(specs[i].ring))
      order << specs[i].ring;
    rings[specs[i].ring].append(i);
  }
  for (const QString &ring : order) {
    const QList<qsizetype> &members = rings[ring];
    // Keys must already be set. For members with keys 2, 5 and 9: 2 points to 5, 5 to 9 and 9 to
    // 2. A ring of one member points to itself.
    for (qsizetype m = 0; m < members.size(); ++m)
      specs[members[m]].item.SetNextRadio(specs[members[(m + 1) % members.size()]].item.Key());
  }
}

// Matches names case-insensitively in ASCII over form.fields, which stays empty until finishFields
// has run. It returns 0 for "not found", a value no field has because keys start at 1.
qint32 FieldKey(const TFormDescription &form, const QString &name)
{
  for (qsizetype i = 0; i < form.fields->Count(); ++i)
    if (dxp::AsciiEqualsIgnoreCase(form.fields->At(i)->Name(), name))
      return form.fields->At(i)->Key();
  return 0;
}

void ParseRule(const TReader &r, qsizetype line, const QStringList &words, TFormDescription &form)
{
  // Three words are needed: the rule kind, the description and at least one field name.
  if (words.size() < 3)
    r.Fail(line,
           QStringLiteral("a rule line reads: atleastone|ifanythenall \"description\" field field ..."));
  auto rule = std::make_unique<TLogicItem>();
  if (words[0] == QLatin1String("atleastone"))
    rule->SetLogicType(0);
  else if (words[0] == QLatin1String("ifanythenall"))
    rule->SetLogicType(1);
  else
    r.Fail(line, QStringLiteral("\"%1\" is no rule (atleastone, ifanythenall)").arg(words[0]));
  CheckText(r, line, QStringLiteral("rule description"), words[1], kLogicDescriptionMax);
  // A description with blanks around it is refused because it would not come back the same when
  // read.
  if (dxp::SysTrim(words[1]) != words[1])
    r.Fail(line, QStringLiteral("the rule description \"%1\" has blanks around it, which reading drops")
                     .arg(words[1]));
  rule->SetDescription(words[1]);
  for (qsizetype i = 2; i < words.size(); ++i) {
    const qint32 key = FieldKey(form, words[i]);
    // Each name becomes the key of the field. A name given twice adds its key twice.
    if (key == 0)
      r.Fail(line, QStringLiteral("the rule names \"%1\", which is no field of the form").arg(words[i]));
    rule->Fields().append(key);
  }
  form.rules->Add(std::move(rule));
}

QPair<QString, QString> NameValue(const TReader &r, qsizetype line, const QString &text, const QString &form)
{
  // Splits at the first "=" and trims both sides, so "Version = 4" gives ("Version", "4"). form is
  // only the usage text shown when there is no "=".
  const qsizetype equals = text.indexOf(u'=');
  if (equals < 0)
    r.Fail(line, QStringLiteral("a line here reads: %1").arg(form));
  return {dxp::SysTrim(QStringView(text).left(equals)), dxp::SysTrim(QStringView(text).mid(equals + 1))};
}

// Collects one [picture] section. line is the index of its header line, palette maps each
// character to an opaque colour, and rows are the pixel rows in order.
struct TPictureBuilder {
  qsizetype line = -1;
  QString fileName;
  QHash<QChar, QRgb> palette;
  QStringList rows;
  qsizetype firstRow = -1;
};

void AddPictureLine(const TReader &r, qsizetype line, const QString &text, TPictureBuilder &picture)
{
  static const QRegularExpression paletteLine(QStringLiteral("^(\\S) = #([0-9A-Fa-f]{6})$"));
  // Blank lines are skipped anywhere in the section, even between rows.
  if (dxp::SysTrim(text).isEmpty())
    return;
  const QRegularExpressionMatch match = paletteLine.match(text);
  // Palette lines count only before the first row; after that a line shaped like "a = #FF0000" is
  // taken as a row.
  if (match.hasMatch() && picture.rows.isEmpty()) {
    // The alpha byte is forced to opaque: "#00FF00" becomes 0xFF00FF00.
    picture.palette.insert(match.captured(1).at(0), 0xFF000000u | match.captured(2).toUInt(nullptr, 16));
    return;
  }
  if (picture.firstRow < 0)
    picture.firstRow = line;
  // Rows are not trimmed, so trailing blanks count toward the width and need a palette entry of
  // their own.
  if (!picture.rows.isEmpty() && text.size() != picture.rows.first().size())
    r.Fail(line,
           QStringLiteral("every row of a picture has the same width (%1)").arg(picture.rows.first().size()));
  for (const QChar c : text)
    if (!picture.palette.contains(c))
      r.Fail(line, QStringLiteral("the picture has no colour for \"%1\"").arg(c));
  picture.rows << text;
}

TPictureDescription FinishPicture(const TReader &r, const TPictureBuilder &picture)
{
  // A picture section with no rows is refused, and the message names its header line.
  if (picture.rows.isEmpty())
    r.Fail(picture.line, QStringLiteral("the picture %1 has no rows").arg(picture.fileName));
  // The width comes from the first row; AddPictureLine has already made every row that width and
  // given every character a colour.
  QImage image(int(picture.rows.first().size()), int(picture.rows.size()), QImage::Format_RGB32);
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      image.setPixel(x, y, picture.palette.value(picture.rows[y].at(x)));
  // The stored line is 1-based.
  return {picture.fileName, image, int(picture.line + 1)};
}

bool IsKeywordLine(const QString &trimmed)
{
  // "SIDE n" markers with n from 1 up and no leading zero, for example "SIDE 12", but not "SIDE 0"
  // or "SIDE 01".
  static const QRegularExpression marker(QStringLiteral("^SIDE [1-9][0-9]*$"));
  return IsSectionKeyword(trimmed) || marker.match(trimmed).hasMatch();
}

// Runs every layout reader over the layout at its description lines, so that a fault names the
// description's line, and refuses lines that no reader takes (they would be lost without a word).
void CheckLayout(const TReader &r, const TFormDescription &form)
{
  QSet<qint32> read;
  std::vector<std::unique_ptr<TFormItems>> kinds;
  for (const TLayoutKindRow &kind : LayoutKinds()) {
    // Each reader gets an empty folder and the layout re-encoded from layoutByLine. That list
    // keeps non-layout lines blank, so the SourceLine of each item equals its 1-based description
    // line.
    kinds.push_back(kind.fNewReader(QString()));
    kinds.back()->LoadFromBytes(dxp::EncodeTextLines(form.layoutByLine), r.Path());
    for (const auto &item : kinds.back()->Items())
      read.insert(item->SourceLine());
  }

  // Lines above "SIDE 1" form the header; each has to start with "!QVL".
  bool header = true;
  for (qsizetype i = 0; i < form.layoutByLine.size(); ++i) {
    const QString &line = form.layoutByLine[i];
    const QString trimmed = dxp::SysTrim(line);
    if (trimmed.isEmpty())
      continue;
    if (header && trimmed == QLatin1String("SIDE 1"))
      header = false;
    if (header) {
      if (!line.startsWith(QLatin1String("!QVL")))
        r.Fail(i, QStringLiteral("above SIDE 1 stand only header lines (\"!QVL KEY=value\")"));
      // The first 10 characters are "!QVL FONT=", so the rest is the font name and may have at
      // most 30 characters.
      if (line.startsWith(QLatin1String("!QVL FONT=")) && line.size() - 10 > 30)
        r.Fail(i, QStringLiteral("a font name has at most 30 characters"));
      continue;
    }
    // The set holds 1-based lines while i is 0-based, hence the i + 1.
    if (!IsKeywordLine(trimmed) && !read.contains(qint32(i + 1)))
      r.Fail(i, QStringLiteral(
                    "no layout reader reads this line: it stands outside a section, or on a page after "
                    "one that has no IMAGES or USERIMAGES line"));
  }
  // Every image item must name a file drawn in a [picture] section. Names are compared after
  // StoredPath and without regard to ASCII case, and SourceLine() - 1 turns the item's line back
  // into an index for Fail.
  for (const auto &items : kinds)
    for (const auto &item : items->Items()) {
      const auto *image = dynamic_cast<const TImageItem *>(item.get());
      if (!image)
        continue;
      const QString name = dxp::StoredPath(image->FileName());
      const bool drawn =
          std::any_of(form.pictures.begin(), form.pictures.end(), [&](const TPictureDescription &p) {
            return dxp::AsciiEqualsIgnoreCase(p.fileName, name);
          });
      if (!drawn)
        r.Fail(image->SourceLine() - 1,
               QStringLiteral("the picture \"%1\" is not drawn in this description").arg(name));
    }
}

void CheckMap(const TReader &r, const TFormDescription &form, qsizetype mapLine)
{
  // Both FormName and LongName must be given. A missing one is reported at the [map] header line.
  for (const char *needed : {"FormName", "LongName"}) {
    const bool present = std::any_of(form.map.begin(), form.map.end(),
                                     [&](const auto &pair) { return pair.first == QLatin1String(needed); });
    if (!present)
      r.Fail(mapLine, QStringLiteral("the [map] section gives %1").arg(QLatin1String(needed)));
  }
}

} // namespace

TFormDescription ReadDescription(const QString &path)
{
  QFile file(path);
  // The message names the path and the reason Qt gives.
  if (!file.open(QIODevice::ReadOnly))
    throw Exception(QStringLiteral("Cannot read %1: %2").arg(path, file.errorString()));
  return ParseDescription(path, file.readAll());
}

TFormDescription ParseDescription(const QString &path, const QByteArray &bytes)
{
  const TReader r(path);
  TFormDescription form;
  form.path = path;
  // completeBaseName keeps everything before the last dot, so "My.Form.txt" gives "My.Form", which
  // the pattern below refuses.
  form.base = QFileInfo(path).completeBaseName();
  form.fields = std::make_unique<TFieldItems>(QString());
  form.rules = std::make_unique<TLogicItems>(QString());
  static const QRegularExpression baseName(QStringLiteral("^[A-Za-z0-9_-]{1,64}$"));
  if (!baseName.match(form.base).hasMatch())
    throw Exception(
        QStringLiteral("%1: the file name \"%2\" is no definition base name (letters, digits, _ and -)")
            .arg(path, form.base));

  QStringList lines;
  // Splitting on "\n" and dropping one trailing "\r" accepts both line endings. Text ending in
  // "\n" gives a final empty line.
  for (const QByteArray &raw : bytes.split('\n')) {
    // A new decoder for each line ties a decoding error to that line and carries no partial
    // sequence into the next one.
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString line = utf8(raw.endsWith('\r') ? raw.chopped(1) : raw);
    if (utf8.hasError())
      r.Fail(lines.size(), QStringLiteral("the line is not UTF-8 text"));
    lines << line;
  }
  // Starts as one empty string per line; only layout lines are filled in later.
  form.layoutByLine = QStringList(lines.size());

  // A header has to fill the line from column 0, with only trailing blanks allowed. A picture name
  // must end in .png or .bmp in any case; any other bracketed line is ordinary text.
  static const QRegularExpression sectionLine(
      QStringLiteral("^\\[(form|map|layout|fields|rules|renames|picture "
                     "([A-Za-z0-9_.-]+\\.([Pp][Nn][Gg]|[Bb][Mm][Pp])))\\]\\s*$"));
  TSection section = TSection::None;
  QList<TFieldSpec> specs;
  QList<qsizetype> ruleLines;
  QList<qsizetype> renameLines;
  qsizetype mapLine = -1;
  bool fieldsDone = false;
  TPictureBuilder picture;
  // Called at each header and at the end, so a picture section is finished only when the next
  // header or the end of the text closes it.
  auto finishPicture = [&] {
    if (section == TSection::Picture)
      form.pictures << FinishPicture(r, picture);
  };
  // Runs once. Keys are 1..n in file order, so the third field gets key 3. Rings are linked after
  // that, and each spec is copied into form.fields.
  auto finishFields = [&] {
    if (fieldsDone)
      return;
    fieldsDone = true;
    // Refused above 32767, the largest field key this step may assign.
    if (specs.size() > 32767)
      r.Fail(specs.last().line, QStringLiteral("a form has at most 32767 fields"));
    for (qsizetype i = 0; i < specs.size(); ++i)
      specs[i].item.SetKey(qint32(i + 1));
    LinkRings(specs);
    for (TFieldSpec &spec : specs) {
      spec.item.SetForm(form.base);
      form.fields->Add(std::make_unique<TFieldItem>(spec.item));
    }
  };

  for (qsizetype i = 0; i < lines.size(); ++i) {
    const QString &line = lines[i];
    const QRegularExpressionMatch header = sectionLine.match(line);
    if (header.hasMatch()) {
      finishPicture();
      const QString name = header.captured(1);
      if (name.startsWith(QLatin1String("picture"))) {
        section = TSection::Picture;
        picture = TPictureBuilder{i, header.captured(2), {}, {}, -1};
      } else {
        static const QHash<QString, TSection> sections = {
            {QStringLiteral("form"), TSection::Form},     {QStringLiteral("map"), TSection::Map},
            {QStringLiteral("layout"), TSection::Layout}, {QStringLiteral("fields"), TSection::Fields},
            {QStringLiteral("rules"), TSection::Rules},   {QStringLiteral("renames"), TSection::Renames}};
        section = sections.value(name);
        if (section == TSection::Map)
          mapLine = i;
        // Opening [rules] or [renames] fixes the field list, so that FieldKey can resolve names
        // there.
        if (section == TSection::Rules || section == TSection::Renames)
          finishFields();
      }
      continue;
    }
    // Picture lines are handled before the "#" test, so a row starting with "#" is pixel data.
    if (section == TSection::Picture) {
      AddPictureLine(r, i, line, picture);
      continue;
    }
    // Only a "#" in column 0 marks a comment, and that holds in [layout] too, so such a line never
    // reaches the layout file.
    if (line.startsWith(u'#'))
      continue;
    switch (section) {
    case TSection::None:
      if (!dxp::SysTrim(line).isEmpty())
        r.Fail(i, QStringLiteral("text before the first [section] line"));
      break;
    case TSection::Form: {
      if (dxp::SysTrim(line).isEmpty())
        break;
      const auto [key, value] = NameValue(r, i, line, QStringLiteral("Version = 1 to 4"));
      if (key != QLatin1String("Version"))
        r.Fail(i, QStringLiteral("the [form] section gives only Version"));
      // Several Version lines are accepted and the last one wins, but only while no field has been
      // read, because ParseField gates options on the version.
      if (!specs.isEmpty())
        r.Fail(i, QStringLiteral("the version comes before the fields"));
      form.version = Whole(r, i, QStringLiteral("the version"), value, 1, 4);
      break;
    }
    case TSection::Map: {
      if (dxp::SysTrim(line).isEmpty())
        break;
      const auto [key, value] = NameValue(r, i, line, QStringLiteral("Column = value"));
      if (!MapColumns().contains(key))
        r.Fail(i, QStringLiteral("\"%1\" is no form-map column here (%2; FileName is the description's name)")
                      .arg(key, MapColumns().join(QStringLiteral(", "))));
      // Here the column name itself is the "what" in the message, and a value may have at most 254
      // characters.
      CheckText(r, i, key, value, 254);
      form.map.append({key, value});
      break;
    }
    // Blank lines are not skipped here, so the layout file keeps them.
    case TSection::Layout: {
      QString layoutLine = line;
      layoutLine.replace(QStringLiteral("{UL}"), kUnderlineSwitch);
      if (!FitsCp1252(layoutLine))
        r.Fail(i, QStringLiteral("the line holds characters that the layout file cannot hold"));
      form.layout << layoutLine;
      form.layoutByLine[i] = layoutLine;
      break;
    }
    case TSection::Fields: {
      // A field line after [rules] or [renames] has opened, for example in a second [fields]
      // section, is refused because the keys are already fixed.
      if (fieldsDone)
        r.Fail(i, QStringLiteral("the fields come before the [rules] and [renames] sections"));
      bool unclosed = false;
      const QStringList words = Words(line, unclosed);
      if (unclosed)
        r.Fail(i, QStringLiteral("a quoted text is not closed"));
      if (words.isEmpty())
        break;
      TFieldSpec spec = ParseField(r, i, words, form.version);
      // Names are compared without regard to ASCII case, and the message gives the 1-based line of
      // the earlier field.
      for (const TFieldSpec &other : specs)
        if (dxp::AsciiEqualsIgnoreCase(other.item.Name(), spec.item.Name()))
          r.Fail(i, QStringLiteral("the field name \"%1\" is already used on line %2")
                        .arg(spec.item.Name())
                        .arg(other.line + 1));
      specs << spec;
      break;
    }
    case TSection::Rules: {
      bool unclosed = false;
      const QStringList words = Words(line, unclosed);
      if (unclosed)
        r.Fail(i, QStringLiteral("a quoted text is not closed"));
      if (words.isEmpty())
        break;
      ParseRule(r, i, words, form);
      // BuildForm relies on this flag to write the .lgc file or to remove an old one.
      form.hasRules = true;
      ruleLines << i;
      break;
    }
    case TSection::Renames: {
      if (dxp::SysTrim(line).isEmpty())
        break;
      const auto [oldName, newName] = NameValue(r, i, line, QStringLiteral("OldName = NewName"));
      // Only the old name may not be empty; the new name must already be a field, and the fields
      // are final by now.
      if (oldName.isEmpty())
        r.Fail(i, QStringLiteral("the old name is empty"));
      CheckText(r, i, QStringLiteral("old name"), oldName, 254);
      if (FieldKey(form, newName) == 0)
        r.Fail(i, QStringLiteral("the new name \"%1\" is no field of the form").arg(newName));
      form.renames.append({oldName, newName});
      renameLines << i;
      break;
    }
    case TSection::Picture:
      break;
    }
  }
  finishPicture();
  finishFields();
  // ruleLines has an entry for each rule, so it is not empty when this limit is crossed.
  if (form.rules->Count() > 32767)
    r.Fail(ruleLines.last(), QStringLiteral("a form has at most 32767 rules"));
  if (mapLine < 0)
    throw Exception(QStringLiteral("%1: the description has no [map] section").arg(path));
  CheckMap(r, form, mapLine);
  // A [layout] section with no lines counts as missing.
  if (form.layout.isEmpty())
    throw Exception(QStringLiteral("%1: the description has no [layout] section").arg(path));
  CheckLayout(r, form);
  return form;
}

void BuildForm(const TFormDescription &form, const QString &outDir, const QString &mapFile)
{
  // mkpath also succeeds when the folder already exists.
  if (!QDir().mkpath(outDir))
    throw Exception(QStringLiteral("Cannot create the folder %1").arg(outDir));
  const QString folder = outDir.endsWith(u'/') ? outDir : outDir + u'/';
  dxp::WriteTextFile(dxp::ResolvePathOrSelf(folder + form.base + QStringLiteral(".crd")), form.layout);

  TFieldItems fields(folder);
  for (qsizetype i = 0; i < form.fields->Count(); ++i)
    fields.Add(std::make_unique<TFieldItem>(*form.fields->At(i)));
  // Copies are made because form is const and the stored copy is rooted at the output folder.
  fields.SaveForm(form.base, form.version);

  const QString rulesPath = dxp::ResolvePathOrSelf(folder + form.base + QStringLiteral(".lgc"));
  if (form.hasRules) {
    TLogicItems rules(folder);
    for (qsizetype i = 0; i < form.rules->Count(); ++i) {
      auto rule = std::make_unique<TLogicItem>();
      rule->SetLogicType(form.rules->At(i)->LogicType());
      rule->SetDescription(form.rules->At(i)->Description());
      rule->Fields() = form.rules->At(i)->Fields();
      rules.Add(std::move(rule));
    }
    rules.SaveForm(form.base);
  } else if (QFile::exists(rulesPath) && !QFile::remove(rulesPath)) {
    throw Exception(QStringLiteral("Cannot remove the old %1").arg(rulesPath));
  }

  const QString renamePath = dxp::ResolvePathOrSelf(folder + form.base + QStringLiteral(".trn"));
  if (!form.renames.isEmpty()) {
    QStringList lines;
    for (const auto &[oldName, newName] : form.renames)
      lines << oldName + u'=' + newName;
    dxp::WriteTextFile(renamePath, lines);
  } else if (QFile::exists(renamePath) && !QFile::remove(renamePath)) {
    throw Exception(QStringLiteral("Cannot remove the old %1").arg(renamePath));
  }

  for (const TPictureDescription &picture : form.pictures) {
    // QSaveFile replaces the target only on commit, so a failed write leaves the old file in
    // place.
    QSaveFile out(dxp::ResolvePathOrSelf(folder + picture.fileName));
    // The writer format comes from the suffix in lower case, for example "png" for "Logo.PNG".
    const QByteArray format = QFileInfo(picture.fileName).suffix().toLower().toLatin1();
    if (!out.open(QIODevice::WriteOnly) || !picture.image.save(&out, format.constData()) || !out.commit())
      throw Exception(QStringLiteral("Unable to write to %1").arg(out.fileName()));
  }

  if (!mapFile.isEmpty()) {
    QStringList lines = {QStringLiteral("[FormMap]")};
    for (const auto &[column, value] : form.map)
      lines << column + u'=' + value;
    // FileName always comes last and is taken from the base name, which is why [map] cannot give
    // it.
    lines << QStringLiteral("FileName=") + form.base;
    QDir().mkpath(QFileInfo(mapFile).absolutePath());
    dxp::WriteTextFile(mapFile, lines);
  }
}
