// dxformc: turns the readable description of a form into its definition files, and lists what the
// definition readers parse from a form's files. See tools/dxformc/README.md.
#include "platform/Exception.h"
#include "tools/dxformc/FormDescription.h"
#include "tools/dxformc/FormDump.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <cstdio>

namespace {

int Usage()
{
  std::fputs("usage: dxformc build DESCRIPTION OUTDIR [--map FILE]\n"
             "       dxformc dump FOLDER BASENAME\n"
             "       dxformc dump DESCRIPTION\n",
             stderr);
  return 2;
}

void Print(const QStringList &lines)
{
  for (const QString &line : lines)
    std::printf("%s\n", line.toUtf8().constData());
}

int Run(const QStringList &args)
{
  if (args.size() >= 3 && args[1] == QLatin1String("build")) {
    QString mapFile;
    // args[0] is the program, so "dxformc build f.txt out" has four entries and "dxformc build
    // f.txt out --map m.ini" has six; five entries, or six without "--map" in fifth place, print
    // the usage.
    if (args.size() == 6 && args[4] == QLatin1String("--map"))
      mapFile = args[5];
    else if (args.size() != 4)
      return Usage();
    BuildForm(ReadDescription(args[2]), args[3], mapFile);
    return 0;
  }
  // Two operands always mean folder and base name, so this is tried before the one-operand dump.
  if (args.size() == 4 && args[1] == QLatin1String("dump")) {
    Print(DumpFolder(args[2], args[3]));
    return 0;
  }
  // One operand is taken as a description only when it names an existing file; a folder or missing
  // path falls through to the usage.
  if (args.size() == 3 && args[1] == QLatin1String("dump") && QFileInfo(args[2]).isFile()) {
    Print(DumpDescription(ReadDescription(args[2])));
    return 0;
  }
  return Usage();
}

} // namespace

int main(int argc, char **argv)
{
  QCoreApplication app(argc, argv);
  try {
    // QCoreApplication is made before Run because QCoreApplication::arguments() reads the command
    // line from it; a raised Exception gives exit status 1, apart from the 2 Usage returns for a
    // bad command line.
    return Run(QCoreApplication::arguments());
  } catch (const Exception &e) {
    std::fprintf(stderr, "dxformc: %s\n", e.what());
    return 1;
  }
}
