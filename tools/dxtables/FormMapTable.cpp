/*
 * Reads the form-map rows from one INI-style file per form, checks their keys and writes them into
 * a new FormMap table. ReadFormMapRows parses each file through ReadRow, rejects a key that a
 * second file repeats and sorts the rows. WriteFormMapTable then clears any old table files
 * through PrepareTableFolder, creates the table and adds the rows in that order, handing each row
 * to the table.
 */
#include "tools/dxtables/FormMapTable.h"

#include "common/General.h"
#include "dbf/CBDatabase.h"
#include "platform/Exception.h"
#include "platform/IniFile.h"
#include "tools/dxtables/TableFiles.h"

#include <QHash>

#include <algorithm>

namespace {

const QString kSection = QStringLiteral("FormMap");

std::unique_ptr<TFormMapRecord> ReadRow(const QString &path)
{
  const TIniFile ini(path);
  if (!ini.SectionExists(kSection))
    throw Exception(QStringLiteral("%1: no [FormMap] section").arg(path));
  const auto text = [&ini](const char *column) {
    return ini.ReadString(kSection, QLatin1String(column), QString());
  };
  auto row = std::make_unique<TFormMapRecord>();
  const QString keyText = text("Key");
  int key = 0;
  // A missing or empty Key leaves 0, meaning no key; a given value must parse and be above zero,
  // so "0", "-3" or "x" raises.
  if (!keyText.isEmpty() && (!TryStrToInt(keyText, key) || key <= 0))
    throw Exception(QStringLiteral("%1: the key \"%2\" is not a positive whole number").arg(path, keyText));
  row->SetKey(key);
  row->SetLongName(text("LongName"));
  row->SetFormType(text("FormType"));
  row->SetFormName(text("FormName"));
  row->SetOldName(text("OldName"));
  row->SetFileName(text("FileName"));
  row->SetEdition(text("Edition"));
  row->SetVersion(text("Version"));
  row->SetRelease(text("Release"));
  return row;
}

} // namespace

std::vector<std::unique_ptr<TFormMapRecord>> ReadFormMapRows(const QStringList &rowFiles)
{
  std::vector<std::unique_ptr<TFormMapRecord>> rows;
  QHash<int, QString> fileOfKey;
  for (const QString &path : rowFiles) {
    auto row = ReadRow(path);
    // Rows without a key carry 0 and skip this check, so any number of files may leave Key out.
    if (row->Key() > 0 && fileOfKey.contains(row->Key()))
      throw Exception(QStringLiteral("%1: the key %2 is given by %3 too")
                          .arg(path)
                          .arg(row->Key())
                          .arg(fileOfKey[row->Key()]));
    fileOfKey.insert(row->Key(), path);
    rows.push_back(std::move(row));
  }
  // Rows without a key go last, where the table hands them the next free keys.
  std::stable_sort(rows.begin(), rows.end(), [](const auto &a, const auto &b) {
    // Keyed rows come first in ascending order, and two keyless rows compare equal, so the stable
    // sort keeps them in file order: keys 5, 0, 2, 0 become 2, 5, 0, 0.
    return a->Key() > 0 && (b->Key() <= 0 || a->Key() < b->Key());
  });
  return rows;
}

void WriteFormMapTable(std::vector<std::unique_ptr<TFormMapRecord>> rows, const QString &dataPath)
{
  const QString folder = PrepareTableFolder(dataPath, kFormMapTable);
  TCBDatabase store;
  CreateFormMapTable(store, folder);
  TDBRecords table(store, folder, kFormMapTable);
  for (auto &row : rows)
    table.Add(std::move(row));
  table.Close();
}
