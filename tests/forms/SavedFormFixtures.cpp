/*
 * Builds data folders for the saved-form tests. One kind is a temporary folder whose form map
 * table holds the given rows under keys 1, 2, ...; the other opens a saved sample form from the
 * build's data folder into a viewer, through the sample form map as the program does.
 */
#include "SavedFormFixtures.h"
#include "SavedFormSample.h"

#include "TestEnv.h"

#include "forms/FormDataIO.h"
#include "forms/FormMapRecord.h"

namespace sfx {

std::unique_ptr<DataFolder> MakeDataFolder(std::initializer_list<MapRow> rows)
{
  auto folder = std::make_unique<DataFolder>();
  folder->path = dxtest::MakeTempFolder(QStringLiteral("data"));
  CreateFormMapTable(folder->store, folder->path);
  folder->formList = std::make_unique<TDBRecords>(folder->store, folder->path, kFormMapTable);
  // The pre-increment numbers the rows from 1.
  int key = 0;
  for (const MapRow &row : rows) {
    auto record = std::make_unique<TFormMapRecord>();
    record->SetKey(++key);
    record->SetFormName(QString::fromUtf8(row.formName));
    record->SetOldName(QString::fromUtf8(row.oldName));
    record->SetLongName(QString::fromUtf8(row.longName));
    record->SetFileName(QString::fromUtf8(row.fileName));
    folder->formList->Add(std::move(record));
  }
  // The reader loads the list itself on first use, as callers hand it over unloaded.
  folder->formList->Close();
  // A new, unloaded record list on the same table, as the readers under test expect.
  folder->formList = std::make_unique<TDBRecords>(folder->store, folder->path, kFormMapTable);
  return folder;
}

void OpenSavedSample(TQVLDextrel &viewer, const QString &name)
{
  const QString data = dxtest::BinaryDir() + "/bin/Data/";
  TCBDatabase store;
  TDBRecords formList(store, data, kFormMapTable);
  // Read-only, so opening a sample never writes to the build's form map.
  formList.SetReadOnly(true);
  viewer.SetDataPath(data + "DefFiles/");
  // The viewer's path is set first so the stream can load the form that the saved file names
  // before filling in its values.
  TFormDataIO::CreateIOStream(data + "Saved Forms/" + name, formList)->LoadData(viewer);
}

} // namespace sfx
