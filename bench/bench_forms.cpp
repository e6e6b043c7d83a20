// Loads each sample form and paints each of its pages into a 96 dpi image, as the screen shows a
// page at 100 percent, and prints the milliseconds per page (the goal is under 5). A stress page
// (several times the texts, rules and fields of a real form) is measured as well.
#include "forms/FieldItems.h"
#include "forms/QVLDextrel.h"
#include "platform/Cp1252.h"
#include "platform/canvas/CanvasPainter.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <cstdio>

namespace {

constexpr int kDpi = 96;
constexpr int kRepeats = 40;

QImage Sheet()
{
  // Letter paper, 8.5 by 11 inches at 96 dpi, gives an 816 × 1056 pixel image.
  QImage image(qRound(8.5 * kDpi), 11 * kDpi, QImage::Format_RGB32);
  // 96 / 0.0254 ≈ 3779.5, rounded to 3780 dots per meter, so the image reports 96 dpi to the
  // painter.
  image.setDotsPerMeterX(qRound(kDpi / 0.0254));
  image.setDotsPerMeterY(qRound(kDpi / 0.0254));
  return image;
}

// The timer starts before QPainter is constructed, so beginning the paint is counted. The return
// value is read before the painter and canvas are destroyed, so ending it is not.
double PaintMs(TQVLDextrel &viewer, QImage &image)
{
  QElapsedTimer timer;
  timer.start();
  QPainter painter(&image);
  dxp::CanvasPainter canvas(painter);
  viewer.Paint(canvas);
  return timer.nsecsElapsed() / 1e6;
}

// On every page, circle fields are circled, editable text fields get their own description as
// text, other editable fields get "X", and read-only fields are left as they are.
void FillValues(TQVLDextrel &viewer)
{
  for (int p = 1; p <= viewer.PageCount(); ++p)
    for (TFormField *field : viewer.GetPages(p).Fields()) {
      if (field->IsCircleField())
        field->SetCircled(true);
      else if (!field->ReadOnly())
        field->SetText(field->FieldType() == fftText ? field->Description() : QStringLiteral("X"));
    }
}

// Returns the worst mean of the form's pages.
double BenchForm(const QString &folder, const QString &name)
{
  TQVLDextrel viewer;
  viewer.SetDataPath(folder);
  viewer.SetPaintErrorReporter([](const QString &m) { std::printf("  paint error: %s\n", qPrintable(m)); });
  QElapsedTimer load;
  load.start();
  // A form that fails to load is reported and yields 0, which cannot raise the worst figure.
  try {
    viewer.LoadForm(name);
  } catch (const std::exception &e) {
    std::printf("%-24s failed to load: %s\n", qPrintable(name), e.what());
    return 0;
  }
  const double loadMs = load.nsecsElapsed() / 1e6;
  FillValues(viewer);
  // The client size matches the image size, so the page is laid out for the image it is painted
  // into.
  viewer.SetClientSize(QSize(qRound(8.5 * kDpi), 11 * kDpi));
  QImage image = Sheet();
  double worst = 0;
  for (int page = 1; page <= viewer.PageCount(); ++page) {
    viewer.SetPage(page);
    // The first paint is timed on its own; the mean covers only the kRepeats paints after it.
    const double first = PaintMs(viewer, image);
    double total = 0;
    for (int i = 0; i < kRepeats; ++i)
      total += PaintMs(viewer, image);
    const double mean = total / kRepeats;
    // worst ends as the largest per-page mean of the form.
    worst = std::max(worst, mean);
    std::printf("%-24s page %2d  %4d graphics  first %7.2f ms  mean %6.2f ms/page  (load %6.2f ms)\n",
                qPrintable(name), page, viewer.GetPages(page).Count(), first, mean, loadMs);
  }
  return worst;
}

// A dense page: 40 shaded bands, 300 rules, 600 texts of every justification, 200 fields.
void WriteDenseForm(const QString &folder)
{
  // The lines are written as CP1252 text with CRLF line ends, one section after another.
  QStringList lines{"!QVL FONT=Arial", "SIDE 1", "SHADING"};
  for (int i = 0; i < 40; ++i)
    lines << QString("%1, 0.0, %2, 80.0, 15").arg(i * 1.5, 0, 'f', 1).arg(i * 1.5 + 0.5, 0, 'f', 1);
  lines << "LINES/BOXES";
  // Rule i: for example, i = 5 gives "1.0, 20, 1.0, 40, 1", since i % 4 = 1 selects 20 to 40.
  for (int i = 0; i < 300; ++i)
    lines << QString("%1, %2, %1, %3, 1").arg(i * 0.2, 0, 'f', 1).arg((i % 4) * 20).arg((i % 4) * 20 + 20);
  lines << "FORM TEXT";
  const char *just[] = {"L", "C", "R", "O"};
  // Justification cycles L, C, R, O with i % 4; the first value is 800 when i is a multiple of 3
  // and 700 otherwise.
  for (int i = 0; i < 600; ++i)
    lines << QString(R"("%1XX", %2, %3, "%4", 18.00, "Caption number %5 of the page")")
                 .arg(i % 3 ? 700 : 800)
                 .arg(1 + i * 0.1, 0, 'f', 1)
                 .arg((i % 4) * 20 + 0.5, 0, 'f', 2)
                 .arg(just[i % 4])
                 .arg(i);
  // These sections follow with no entries.
  lines << "IMAGES"
        << "SEPERATORS"
        << "USERIMAGES";
  QFile crd(folder + "DENSE.crd");
  crd.open(QIODevice::WriteOnly);
  crd.write(dxp::EncodeCp1252(lines.join("\r\n") + "\r\n"));
  crd.close();

  TFieldItems fields(folder);
  // Fields sit in four columns at x = 50, 2050, 4050 and 6050, in rows 120 apart; field 199 lands
  // at y = 49 × 120 + 100 = 5980. Every tenth field is a check field.
  for (int i = 0; i < 200; ++i) {
    auto item = std::make_unique<TFieldItem>();
    item->SetKey(i + 1);
    item->SetPage(1);
    item->SetFieldType(i % 10 == 9 ? fftCheck : fftText);
    item->SetName(QString("F%1").arg(i));
    item->SetDescription(QString("Value of field %1").arg(i));
    const int x = (i % 4) * 2000 + 50;
    const int y = (i / 4) * 120 + 100;
    item->SetBoundsRect(TDefRect{x, y, x + 1900, y + 100});
    item->SetInsertPt(TDefPoint{x + 20, y + 10});
    fields.Add(std::move(item));
  }
  fields.SaveForm("DENSE", 4);
}

} // namespace

int main(int argc, char **argv)
{
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);

  std::printf("Painting form pages into %d dpi images, %d paints per page (goal: under 5 ms per page)\n",
              kDpi, kRepeats);
  QTemporaryDir temp;
  const QString dense = temp.path() + "/";
  WriteDenseForm(dense);
  // The dense page is measured before the sample forms, and it does not count toward the sample
  // forms' worst.
  const double stress = BenchForm(dense, "DENSE");

  const QString defFiles = QStringLiteral(DX_DATA_DIR "/DefFiles/");
  // Both letter cases of the extension are matched; chopped(4) later strips ".crd" to get the form
  // name.
  const QStringList layouts = QDir(defFiles).entryList({"*.crd", "*.CRD"}, QDir::Files, QDir::Name);
  if (layouts.isEmpty())
    std::printf("No sample forms in %s\n", qPrintable(defFiles));
  double worst = 0;
  for (const QString &layout : layouts)
    worst = std::max(worst, BenchForm(defFiles, layout.chopped(4)));
  if (!layouts.isEmpty())
    std::printf("Slowest sample page: %.2f ms (goal 5 ms: %s)\n", worst, worst < 5 ? "met" : "not met");
  // 1140 graphics = 40 bands + 300 rules + 600 texts + 200 fields.
  std::printf("Stress page of 1140 graphics: %.2f ms (%.1f times a goal of 5 ms)\n", stress, stress / 5);
  return 0;
}
