/*
 * Checks PDF output by running the dxprint test program as a separate process and reading its PDFs
 * with pdfinfo, pdftotext, qpdf and pdftoppm. The checks cover page count, size and title, where a
 * field value lands, instruction pages joined in front, failures that leave an existing target
 * untouched, and printing without a print server. Only the first test works in process, on the
 * pixel sizes of the PDF output classes.
 */
#include "ModelFixtures.h"
#include "TestEnv.h"

#include "forms/QVLOutputPDF.h"

#include "platform/Exception.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

struct Result {
  // Stays -1 only if the Result is built without running a tool.
  int code = -1;
  QString out;
};

Result RunTool(const QString &program, const QStringList &args)
{
  QProcess p;
  // Both streams are read whole after the run and joined, stdout first, so failure messages from
  // either end up in the text.
  p.setProcessChannelMode(QProcess::SeparateChannels);
  p.start(program, args);
  // Waits up to two minutes for the tool.
  p.waitForFinished(120000);
  return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError())};
}

Result DxPrint(const QStringList &args)
{
  return RunTool(dxtest::BinaryDir() + "/testbin/dxprint", args);
}

// The value of a "Key:" line of pdfinfo.
QString PdfInfo(const QString &pdf, const QString &key)
{
  // The key goes into the pattern unescaped. The multiline option lets ^ and $ match at each line
  // of the output.
  const QRegularExpression line("^" + key + ":\\s*(.*)$", QRegularExpression::MultilineOption);
  // Gives an empty string when no line has the key.
  return line.match(RunTool("pdfinfo", {pdf}).out).captured(1).trimmed();
}

// The left edge in points of the first word of page 1 that equals word; -1 when none.
double WordLeft(const QString &pdf, const QString &word)
{
  // -bbox writes each word as an element with its xMin in points, and -f 1 -l 1 limits the output
  // to page 1.
  const QString html = RunTool("pdftotext", {"-bbox", "-f", "1", "-l", "1", pdf, "-"}).out;
  const QRegularExpression re("<word xMin=\"([0-9.]+)\"[^>]*>" + QRegularExpression::escape(word) +
                              "</word>");
  const auto m = re.match(html);
  return m.hasMatch() ? m.captured(1).toDouble() : -1;
}

} // namespace

TEST(QVLOutputPDF, FormAreaFollowsTheResolution)
{
  TQVLOutputPDF_WPDF screen;
  // 768 pixels is 8 inches at 96 pixels per inch, and 1037 is 10.8 inches (1036.8 rounded).
  EXPECT_EQ(screen.GetHorizontalPixels(), 768);
  EXPECT_EQ(screen.GetVerticalPixels(), 1037);
  TQVLOutputPDF_WPDF_2 printer; // no printer here: 600 pixels per inch
  // The same 8 by 10.8 inches at 600 pixels per inch is 4800 by 6480.
  EXPECT_EQ(printer.GetHorizontalPixels(), 4800);
  EXPECT_EQ(printer.GetVerticalPixels(), 6480);
  EXPECT_FALSE(printer.IsPrinter());
  EXPECT_FALSE(printer.Aborted());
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
  dxtest::WriteFileBytes(folder + "values.txt", "Name=Placed\r\n");
  const QString out = folder + "F1.pdf";
  const Result r = DxPrint({"F1", "--data", folder, "--values", folder + "values.txt", "--pdf", out});
  ASSERT_EQ(r.code, 0) << qPrintable(r.out);
  EXPECT_EQ(PdfInfo(out, "Pages"), "1");
  // 612 x 792 points is 8.5 by 11 inches at 72 points per inch.
  EXPECT_TRUE(PdfInfo(out, "Page size").startsWith("612 x 792 pts")) << qPrintable(PdfInfo(out, "Page size"));
  EXPECT_EQ(PdfInfo(out, "Title"), "F1");
  // (1000 + 200) logical units at 0.095 pixels each, 0.75 points a pixel.
  EXPECT_NEAR(WordLeft(out, "Placed"), 85.5, 0.6);
}

TEST(QVLOutputPDF, InstructionPagesComeFirst)
{
  const QString folder = dxtest::MakeTempFolder("instr");
  const QString instructions = folder + "instructions.pdf";
  // The instruction PDF must have two pages for the page count below to check anything.
  ASSERT_EQ(DxPrint({"DX101", "--pdf", instructions}).code, 0);
  ASSERT_EQ(RunTool("qpdf", {"--show-npages", instructions}).out.trimmed(), "2");
  const QString out = folder + "joined.pdf";
  const Result r = DxPrint({"DX201", "--pdf", out, "--instructions", instructions});
  ASSERT_EQ(r.code, 0) << qPrintable(r.out);
  const int formPages = RunTool("qpdf", {"--show-npages", folder + "joined.pdf"}).out.trimmed().toInt();
  ASSERT_EQ(DxPrint({"DX201", "--pdf", folder + "alone.pdf"}).code, 0);
  // The joined file holds exactly the two instruction pages plus the form's own pages.
  EXPECT_EQ(formPages, 2 + RunTool("qpdf", {"--show-npages", folder + "alone.pdf"}).out.trimmed().toInt());
  const auto pageText = [](const QString &pdf, const QString &page) {
    return RunTool("pdftotext", {"-f", page, "-l", page, pdf, "-"}).out;
  };
  // Page 1 of the joined file carries the instructions' first page, not the form.
  EXPECT_EQ(pageText(out, "1"), pageText(instructions, "1"));
  EXPECT_EQ(PdfInfo(out, "Title"), "DX201");
  // Any temporary file from joining has been removed or renamed away.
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
  struct Case {
    QStringList args;
    QString named;
  };
  const Case cases[] = {
      {{"--pdf", target, "--instructions", folder + "missing.pdf"}, folder + "missing.pdf"},
      {{"--pdf", target, "--instructions", folder + "notes.txt"}, folder + "notes.txt"},
      {{"--pdf", folder + "no/such/folder.pdf"}, folder + "no/such/folder.pdf"},
  };
  // Covers a missing instruction file, one that is not a PDF, and a target in a folder that does
  // not exist.
  for (const Case &c : cases) {
    const Result r = DxPrint(QStringList{"DX101"} + c.args);
    // Each failure exits with 1 and names the offending path.
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.out.contains(c.named)) << qPrintable(r.out);
    EXPECT_EQ(dxtest::ReadFileBytes(target), "old contents");
    // Only old.pdf and notes.txt remain after each run.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), 2) << "no partial file";
  }
}

TEST(QVLOutputPDF, SampleFormsRenderIntoTheBuildTree)
{
  const QString renders = dxtest::BinaryDir() + "/renders/pdf/";
  ASSERT_TRUE(QDir().mkpath(renders));
  // Each render is left in the build tree, for a person to look at.
  for (const QString form : {"DX101", "DX201"}) {
    TQVLDextrel viewer;
    viewer.SetDataPath(DX_DATA_DIR "/DefFiles/");
    viewer.LoadForm(form);
    QByteArray values;
    for (int p = 1; p <= viewer.PageCount(); ++p)
      for (const TFormField *field : viewer.GetPages(p).Fields())
        values += (field->Name() + "=" + (field->FieldType() == fftText ? "Sample" : "X") + "\r\n").toUtf8();
    const QString valueFile = dxtest::MakeTempFolder("values") + "values.txt";
    dxtest::WriteFileBytes(valueFile, values);
    const QString pdf = renders + form + ".pdf";
    const Result r = DxPrint({form, "--values", valueFile, "--pdf", pdf});
    ASSERT_EQ(r.code, 0) << qPrintable(r.out);
    EXPECT_EQ(PdfInfo(pdf, "Pages").toInt(), viewer.PageCount());
    // Rasterising page 1 at 72 dpi shows the PDF can be read, not just listed.
    EXPECT_EQ(RunTool("pdftoppm", {"-r", "72", "-png", pdf, renders + form}).code, 0);
    EXPECT_TRUE(QFile::exists(renders + form + "-1.png"));
  }
}

TEST(QVLOutputPrinter, WithoutAPrintServerPrintingFailsClearlyAndPdfStillWorks)
{
  const QString folder = dxtest::MakeTempFolder("noprinter");
  // A socket path that does not exist leaves the print system with no server and no printers.
  qputenv("CUPS_SERVER", (folder + "no-server.sock").toUtf8());
  const Result anyPrinter = DxPrint({"DX101", "--print"});
  const Result named = DxPrint({"DX101", "--print", "Front_Desk"});
  const Result pdf = DxPrint({"DX101", "--pdf", folder + "still.pdf"});
  // Unset before the checks so that later tests see no changed environment.
  qunsetenv("CUPS_SERVER");
  EXPECT_EQ(anyPrinter.code, 1);
  EXPECT_TRUE(anyPrinter.out.contains("No printer is installed")) << qPrintable(anyPrinter.out);
  EXPECT_EQ(named.code, 1);
  // A named printer that cannot be found appears quoted in the message.
  EXPECT_TRUE(named.out.contains("\"Front_Desk\"")) << qPrintable(named.out);
  // PDF output still works in the same environment.
  EXPECT_EQ(pdf.code, 0) << qPrintable(pdf.out);
}
