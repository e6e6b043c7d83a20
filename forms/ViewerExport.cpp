// The viewer's library exports: the form as HTML text, and the graphics ordered by height with a
// listing per page.
#include "forms/AcordFormText.h"
#include "forms/QVLDextrel.h"

#include "common/General.h"

#include "platform/AsciiText.h"
#include "platform/Folders.h"
#include "platform/TextFile.h"

#include <QCollator>
#include <QCoreApplication>
#include <QHash>
#include <QIODevice>

#include <cstdlib>

namespace {

// Texts, names and values go into attributes and element text: the markup characters are escaped.
QString HtmlEscaped(const QString &text)
{
  // Qt's escaping turns <, >, & and the double quote into entities, so a value can't end a quoted
  // attribute early or open a tag.
  return text.toHtmlEscaped();
}

// Collects the HTML lines of every page in order. highest is the lowest point drawn so far, which
// places the next page below it, and fAdj divides layout units into pixels.
class HtmlWriter {
public:
  explicit HtmlWriter(int adj) : fAdj(adj) {}

  QStringList lines;
  int highest = 0;
  int pageOffset = 0;

  // Values below 2, including zero and negatives, pass unchanged. Others are divided by fAdj and
  // rounded, never below 1: with fAdj 10, 1234 gives 123, and with fAdj 100, 12 gives 1.
  int AdjustCoord(int v) const { return v < 2 ? v : std::max<int>(1, int(RealRound(double(v) / fAdj))); }
  static QString HTMLCoord(const QString &name, int v)
  {
    // The sign is dropped, so -5 and 5 both give "top:5px; ".
    return name + QLatin1Char(':') + QString::number(std::abs(v)) + QStringLiteral("px; ");
  }
  QString HTMLTop(int v) const { return HTMLCoord(QStringLiteral("top"), AdjustCoord(v)); }
  QString HTMLLeft(int v) const { return HTMLCoord(QStringLiteral("left"), AdjustCoord(v)); }
  QString HTMLWidth(int v) const { return HTMLCoord(QStringLiteral("width"), AdjustCoord(v)); }
  QString HTMLHeight(int v) const { return HTMLCoord(QStringLiteral("height"), AdjustCoord(v)); }
  void CheckHighestY(int v) { highest = std::max(highest, v); }

  // A rule is a stretched 1x1 image. Only its top takes the page offset, and its lower end feeds
  // highest.
  void HTMLLine(int height, int width, int top, int left)
  {
    lines << QStringLiteral("<img src=\"1x1.gif\"style=\"") + HTMLHeight(height) + HTMLWidth(width) +
                 HTMLTop(top + pageOffset) + HTMLLeft(left) + QStringLiteral("\">");
    CheckHighestY(top + pageOffset + height);
  }

  void Text(const TAcordFormText &text)
  {
    // The font size scales with fAdj and is lowered by 1: 10 points at fAdj 10 gives 9.
    const int size = int(RealRound(text.FontSize() * 10.0 / fAdj)) - 1;
    if (text.Bold())
      lines << QStringLiteral("<b>");
    if (text.Italic())
      lines << QStringLiteral("<em>");
    // Only centred text gets a width to centre within. Other justifications are placed by their
    // left edge alone.
    const QString align = text.Justification() == ajCenter
                              ? QStringLiteral("text-align:center; width:") +
                                    QString::number(RealRound(double(text.Width()) / fAdj)) +
                                    QStringLiteral("px; ")
                              : QString();
    // The adjusted Y is raised by twice the size, less 4: with Y plus offset 5000, fAdj 10 and
    // size 9, top is 500 - 18 + 4 = 486.
    const int top = AdjustCoord(text.Y() + pageOffset) - 2 * size + 4;
    CheckHighestY(top);
    // ComputeLeftCoordinate's result is scaled by 100 before adjusting, then moved right by size -
    // 2.
    const int left = AdjustCoord(100 * text.ComputeLeftCoordinate(nullptr)) + size - 2;
    // HTMLCoord is called directly because top and left are already adjusted; HTMLTop and HTMLLeft
    // would divide them again.
    lines << QStringLiteral("<div style=\"font-size:") + QString::number(size) + QStringLiteral("pt; ") +
                 align + HTMLCoord(QStringLiteral("top"), top) + HTMLCoord(QStringLiteral("left"), left) +
                 QStringLiteral("\">") + HtmlEscaped(dxp::SysTrim(text.Text())) + QStringLiteral("</div>");
    if (text.Italic())
      lines << QStringLiteral("</em>");
    if (text.Bold())
      lines << QStringLiteral("</b>");
  }

  // A zero-height box becomes a horizontal rule and a zero-width box a vertical one. Any other box
  // is drawn as its four edges.
  void Graphic(const TFormGraphic &graphic)
  {
    const dxp::TRect r = graphic.BoundsRect();
    if (r.Top == r.Bottom) {
      HTMLLine(1, r.Right - r.Left, r.Top, r.Left);
    } else if (r.Left == r.Right) {
      HTMLLine(r.Bottom - r.Top, 1, r.Top, r.Left);
    } else {
      HTMLLine(r.Bottom - r.Top, 1, r.Top, r.Left);
      HTMLLine(r.Bottom - r.Top, 1, r.Top, r.Right);
      HTMLLine(1, r.Right - r.Left, r.Top, r.Left);
      HTMLLine(1, r.Right - r.Left, r.Bottom, r.Left);
    }
  }

  // Text fields carry their value, while check boxes and radios carry a checked mark when their
  // text isn't blank. A radio name is split at its first '%': "Sex%M" gives name "Sex" and value
  // "M".
  void Field(const TFormField &field)
  {
    QString type, mark, name = field.Name(), value;
    switch (field.FieldType()) {
    case fftText:
      value = field.Text();
      break;
    case fftCheck:
      type = QStringLiteral("type=checkbox ");
      if (!dxp::SysTrim(field.Text()).isEmpty())
        mark = QStringLiteral(" checked ");
      break;
    case fftRadio: {
      type = QStringLiteral("type=radio ");
      if (!dxp::SysTrim(field.Text()).isEmpty())
        mark = QStringLiteral(" checked");
      const qsizetype percent = name.indexOf(QLatin1Char('%'));
      if (percent >= 0) {
        value = name.mid(percent + 1);
        name = name.left(percent);
      }
      break;
    }
    default:
      break;
    }
    const dxp::TRect r = field.BoundsRect();
    // The name is quoted, as every value here is: a bare name breaks at the first blank of a field name.
    lines << QStringLiteral("<input ") + type + QStringLiteral("style=\"font-size: ") +
                 QString::number(RealRound(60.0 / fAdj)) + QStringLiteral(" pt; ") +
                 HTMLHeight(r.Bottom - r.Top) + HTMLWidth(r.Right - r.Left) + HTMLTop(r.Top + pageOffset) +
                 HTMLLeft(r.Left) + QStringLiteral("\" name=\"") + HtmlEscaped(name) +
                 QStringLiteral("\" value=\"") + HtmlEscaped(value) + QStringLiteral("\"") + mark +
                 QStringLiteral(">");
    CheckHighestY(r.Bottom + 2 * pageOffset);
  }

private:
  int fAdj;
};

// The sort key of a graphic: its top (a static text: its Y and its text), blank-padded to five
// places with the blanks then made zeros.
QString TopKey(const TFormGraphic &graphic)
{
  // The typeid test matches TAcordFormText exactly, so a subclass is keyed by its bounds like any
  // graphic.
  const auto *text =
      typeid(graphic) == typeid(TAcordFormText) ? static_cast<const TAcordFormText *>(&graphic) : nullptr;
  // A top of 42 becomes "   42" and then "00042", so text order matches number order up to five
  // digits.
  QString key =
      QString::number(text ? text->Y() : graphic.BoundsRect().Top).rightJustified(5, QLatin1Char(' '));
  key.replace(QLatin1Char(' '), QLatin1Char('0'));
  // Texts on the same Y then sort by their text.
  if (text)
    key += QStringLiteral("  -  ") + text->Text();
  return key;
}

} // namespace

bool TQVLDextrel::SaveToHTML(QIODevice &stream, int adj)
{
  // adj is held at 1 or more so the writer never divides by zero.
  HtmlWriter html(std::max(adj, 1));
  html.lines << QStringLiteral("<LINK REL=StyleSheet HREF=\"HTMLAcord.css\" TYPE=\"text/css\" MEDIA=screen> ")
             << QStringLiteral("<nobr>");
  for (int p = 1; p <= PageCount(); ++p) {
    const TFormPage &page = GetPages(p);
    html.lines << QStringLiteral("<br>") << QStringLiteral("<DIV width=100% style=\"position:absolute;\">");
    // The first page starts at 0. Each later page starts 100 below the lowest point of the pages
    // before it.
    html.pageOffset = html.highest > 0 ? html.highest + 100 : 0;
    for (const auto &graphic : page) {
      // Events are processed per graphic so the window stays responsive on large forms.
      QCoreApplication::processEvents();
      // Fields are left out of this pass and written after the page's graphics from page.Fields().
      if (dynamic_cast<const TFormField *>(graphic.get()))
        continue;
      if (typeid(*graphic) == typeid(TAcordFormText))
        html.Text(static_cast<const TAcordFormText &>(*graphic));
      else
        html.Graphic(*graphic);
    }
    html.lines << QStringLiteral("</nobr>") << QString();
    for (const TFormField *field : page.Fields())
      html.Field(*field);
    html.lines << QStringLiteral("</DIV>");
  }
  QByteArray bytes;
  // Each line ends in CR LF. Each UTF-16 unit is written low byte first, with no byte order mark.
  for (const QString &line : html.lines) {
    const QString ended = line + QStringLiteral("\r\n");
    for (const QChar c : ended) {
      bytes.append(char(c.unicode() & 0xFF));
      bytes.append(char(c.unicode() >> 8));
    }
  }
  // True only when the device takes every byte.
  return stream.write(bytes) == bytes.size();
}

void TQVLDextrel::SortByTop()
{
  // Case-insensitive comparison of the zero-padded keys.
  QCollator collator;
  collator.setCaseSensitivity(Qt::CaseInsensitive);
  const QString folder = dxp::FolderPath(dxp::Folder::Temp);
  for (int p = 1; p <= PageCount(); ++p) {
    TFormPage &page = GetPages(p);
    // Keys are built once per page and looked up by address, so the comparator doesn't rebuild
    // them on every comparison.
    QHash<const TFormGraphic *, QString> keys;
    for (const auto &graphic : page)
      keys.insert(graphic.get(), TopKey(*graphic));
    page.SortGraphics([&](const TFormGraphic &a, const TFormGraphic &b) {
      return collator.compare(keys[&a], keys[&b]) < 0;
    });
    // The sorted keys are written to HTMLPage<n>.txt in the temp folder, one line per graphic.
    QStringList listing;
    for (const auto &graphic : page)
      listing << keys[graphic.get()];
    dxp::WriteTextFile(folder + QStringLiteral("HTMLPage") + QString::number(p) + QStringLiteral(".txt"),
                       listing);
  }
}
