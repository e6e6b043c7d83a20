/*
 * Prints sample forms through a private CUPS server and checks what arrives there. Before each
 * test the fixture starts the server, and Env gives dxprint that server plus a TMPDIR of the
 * fixture's own, so LeftInTemp can list any spool file left behind. Printed positions are checked
 * against reference PDFs of the same forms: each page's sorted words must match, and a marker word
 * must sit at the gutter plus its insertion point scaled by kPointsPerUnit. Other tests drive the
 * printer device and the control's Print inside this process, and check that failures are one line
 * long and leave no job and no spool file.
 */
#include "OutputTestSupport.h"
#include "PrivateCups.h"

#include "forms/FormField.h"
#include "forms/OutputDevicePrinter.h"
#include "forms/PrintProgressDialog.h"
#include "forms/QVLDextrelControl.h"

#include "platform/Folders.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QLabel>
#include <QMap>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

using outtest::DxPrint;
using outtest::PdfInfo;
using outtest::Result;

namespace {

// Points per form unit on the test printer: its printable area is 540 by 684 points, and the form
// area of 8000 by 10800 units takes the smaller of the two scales, the height's.
constexpr double kPointsPerUnit = (792.0 - TPrivateCups::kGutterTop - TPrivateCups::kGutterBottom) / 10800.0;

QString DataFolder()
{
  return QStringLiteral(DX_DATA_DIR "/DefFiles/");
}

// A sample form with the first text field of each page holding a marker ("QZ1" on page 1, ...).
struct MarkedForm {
  QString valueFile;
  QMap<int, QPoint> markerAt; // page -> the marker field's insertion point
};

// Only the first text field of each page gets a marker; a page with no text field gets no value
// line and no markerAt entry.
MarkedForm MarkForm(const QString &form)
{
  TQVLDextrel viewer;
  viewer.SetDataPath(DataFolder());
  viewer.LoadForm(form);
  MarkedForm marked;
  QByteArray values;
  for (int p = 1; p <= viewer.PageCount(); ++p) {
    for (const TFormField *field : viewer.GetPages(p).Fields()) {
      if (field->FieldType() != fftText)
        continue;
      // Marker words such as QZ2 name their form page, so WordBox can find them on whichever job
      // page that form page ends up.
      values += (field->Name() + "=QZ" + QString::number(p) + "\r\n").toUtf8();
      marked.markerAt[p] = field->InsertPt();
      break;
    }
  }
  marked.valueFile = dxtest::MakeTempFolder("values") + "values.txt";
  dxtest::WriteFileBytes(marked.valueFile, values);
  return marked;
}

class PrinterTest : public ::testing::Test {
protected:
  // Every test stops at once if the server did not start, and reports its error text.
  void SetUp() override { ASSERT_TRUE(fCups.Start()) << fCups.Error().toStdString(); }

  // dxprint's environment: this print server, and a temporary folder of its own, so that a spool
  // file it leaves shows; its one-line messages stay one line.
  QProcessEnvironment Env() const
  {
    QProcessEnvironment env = fCups.Environment();
    env.insert("TMPDIR", fTemp);
    env.insert("ASAN_OPTIONS", "detect_leaks=0");
    return env;
  }
  QStringList LeftInTemp() const
  {
    QStringList files;
    // Subfolders are walked too, so a spool file anywhere under the temporary folder is reported.
    for (QDirIterator it(fTemp, QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
      files << it.next();
    return files;
  }

  TPrivateCups fCups;
  // fTemp is set as the fixture is built, before SetUp runs.
  const QString fTemp = dxtest::MakeTempFolder("dxprint-tmp");
};

} // namespace

TEST_F(PrinterTest, SampleFormsPrintWhereTheMappingPutsThem)
{
  struct Case {
    QString form;
    int first, last;
    QList<int> pages; // the form's pages that the job holds
  };
  // A first or last page of 0 is open-ended; a range past the end gives an empty page list, and
  // such a run must still succeed.
  const Case cases[] = {
      {"DX101", 0, 0, {1, 2}}, {"DX201", 0, 0, {1}}, {"DX310", 0, 0, {1, 2}}, {"DX101", 2, 0, {2}},
      {"DX101", 1, 1, {1}},    {"DX101", 2, 9, {2}}, {"DX101", 3, 3, {}},
  };
  QMap<QString, MarkedForm> marked;
  QMap<QString, QString> reference; // the form on the PDF device, to tell its pages apart
  int jobs = 0;
  for (const Case &c : cases) {
    SCOPED_TRACE(QStringLiteral("%1 %2-%3").arg(c.form).arg(c.first).arg(c.last).toStdString());
    // Each form is marked and printed to a reference PDF once, on first use, with the same marker
    // values.
    if (!marked.contains(c.form)) {
      marked[c.form] = MarkForm(c.form);
      reference[c.form] = dxtest::MakeTempFolder("ref") + c.form + ".pdf";
      ASSERT_EQ(DxPrint({c.form, "--values", marked[c.form].valueFile, "--pdf", reference[c.form]}).code, 0);
    }
    const Result r = DxPrint({c.form, "--values", marked[c.form].valueFile, "--pages",
                              QString::number(c.first), QString::number(c.last), "--print"},
                             Env());
    ASSERT_EQ(r.code, 0) << qPrintable(r.out);
    if (c.pages.isEmpty()) {
      // jobs counts the jobs sent so far, so an empty range must leave the server's job count
      // unchanged.
      EXPECT_EQ(fCups.AllJobs().size(), jobs);
      continue;
    }
    EXPECT_EQ(r.out.trimmed(), "printed " + c.form + " on dxtest");
    ++jobs;
    // This waits for as many completed jobs as were sent; the kept documents are then one per job,
    // with the newest last.
    ASSERT_TRUE(fCups.WaitForCompletedJobs(jobs));
    EXPECT_EQ(fCups.CompletedJobs().last().title, c.form);
    ASSERT_EQ(fCups.KeptDocuments().size(), jobs);
    const QString kept = fCups.KeptDocuments().last();
    EXPECT_EQ(PdfInfo(kept, "Pages").toInt(), c.pages.size());
    EXPECT_TRUE(PdfInfo(kept, "Page size").startsWith("612 x 792 pts"))
        << qPrintable(PdfInfo(kept, "Page size"));
    EXPECT_EQ(PdfInfo(kept, "Title"), c.form);
    for (int i = 0; i < c.pages.size(); ++i) {
      const int page = c.pages[i];
      // Job page i + 1 holds form page page, so its words are compared with that page of the
      // reference.
      EXPECT_EQ(outtest::SortedWords(kept, i + 1), outtest::SortedWords(reference[c.form], page)) << page;
      const auto marker = outtest::WordBox(kept, "QZ" + QString::number(page), i + 1);
      ASSERT_TRUE(marker) << page;
      const QPoint at = marked[c.form].markerAt[page];
      // The expected left edge is the gutter plus the insertion point times kPointsPerUnit, about
      // 0.0633 points per unit, so x = 1000 lands 63.3 points past the left gutter.
      EXPECT_NEAR(marker->left(), TPrivateCups::kGutterLeft + at.x() * kPointsPerUnit, 1.0);
      EXPECT_NEAR(marker->top(), TPrivateCups::kGutterTop + at.y() * kPointsPerUnit, 1.5);
    }
  }
  // Nothing may remain in dxprint's TMPDIR after all the jobs.
  EXPECT_TRUE(LeftInTemp().isEmpty()) << qPrintable(LeftInTemp().join(' '));
}

TEST_F(PrinterTest, TakesTheSheetAndResolutionOfThePrintersDriver)
{
  fCups.UseInThisProcess();
  SelectSystemPrinter(fCups.PrinterName());
  EXPECT_EQ(SystemPrinterResolution(), TPrivateCups::kResolution);
  TQVLOutputPrinter device;
  device.SetDocumentTitle("Sheet check");
  device.Start();
  TQVLOutputBase::Word x = 0, y = 0, top = 0, bottom = 0, left = 0, right = 0;
  device.GetPixelsPerInch(x, y);
  EXPECT_EQ(x, TPrivateCups::kResolution);
  EXPECT_EQ(y, TPrivateCups::kResolution);
  device.GetGutter(top, bottom, left, right);
  // The PPD's unprintable strips in points, at 300 pixels per inch.
  const auto pixels = [](int points) { return TQVLOutputBase::Word(points * 300 / 72); };
  EXPECT_EQ(top, pixels(TPrivateCups::kGutterTop));
  EXPECT_EQ(bottom, pixels(TPrivateCups::kGutterBottom));
  EXPECT_EQ(left, pixels(TPrivateCups::kGutterLeft));
  EXPECT_EQ(right, pixels(TPrivateCups::kGutterRight));
  // The sheet is 8.5 by 11 inches, which is 2550 by 3300 pixels at 300 per inch; the device's
  // extent is what the gutters leave of it.
  EXPECT_EQ(device.GetHorizontalPixels(), 2550 - left - right);
  EXPECT_EQ(device.GetVerticalPixels(), 3300 - top - bottom);
  // Quit ends the job, and the server must complete it under the title set before Start.
  device.Quit();
  ASSERT_TRUE(fCups.WaitForCompletedJobs(1));
  EXPECT_EQ(fCups.CompletedJobs().first().title, "Sheet check");
  EXPECT_TRUE(PdfInfo(fCups.KeptDocuments().first(), "Page size").startsWith("612 x 792 pts"));
}

TEST_F(PrinterTest, CancelOnPageTwoLeavesNoJobAndNoSpool)
{
  fCups.UseInThisProcess();
  SelectSystemPrinter(fCups.PrinterName());
  TQVLDextrelControl control;
  control.SetDataPath(DataFolder());
  control.LoadForm("DX101");
  ASSERT_EQ(control.PageCount(), 2);
  // The user's click on Cancel while the progress dialog names page 2.
  QWidget *dialogOwner = nullptr;
  QStringList pagesShown;
  // A zero-interval timer fires whenever the event loop runs during Print, so it acts as the user
  // while the dialog is up.
  QTimer user;
  QObject::connect(&user, &QTimer::timeout, [&] {
    for (QWidget *window : QApplication::topLevelWidgets()) {
      auto *progress = qobject_cast<TAbortForm *>(window);
      if (!progress || !progress->isVisible())
        continue;
      dialogOwner = progress->parentWidget();
      // Each tick records the dialog's Page label, so a failure shows which pages were announced.
      pagesShown << progress->findChild<QLabel *>("Page")->text();
      if (progress->CurPage() == 2)
        progress->findChild<QPushButton *>("Button1")->click();
    }
  });
  user.start(0);
  control.Print(0, 0);
  user.stop();
  EXPECT_EQ(dialogOwner, &control);
  EXPECT_TRUE(pagesShown.contains("Page 2 of 2.")) << qPrintable(pagesShown.join(" | "));
  // After the cancel nothing is printing, the server has no job, and no print-* file is left in
  // the application's temporary folder.
  EXPECT_FALSE(control.Printing());
  EXPECT_TRUE(fCups.AllJobs().isEmpty());
  EXPECT_TRUE(QDir(dxp::FolderPath(dxp::Folder::Temp)).entryList({"print-*"}, QDir::Files).isEmpty());
}

TEST_F(PrinterTest, FailuresNameThePrinterAndTheCauseAndLeaveNothing)
{
  struct Case {
    const char *what;
    bool serverAnswers;
    bool takesJobs;
    QString printer;
    QStringList said;
  };
  const Case cases[] = {
      {"no print server", false, true, "", {"No printer is installed", "does not answer"}},
      {"silent print server", false, true, "dxtest", {"\"dxtest\"", "does not answer"}},
      {"unknown printer", true, true, "Front_Desk", {"\"Front_Desk\"", "not installed"}},
      {"refused job", true, false, "dxtest", {"\"dxtest\"", "did not take the job \"DX101\""}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    QProcessEnvironment env = Env();
    // A socket path in the temporary folder where no server listens stands for a server that does
    // not answer.
    if (!c.serverAnswers)
      env.insert("CUPS_SERVER", fTemp + "no-server.sock");
    // Acceptance is set in every case, so a refusal set by one case never carries into the next.
    ASSERT_EQ(
        outtest::RunTool(c.takesJobs ? "cupsaccept" : "cupsreject", {"dxtest"}, fCups.Environment()).code, 0);
    QStringList args{"DX101", "--print"};
    // With no printer named, the no-server case expects a message that no printer is installed.
    if (!c.printer.isEmpty())
      args << c.printer;
    const Result r = DxPrint(args, env);
    EXPECT_EQ(r.code, 1);
    // The output must hold exactly one newline, so the whole failure is reported on one line.
    EXPECT_EQ(r.out.count('\n'), 1) << "one line: " << qPrintable(r.out);
    for (const QString &part : c.said)
      EXPECT_TRUE(r.out.contains(part)) << qPrintable(r.out);
    EXPECT_TRUE(fCups.AllJobs().isEmpty());
    EXPECT_TRUE(LeftInTemp().isEmpty()) << qPrintable(LeftInTemp().join(' '));
    const QString pdf = dxtest::MakeTempFolder("still") + "still.pdf";
    // After the failure, PDF output with the same environment still writes both pages of DX101.
    EXPECT_EQ(DxPrint({"DX101", "--pdf", pdf}, env).code, 0);
    EXPECT_EQ(PdfInfo(pdf, "Pages"), "2");
  }
}
