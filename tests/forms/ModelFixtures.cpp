/*
 * Builds test forms on disk and opens them in a viewer. TextField and OptionField make field
 * records in file units. WriteForm writes the layout and, only when present, the field records and
 * rules through the project's own item lists. LoadViewer writes such a form as F1 into a fresh
 * folder before loading it, and OnePage turns a flat list of keywords and body lines into a
 * one-page layout.
 */
#include "ModelFixtures.h"

#include "forms/LogicItems.h"
#include "platform/Cp1252.h"

#include "TestEnv.h"

namespace fx {

Field TextField(int key, const QString &name, int left, int top, int width, int page)
{
  Field f;
  f.key = key;
  f.page = page;
  f.name = name;
  // Height 100 is one line in hundredths of a line; the insertion point sits 20 in and 10 down
  // from the corner.
  f.rect = TDefRect{left, top, left + width, top + 100};
  f.insert = TDefPoint{left + 20, top + 10};
  return f;
}

Field OptionField(int key, TFormFieldType type, const QString &name, int left, int top, int nextRadio)
{
  Field f;
  f.key = key;
  f.type = type;
  f.name = name;
  // An option box is 120 wide and 70 high, with its insertion point 20 in and 5 down.
  f.rect = TDefRect{left, top, left + 120, top + 70};
  f.insert = TDefPoint{left + 20, top + 5};
  f.nextRadio = nextRadio;
  return f;
}

void WriteForm(const QString &folder, const QString &name, const Form &form)
{
  // Every line, the last one included, ends in CR LF.
  dxtest::WriteFileBytes(folder + name + ".crd", dxp::EncodeCp1252(form.layout.join("\r\n") + "\r\n"));
  if (!form.fields.isEmpty()) {
    TFieldItems fields(folder);
    for (const Field &f : form.fields) {
      auto item = std::make_unique<TFieldItem>();
      item->SetKey(f.key);
      item->SetPage(f.page);
      item->SetFieldType(f.type);
      item->SetName(f.name);
      item->SetBoundsRect(f.rect);
      item->SetInsertPt(f.insert);
      item->SetNextRadio(f.nextRadio);
      item->SetRequired(f.required);
      item->SetDescription(f.description);
      item->SetCharMask(f.charMask);
      fields.Add(std::move(item));
    }
    fields.SaveForm(name, 4);
  }
  if (!form.rules.isEmpty()) {
    TLogicItems rules(folder);
    for (const Rule &r : form.rules) {
      auto item = std::make_unique<TLogicItem>();
      item->SetLogicType(r.type);
      item->Fields() = r.keys;
      item->SetDescription(r.description);
      rules.Add(std::move(item));
    }
    rules.SaveForm(name);
  }
}

std::unique_ptr<TQVLDextrel> LoadViewer(const Form &form, const std::function<void(TQVLDextrel &)> &setup)
{
  const QString folder = dxtest::MakeTempFolder("form");
  WriteForm(folder, "F1", form);
  auto viewer = std::make_unique<TQVLDextrel>();
  viewer->SetDataPath(folder);
  // Setup runs before LoadForm, so anything it sets already applies to the load.
  if (setup)
    setup(*viewer);
  viewer->LoadForm("F1");
  return viewer;
}

QStringList OnePage(const QStringList &sections)
{
  static const QStringList keywords{"SHADING", "LINES/BOXES", "FORM TEXT",
                                    "IMAGES",  "SEPERATORS",  "USERIMAGES"};
  // Lines before the first keyword are dropped, a repeated keyword adds to the same body, and a
  // keyword must match exactly. Example: {"IMAGES", "a.png", "SHADING", "1,1,2,2,5"} gives SIDE 1,
  // SHADING, 1,1,2,2,5, LINES/BOXES, FORM TEXT, IMAGES, a.png, SEPERATORS, USERIMAGES.
  QList<QStringList> bodies(keywords.size());
  qsizetype current = -1;
  for (const QString &line : sections) {
    const qsizetype k = keywords.indexOf(line);
    if (k >= 0)
      current = k;
    else if (current >= 0)
      bodies[current].append(line);
  }
  QStringList lines{"SIDE 1"};
  for (qsizetype k = 0; k < keywords.size(); ++k)
    lines += QStringList{keywords[k]} + bodies[k];
  return lines;
}

} // namespace fx
