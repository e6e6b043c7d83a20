#pragma once

#include "forms/FormItems.h"
#include "forms/LayoutPages.h"

#include <QString>

#include <memory>
#include <span>

class TQVLDextrel;

// The kinds of graphic of a form layout file, one row each. Everything that reads, loads, paints or
// lists a kind takes it from here: the page model loads the kinds in row order (then the fields and
// the rules), so the rows stand in paint order, later kinds painting over earlier ones.
struct TLayoutKindRow {
  const char *fWord;       // the kind's word in listings
  TLayoutSection fSection; // the section of each page that holds the kind's lines
  std::unique_ptr<TFormItems> (*fNewReader)(const QString &folder);
  // Creates every graphic of the kind for the viewer's current form.
  void (*fLoad)(TQVLDextrel &viewer, const QString &folder);
  // An item's values as listings show them.
  QString (*fDescribe)(const TFormItem &item);
};

std::span<const TLayoutKindRow> LayoutKinds();

namespace layoutkind {

template <class Reader> std::unique_ptr<TFormItems> NewReader(const QString &folder)
{
  return std::make_unique<Reader>(folder);
}

template <class Reader> QString Describe(const TFormItem &item)
{
  return static_cast<const typename Reader::Item &>(item).Describe();
}

} // namespace layoutkind

// The row of a kind whose lines Reader reads (its Item describes itself, its kSection names the
// section) and whose graphics Graphic::Load creates.
template <class Reader, class Graphic> constexpr TLayoutKindRow LayoutKind(const char *word)
{
  return {word, Reader::kSection, &layoutkind::NewReader<Reader>, &Graphic::Load,
          &layoutkind::Describe<Reader>};
}
