// Figures for the program's PDF filling routine: it fills and flattens a generated 3-page form of 150
// fields, side by side with pdftk filling and flattening the same form from the same values and with
// qpdf rewriting it (--linearize). Each run is a child process; the figures are the median wall time and
// the peak resident memory of the child. Then a form of many radio groups filled by option name, where the
// caller's own share of the work shows, and the large forms whose smaller kin the tests fill
// (tests/platform/pdfform/PdfFormScaleTest.cpp), filled, flattened and saved through the PDF-form layer.
#include "FormFixtures.h"
#include "LargeForms.h"
#include "app/pdfoutput/FillPDFFields.h"
#include "platform/pdfform/PdfForm.h"

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fcntl.h>
#include <functional>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace {

constexpr int kPages = 3;
constexpr int kFieldsPerPage = 50;
constexpr int kRuns = 7;
// The radio-group form: every thirtieth group with two options, the others bare; a line naming an option of
// every fifteenth group.
constexpr int kRadioGroups = 30000;
constexpr int kDrawnEvery = 30;
constexpr int kRadioLines = 2000;

// Large forms of the kinds the scale tests fill at a size that leaves a busy machine room: here at three to
// five times that size, where work that grows with the square of the form would show.
struct LargeShape {
  const char *title;
  std::function<void(const std::string &)> write;
  // Every field whose number is a multiple of this is filled.
  int filledEvery;
};

const LargeShape kLargeShapes[] = {
    {"a page of 10,000 text fields, a tenth of them filled",
     [](const std::string &path) { dxtest::WriteFieldsSharingOneAppearance(path, 10000); }, 10},
    {"1,000 fields and 3,000 default fonts",
     [](const std::string &path) { dxtest::WriteManyDefaultFonts(path, 3000, 1000); }, 1},
    {"one field of 3,000 widgets sharing one appearance",
     [](const std::string &path) { dxtest::WriteOneFieldOfManyWidgets(path, 3000); }, 1},
    {"2,000 fields sharing one appearance",
     [](const std::string &path) { dxtest::WriteFieldsSharingOneAppearance(path, 2000); }, 1},
};

// What the child does with a large form after filling it, all in one job.
const struct {
  const char *work;
  const char *title;
} kLargeWorks[] = {{"save", "fill + save"},
                   {"flatten", "fill + flatten + save"},
                   {"save-flatten", "fill + save + flatten + save"}};

struct Figures {
  double medianMs = 0;
  double bestMs = 0;
  double peakMb = 0;
};

// Runs a program once, its standard output to out; returns its wall time in milliseconds and the peak
// memory in megabytes of it and of the children it waited for, as the kernel counts them.
bool Spawn(const std::vector<std::string> &command, int out, double &ms, double &mb)
{
  std::vector<char *> argv;
  for (const std::string &part : command)
    argv.push_back(const_cast<char *>(part.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (out < 0)
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  else
    posix_spawn_file_actions_adddup2(&actions, out, 1);
  const auto start = std::chrono::steady_clock::now();
  pid_t child = 0;
  const int spawned = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0)
    return false;
  int status = 0;
  rusage usage{};
  wait4(child, &status, 0, &usage);
  ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  mb = static_cast<double>(usage.ru_maxrss) / 1024.0;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Runs a program once; returns its wall time in milliseconds and its peak memory in megabytes. A program
// spawned from this process is counted with this process's own peak memory, which the kernel carries over
// the exec of the spawn; this process grows as it writes the forms, so a fresh copy of it, still small,
// spawns the program and reports the figures.
bool RunChild(const std::vector<std::string> &command, double &ms, double &mb)
{
  int figures[2] = {-1, -1};
  if (pipe2(figures, O_CLOEXEC) != 0)
    return false;
  std::vector<std::string> measured = {"/proc/self/exe", "--measured"};
  measured.insert(measured.end(), command.begin(), command.end());
  double ownMs = 0;
  double ownMb = 0;
  const bool ran = Spawn(measured, figures[1], ownMs, ownMb);
  close(figures[1]);
  char said[64] = {};
  const ssize_t got = read(figures[0], said, sizeof said - 1);
  close(figures[0]);
  return ran && got > 0 && std::sscanf(said, "%lf %lf", &ms, &mb) == 2;
}

Figures Measure(const char *title, const std::vector<std::string> &command)
{
  std::vector<double> times;
  Figures figures;
  for (int run = 0; run < kRuns; ++run) {
    double ms = 0;
    double mb = 0;
    if (!RunChild(command, ms, mb)) {
      std::printf("%-34s failed to run (%s)\n", title, command.front().c_str());
      return {};
    }
    times.push_back(ms);
    figures.peakMb = std::max(figures.peakMb, mb);
  }
  std::sort(times.begin(), times.end());
  figures.medianMs = times[times.size() / 2];
  figures.bestMs = times.front();
  std::printf("%-34s median %8.1f ms   best %8.1f ms   peak memory %6.1f MB\n", title, figures.medianMs,
              figures.bestMs, figures.peakMb);
  return figures;
}

QStringList ReadLines(const char *path)
{
  QFile file(QString::fromLocal8Bit(path));
  if (!file.open(QIODevice::ReadOnly))
    return {};
  return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

QByteArray XmlEscaped(const std::string &text)
{
  return QByteArray::fromStdString(text).replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;");
}

// The same values for pdftk: check boxes take their on-state name.
QByteArray Xfdf(const std::vector<std::string> &lines)
{
  QByteArray xfdf = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                    "<xfdf xmlns=\"http://ns.adobe.com/xfdf/\" xml:space=\"preserve\"><fields>\n";
  for (const std::string &line : lines) {
    const size_t equals = line.find('=');
    const std::string value = line.substr(equals + 1);
    xfdf += "<field name=\"" + XmlEscaped(line.substr(0, equals)) + "\"><value>" +
            XmlEscaped(value == "X" ? std::string("On") : value) + "</value></field>\n";
  }
  return xfdf + "</fields></xfdf>\n";
}

void WriteFile(const QString &path, const QByteArray &bytes)
{
  QFile file(path);
  if (file.open(QIODevice::WriteOnly))
    file.write(bytes);
}

double InProcessMs(const QString &input, const QString &output, const QStringList &lines)
{
  constexpr int calls = 20;
  const auto start = std::chrono::steady_clock::now();
  for (int call = 0; call < calls; ++call)
    StuffPDFFields2(input, output, lines, false, true, true);
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() / calls;
}

double Seconds(const timeval &time)
{
  return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) / 1e6;
}

// The processor time of this process alone, in milliseconds; the program that does the PDF work counts
// among the children.
double OwnProcessorMs()
{
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return (Seconds(usage.ru_utime) + Seconds(usage.ru_stime)) * 1000.0;
}

void MeasureRadioGroups(const char *self, const QTemporaryDir &folder)
{
  const QString input = folder.filePath("radio.pdf");
  dxtest::WriteManyRadioGroups(input.toStdString(), kRadioGroups, kDrawnEvery);
  QByteArray text;
  QStringList lines;
  for (int line = 0; line < kRadioLines; ++line) {
    const QString name = QStringLiteral("G%1_B=X").arg(line * (kRadioGroups / kRadioLines));
    text += name.toUtf8() + "\n";
    lines << name;
  }
  WriteFile(folder.filePath("radio.txt"), text);
  std::printf(
      "\nRadio groups: %d groups, every %dth of 2 options (%lld bytes), %d lines naming group_option\n",
      kRadioGroups, kDrawnEvery, static_cast<long long>(QFile(input).size()), kRadioLines);
  Measure("StuffPDFFields2 fill, not flattened",
          {self, "--fill-kept", input.toStdString(), folder.filePath("radio-out.pdf").toStdString(),
           folder.filePath("radio.txt").toStdString()});
  constexpr int calls = 3;
  const double ownBefore = OwnProcessorMs();
  const auto start = std::chrono::steady_clock::now();
  try {
    for (int call = 0; call < calls; ++call)
      StuffPDFFields2(input, folder.filePath("radio-inprocess.pdf"), lines, false, false, true);
  } catch (const std::exception &refused) {
    // The job's limits are the product's, not the bench's: a form beyond them is a figure too.
    std::printf("In-process: refused: %s\n", refused.what());
    return;
  }
  const double wallMs =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() / calls;
  std::printf("In-process: %.1f ms per call, of which the caller's own processor time %.1f ms\n", wallMs,
              (OwnProcessorMs() - ownBefore) / calls);
}

// The child: fills every filledEvery-th field of the form, then saves it, flattens and saves it, or saves,
// flattens and saves it again, as work says.
int FillLargeForm(const std::string &work, const char *input, const char *output, int filledEvery)
{
  try {
    dxp::PdfForm form = dxp::PdfForm::Open(input);
    for (int field = 0; field < form.FieldCount(); field += filledEvery)
      form.SetText(field, "v" + std::to_string(field) + "x");
    if (work != "flatten")
      form.Save(output);
    if (work != "save") {
      form.FlattenPages(1, form.PageCount());
      form.Save(output);
    }
    return 0;
  } catch (const dxp::PdfFormError &error) {
    std::fprintf(stderr, "%s\n", error.what());
    return 1;
  }
}

void MeasureLargeForms(const char *self, const QTemporaryDir &folder)
{
  for (const LargeShape &shape : kLargeShapes) {
    const std::string input = folder.filePath("large.pdf").toStdString();
    shape.write(input);
    std::printf("\nLarge form: %s (%lld bytes)\n", shape.title,
                static_cast<long long>(QFile(QString::fromStdString(input)).size()));
    for (const auto &work : kLargeWorks)
      Measure(work.title, {self, "--large", work.work, input, folder.filePath("large-out.pdf").toStdString(),
                           std::to_string(shape.filledEvery)});
  }
}

void PrintComparisons(const Figures &ours, const Figures &start, const Figures &pdftk, const Figures &qpdf)
{
  if (ours.medianMs <= 0 || pdftk.medianMs <= 0 || qpdf.medianMs <= 0)
    return;
  std::printf("pdftk / ours: %.1fx faster (goal at least 15x)\n", pdftk.medianMs / ours.medianMs);
  std::printf("ours / qpdf rewrite: %.2fx (goal within 1.0x)\n", ours.medianMs / qpdf.medianMs);
  // The child loads the program's libraries (Qt's widgets among them) before it does anything; qpdf and
  // pdftk start as small programs of their own.
  std::printf("ours less the child's own start (%.1f ms) / qpdf rewrite: %.2fx\n", start.medianMs,
              (ours.medianMs - start.medianMs) / qpdf.medianMs);
  std::printf("peak memory ours: %.1f MB (goal under 30 MB); pdftk %.1f MB; qpdf %.1f MB\n", ours.peakMb,
              pdftk.peakMb, qpdf.peakMb);
}

} // namespace

int main(int argc, char **argv)
{
  // The fresh copy that runs a program for RunChild and says its figures.
  if (argc > 2 && std::string(argv[1]) == "--measured") {
    double ms = 0;
    double mb = 0;
    if (!Spawn(std::vector<std::string>(argv + 2, argv + argc), -1, ms, mb))
      return 1;
    std::printf("%.3f %.3f\n", ms, mb);
    return 0;
  }
  // The child that only starts: what the child's own start costs, before any PDF work.
  if (argc == 2 && std::string(argv[1]) == "--start")
    return 0;
  // The child: fills and flattens one form.
  if (argc == 5 && std::string(argv[1]) == "--fill")
    return StuffPDFFields2(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]),
                           ReadLines(argv[4]), false, true, true)
               ? 0
               : 1;
  if (argc == 5 && std::string(argv[1]) == "--fill-kept")
    return StuffPDFFields2(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]),
                           ReadLines(argv[4]), false, false, true)
               ? 0
               : 1;
  if (argc == 6 && std::string(argv[1]) == "--large")
    return FillLargeForm(argv[2], argv[3], argv[4], std::atoi(argv[5]));

  const QTemporaryDir folder;
  const QString input = folder.filePath("form.pdf");
  dxtest::WriteLargeForm(input.toStdString(), kPages, kFieldsPerPage);
  const std::vector<std::string> lines = dxtest::LargeFormLines(kPages, kFieldsPerPage);
  QByteArray text;
  QStringList lineList;
  for (const std::string &line : lines) {
    text += QByteArray::fromStdString(line) + "\n";
    lineList << QString::fromStdString(line);
  }
  WriteFile(folder.filePath("values.txt"), text);
  WriteFile(folder.filePath("values.xfdf"), Xfdf(lines));
  const std::string in = input.toStdString();
  const auto path = [&](const char *name) { return folder.filePath(name).toStdString(); };

  std::printf("Form: %d pages, %d fields (%lld bytes); %d runs each, every run a child process\n", kPages,
              kPages * kFieldsPerPage, static_cast<long long>(QFile(input).size()), kRuns);
  const Figures ours = Measure("StuffPDFFields2 fill + flatten",
                               {argv[0], "--fill", in, path("ours.pdf"), path("values.txt")});
  const Figures start = Measure("the child's own start", {argv[0], "--start"});
  const Figures pdftk = Measure("pdftk fill_form flatten", {"pdftk", in, "fill_form", path("values.xfdf"),
                                                            "output", path("pdftk.pdf"), "flatten"});
  const Figures qpdf = Measure("qpdf --linearize", {"qpdf", "--linearize", in, path("qpdf.pdf")});
  std::printf("In-process StuffPDFFields2 fill + flatten: %.1f ms per call\n",
              InProcessMs(input, folder.filePath("inprocess.pdf"), lineList));
  PrintComparisons(ours, start, pdftk, qpdf);
  MeasureRadioGroups(argv[0], folder);
  MeasureLargeForms(argv[0], folder);
  return 0;
}
