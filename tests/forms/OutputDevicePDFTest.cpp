/*
 * Checks the PDF output device both directly and through the dxprint test binary, then reads the
 * results back with pdfinfo, pdftotext, qpdf and pdftoppm. DxPrint runs dxprint as a separate
 * process and returns its exit code with stdout and stderr joined, so each test checks that code
 * before it looks at the file. The cases cover page extents, where values land in points, what
 * dxprint reports for page ranges, joining instruction pages, refused inputs that leave an old
 * target as it was, restarting a job, links planted in shared folders, and sample renderings.
 */
#include "DamagedPdfs.h"
#include "LimitRefusal.h"
#include "ModelFixtures.h"
#include "OtherUser.h"
#include "OutputTestSupport.h"

#include "forms/OutputDevicePDF.h"

#include "platform/Exception.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

using outtest::DxPrint;
using outtest::PdfInfo;
using outtest::Result;
using outtest::RunTool;

// Both devices cover the same 8 by 10.8 inch area: 4800 = 8 × 600 and 6480 = 10.8 × 600, while the
// screen's 768 by 1037 is 8 and 10.8 inches at 96 pixels per inch, with 1036.8 rounded.
TEST(QVLOutputPDF, FormAreaFollowsTheResolution)
{
  TQVLOutputPDF_WPDF screen;
  EXPECT_EQ(screen.GetHorizontalPixels(), 768);
  EXPECT_EQ(screen.GetVerticalPixels(), 1037);
  TQVLOutputPDF_WPDF_2 printer; // no printer here: 600 pixels per inch
  EXPECT_EQ(printer.GetHorizontalPixels(), 4800);
  EXPECT_EQ(printer.GetVerticalPixels(), 6480);
  EXPECT_FALSE(printer.IsPrinter());
  EXPECT_FALSE(printer.Aborted());
  // SetFileName was never called, so this checks the default target.
  EXPECT_TRUE(screen.GetFileName().endsWith("/Quote.PDF"));
}

TEST(QVLOutputPDF, ValuesLandWhereTheMappingPutsThem)
{
  fx::Form form;
  form.layout = fx::OnePage({});
  fx::Field name = fx::TextField(1, "Name", 1000, 1200, 3000);
  name.insert = TDefPoint{1000, 1200}; // the value at logical (1000, 2000)
  form.fields = {name};
  const QString folder = dxtest::MakeTempFolder("pdfmap");
  fx::WriteForm(folder, "F1", form);
  // The values file holds one Name=value line per field, each ended with CR LF.
  dxtest::WriteFileBytes(folder + "values.txt", "Name=Placed\r\n");
  const QString out = folder + "F1.pdf";
  const Result r = DxPrint({"F1", "--data", folder, "--values", folder + "values.txt", "--pdf", out});
  ASSERT_EQ(r.code, 0) << qPrintable(r.out);
  EXPECT_EQ(PdfInfo(out, "Pages"), "1");
  // 612 by 792 points is an 8.5 by 11 inch sheet at 72 points per inch.
  EXPECT_TRUE(PdfInfo(out, "Page size").startsWith("612 x 792 pts")) << qPrintable(PdfInfo(out, "Page size"));
  EXPECT_EQ(PdfInfo(out, "Title"), "F1");
  // (1000 + 200) logical units at 0.095 pixels each, 0.75 points a pixel.
  const auto placed = outtest::WordBox(out, "Placed");
  // WordBox gives no value when the word is missing from page 1, so the assert stops before the
  // box is dereferenced.
  ASSERT_TRUE(placed);
  // 1200 × 0.095 = 114 pixels, and 114 × 0.75 = 85.5 points.
  EXPECT_NEAR(placed->left(), 85.5, 0.6);
}

// dxprint says what the page range gave: a start past the end writes nothing, and says so.
TEST(QVLOutputPDF, DxPrintSaysWhatItWrote)
{
  const QString folder = dxtest::MakeTempFolder("said");
  struct Case {
    QString first, last;
    QString said;
    int pages; // 0: no file
  };
  // A last page of 0 runs to the form's end, so 2..0 of the two-page DX101 writes page 2 only.
  const Case cases[] = {
      {"2", "0", "wrote %1", 1},
      {"2", "1", "wrote %1", 1}, // a job without pages: one blank page
      {"3", "3", "nothing written to %1: DX101 has 2 pages, none from page 3", 0},
      {"9", "0", "nothing written to %1: DX101 has 2 pages, none from page 9", 0},
  };
  for (const Case &c : cases) {
    // Each case has its own file name, so a file left by an earlier case cannot pass the existence
    // check of a case that writes nothing.
    const QString out = folder + "DX101-" + c.first + "-" + c.last + ".pdf";
    const Result r = DxPrint({"DX101", "--pages", c.first, c.last, "--pdf", out});
    ASSERT_EQ(r.code, 0) << qPrintable(r.out);
    EXPECT_EQ(r.out.trimmed(), c.said.arg(out));
    EXPECT_EQ(QFile::exists(out), c.pages > 0) << qPrintable(out);
    if (c.pages > 0) {
      EXPECT_EQ(PdfInfo(out, "Pages").toInt(), c.pages) << qPrintable(out);
    }
  }
}

TEST(QVLOutputPDF, InstructionPagesComeFirst)
{
  const QString folder = dxtest::MakeTempFolder("instr");
  const QString instructions = folder + "instructions.pdf";
  // The instructions are DX101 printed to PDF, which is two pages, checked with qpdf before use.
  ASSERT_EQ(DxPrint({"DX101", "--pdf", instructions}).code, 0);
  ASSERT_EQ(RunTool("qpdf", {"--show-npages", instructions}).out.trimmed(), "2");
  const QString out = folder + "joined.pdf";
  const Result r = DxPrint({"DX201", "--pdf", out, "--instructions", instructions});
  ASSERT_EQ(r.code, 0) << qPrintable(r.out);
  const int formPages = RunTool("qpdf", {"--show-npages", folder + "joined.pdf"}).out.trimmed().toInt();
  ASSERT_EQ(DxPrint({"DX201", "--pdf", folder + "alone.pdf"}).code, 0);
  // The joined file holds exactly the instruction pages plus the pages DX201 gives on its own.
  EXPECT_EQ(formPages, 2 + RunTool("qpdf", {"--show-npages", folder + "alone.pdf"}).out.trimmed().toInt());
  const auto pageText = [](const QString &pdf, const QString &page) {
    return RunTool("pdftotext", {"-f", page, "-l", page, pdf, "-"}).out;
  };
  // Page 1 of the result matches page 1 of the instructions, so the instructions come first, while
  // the title stays the form's.
  EXPECT_EQ(pageText(out, "1"), pageText(instructions, "1"));
  EXPECT_EQ(PdfInfo(out, "Title"), "DX201");
  // Only the three outputs remain, so nothing made while joining is left behind.
  EXPECT_EQ(QDir(folder).entryList(QDir::Files, QDir::Name),
            (QStringList{"alone.pdf", "instructions.pdf", "joined.pdf"}))
      << "no temporary file left";
}

TEST(QVLOutputPDF, BadTargetsAndInstructionsLeaveTheOldTarget)
{
  const QString folder = dxtest::MakeTempFolder("bad");
  const QString target = folder + "old.pdf";
  dxtest::WriteFileBytes(target, "old contents");
  dxtest::WriteFileBytes(folder + "notes.txt", "not a pdf");
  // A few hundred bytes whose cross-reference stream unpacks to far more than the check allows: refused.
  const std::string bomb = dxtest::DamagedPdfBytes(dxtest::DamagedPdf::CrossReferenceStreamCompressedTwice);
  dxtest::WriteFileBytes(folder + "bomb.pdf", QByteArray::fromStdString(bomb));
  struct Case {
    QStringList args;
    QString named;
    bool overTheLimits;
  };
  // The first three cases give unusable instructions and the last gives a target whose folder does
  // not exist; only the third expects a refusal for limits.
  const Case cases[] = {
      {{"--pdf", target, "--instructions", folder + "missing.pdf"}, folder + "missing.pdf", false},
      {{"--pdf", target, "--instructions", folder + "notes.txt"}, folder + "notes.txt", false},
      {{"--pdf", target, "--instructions", folder + "bomb.pdf"}, folder + "bomb.pdf", true},
      {{"--pdf", folder + "no/such/folder.pdf"}, folder + "no/such/folder.pdf", false},
  };
  for (const Case &c : cases) {
    const Result r = DxPrint(QStringList{"DX101"} + c.args);
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.out.contains(c.named)) << qPrintable(r.out);
    if (c.overTheLimits) {
      // The layer's refusal ends dxprint's line about the instructions.
      const QString refusal = r.out.mid(r.out.indexOf("Unable to read the PDF file")).section('\n', 0, 0);
      EXPECT_TRUE(dxtest::RefusedForItsLimits(refusal.toStdString(), c.named.toStdString()));
    }
    EXPECT_EQ(dxtest::ReadFileBytes(target), "old contents");
    // The three files are old.pdf, notes.txt and bomb.pdf; a fourth would be a partial output.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), 3) << "no partial file";
  }
}

// One page of the device holding the text, written as a job of its own.
void WriteTextPage(TQVLOutputPDF_WPDF &device, const QString &text)
{
  device.SetFontInformation("Arial", 12, 0);
  device.WriteLine(1, 1, text);
}

// A job that raised while drawing never reaches Quit. The next job on the same device starts
// afresh: the abandoned job's target stays as it was, and the next file is whole.
TEST(QVLOutputPDF, AJobAfterAnAbandonedOneWritesAWholeFile)
{
  const QString folder = dxtest::MakeTempFolder("again");
  const QString instructions = folder + "instructions.pdf";
  TQVLOutputPDF_WPDF maker;
  maker.SetFileName(instructions);
  // The maker writes a one-page instructions file, which the loop's second pass uses as the
  // prepend file.
  maker.Start();
  WriteTextPage(maker, "Instructions");
  maker.Quit();
  const QString abandoned = folder + "abandoned.pdf";
  const QString next = folder + "next.pdf";
  for (const QString &prepend : {QString(), instructions}) {
    SCOPED_TRACE(prepend.toStdString());
    dxtest::WriteFileBytes(abandoned, "old contents");
    TQVLOutputPDF_WPDF device;
    device.SetPrependFile(prepend);
    device.SetFileName(abandoned);
    device.Start();
    WriteTextPage(device, "Abandoned");
    device.NewPage();
    WriteTextPage(device, "Abandoned");
    // Start is called again with no Quit in between, standing for the job that raised; the two
    // pages drawn so far belong to the abandoned job.
    device.SetFileName(next);
    device.Start();
    WriteTextPage(device, "Second");
    device.Quit();

    EXPECT_EQ(dxtest::ReadFileBytes(abandoned), "old contents");
    const Result check = RunTool("qpdf", {"--check", next});
    EXPECT_EQ(check.code, 0) << qPrintable(check.out);
    // There is one page for Second, plus the single instructions page when prepended; SortedWords
    // reads only the last page, which must hold Second alone.
    const int pages = prepend.isEmpty() ? 1 : 2;
    EXPECT_EQ(PdfInfo(next, "Pages").toInt(), pages);
    EXPECT_EQ(outtest::SortedWords(next, pages), QStringList{"Second"});
    EXPECT_EQ(QDir(folder).entryList(QDir::Files, QDir::Name),
              (QStringList{"abandoned.pdf", "instructions.pdf", "next.pdf"}))
        << "no temporary file left";
    // next.pdf is removed so the following pass cannot pass its checks on this pass's file.
    QFile::remove(next);
  }
}

// A Form.pdf link planted in a folder that other users can write, at the output or standing for a
// folder on the way to it, is refused naming it; the file it points at stays as it was.
TEST(QVLOutputPDF, ALinkPlantedInASharedFolderIsNotWrittenThrough)
{
  DX_SKIP_UNLESS_FOLDERS_CAN_BE_SHARED();
  const QString mine = dxtest::MakeTempFolder("mine");
  dxtest::WriteFileBytes(mine + "Form.pdf", "old contents");
  const QString shared = dxtest::MakeSharedFolder();
  // PlantLink returns 0 on success; the first link stands at the output itself, the second for a
  // folder on the way to it.
  ASSERT_EQ(dxtest::PlantLink(mine + "Form.pdf", shared + "Form.pdf"), 0);
  ASSERT_EQ(dxtest::PlantLink(mine, shared + "dirlink"), 0);
  for (const QString &output : {shared + "Form.pdf", shared + "dirlink/Form.pdf"}) {
    TQVLOutputPDF_WPDF device;
    device.SetFileName(output);
    try {
      device.Start();
      WriteTextPage(device, "Planted");
      device.Quit();
      ADD_FAILURE() << qPrintable(output) << ": written";
    } catch (const Exception &e) {
      // The message must name the path as it was given, not the file the link points at.
      EXPECT_TRUE(e.Message().contains(output) && e.Message().contains("a link in a folder that other users"))
          << e.what();
    }
    EXPECT_EQ(dxtest::ReadFileBytes(mine + "Form.pdf"), "old contents") << qPrintable(output);
  }
  // Hidden files are listed too, so a hidden temporary file beside the real one would show.
  EXPECT_EQ(QDir(mine).entryList(QDir::Files | QDir::Hidden), QStringList{"Form.pdf"});
}

TEST(QVLOutputPDF, SampleFormsRenderIntoTheBuildTree)
{
  const QString renders = dxtest::BinaryDir() + "/renders/pdf/";
  ASSERT_TRUE(QDir().mkpath(renders));
  for (const QString form : {"DX101", "DX201"}) {
    TQVLDextrel viewer;
    viewer.SetDataPath(DX_DATA_DIR "/DefFiles/");
    viewer.LoadForm(form);
    QByteArray values;
    // Every field of every page gets a value: "Sample" for text fields and "X" for the others, one
    // CR LF line each.
    for (int p = 1; p <= viewer.PageCount(); ++p)
      for (const TFormField *field : viewer.GetPages(p).Fields())
        values += (field->Name() + "=" + (field->FieldType() == fftText ? "Sample" : "X") + "\r\n").toUtf8();
    const QString valueFile = dxtest::MakeTempFolder("values") + "values.txt";
    dxtest::WriteFileBytes(valueFile, values);
    const QString pdf = renders + form + ".pdf";
    const Result r = DxPrint({form, "--values", valueFile, "--pdf", pdf});
    ASSERT_EQ(r.code, 0) << qPrintable(r.out);
    EXPECT_EQ(PdfInfo(pdf, "Pages").toInt(), viewer.PageCount());
    // pdftoppm writes one PNG per page at 72 dpi, named after the form with -1, -2 and so on.
    EXPECT_EQ(RunTool("pdftoppm", {"-r", "72", "-png", pdf, renders + form}).code, 0);
    EXPECT_TRUE(QFile::exists(renders + form + "-1.png"));
  }
}
