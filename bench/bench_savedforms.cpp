// Opens each sample saved form as the program does (the form map's record list made and loaded, the
// data file read, the definition files read into a new viewer, the values applied) and saves it
// again, against a form map of 2,000 rows whose sample rows come last, and prints the milliseconds
// of each step (goals: opening under 20 ms, saving under 5 ms).
#include "forms/FormDataIO.h"
#include "forms/FormMapRecord.h"
#include "forms/QVLDextrel.h"

#include "dbf/CBDatabase.h"

#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

constexpr int kMapRows = 2000;
constexpr int kRepeats = 30;

struct SampleRow {
  const char *formName;
  const char *oldName;
  const char *fileName;
};
constexpr SampleRow kSampleRows[] = {
    {"DX 101", "DX 100", "DX101"}, {"DX 201", "", "DX201"}, {"DX 310", "DX 300", "DX310"}};

void AddRow(TDBRecords &map, const QString &formName, const QString &oldName, const QString &fileName)
{
  auto row = std::make_unique<TFormMapRecord>();
  row->SetFormName(formName);
  row->SetOldName(oldName);
  row->SetFileName(fileName);
  row->SetLongName(QStringLiteral("Invented form ") + formName);
  row->SetFormType(QStringLiteral("Commercial"));
  row->SetEdition(QStringLiteral("2025/01"));
  row->SetVersion(QStringLiteral("1"));
  row->SetRelease(QStringLiteral("1"));
  map.Add(std::move(row));
}

void MakeFormMap(TCBDatabase &store, const QString &folder)
{
  CreateFormMapTable(store, folder);
  TDBRecords map(store, folder, kFormMapTable);
  const int invented = kMapRows - int(std::size(kSampleRows));
  for (int i = 1; i <= invented; ++i)
    AddRow(map, QStringLiteral("ZZ %1").arg(i, 4, 10, QLatin1Char('0')), QStringLiteral("ZY %1").arg(i),
           QStringLiteral("ZZ%1").arg(i));
  for (const SampleRow &row : kSampleRows)
    AddRow(map, QString::fromLatin1(row.formName), QString::fromLatin1(row.oldName),
           QString::fromLatin1(row.fileName));
  map.Close();
}

double Ms(const QElapsedTimer &timer)
{
  return timer.nsecsElapsed() / 1e6;
}

struct Steps {
  double map = 0;  // record list made and loaded
  double load = 0; // data file read, definition files read, values applied
  double save = 0;
  double saveInMemory = 0; // the same save on a memory file system, where the sync to disk is free
  void Add(const Steps &s)
  {
    map += s.map;
    load += s.load;
    save += s.save;
    saveInMemory += s.saveInMemory;
  }
};

Steps OpenAndSave(TCBDatabase &store, const QString &dataFolder, const QString &defFiles, const QString &file,
                  const QString &saveTo, const QString &memorySaveTo)
{
  Steps steps;
  QElapsedTimer timer;
  timer.start();
  TDBRecords formList(store, dataFolder, kFormMapTable);
  formList.Load<TFormMapRecord>();
  steps.map = Ms(timer);

  timer.restart();
  TQVLDextrel viewer;
  viewer.SetDataPath(defFiles);
  TFormDataIO::CreateIOStream(file, formList)->LoadData(viewer);
  steps.load = Ms(timer);

  timer.restart();
  TFormDataIO::CreateIOStream(saveTo, formList)->SaveData(viewer);
  steps.save = Ms(timer);

  if (!memorySaveTo.isEmpty()) {
    timer.restart();
    TFormDataIO::CreateIOStream(memorySaveTo, formList)->SaveData(viewer);
    steps.saveInMemory = Ms(timer);
  }
  return steps;
}

} // namespace

int main(int argc, char **argv)
{
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);

  const QString defFiles = QStringLiteral(DX_DATA_DIR "/DefFiles/");
  const QString savedForms = QStringLiteral(DX_DATA_DIR "/Saved Forms/");
  const QStringList samples = QDir(savedForms).entryList({"*.afd"}, QDir::Files, QDir::Name);
  if (samples.isEmpty()) {
    std::printf("No sample saved forms in %s\n", qPrintable(savedForms));
    return 1;
  }
  QTemporaryDir temp;
  const QString folder = temp.path() + QStringLiteral("/");
  TCBDatabase store;
  QElapsedTimer build;
  build.start();
  MakeFormMap(store, folder);
  std::printf("Form map of %d rows made in %.0f ms; %d opens and saves of each sample saved form\n", kMapRows,
              Ms(build), kRepeats);
  // A save syncs its temporary file to disk before renaming it; the memory file system shows the rest.
  const QTemporaryDir memory(QStringLiteral("/dev/shm/bench_savedforms-XXXXXX"));
  const QString memorySave = memory.isValid() ? memory.path() + QStringLiteral("/saved.afd") : QString();
  std::printf("%-34s %10s %12s %10s %10s %14s\n", "saved form (mean ms)", "map list", "load form", "open",
              "save", "save (memory)");

  double worstOpen = 0;
  double worstSave = 0;
  for (const QString &name : samples) {
    Steps total;
    try {
      OpenAndSave(store, folder, defFiles, savedForms + name, folder + QStringLiteral("warm.afd"),
                  memorySave);
      for (int i = 0; i < kRepeats; ++i)
        total.Add(OpenAndSave(store, folder, defFiles, savedForms + name,
                              folder + QStringLiteral("saved.afd"), memorySave));
    } catch (const Exception &e) {
      std::printf("%s: %s\n", qPrintable(name), e.what());
      return 1;
    }
    const double map = total.map / kRepeats;
    const double load = total.load / kRepeats;
    const double save = total.save / kRepeats;
    std::printf("%-34s %10.2f %12.2f %10.2f %10.2f %14.2f\n", qPrintable(name), map, load, map + load, save,
                total.saveInMemory / kRepeats);
    worstOpen = std::max(worstOpen, map + load);
    worstSave = std::max(worstSave, save);
  }
  std::printf("Slowest open: %.2f ms (%.2f of the 20 ms goal: %s)\n", worstOpen, worstOpen / 20,
              worstOpen < 20 ? "met" : "not met");
  std::printf("Slowest save: %.2f ms (%.2f of the 5 ms goal: %s)\n", worstSave, worstSave / 5,
              worstSave < 5 ? "met" : "not met");
  std::printf(
      "A save beyond the memory column is the sync of its temporary file to disk before the rename\n");
  return 0;
}
