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
int MarkerPage(QStringView trimmed)
{
  if (!trimmed.startsWith(QLatin1String("SIDE ")))
    return 0;
  const QStringView digits = trimmed.mid(5);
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

const char *const kKeywords[] = {"SHADING", "LINES/BOXES", "FORM TEXT", "IMAGES", "SEPERATORS", "USERIMAGES"};

} // namespace

void RaiseLayoutLineError(const QString &source, qsizetype lineIndex, const QString &what)
{
  throw Exception(QStringLiteral("%1, line %2: %3").arg(source).arg(lineIndex + 1).arg(what));
}

TLayoutPages::TLayoutPages(const QStringList &lines)
{
  fKinds.resize(lines.size());
  for (qsizetype i = 0; i < lines.size(); ++i) {
    const QString &line = lines.at(i);
    const QStringView trimmed = dxp::SysTrimmedView(line);
    TLineKind &kind = fKinds[i];
    kind.blank = trimmed.isEmpty();
    for (qint8 k = 0; k < qint8(std::size(kKeywords)); ++k)
      if (trimmed == QLatin1String(kKeywords[k]))
        kind.keyword = k;
    kind.bareImages = dxp::AsciiEqualsIgnoreCase(line, u"IMAGES");
    kind.bareUserImages = dxp::AsciiEqualsIgnoreCase(line, u"USERIMAGES");
    if (const int page = MarkerPage(trimmed))
      fMarkers[page].append(i);
  }
}

QList<qsizetype> TLayoutPages::Page(int n, const QString &source)
{
  QList<qsizetype> result;
  const auto starts = fMarkers.constFind(n);
  if (starts == fMarkers.constEnd())
    return result;
  const qsizetype start = starts->front();
  qsizetype end = fKinds.size();
  const auto ends = fMarkers.constFind(n + 1);
  if (ends != fMarkers.constEnd()) {
    const auto later = std::upper_bound(ends->begin(), ends->end(), start);
    if (later != ends->end())
      end = *later;
  }
  fVisited += end - start;
  if (fVisited > MaxLinesVisited(fKinds.size()))
    RaiseLayoutLineError(
        source, start,
        QStringLiteral("the page markers are so far out of order that the pages cannot be read"));
  for (qsizetype i = start + 1; i < end; ++i)
    if (!fKinds.at(i).blank)
      result.append(i);
  return result;
}

bool TLayoutPages::HoldsBareKeyword(const QList<qsizetype> &page, TLayoutSection section) const
{
  for (const qsizetype i : page)
    if (section == TLayoutSection::Images ? fKinds.at(i).bareImages : fKinds.at(i).bareUserImages)
      return true;
  return false;
}

QList<qsizetype> TLayoutPages::Section(const QList<qsizetype> &page, TLayoutSection section) const
{
  qint8 end = -1; // -1: the end of the page
  switch (section) {
  case TLayoutSection::Shading:
    end = qint8(TLayoutSection::Boxes);
    break;
  case TLayoutSection::Boxes:
    end = qint8(TLayoutSection::Text);
    break;
  case TLayoutSection::Text:
    end = HoldsBareKeyword(page, TLayoutSection::Images) ? qint8(TLayoutSection::Images) : -1;
    break;
  case TLayoutSection::Images:
    end = qint8(TLayoutSection::Seperators);
    break;
  case TLayoutSection::Seperators:
    end = HoldsBareKeyword(page, TLayoutSection::UserImages) ? qint8(TLayoutSection::UserImages) : -1;
    break;
  case TLayoutSection::UserImages:
    break;
  }
  QList<qsizetype> result;
  qsizetype at = 0;
  while (at < page.size() && fKinds.at(page.at(at)).keyword != qint8(section))
    ++at;
  if (at == page.size())
    return result;
  for (++at; at < page.size(); ++at) {
    if (end >= 0 && fKinds.at(page.at(at)).keyword == end)
      break;
    result.append(page.at(at));
  }
  return result;
}

void ForEachSectionLine(const QString &source, const QStringList &lines, TLayoutSection section,
                        const std::function<void(qsizetype, int)> &parseLine)
{
  TLayoutPages pages(lines);
  const bool needsKeyword = section == TLayoutSection::Images || section == TLayoutSection::UserImages;
  for (int n = 1;; ++n) {
    const QList<qsizetype> page = pages.Page(n, source);
    if (page.isEmpty())
      return;
    if (needsKeyword && !pages.HoldsBareKeyword(page, section))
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
