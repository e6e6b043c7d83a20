#pragma once

#include "forms/FormGraphic.h"

#include <QList>

#include <algorithm>
#include <memory>
#include <vector>

class TFormField;
class TAcordFormSeperator;

// One page of a form: its graphics in paint order (earlier ones are painted first, later ones over
// them), which the page owns, and two lists that refer to graphics of the page: its form fields in
// load order and its separators.
class TFormPage {
public:
  TFormPage() = default;
  TFormPage(const TFormPage &) = delete;
  TFormPage &operator=(const TFormPage &) = delete;

  int Count() const { return int(fGraphics.size()); }
  TFormGraphic *Items(int index) const { return fGraphics.at(size_t(index)).get(); }
  // Appends a graphic at the end of the paint order and returns it.
  template <typename T> T *Add(std::unique_ptr<T> graphic)
  {
    T *raw = graphic.get();
    fGraphics.push_back(std::move(graphic));
    return raw;
  }

  QList<TFormField *> &Fields() { return fFields; }
  const QList<TFormField *> &Fields() const { return fFields; }
  QList<TAcordFormSeperator *> &Seperators() { return fSeperators; }
  const QList<TAcordFormSeperator *> &Seperators() const { return fSeperators; }

  // Reorders the paint order by less, keeping the order of graphics that compare equal.
  template <typename Less> void SortGraphics(Less less)
  {
    std::stable_sort(fGraphics.begin(), fGraphics.end(),
                     [&](const auto &a, const auto &b) { return less(*a, *b); });
  }

  auto begin() const { return fGraphics.begin(); }
  auto end() const { return fGraphics.end(); }

private:
  std::vector<std::unique_ptr<TFormGraphic>> fGraphics;
  QList<TFormField *> fFields;
  QList<TAcordFormSeperator *> fSeperators;
};
