// dxtables: makes the sample data folder's tables from their readable sources.
//   dxtables users <Users.txt> <data folder>
//   dxtables formmap <data folder> <form-map row file>...
#include "platform/Exception.h"
#include "tools/dxtables/FormMapTable.h"
#include "tools/dxtables/UsersTable.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

namespace {

int Usage()
{
  std::fputs("usage: dxtables users <Users.txt> <data folder>\n"
             "       dxtables formmap <data folder> <form-map row file>...\n",
             stderr);
  return 2;
}

int Run(const QStringList &args)
{
  if (args.size() == 4 && args[1] == QLatin1String("users")) {
    WriteUsersTable(ReadUsersSource(args[2]), args[3]);
    return 0;
  }
  if (args.size() >= 4 && args[1] == QLatin1String("formmap")) {
    WriteFormMapTable(ReadFormMapRows(args.mid(3)), args[2]);
    return 0;
  }
  return Usage();
}

} // namespace

int main(int argc, char **argv)
{
  const QCoreApplication app(argc, argv);
  try {
    return Run(QCoreApplication::arguments());
  } catch (const Exception &e) {
    std::fprintf(stderr, "dxtables: %s\n", e.what());
    return 1;
  }
}
