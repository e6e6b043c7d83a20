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

// A section starts after its keyword line and ends before the keyword of the section it ends at, or
// at the end of the page. Some ends count only on a page that holds the end's keyword bare (with no
// blank around it, in any case), and the readers of some sections stop at the first page that does
// not hold their own keyword bare.
struct TSectionRow {
  TLayoutSection fSection;
  const char *fKeyword;
  qint8 fEndsAt; // a TLayoutSection, or -1 for the end of the page
  bool fEndOnlyWhenBare;
  bool fPageNeedsBare;
};

constexpr TSectionRow kSections[] = {
    {TLayoutSection::Shading, "SHADING", qint8(TLayoutSection::Boxes), false, false},
    {TLayoutSection::Boxes, "LINES/BOXES", qint8(TLayoutSection::Text), false, false},
    {TLayoutSection::Text, "FORM TEXT", qint8(TLayoutSection::Images), true, false},
    {TLayoutSection::Images, "IMAGES", qint8(TLayoutSection::Seperators), false, true},
    {TLayoutSection::Seperators, "SEPERATORS", qint8(TLayoutSection::UserImages), true, false},
    {TLayoutSection::UserImages, "USERIMAGES", -1, false, true},
};

constexpr bool SectionsInOrder()
{
  for (size_t i = 0; i < std::size(kSections); ++i)
    if (size_t(kSections[i].fSection) != i)
      return false;
  return std::size(kSections) == size_t(TLayoutSection::UserImages) + 1;
}
static_assert(SectionsInOrder(), "one row per section, in the order of TLayoutSection");

const TSectionRow &Row(TLayoutSection section)
{
  return kSections[size_t(section)];
}

} // namespace

QLatin1String SectionKeyword(TLayoutSection section)
{
  return QLatin1String(Row(section).fKeyword);
}

bool IsSectionKeyword(QStringView trimmed)
{
  return std::any_of(std::begin(kSections), std::end(kSections),
                     [&](const TSectionRow &row) { return trimmed == QLatin1String(row.fKeyword); });
}

void RaiseLayoutLineError(const QString &source, qsizetype lineIndex, const QString &what)
{
  throw Exception(QStringLiteral("%1, line %2: %3").arg(source).arg(lineIndex + 1).arg(what));
}

TLayoutPages::TLayoutPages(const QStringList &lines)
{
  fKinds.resize(lines.size());
  QStringList keywords;
  for (const TSectionRow &row : kSections)
    keywords.append(QString::fromLatin1(row.fKeyword));
  for (qsizetype i = 0; i < lines.size(); ++i) {
    const QString &line = lines.at(i);
    const QStringView trimmed = dxp::SysTrimmedView(line);
    TLineKind &kind = fKinds[i];
    kind.blank = trimmed.isEmpty();
    for (qint8 k = 0; k < qint8(keywords.size()); ++k) {
      if (trimmed == keywords.at(k))
        kind.keyword = k;
      if (dxp::AsciiEqualsIgnoreCase(line, keywords.at(k)))
        kind.bare = k;
    }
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
    if (fKinds.at(i).bare == qint8(section))
      return true;
  return false;
}

QList<qsizetype> TLayoutPages::Section(const QList<qsizetype> &page, TLayoutSection section) const
{
  const TSectionRow &row = Row(section);
  qint8 end = row.fEndsAt; // -1: the end of the page
  if (row.fEndOnlyWhenBare && !HoldsBareKeyword(page, TLayoutSection(end)))
    end = -1;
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
  const bool needsKeyword = Row(section).fPageNeedsBare;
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
