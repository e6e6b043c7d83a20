/*
 * Builds what the form PDF tests share: a private copy of the built sample forms folder, its
 * config.ini, a viewer loaded on that copy, and stamp pictures written into fresh folders. The
 * results are checked from outside through the command-line tools pdfinfo, pdftotext and pdftoppm,
 * each started by RunTool, which keeps raw standard output for images and a text mix of both
 * streams for messages. A test copies the forms first, writes the settings, then loads the form,
 * so the viewer reads the settings it was given.
 */
#include "FormPdfFixture.h"

#include "TestEnv.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace fpx {

QString CopyOfSampleForms()
{
  const QString source = dxtest::BinaryDir() + QStringLiteral("/bin/Data/DefFiles/");
  const QString folder = dxtest::MakeTempFolder(QStringLiteral("forms"));
  // Only the files are copied, not subfolders; a failed copy is reported with its name, and the
  // loop goes on with the rest.
  for (const QString &name : QDir(source).entryList(QDir::Files))
    EXPECT_TRUE(QFile::copy(source + name, folder + name)) << qPrintable(name);
  return folder;
}

void WriteConfig(const QString &folder, const QByteArray &config)
{
  // The old file is removed first, so the copy holds only the bytes written now.
  QFile::remove(folder + QStringLiteral("config.ini"));
  dxtest::WriteFileBytes(folder + QStringLiteral("config.ini"), config);
}

QByteArray SampleConfig()
{
  // Lines end in CR LF. The position "1, 317, 660" is page 1 with the stamp's top-left at (317,
  // 660), the spot the tests probe in the rendered page and the text the bad-input cases replace.
  return "[FlattenedPDFFileName]\r\nDX201=DX201.pdf\r\n[UseEStamp]\r\nDX201=1\r\n"
         "[EStampByField]\r\nDX201=ProducerName\r\n[eStampPosition]\r\nDX201=1, 317, 660\r\n";
}

std::unique_ptr<TQVLDextrel> LoadForm(const QString &folder, const QString &form)
{
  auto viewer = std::make_unique<TQVLDextrel>();
  viewer->SetDataPath(folder);
  viewer->LoadForm(form);
  return viewer;
}

Run RunTool(const QString &program, const QStringList &arguments)
{
  QProcess process;
  process.start(program, arguments);
  // The wait is at most 120000 ms; out joins standard output and standard error as text, while
  // bytes keeps standard output raw for PNG data and UTF-8 text.
  process.waitForFinished(120000);
  Run run;
  run.code = process.exitCode();
  run.bytes = process.readAllStandardOutput();
  run.out = QString::fromUtf8(run.bytes) + QString::fromUtf8(process.readAllStandardError());
  return run;
}

int PdfPages(const QString &pdf)
{
  // MultilineOption lets ^ match at the start of any line of pdfinfo's report; with no match the
  // capture is empty and toInt gives 0.
  const QRegularExpression pages(QStringLiteral("^Pages:\\s*(\\d+)"), QRegularExpression::MultilineOption);
  return pages.match(RunTool(QStringLiteral("pdfinfo"), {pdf}).out).captured(1).toInt();
}

QString PdfText(const QString &pdf, int page)
{
  QStringList arguments{QStringLiteral("-layout")};
  // A page above 0 limits the text to that one page; "-" sends the text to standard output.
  if (page > 0)
    arguments << QStringLiteral("-f") << QString::number(page) << QStringLiteral("-l")
              << QString::number(page);
  arguments << pdf << QStringLiteral("-");
  return QString::fromUtf8(RunTool(QStringLiteral("pdftotext"), arguments).bytes);
}

QImage RenderPage(const QString &pdf, int page)
{
  const QString n = QString::number(page);
  const Run run =
      RunTool(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("96"), QStringLiteral("-f"),
                                           n, QStringLiteral("-l"), n, QStringLiteral("-png"), pdf});
  // A run that gives no picture yields a null QImage, which the tests check with isNull.
  return QImage::fromData(run.bytes, "PNG");
}

QString WriteStampPicture(int width, int height)
{
  // RGB32 has no opacity channel, so the whole picture is opaque red.
  QImage picture(width, height, QImage::Format_RGB32);
  picture.fill(Qt::red);
  const QString path = dxtest::MakeTempFolder(QStringLiteral("stamp")) + QStringLiteral("stamp.bmp");
  EXPECT_TRUE(picture.save(path, "BMP"));
  return path;
}

QString WriteHalfTransparentStampPicture(int width, int height)
{
  QImage picture(width, height, QImage::Format_ARGB32);
  picture.fill(Qt::transparent);
  // Columns below width / 2 are red: for 160 pixels, columns 0 to 79 are red and 80 to 159 stay
  // transparent, which is why the tests find red at 317 + 77 and the page at 317 + 90.
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width / 2; ++x)
      picture.setPixelColor(x, y, Qt::red);
  const QString path = dxtest::MakeTempFolder(QStringLiteral("stamp")) + QStringLiteral("stamp.png");
  EXPECT_TRUE(picture.save(path, "PNG"));
  return path;
}

} // namespace fpx
