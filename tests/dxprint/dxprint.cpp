// dxprint: prints a sample form as a user's program drives the viewer's Print, onto the printer or
// a PDF device, for the printing tests.
//   dxprint FORM [--data FOLDER] [--values FILE] [--pages FIRST LAST]
//           (--pdf OUT [--instructions PDF] | --print [PRINTER])
// Says on one line what it did (also when the page range left nothing to print or write), or exits 1
// with a one-line message.
#include "forms/OutputDevicePDF.h"
#include "forms/OutputDevicePrinter.h"
#include "forms/QVLDextrel.h"

#include "platform/Exception.h"

#include <QApplication>
#include <QFileInfo>
#include <QPrinter>

#include <cstdio>
#include <optional>

namespace {

struct Options {
  QString form;
  QString data = QStringLiteral(DX_DATA_DIR "/DefFiles/");
  QString values;
  int first = 0;
  int last = 0;
  std::optional<QString> pdf;
  QString instructions;
  std::optional<QString> printer;
};

[[noreturn]] void Fail(const QString &message)
{
  std::fprintf(stderr, "dxprint: %s\n", qPrintable(message));
  std::exit(1);
}

Options ParseArguments(const QStringList &args)
{
  Options o;
  for (int i = 1; i < args.size(); ++i) {
    const QString &a = args[i];
    const auto next = [&]() -> QString {
      if (i + 1 >= args.size())
        Fail(QStringLiteral("%1 needs a value").arg(a));
      return args[++i];
    };
    if (a == "--data")
      o.data = next() + QLatin1Char('/');
    else if (a == "--values")
      o.values = next();
    else if (a == "--pages") {
      o.first = next().toInt();
      o.last = next().toInt();
    } else if (a == "--pdf")
      o.pdf = next();
    else if (a == "--instructions")
      o.instructions = next();
    else if (a == "--print")
      o.printer = (i + 1 < args.size() && !args[i + 1].startsWith("--")) ? args[++i] : QString();
    else if (o.form.isEmpty() && !a.startsWith("--"))
      o.form = a;
    else
      Fail(QStringLiteral("unknown argument %1").arg(a));
  }
  if (o.form.isEmpty() || o.pdf.has_value() == o.printer.has_value())
    Fail(QStringLiteral(
        "usage: dxprint FORM [--values FILE] [--pages FIRST LAST] (--pdf OUT [--instructions PDF] | "
        "--print [PRINTER])"));
  return o;
}

QString Run(const Options &o)
{
  TQVLDextrel viewer;
  viewer.SetDataPath(o.data);
  viewer.LoadForm(o.form);
  if (!o.values.isEmpty() && !viewer.LoadDataFromFile(o.values))
    throw Exception(QStringLiteral("The value file \"%1\" does not exist.").arg(o.values));
  if (o.pdf) {
    TQVLOutputPDF_WPDF screenDevice;
    TQVLOutputPDF_WPDF_2 printerDevice;
    TQVLOutputPDF_WPDF &device = o.instructions.isEmpty() ? screenDevice : printerDevice;
    device.SetFileName(*o.pdf);
    device.SetPrependFile(o.instructions);
    device.SetDocumentTitle(viewer.FormName());
    viewer.SetAlternateOutputCanvas(&device);
    viewer.Print(o.first, o.last);
    // A device that never started a job has no page.
    if (device.GetPageNumber() == 0)
      return QStringLiteral("nothing written to %1: %2 has %3 pages, none from page %4")
          .arg(*o.pdf, viewer.FormName())
          .arg(viewer.PageCount())
          .arg(o.first);
    return QStringLiteral("wrote %1").arg(*o.pdf);
  }
  if (!o.printer->isEmpty())
    SelectSystemPrinter(*o.printer);
  if (o.first > viewer.PageCount())
    return QStringLiteral("nothing to print: %1 has %2 pages").arg(viewer.FormName()).arg(viewer.PageCount());
  viewer.Print(o.first, o.last);
  return QStringLiteral("printed %1 on %2").arg(viewer.FormName(), SystemPrinter().printerName());
}

} // namespace

int main(int argc, char **argv)
{
  QApplication app(argc, argv);
  const Options options = ParseArguments(app.arguments());
  try {
    std::printf("%s\n", qPrintable(Run(options)));
  } catch (const Exception &e) {
    Fail(e.Message());
  } catch (const std::exception &e) {
    Fail(QString::fromLocal8Bit(e.what()));
  }
  return 0;
}
