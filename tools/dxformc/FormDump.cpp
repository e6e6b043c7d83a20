#include "tools/dxformc/FormDump.h"

#include "forms/FieldItems.h"
#include "forms/LayoutItems.h"
#include "forms/LogicItems.h"
#include "forms/TextItems.h"
#include "platform/StoredPath.h"
#include "platform/TextFile.h"
#include "tools/dxformc/FormDescription.h"

namespace {

// A text in double quotes; quotes, backslashes and control characters are escaped so that every
// character shows.
QString Quote(const QString &text)
{
  QString out = QStringLiteral("\"");
  for (const QChar c : text) {
    if (c == u'"' || c == u'\\')
      out += u'\\' + QString(c);
    else if (c.unicode() < 0x20 || c.unicode() == 0x7F)
      out += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
    else
      out += c;
  }
  return out + u'"';
}

QString Rect(const TDefRect &r)
{
  return QStringLiteral("rect=%1,%2,%3,%4").arg(r.Left).arg(r.Top).arg(r.Right).arg(r.Bottom);
}

QString Where(const TFormItem &item)
{
  return QStringLiteral("key=%1 page=%2 line=%3").arg(item.Key()).arg(item.Page()).arg(item.SourceLine());
}

QString Flag(bool value)
{
  return value ? QStringLiteral("1") : QStringLiteral("0");
}

const char *JustificationName(TJustification j)
{
  switch (j) {
  case ajLeft:
    return "left";
  case ajRight:
    return "right";
  case ajCenter:
    return "center";
  case ajOffset:
    return "offset";
  }
  return "?";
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
  return QStringLiteral("type%1").arg(int(type));
}

// The layout readers over the lines of a layout file, in the order the page model loads them.
void DumpLayout(const QStringList &lines, const QString &source, QStringList &out)
{
  out << QStringLiteral("font %1").arg(Quote(GetHeaderFontName(lines)));
  const QByteArray bytes = dxp::EncodeTextLines(lines);

  TSeperatorItems seps{QString()};
  seps.LoadFromBytes(bytes, source);
  for (qsizetype i = 0; i < seps.Count(); ++i)
    out << QStringLiteral("seperator %1 %2").arg(Where(*seps.At(i)), Rect(seps.At(i)->FormRect()));

  TImageItems images{QString()};
  images.LoadFromBytes(bytes, source);
  for (qsizetype i = 0; i < images.Count(); ++i) {
    const TImageItem &p = *images.At(i);
    out << QStringLiteral("image %1 %2 file=%3").arg(Where(p), Rect(p.FormRect()), Quote(p.FileName()));
  }

  TUserImageItems users{QString()};
  users.LoadFromBytes(bytes, source);
  for (qsizetype i = 0; i < users.Count(); ++i) {
    const TUserImageItem &u = *users.At(i);
    out << QStringLiteral("userimage %1 %2 title=%3 folder=%4 editbutton=%5 canedit=%6")
               .arg(Where(u), Rect(u.FormRect()), Quote(u.Title()), Quote(u.SaveFolder()))
               .arg(u.EditButtonLocation())
               .arg(Flag(u.CanEdit()));
  }

  TShadeItems shades{QString()};
  shades.LoadFromBytes(bytes, source);
  for (qsizetype i = 0; i < shades.Count(); ++i)
    out << QStringLiteral("shade %1 %2 density=%3")
               .arg(Where(*shades.At(i)), Rect(shades.At(i)->FormRect()))
               .arg(double(shades.At(i)->Density()), 0, 'g', 9);

  TBoxItems boxes{QString()};
  boxes.LoadFromBytes(bytes, source);
  for (qsizetype i = 0; i < boxes.Count(); ++i)
    out << QStringLiteral("box %1 %2 thickness=%3")
               .arg(Where(*boxes.At(i)), Rect(boxes.At(i)->FormRect()))
               .arg(boxes.At(i)->Thickness());

  TTextItems texts{QString()};
  texts.LoadFromBytes(bytes, source);
  for (qsizetype i = 0; i < texts.Count(); ++i) {
    const TTextItem &t = *texts.At(i);
    QString underline;
    for (const TFontStyleSet style : t.FontStyles())
      underline += (style & csUnderline) ? u'_' : u'.';
    out << QStringLiteral("text %1 y=%2 x=%3 width=%4 just=%5 font=%6 size=%7 bold=%8 italic=%9 white=%10 "
                          "color=%11 previous=%12 text=%13 underline=%14")
               .arg(Where(t))
               .arg(t.Y())
               .arg(Quote(t.X()))
               .arg(t.Width())
               .arg(QLatin1String(JustificationName(t.Justification())))
               .arg(Quote(t.FontName()))
               .arg(double(t.FontSize()), 0, 'g', 9)
               .arg(Flag(t.Bold()), Flag(t.Italic()), Flag(t.White()))
               .arg(t.FontColor())
               .arg(t.Previous())
               .arg(Quote(t.Text()), Quote(underline));
  }
}

void DumpFields(const TFieldItems &fields, int version, QStringList &out)
{
  out << QStringLiteral("fields count=%1 version=%2").arg(fields.Count()).arg(version);
  for (qsizetype i = 0; i < fields.Count(); ++i) {
    const TFieldItem &f = *fields.At(i);
    out << QStringLiteral("field key=%1 page=%2 form=%3 name=%4 type=%5 %6 insert=%7,%8 next=%9 required=%10 "
                          "desc=%11 max=%12 autotab=%13 case=%14 mask=%15 code=%16")
               .arg(f.Key())
               .arg(f.Page())
               .arg(Quote(f.Form()), Quote(f.Name()), FieldTypeName(f.FieldType()), Rect(f.BoundsRect()))
               .arg(f.InsertPt().X)
               .arg(f.InsertPt().Y)
               .arg(f.NextRadio())
               .arg(Flag(f.Required()), Quote(f.Description()))
               .arg(f.MaxChars())
               .arg(Flag(f.AutoTab()))
               .arg(f.CaseType())
               .arg(f.CharMask())
               .arg(Quote(f.CodedValue()));
  }
}

void DumpRules(const TLogicItems &rules, QStringList &out)
{
  for (qsizetype i = 0; i < rules.Count(); ++i) {
    const TLogicItem &rule = *rules.At(i);
    QStringList keys;
    for (const qint32 key : rule.Fields())
      keys << QString::number(key);
    out << QStringLiteral("rule type=%1 fields=%2 desc=%3")
               .arg(rule.LogicType())
               .arg(keys.join(u','), Quote(rule.Description()));
  }
}

} // namespace

QStringList DumpFolder(const QString &folder, const QString &base)
{
  const QString prefix = folder.endsWith(u'/') ? folder : folder + u'/';
  QStringList out = {QStringLiteral("form %1").arg(base)};
  const QString layoutPath = dxp::ResolvePathOrSelf(prefix + base + QStringLiteral(".crd"));
  DumpLayout(dxp::ReadTextFile(layoutPath).lines, layoutPath, out);

  TFieldItems fields(prefix);
  fields.LoadForm(base);
  DumpFields(fields, fields.Version(), out);

  TLogicItems rules(prefix);
  rules.LoadForm(base);
  DumpRules(rules, out);

  const QString renames = dxp::ResolvePath(prefix + base + QStringLiteral(".trn"));
  if (!renames.isEmpty())
    for (const QString &line : dxp::ReadTextFile(renames).lines)
      out << QStringLiteral("rename %1").arg(Quote(line));
  return out;
}

QStringList DumpDescription(const TFormDescription &form)
{
  QStringList out = {QStringLiteral("form %1").arg(form.base)};
  DumpLayout(form.layout, form.path, out);
  DumpFields(*form.fields, form.fields->Count() > 0 ? form.version : 0, out);
  DumpRules(*form.rules, out);
  for (const auto &[oldName, newName] : form.renames)
    out << QStringLiteral("rename %1").arg(Quote(oldName + u'=' + newName));
  return out;
}
