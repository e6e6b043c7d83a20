#pragma once

// Data folders for the saved-form tests: a form map made with the program's own table layer, and
// small forms written by the page-model fixtures.

#include "ModelFixtures.h"

#include "dbf/CBDatabase.h"
#include "dbf/DBRecords.h"

#include <QString>

#include <memory>

namespace sfx {

struct MapRow {
  const char *formName;
  const char *oldName;
  const char *longName;
  const char *fileName;
};

// A fresh data folder holding "FormMap.dbf" with the rows (keys 1, 2, ...) and a record list on it.
struct DataFolder {
  TCBDatabase store;
  QString path;
  std::unique_ptr<TDBRecords> formList;
};
std::unique_ptr<DataFolder> MakeDataFolder(std::initializer_list<MapRow> rows);

// The message of the exception that the call raises, or "<no error>".
template <typename E = Exception, typename F> QString MessageOf(F &&call)
{
  try {
    call();
  } catch (const E &e) {
    return e.Message();
  }
  return QStringLiteral("<no error>");
}

} // namespace sfx
