// Reads any bytes as a saved-form data file against the sample forms: Read, then LoadData into a
// viewer. A failed load leaves the viewer's form as it was; a loaded form saved, loaded and saved
// again gives the same file both times.
#include "forms/FormDataIO.h"
#include "forms/FormMapRecord.h"
#include "forms/QVLDextrel.h"

#include "dbf/CBDatabase.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>

namespace {

void Check(bool condition)
{
  if (!condition)
    std::abort();
}

// The sample forms' rows in a form map of the target's own, over the sample definition files, with
// a viewer per form so that each form's definition is read once.
struct SampleForms {
  // Every run saves twice, each save synced to disk: a memory file system keeps the runs fast.
  QTemporaryDir work{
      (QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm") : QDir::tempPath()) +
      QStringLiteral("/fuzz_afd-XXXXXX")};
  TCBDatabase store;
  std::unique_ptr<TDBRecords> formList;
  std::map<QString, TQVLDextrel> viewers;

  SampleForms()
  {
    const QString folder = work.path() + QStringLiteral("/");
    CreateFormMapTable(store, folder);
    formList = std::make_unique<TDBRecords>(store, folder, kFormMapTable);
    const char *rows[][3] = {
        {"DX 101", "DX 100", "DX101"}, {"DX 201", "", "DX201"}, {"DX 310", "DX 300", "DX310"}};
    for (const auto &row : rows) {
      auto record = std::make_unique<TFormMapRecord>();
      record->SetFormName(QString::fromLatin1(row[0]));
      record->SetOldName(QString::fromLatin1(row[1]));
      record->SetFileName(QString::fromLatin1(row[2]));
      record->SetLongName(QString::fromLatin1(row[2]));
      formList->Add(std::move(record));
    }
  }

  TQVLDextrel &ViewerFor(const QString &formNumber)
  {
    auto [it, created] = viewers.try_emplace(formNumber);
    if (created)
      it->second.SetDataPath(QStringLiteral(DX_SAMPLE_DEF_DIR));
    return it->second;
  }

  QString Path(const char *name) const { return work.path() + QLatin1Char('/') + QLatin1String(name); }
};

QByteArray Bytes(const QString &path)
{
  QFile file(path);
  Check(file.open(QIODevice::ReadOnly));
  return file.readAll();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  static SampleForms forms;
  const QString input = forms.Path("input.afd");
  {
    QFile file(input);
    Check(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    Check(file.write(reinterpret_cast<const char *>(data), qint64(size)) == qint64(size));
  }
  const auto reader = TFormDataIO::CreateIOStream(input, *forms.formList);
  reader->Read();
  reader->GetDataByFieldName(QStringLiteral("ApplicantName"));

  TQVLDextrel &viewer = forms.ViewerFor(reader->FormNumber());
  const QString formBefore = viewer.FormName();
  try {
    TFormDataIO::CreateIOStream(input, *forms.formList)->LoadData(viewer);
  } catch (const EDextrelIOError &) {
    Check(viewer.FormName() == formBefore);
    return 0;
  }
  const QString first = forms.Path("first.afd");
  const QString second = forms.Path("second.afd");
  TFormDataIO::CreateIOStream(first, *forms.formList)->SaveData(viewer);
  TFormDataIO::CreateIOStream(first, *forms.formList)->LoadData(viewer);
  TFormDataIO::CreateIOStream(second, *forms.formList)->SaveData(viewer);
  Check(Bytes(first) == Bytes(second));
  return 0;
}
