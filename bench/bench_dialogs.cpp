// The form selection dialog and the Open Form dialog on a large data folder: a form map of 2,000 rows
// whose every tenth form lacks its definition files, and a saved-forms folder of 5,000 saved forms and a
// few other files. Prints the median milliseconds (after a warm-up) of the form selection dialog made and
// filled, and of the Open Form dialog made and set to the folder until its file list is filled (goals:
// under 50 ms and under 100 ms).
//
// bench_dialogs [FOLDER]: the data goes into FOLDER (which must not hold a Data folder yet), else into a
// temporary folder.
#include "app/appobject/DextrelApp.h"
#include "app/dialogs/OpenForm.h"
#include "app/dialogs/SelectForm.h"

#include "dbf/CBDatabase.h"
#include "forms/FormMapRecord.h"
#include "platform/Folders.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr int kMapRows = 2000;
constexpr int kSavedForms = 5000;
constexpr int kRuns = 15;

bool WriteFile(const QString &path, const QByteArray &bytes)
{
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QString BaseName(int row)
{
  return QStringLiteral("BF%1").arg(row, 4, 10, QLatin1Char('0'));
}

void MakeFormMap(TCBDatabase &store, const QString &data)
{
  CreateFormMapTable(store, data);
  TDBRecords map(store, data, kFormMapTable);
  for (int i = 0; i < kMapRows; ++i) {
    auto row = std::make_unique<TFormMapRecord>();
    row->SetFormName(QStringLiteral("BF %1").arg(i, 4, 10, QLatin1Char('0')));
    row->SetLongName(QStringLiteral("Invented bench form %1").arg(kMapRows - i));
    row->SetFormType(QStringLiteral("Commercial"));
    row->SetFileName(BaseName(i));
    row->SetEdition(QStringLiteral("2025/%1").arg(1 + i % 12, 2, 10, QLatin1Char('0')));
    row->SetVersion(QString::number(1 + i % 3));
    row->SetRelease(QString::number(i % 7));
    map.Add(std::move(row));
  }
  map.Close();
}

// Both definition files of every row but every tenth.
bool MakeDefinitionFiles(const QString &defFiles)
{
  QDir().mkpath(defFiles);
  for (int i = 0; i < kMapRows; ++i) {
    if (i % 10 == 9)
      continue;
    if (!WriteFile(defFiles + BaseName(i) + QStringLiteral(".crd"), "SIDE 1\r\n") ||
        !WriteFile(defFiles + BaseName(i) + QStringLiteral(".crf"), QByteArray(64, '\0')))
      return false;
  }
  return true;
}

bool MakeSavedForms(const QString &folder)
{
  QDir().mkpath(folder + QStringLiteral("Archive"));
  for (int i = 0; i < kSavedForms; ++i) {
    const QByteArray text = QStringLiteral("BF %1\r\nApplicant1=APPLICANT %2\r\nPolicyNumber=P%2\r\n")
                                .arg(i % kMapRows, 4, 10, QLatin1Char('0'))
                                .arg(i)
                                .toLatin1();
    const QString name =
        QStringLiteral("Saved form %1.%2").arg(i, 4, 10, QLatin1Char('0')).arg(i % 4 ? "afd" : "AFD");
    if (!WriteFile(folder + name, text))
      return false;
  }
  for (const char *other : {"notes.txt", "Backup.afd.bak", "letter.doc", "afd"})
    if (!WriteFile(folder + QString::fromLatin1(other), "other\r\n"))
      return false;
  return true;
}

double MedianMs(const std::function<void()> &run)
{
  run(); // warm-up
  std::vector<double> times;
  for (int i = 0; i < kRuns; ++i) {
    QElapsedTimer timer;
    timer.start();
    run();
    times.push_back(timer.nsecsElapsed() / 1e6);
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);

  QTemporaryDir temp;
  QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : temp.path();
  folder = QDir(folder).absolutePath() + QStringLiteral("/");
  const QString data = folder + QStringLiteral("Data/");
  if (QFileInfo::exists(data)) {
    std::fprintf(stderr, "%s exists already; give a folder without a Data folder\n", qPrintable(data));
    return 1;
  }
  QDir().mkpath(data);
  dxp::SetFolderOverride(dxp::Folder::Program, folder);
  dxp::SetFolderOverride(dxp::Folder::UserConfig, folder + QStringLiteral("config/"));
  dxp::SetFolderOverride(dxp::Folder::Maker, folder + QStringLiteral("config/Quillmere Software/"));

  QElapsedTimer build;
  build.start();
  {
    TCBDatabase store;
    MakeFormMap(store, data);
  }
  const QString defFiles = data + QStringLiteral("DefFiles/");
  const QString savedForms = data + QStringLiteral("Saved Forms/");
  if (!MakeDefinitionFiles(defFiles) || !MakeSavedForms(savedForms)) {
    std::fprintf(stderr, "Unable to write the data into %s\n", qPrintable(data));
    return 1;
  }
  std::printf("Data folder %s made in %.0f ms: form map of %d rows, %d saved forms\n", qPrintable(data),
              build.nsecsElapsed() / 1e6, kMapRows, kSavedForms);

  const auto app = TQVLApp::Create<TQvlDextrelApp>(QString(), TAppLoadCallback());
  int rows = 0;
  const double selection = MedianMs([&] {
    TFormSelectionForm dialog(*app, defFiles);
    rows = dialog.List().topLevelItemCount();
  });
  int files = 0;
  const double openForm = MedianMs([&] {
    TOpenForm dialog(app.get());
    dialog.SetDirectory(savedForms);
    files = dialog.findChild<QListWidget *>(QStringLiteral("FileListBox"))->count();
  });
  std::printf("median of %d runs after a warm-up\n", kRuns);
  std::printf("form selection %d rows %.1f ms; open form %d files %.1f ms\n", rows, selection, files,
              openForm);
  return 0;
}
