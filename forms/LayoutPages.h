#pragma once

#include "forms/FormItems.h"

#include <QHash>

#include <functional>

// The pages and sections of a form layout file, shared by the layout readers. Lines are kept as indexes
// into the file, so that messages can name the line; what each line is (blank, a keyword, a page
// marker) is worked out once per file.

// The sections of a page in the order they stand in the file.
enum class TLayoutSection : qint8 { Shading, Boxes, Text, Images, Seperators, UserImages };

// A section's keyword line (compared trimmed, in exact case).
QLatin1String SectionKeyword(TLayoutSection section);
// Whether a trimmed line is a section keyword.
bool IsSectionKeyword(QStringView trimmed);

// Raises "<source>, line <n>: <what>" for a fault on a 0-based line index.
[[noreturn]] void RaiseLayoutLineError(const QString &source, qsizetype lineIndex, const QString &what);

class TLayoutPages {
public:
  explicit TLayoutPages(const QStringList &lines);

  // The non-blank lines of page n: after the first "SIDE n" line up to the first later "SIDE n+1" line
  // or the end of the file. Empty when the page is missing. Raises Exception when the pages overlap so
  // much that reading them would visit far more lines than the file holds.
  QList<qsizetype> Page(int n, const QString &source);
  // The non-blank lines of a section of a page.
  QList<qsizetype> Section(const QList<qsizetype> &page, TLayoutSection section) const;
  // Whether the page holds a line that is exactly the section's keyword in any letter case.
  bool HoldsBareKeyword(const QList<qsizetype> &page, TLayoutSection section) const;

private:
  struct TLineKind {
    bool blank = false;
    qint8 keyword = -1; // the TLayoutSection whose keyword the trimmed line is, or -1
    qint8 bare = -1;    // the TLayoutSection whose keyword the untrimmed line is in any case, or -1
  };
  QList<TLineKind> fKinds;
  QHash<int, QList<qsizetype>> fMarkers; // page number -> indexes of its "SIDE n" lines, in order
  qsizetype fVisited = 0;
};

// The page loop that every layout reader runs: for each page from 1 while the page holds a line (and,
// for pictures and user pictures, while it holds a bare IMAGES or USERIMAGES line), each line of the
// section in order is handed to parseLine with its index and page number. An Exception that parseLine
// raises leaves as "<source>, line <n>: <its message>".
void ForEachSectionLine(const QString &source, const QStringList &lines, TLayoutSection section,
                        const std::function<void(qsizetype, int)> &parseLine);
