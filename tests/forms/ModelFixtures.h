#pragma once

// Forms for the page-model tests, written by the project's own definition writers into a fresh folder.

#include "forms/FieldItems.h"
#include "forms/QVLDextrel.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <typeinfo>

namespace fx {

// One field record in file units: X in thousandths of an inch, Y in hundredths of a line.
struct Field {
  int key = 0;
  int page = 1;
  TFormFieldType type = fftText;
  QString name;
  TDefRect rect;
  TDefPoint insert;
  int nextRadio = 0;
  bool required = false;
  QString description;
  int charMask = 0;
};

struct Rule {
  int type = 0;
  QList<int> keys;
  QString description;
};

struct Form {
  QStringList layout; // the lines of the layout file
  QList<Field> fields;
  QList<Rule> rules;
};

// A text field at a place in file units (Y in hundredths of a line, height one line).
Field TextField(int key, const QString &name, int left, int top, int width, int page = 1);
Field OptionField(int key, TFormFieldType type, const QString &name, int left, int top, int nextRadio = 0);

// Writes the layout (cp1252, CR LF), the field records (version 4) and the rules of a form.
void WriteForm(const QString &folder, const QString &name, const Form &form);

// A viewer on a fresh folder holding the form named "F1", prepared by setup before loading.
std::unique_ptr<TQVLDextrel> LoadViewer(const Form &form,
                                        const std::function<void(TQVLDextrel &)> &setup = {});

// A layout of one page holding every section keyword in the file's order, each followed by the
// lines given after that keyword in sections.
QStringList OnePage(const QStringList &sections);

// The graphics of the page whose class is exactly T, in paint order.
template <typename T> QList<T *> GraphicsOf(const TFormPage &page)
{
  QList<T *> out;
  for (const auto &g : page)
    if (typeid(*g) == typeid(T))
      out.append(static_cast<T *>(g.get()));
  return out;
}

} // namespace fx
