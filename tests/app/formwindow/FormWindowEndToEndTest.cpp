// The form window end to end: dxformwin opens a copy of a sample saved form in the program's frame,
// types into it as a user does and saves, prints, writes a PDF and e-mails it; the certificate is
// stamped and written through its own flattened PDF.
#include "PrivateCups.h"
#include "TestEnv.h"

#include "platform/IniFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Sample saved forms copied from the built program's data folder.
const QString kSample = QStringLiteral("Okonkwo Auto Application.afd");
const QString kCertificate = QStringLiteral("Blue Heron Certificate.afd");

// The exit code stays -1 unless the process reports one.
struct TRun {
  int exitCode = -1;
  QString output;
  QString errors;
};

class FormWindowEndToEnd : public ::testing::Test {
protected:
  // A folder for the form copy and a separate one the program uses as its temporary folder.
  FormWindowEndToEnd()
      : fFolder(dxtest::MakeTempFolder(QStringLiteral("e2e"))),
        fTemp(dxtest::MakeTempFolder(QStringLiteral("tmp")))
  {
    UseSample(kSample);
  }

  void UseSample(const QString &sample)
  {
    fCopy = fFolder + sample;
    // fCopy is passed to the program as its first argument, so the chosen sample is what gets
    // opened.
    QFile::copy(dxtest::BinaryDir() + QStringLiteral("/bin/Data/Saved Forms/") + sample, fCopy);
  }

  TRun Run(const QStringList &arguments, const QProcessEnvironment &extra = {}) const
  {
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // No display is needed; leak reports are turned off, and TMPDIR points the program's temporary
    // files at fTemp, where the tests look for the e-mail attachment.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
    environment.insert(QStringLiteral("TMPDIR"), fTemp);
    // The test's own variables go in last, so they override the defaults above.
    environment.insert(extra);
    process.setProcessEnvironment(environment);
    process.start(dxtest::BinaryDir() + QStringLiteral("/testbin/dxformwin"), QStringList{fCopy} + arguments);
    // A run may take up to two minutes before it counts as hung.
    EXPECT_TRUE(process.waitForFinished(120000));
    return TRun{process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
                QString::fromUtf8(process.readAllStandardError())};
  }

  // The text of a PDF, with its page count first ("Pages: n").
  static QString PdfText(const QString &file)
  {
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {file});
    info.waitForFinished();
    QString pages;
    // Only the page count and page size lines are kept, their spacing collapsed, so a two-page
    // letter PDF starts "Pages: 2\nPage size: 612 x 792 pts (letter)\n".
    for (const QString &line : QString::fromUtf8(info.readAllStandardOutput()).split(u'\n'))
      if (line.startsWith(QStringLiteral("Pages:")) || line.startsWith(QStringLiteral("Page size:")))
        pages += line.simplified() + u'\n';
    QProcess text;
    // "-" sends the text to standard output, and -layout keeps words of a field together on their
    // line.
    text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")});
    text.waitForFinished();
    return pages + QString::fromUtf8(text.readAllStandardOutput());
  }

  // Used to tell a file replaced by a new one from the same file rewritten; a failed stat gives 0.
  static ino_t Inode(const QString &file)
  {
    struct stat info {};
    ::stat(QFile::encodeName(file).constData(), &info);
    return info.st_ino;
  }

  QString fFolder;
  QString fTemp;
  QString fCopy;
};

TEST_F(FormWindowEndToEnd, TypedAndSavedInPlace)
{
  QByteArray expected = dxtest::ReadFileBytes(fCopy);
  // Guards the sample: without this line the replacement below would change nothing and the test
  // would prove nothing.
  ASSERT_TRUE(expected.contains("Company=NORTHWIND MUTUAL\r\n"));
  expected.replace("Company=NORTHWIND MUTUAL\r\n", "Company=SEAWALL & SONS MUTUAL\r\n");
  const ino_t before = Inode(fCopy);
  // Arguments are steps run in order: a field=value entry types into the field, and click presses
  // the named tool button.
  const TRun run = Run(
      {QStringLiteral("Company=SEAWALL & SONS MUTUAL"), QStringLiteral("click"), QStringLiteral("btnSave")});
  ASSERT_EQ(run.exitCode, 0) << qPrintable(run.errors);
  EXPECT_EQ(dxtest::ReadFileBytes(fCopy), expected);
  EXPECT_NE(Inode(fCopy), before) << "the file is replaced whole";
  // Only the form is left in its folder, so whatever the save wrote on the way was removed or
  // renamed over it.
  EXPECT_EQ(QDir(fFolder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            QStringList{kSample});
  // Any box would be printed to standard output, so empty output means saving asked nothing.
  EXPECT_TRUE(run.output.isEmpty()) << qPrintable(run.output);
}

TEST_F(FormWindowEndToEnd, TypedOutsideAsciiAndSavedInTheFormsCodePage)
{
  QByteArray expected = dxtest::ReadFileBytes(fCopy);
  // The field takes capitals of every letter, accented ones too.
  expected.replace("Company=NORTHWIND MUTUAL\r\n", "Company=ZO\xCB BRANDT \x80 MUTUAL\r\n");
  const TRun run = Run(
      {QStringLiteral("Company=Zoë Brandt € Mutual"), QStringLiteral("click"), QStringLiteral("btnSave")});
  ASSERT_EQ(run.exitCode, 0) << qPrintable(run.errors);
  EXPECT_EQ(dxtest::ReadFileBytes(fCopy), expected);
}

TEST_F(FormWindowEndToEnd, ClosingUnsavedChangesAsksAndAStepAfterTheCloseFails)
{
  // --answers gives the answer for the next box; Alt+C closes the window, the save question takes
  // that No, and the later click fails with exit code 1 and the file unchanged.
  const TRun run = Run({QStringLiteral("--answers"), QStringLiteral("no"), QStringLiteral("Company=SEAWALL"),
                        QStringLiteral("key"), QStringLiteral("Alt+C"), QStringLiteral("click"),
                        QStringLiteral("btnSave")});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.output,
            "box: This Personal Auto Application has been modified.\\r\\n\\r\\nDo you wish to save your "
            "changes now?\n");
  EXPECT_TRUE(run.errors.contains("dxformwin: the form window is closed before click btnSave"))
      << qPrintable(run.errors);
  EXPECT_TRUE(dxtest::ReadFileBytes(fCopy).contains("Company=NORTHWIND MUTUAL\r\n"));
}

TEST_F(FormWindowEndToEnd, WrittenAsPdfAndEmailed)
{
  const QString pdf = dxtest::MakeTempFolder(QStringLiteral("pdf")) + QStringLiteral("auto.pdf");
  // --file answers the save dialog; the No goes to the question about showing the PDF.
  const TRun run = Run({QStringLiteral("--file"), pdf, QStringLiteral("--answers"), QStringLiteral("no"),
                        QStringLiteral("Company=SEAWALL & SONS MUTUAL"), QStringLiteral("click"),
                        QStringLiteral("btnPDF"), QStringLiteral("click"), QStringLiteral("btnEmail")});
  ASSERT_EQ(run.exitCode, 0) << qPrintable(run.errors);
  // The e-mail attachment lies in a per-user folder inside TMPDIR, named with the user id.
  const QString attachment =
      fTemp + QStringLiteral("dextrel-%1/Personal Auto Application.pdf").arg(::getuid());
  // A send line is the six e-mail arguments joined by bars.
  EXPECT_EQ(run.output, "box: Show the PDF that was just created?\nsend: ||Personal Auto Application||" +
                            attachment + "|\n");
  for (const QString &file : {pdf, attachment}) {
    const QString text = PdfText(file);
    EXPECT_TRUE(text.startsWith("Pages: 2\nPage size: 612 x 792 pts (letter)\n")) << qPrintable(text);
    EXPECT_TRUE(text.contains("SEAWALL & SONS MUTUAL")) << qPrintable(text);
    EXPECT_TRUE(text.contains("MARGARET A. OKONKWO")) << qPrintable(text);
  }
}

TEST_F(FormWindowEndToEnd, PrintedOnThePrinterThroughThePrintDialog)
{
  // A private print server whose environment is passed to the program, so the job reaches its
  // queue and the printed document is kept for reading.
  TPrivateCups cups;
  ASSERT_TRUE(cups.Start()) << qPrintable(cups.Error());
  // --pages 1 1 answers the print dialog with page 1 only, so the kept document has one page.
  const TRun run = Run({QStringLiteral("--pages"), QStringLiteral("1"), QStringLiteral("1"),
                        QStringLiteral("Company=SEAWALL & SONS MUTUAL"), QStringLiteral("click"),
                        QStringLiteral("btnPrint")},
                       cups.Environment());
  ASSERT_EQ(run.exitCode, 0) << qPrintable(run.errors);
  ASSERT_TRUE(cups.WaitForCompletedJobs(1));
  ASSERT_EQ(cups.KeptDocuments().size(), 1);
  const QString printed = PdfText(cups.KeptDocuments().first());
  EXPECT_TRUE(printed.startsWith("Pages: 1\nPage size: 612 x 792 pts (letter)\n")) << qPrintable(printed);
  EXPECT_TRUE(printed.contains("SEAWALL & SONS MUTUAL")) << qPrintable(printed);
  EXPECT_TRUE(printed.contains("MARGARET A. OKONKWO")) << qPrintable(printed);
}

// Alt+C after a print closes the window as it does on a screen, and the window leaves its placement.
TEST_F(FormWindowEndToEnd, PrintedThenClosedWithAltCKeepsThePlacement)
{
  TPrivateCups cups;
  ASSERT_TRUE(cups.Start()) << qPrintable(cups.Error());
  const QString config = dxtest::MakeTempFolder(QStringLiteral("config"));
  QProcessEnvironment environment = cups.Environment();
  // Settings go to a fresh configuration folder so they can be read back after the program ends.
  environment.insert(QStringLiteral("XDG_CONFIG_HOME"), config);
  const TRun run = Run({QStringLiteral("--pages"), QStringLiteral("1"), QStringLiteral("1"),
                        QStringLiteral("click"), QStringLiteral("btnPrint"), QStringLiteral("key"),
                        QStringLiteral("Alt+C"), QStringLiteral("click"), QStringLiteral("btnSave")},
                       environment);
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_TRUE(run.errors.contains("dxformwin: the form window is closed before click btnSave"))
      << qPrintable(run.errors);
  ASSERT_TRUE(cups.WaitForCompletedJobs(1));
  const TIniFile settings(config + QStringLiteral("Quillmere Software/QvlForms.Ini"));
  EXPECT_TRUE(settings.ValueExists(QStringLiteral("TFormViewForm"), QStringLiteral("Geometry")));
  // A default of 0 tells a missing value from the stored 100.
  EXPECT_EQ(settings.ReadInteger(QStringLiteral("Form Window"), QStringLiteral("Magnification"), 0), 100);
}

TEST_F(FormWindowEndToEnd, CertificateStampedAndWrittenThroughItsFlattenedPdf)
{
  UseSample(kCertificate);
  const QString stamp = dxtest::BinaryDir() + QStringLiteral("/bin/UserImages/Approved.bmp");
  const QString pdf = dxtest::MakeTempFolder(QStringLiteral("pdf")) + QStringLiteral("certificate.pdf");
  const TRun run = Run({QStringLiteral("--file"), pdf, QStringLiteral("--answers"), QStringLiteral("no"),
                        QStringLiteral("stamp"), stamp, QStringLiteral("click"), QStringLiteral("btnPDF")});
  ASSERT_EQ(run.exitCode, 0) << qPrintable(run.errors);
  EXPECT_EQ(run.output, "box: Show the PDF that was just created?\n");

  // Filled and flattened: the values are page text, no field is left.
  QProcess json;
  json.start(QStringLiteral("qpdf"), {QStringLiteral("--json"), QStringLiteral("--json-key=acroform"), pdf});
  ASSERT_TRUE(json.waitForFinished());
  // Flattening leaves the form with no fields, so the values must show up as page text instead.
  const QJsonObject acroform =
      QJsonDocument::fromJson(json.readAllStandardOutput()).object()["acroform"].toObject();
  EXPECT_TRUE(acroform["fields"].toArray().isEmpty());
  EXPECT_TRUE(PdfText(pdf).contains("HARBOR POINT INSURANCE AGENCY"));

  // The stamp at its own size at 96 pixels per inch, its top-left where the settings put it (317, 660).
  const QString prefix = fFolder + QStringLiteral("page");
  QProcess render;
  // At 96 pixels per inch the picture keeps its own size, so picture pixel (x, y) lands on page
  // pixel (317 + x, 660 + y); -singlefile writes the page without a number in its name.
  render.start(QStringLiteral("pdftoppm"),
               {QStringLiteral("-r"), QStringLiteral("96"), QStringLiteral("-png"), QStringLiteral("-f"),
                QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"), QStringLiteral("-singlefile"),
                pdf, prefix});
  ASSERT_TRUE(render.waitForFinished());
  const QImage page(prefix + QStringLiteral(".png"));
  const QImage picture(stamp);
  ASSERT_FALSE(page.isNull());
  ASSERT_FALSE(picture.isNull());
  // Ink is a pixel whose green exceeds both red and blue by more than 40.
  const auto isInk = [](QRgb rgb) { return qGreen(rgb) > qRed(rgb) + 40 && qGreen(rgb) > qBlue(rgb) + 40; };
  int inkInPicture = 0;
  int inkMatched = 0;
  // Every third pixel across and down is sampled, in the picture and on the page together.
  for (int y = 0; y < picture.height(); y += 3)
    for (int x = 0; x < picture.width(); x += 3)
      if (isInk(picture.pixel(x, y))) {
        ++inkInPicture;
        inkMatched += isInk(page.pixel(317 + x, 660 + y)) ? 1 : 0;
      }
  // At least 51 ink samples, so the share below rests on enough of them.
  ASSERT_GT(inkInPicture, 50);
  // The authorised name, written over the picture, covers some of its ink.
  EXPECT_GT(inkMatched, inkInPicture * 4 / 5) << inkMatched << " of " << inkInPicture;
  // Four pixels left of the stamp and four past its right edge, 20 rows down, the page has no ink,
  // so the stamp is not drawn wider than its picture.
  EXPECT_FALSE(isInk(page.pixel(317 - 4, 660 + 20)));
  EXPECT_FALSE(isInk(page.pixel(317 + picture.width() + 4, 660 + 20)));
}

} // namespace
