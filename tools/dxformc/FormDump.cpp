/*
 * Lists a form as text lines with one item per line: from the built definition files in a folder
 * (DumpFolder) or from a parsed description (DumpDescription). Both routes share DumpLayout,
 * DumpFields and DumpRules, and both end with "rename" lines, so the two listings have the same
 * shape. Layout item lines are positions in the layout file in both cases, because DumpDescription
 * passes form.layout and not the line-indexed copy.
 */
#include "tools/dxformc/FormDump.h"

#include "forms/DefinitionListing.h"
#include "forms/FieldItems.h"
#include "forms/LayoutKinds.h"
#include "forms/LogicItems.h"
#include "forms/TextItems.h"
#include "platform/StoredPath.h"
#include "platform/TextFile.h"
#include "tools/dxformc/FormDescription.h"

namespace {

QString Where(const TFormItem &item)
{
  // For a layout item, line is the line of the layout text it was read from.
  return QStringLiteral("key=%1 page=%2 line=%3").arg(item.Key()).arg(item.Page()).arg(item.SourceLine());
}

QString FieldTypeName(TFormFieldType type)
{
  switch (type) {
  case fftText:
    return QStringLiteral("text");
  case fftCheck:
    return QStringLiteral("check");
  case fftRadio:
    return QStringLiteral("radio");
  case fftCircle:
    return QStringLiteral("circle");
  }
  // An enum value outside the four kinds is listed by number, for example "type7".
  return QStringLiteral("type%1").arg(int(type));
}

// Every kind of the layout over the lines of a layout file, in the order the page model loads them.
void DumpLayout(const QStringList &lines, const QString &source, QStringList &out)
{
  // The font line comes first, taken from the header lines.
  out << QStringLiteral("font %1").arg(ListingQuote(GetHeaderFontName(lines)));
  const QByteArray bytes = dxp::EncodeTextLines(lines);
  for (const TLayoutKindRow &kind : LayoutKinds()) {
    const std::unique_ptr<TFormItems> items = kind.fNewReader(QString());
    // source only names the text in messages; every item comes from bytes.
    items->LoadFromBytes(bytes, source);
    for (const auto &item : items->Items())
      out << QStringLiteral("%1 %2 %3").arg(QLatin1String(kind.fWord), Where(*item), kind.fDescribe(*item));
  }
}

// Values go in with one arg call, so that a name holding "%n" is listed as it stands.
void DumpFields(const TFieldItems &fields, int version, QStringList &out)
{
  out << QStringLiteral("fields count=%1 version=%2").arg(fields.Count()).arg(version);
  for (qsizetype i = 0; i < fields.Count(); ++i) {
    const TFieldItem &f = *fields.At(i);
    out << QStringLiteral("field key=%1 page=%2 form=%3 name=%4 type=%5 %6 insert=%7,%8 next=%9 required=%10 "
                          "desc=%11 max=%12 autotab=%13 case=%14 mask=%15 code=%16")
               .arg(QString::number(f.Key()), QString::number(f.Page()), ListingQuote(f.Form()),
                    ListingQuote(f.Name()), FieldTypeName(f.FieldType()), ListingRect(f.BoundsRect()),
                    QString::number(f.InsertPt().X), QString::number(f.InsertPt().Y),
                    QString::number(f.NextRadio()), ListingFlag(f.Required()), ListingQuote(f.Description()),
                    QString::number(f.MaxChars()), ListingFlag(f.AutoTab()), QString::number(f.CaseType()),
                    QString::number(f.CharMask()), ListingQuote(f.CodedValue()));
  }
}

void DumpRules(const TLogicItems &rules, QStringList &out)
{
  for (qsizetype i = 0; i < rules.Count(); ++i) {
    const TLogicItem &rule = *rules.At(i);
    QStringList keys;
    for (const qint32 key : rule.Fields())
      keys << QString::number(key);
    // The first arg fills %1 with the type, and the second fills %2 with the keys joined by
    // commas, for example "1,4,7", and %3 with the quoted description.
    out << QStringLiteral("rule type=%1 fields=%2 desc=%3")
               .arg(rule.LogicType())
               .arg(keys.join(u','), ListingQuote(rule.Description()));
  }
}

} // namespace

QStringList DumpFolder(const QString &folder, const QString &base)
{
  const QString prefix = folder.endsWith(u'/') ? folder : folder + u'/';
  QStringList out = {QStringLiteral("form %1").arg(base)};
  // A missing layout file is left for ReadTextFile to deal with, unlike the renames file below.
  const QString layoutPath = dxp::ResolvePathOrSelf(prefix + base + QStringLiteral(".crd"));
  DumpLayout(dxp::ReadTextFile(layoutPath).lines, layoutPath, out);

  TFieldItems fields(prefix);
  fields.LoadForm(base);
  // The version is the one read from the field file.
  DumpFields(fields, fields.Version(), out);

  TLogicItems rules(prefix);
  rules.LoadForm(base);
  DumpRules(rules, out);

  const QString renames = dxp::ResolvePath(prefix + base + QStringLiteral(".trn"));
  // ResolvePath gives an empty string when there is no .trn file, and then no rename lines are
  // listed.
  if (!renames.isEmpty())
    for (const QString &line : dxp::ReadTextFile(renames).lines)
      out << QStringLiteral("rename %1").arg(ListingQuote(line));
  return out;
}

QStringList DumpDescription(const TFormDescription &form)
{
  QStringList out = {QStringLiteral("form %1").arg(form.base)};
  DumpLayout(form.layout, form.path, out);
  // A description without fields lists version 0, while the folder route lists whatever version
  // the field file reports.
  DumpFields(*form.fields, form.fields->Count() > 0 ? form.version : 0, out);
  DumpRules(*form.rules, out);
  for (const auto &[oldName, newName] : form.renames)
    out << QStringLiteral("rename %1").arg(ListingQuote(oldName + u'=' + newName));
  return out;
}
