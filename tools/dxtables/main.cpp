// dxtables: makes the sample data folder's tables from their readable sources.
//   dxtables users <Users.txt> <data folder>
#include "platform/Exception.h"
#include "tools/dxtables/UsersTable.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

int main(int argc, char **argv)
{
  const QCoreApplication app(argc, argv);
  const QStringList args = QCoreApplication::arguments();
  if (args.size() != 4 || args[1] != QLatin1String("users")) {
    std::fprintf(stderr, "usage: dxtables users <Users.txt> <data folder>\n");
    return 2;
  }
  try {
    WriteUsersTable(ReadUsersSource(args[2]), args[3]);
  } catch (const Exception &e) {
    std::fprintf(stderr, "dxtables: %s\n", e.what());
    return 1;
  }
  return 0;
}
