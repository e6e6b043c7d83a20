#include "forms/DextrelLogic.h"

#include "forms/LogicItems.h"
#include "forms/QVLDextrel.h"

#include "platform/AsciiText.h"

void TDextrelLogic::Load(TQVLDextrel &viewer, const QString &folder)
{
  TLogicItems items(folder);
  items.LoadForm(viewer.FormName());
  for (qsizetype i = 0; i < items.Count(); ++i) {
    const TLogicItem *item = items.At(i);
    auto rule = std::make_unique<TDextrelLogic>();
    rule->SetDescription(item->Description());
    // The file gives the type as a number; one this version does not know stays a number that
    // matches neither rule kind.
    rule->SetLogicType(TDextrelLogicType(item->LogicType()));
    for (const qint32 key : item->Fields())
      if (TFormField *field = viewer.GetFieldByKey(key))
        rule->Fields().append(field);
    viewer.Logic().push_back(std::move(rule));
  }
}
