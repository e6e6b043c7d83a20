#pragma once

#include "forms/FormItems.h"

#include <QHash>

#include <functional>

// The pages and sections of a form layout file, shared by the layout readers (not part of the library's
// interface). Lines are kept as indexes into the file, so that messages can name the line.

enum class TLayoutSection { Shading, Boxes, Text, Images, Seperators, UserImages };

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
  // The texts of the lines of a page, for the IMAGES and USERIMAGES tests.
  QStringList Texts(const QList<qsizetype> &page) const;

  const QStringList &Lines() const { return fLines; }

private:
  const QStringList &fLines;
  QHash<int, QList<qsizetype>> fMarkers; // page number -> indexes of its "SIDE n" lines, in order
  QList<bool> fBlank;
  qsizetype fVisited = 0;
};

// The page loop that every layout reader runs: for each page from 1 while the page holds a line (and,
// when pageTest is given, while it passes), each line of the section in order is handed to parseLine
// with its index and page number. An Exception that parseLine raises leaves as
// "<source>, line <n>: <its message>".
void ForEachSectionLine(const QString &source, const QStringList &lines, TLayoutSection section,
                        const std::function<bool(const QStringList &)> &pageTest,
                        const std::function<void(qsizetype, int)> &parseLine);
