#include "forms/LayoutPages.h"

#include "platform/AsciiText.h"
#include "platform/Exception.h"

#include <algorithm>

namespace {

// Pages in order visit each line once. Pages that overlap (markers out of order) visit lines again; a
// file that would make a reader visit more than four times its lines (and a little more) is refused
// rather than read for minutes.
qsizetype MaxLinesVisited(qsizetype lines)
{
  return 4 * lines + 65536;
}

// The page number of a "SIDE n" line (n in decimal without leading zeros), or 0.
int MarkerPage(const QString &trimmed)
{
  if (!trimmed.startsWith(QLatin1String("SIDE ")))
    return 0;
  const QStringView digits = QStringView(trimmed).mid(5);
  if (digits.isEmpty() || digits.size() > 9 || digits.front() == u'0')
    return 0;
  int n = 0;
  for (const QChar c : digits) {
    if (c < u'0' || c > u'9')
      return 0;
    n = n * 10 + (c.unicode() - u'0');
  }
  return n;
}

struct TSectionBounds {
  const char *start;
  const char *end; // nullptr: the end of the page
};

} // namespace

TLayoutPages::TLayoutPages(const QStringList &lines) : fLines(lines)
{
  fBlank.resize(lines.size());
  for (qsizetype i = 0; i < lines.size(); ++i) {
    const QString trimmed = dxp::SysTrim(lines.at(i));
    fBlank[i] = trimmed.isEmpty();
    if (const int page = MarkerPage(trimmed))
      fMarkers[page].append(i);
  }
}

void RaiseLayoutLineError(const QString &source, qsizetype lineIndex, const QString &what)
{
  throw Exception(QStringLiteral("%1, line %2: %3").arg(source).arg(lineIndex + 1).arg(what));
}

QList<qsizetype> TLayoutPages::Page(int n, const QString &source)
{
  QList<qsizetype> result;
  const auto starts = fMarkers.constFind(n);
  if (starts == fMarkers.constEnd())
    return result;
  const qsizetype start = starts->front();
  qsizetype end = fLines.size();
  const auto ends = fMarkers.constFind(n + 1);
  if (ends != fMarkers.constEnd()) {
    const auto later = std::upper_bound(ends->begin(), ends->end(), start);
    if (later != ends->end())
      end = *later;
  }
  fVisited += end - start;
  if (fVisited > MaxLinesVisited(fLines.size()))
    RaiseLayoutLineError(
        source, start,
        QStringLiteral("the page markers are so far out of order that the pages cannot be read"));
  for (qsizetype i = start + 1; i < end; ++i)
    if (!fBlank.at(i))
      result.append(i);
  return result;
}

QList<qsizetype> TLayoutPages::Section(const QList<qsizetype> &page, TLayoutSection section) const
{
  const QStringList texts = Texts(page);
  TSectionBounds bounds{nullptr, nullptr};
  switch (section) {
  case TLayoutSection::Shading:
    bounds = {"SHADING", "LINES/BOXES"};
    break;
  case TLayoutSection::Boxes:
    bounds = {"LINES/BOXES", "FORM TEXT"};
    break;
  case TLayoutSection::Text:
    bounds = {"FORM TEXT", ImageItemsExist(texts) ? "IMAGES" : nullptr};
    break;
  case TLayoutSection::Images:
    bounds = {"IMAGES", "SEPERATORS"};
    break;
  case TLayoutSection::Seperators:
    bounds = {"SEPERATORS", UserImageItemsExist(texts) ? "USERIMAGES" : nullptr};
    break;
  case TLayoutSection::UserImages:
    bounds = {"USERIMAGES", nullptr};
    break;
  }
  return GetStringItemsBetweenIdentifiers(fLines, page, QLatin1String(bounds.start),
                                          bounds.end ? QString::fromLatin1(bounds.end)
                                                     : QStringLiteral("|END|"));
}

QStringList TLayoutPages::Texts(const QList<qsizetype> &page) const
{
  QStringList texts;
  texts.reserve(page.size());
  for (const qsizetype i : page)
    texts.append(fLines.at(i));
  return texts;
}

void ForEachSectionLine(const QString &source, const QStringList &lines, TLayoutSection section,
                        const std::function<bool(const QStringList &)> &pageTest,
                        const std::function<void(qsizetype, int)> &parseLine)
{
  TLayoutPages pages(lines);
  for (int n = 1;; ++n) {
    const QList<qsizetype> page = pages.Page(n, source);
    if (page.isEmpty())
      return;
    if (pageTest && !pageTest(pages.Texts(page)))
      return;
    for (const qsizetype line : pages.Section(page, section)) {
      try {
        parseLine(line, n);
      } catch (const Exception &e) {
        RaiseLayoutLineError(source, line, e.Message());
      }
    }
  }
}
