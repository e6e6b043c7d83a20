// Pixel probes of the painting canvas on an image: fills, box outlines, pen widths, text anchoring,
// opaque text, ellipses and stretched pictures.
#include "platform/canvas/CanvasPainter.h"
#include "platform/Exception.h"
#include "platform/canvas/CanvasPicture.h"
#include "platform/canvas/CanvasRecorder.h"

#include "TestEnv.h"

#include <QImage>
#include <QMap>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using namespace dxp;

namespace {

QImage WhiteImage(int w, int h, int dpi = 96)
{
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(Qt::white);
  const int dpm = qRound(dpi / 0.0254);
  image.setDotsPerMeterX(dpm);
  image.setDotsPerMeterY(dpm);
  return image;
}

void Paint(QImage &image, const std::function<void(CanvasPainter &)> &draw)
{
  QPainter painter(&image);
  CanvasPainter canvas(painter);
  draw(canvas);
}

bool IsDark(const QImage &image, int x, int y)
{
  return qGray(image.pixel(x, y)) < 128;
}

// The rows of the image that hold a dark pixel in columns [x0, x1).
std::pair<int, int> DarkRows(const QImage &image, int x0, int x1)
{
  int first = -1;
  int last = -1;
  for (int y = 0; y < image.height(); ++y)
    for (int x = x0; x < x1; ++x)
      if (IsDark(image, x, y)) {
        if (first < 0)
          first = y;
        last = y;
        break;
      }
  return {first, last};
}

void SetThousandthsPerInch(Canvas &canvas, int dpi)
{
  canvas.SetMapMode(MapMode::Isotropic);
  canvas.SetWindowExt(QSize(1000, 1000));
  canvas.SetViewportExt(QSize(dpi, dpi));
}

TEST(CanvasPainter, FillRectCoversTheMappedPixelsExactly)
{
  QImage image = WhiteImage(100, 100);
  Paint(image, [](CanvasPainter &c) {
    SetThousandthsPerInch(c, 96);
    c.SetBrushColor(0x0000FF);
    c.FillRect(TRect{125, 250, 500, 521}); // pixels 12..48 by 24..50
    c.FillRect(TRect{700, 700, 600, 800}); // inverted: nothing
  });
  EXPECT_EQ(image.pixelColor(12, 24), QColor(255, 0, 0));
  EXPECT_EQ(image.pixelColor(47, 49), QColor(255, 0, 0));
  EXPECT_EQ(image.pixelColor(11, 24), QColor(Qt::white));
  EXPECT_EQ(image.pixelColor(48, 30), QColor(Qt::white));
  EXPECT_EQ(image.pixelColor(20, 50), QColor(Qt::white));
  EXPECT_EQ(image.pixelColor(62, 72), QColor(Qt::white));
}

TEST(CanvasPainter, PolylineWidthIsWholeDevicePixels)
{
  struct Case {
    int dpi;
    int pen;
    int rows;
  };
  const Case cases[] = {{96, 1, 1}, {96, 8, 1}, {600, 8, 5}, {600, 1, 1}, {300, 10, 3}};
  for (const auto &c : cases) {
    QImage image = WhiteImage(200, 200, c.dpi);
    Paint(image, [&](CanvasPainter &canvas) {
      SetThousandthsPerInch(canvas, c.dpi);
      canvas.SetPenWidth(c.pen);
      canvas.SetPenColor(0);
      const int y = 100 * 1000 / c.dpi;
      canvas.Polyline({{0, y}, {150 * 1000 / c.dpi, y}});
    });
    const auto [first, last] = DarkRows(image, 50, 60);
    EXPECT_EQ(last - first + 1, c.rows) << c.dpi << " dpi, pen " << c.pen;
    EXPECT_LE(std::abs((first + last) / 2 - 100), 1) << c.dpi;
  }
}

TEST(CanvasPainter, ClosedOutlineIsAliasedAndDoesNotFill)
{
  QImage image = WhiteImage(100, 100);
  Paint(image, [](CanvasPainter &c) {
    c.SetBrushColor(0);
    c.SetPenColor(0x0000FF);
    c.Polyline({{10, 10}, {80, 10}, {80, 60}, {10, 60}, {10, 10}});
  });
  EXPECT_EQ(image.pixelColor(40, 10), QColor(255, 0, 0));
  EXPECT_EQ(image.pixelColor(10, 40), QColor(255, 0, 0));
  EXPECT_EQ(image.pixelColor(80, 40), QColor(255, 0, 0));
  EXPECT_EQ(image.pixelColor(40, 60), QColor(255, 0, 0));
  EXPECT_EQ(image.pixelColor(40, 40), QColor(Qt::white));
  EXPECT_EQ(image.pixelColor(40, 11), QColor(Qt::white)); // one pixel, no antialiasing
  EXPECT_EQ(image.pixelColor(40, 9), QColor(Qt::white));
}

TEST(CanvasPainter, TextHangsFromTheTopLeftOfItsCell)
{
  // Arial at an em of 100 pixels: ascent 90.5, cap height 68.8, so an "H" drawn at y = 10 has its
  // top near 10 + 21.7 and its bottom on the baseline near 100.5.
  QImage image = WhiteImage(200, 160);
  Paint(image, [](CanvasPainter &c) {
    c.SetFont(CanvasFont{"Arial", -100, 0, 0});
    c.SetBkMode(BkMode::Transparent);
    c.TextOut(20, 10, "H");
  });
  const auto [top, bottom] = DarkRows(image, 0, 200);
  EXPECT_NEAR(top, 32, 1);
  EXPECT_NEAR(bottom, 100, 1);
  // The stem of the H starts a little right of x = 20 (its left side bearing is 8% of the em).
  int left = -1;
  for (int x = 0; x < 200 && left < 0; ++x)
    if (IsDark(image, x, 60))
      left = x;
  EXPECT_NEAR(left, 28, 2);
}

TEST(CanvasPainter, UnderlineDrawsBelowTheBaseline)
{
  // "ace" has no descenders: only an underline puts dark pixels below its baseline. Screen sizes
  // under a thousandths-of-an-inch mapping must show it too, at least one pixel thick.
  struct Case {
    int dpi;
    int em; // logical units
  };
  const Case cases[] = {{1000, 100}, {96, 1042}, {96, 137}, {96, 94}, {600, 137}};
  for (const auto &c : cases) {
    int bottoms[2] = {0, 0};
    for (const bool underline : {false, true}) {
      QImage image = WhiteImage(400, 200);
      Paint(image, [&](CanvasPainter &canvas) {
        SetThousandthsPerInch(canvas, c.dpi);
        canvas.SetFont(CanvasFont{"Arial", -c.em, underline ? fsUnderline : 0u, 0});
        canvas.SetBkMode(BkMode::Transparent);
        canvas.TextOut(0, 0, "ace");
      });
      bottoms[underline] = DarkRows(image, 0, 400).second;
    }
    EXPECT_GT(bottoms[1], bottoms[0]) << c.dpi << " dpi, em " << c.em;
    EXPECT_LE(bottoms[1], bottoms[0] + 1 + c.em * c.dpi / 1000 / 8) << c.dpi << " dpi, em " << c.em;
  }
}

TEST(CanvasPainter, TextUnderAMappingKeepsItsLogicalWidth)
{
  // At 600 dpi a text 3000 units wide covers 1800 pixels.
  QImage image = WhiteImage(2400, 300, 600);
  int width = 0;
  Paint(image, [&](CanvasPainter &c) {
    SetThousandthsPerInch(c, 600);
    c.SetFont(CanvasFont{"Courier New", -400, 0, 0});
    c.SetBkMode(BkMode::Transparent);
    width = c.TextWidth("MMMMM");
    c.TextOut(100, 50, "MMMMM");
  });
  int first = -1;
  int last = -1;
  for (int x = 0; x < image.width(); ++x)
    for (int y = 0; y < image.height(); ++y)
      if (IsDark(image, x, y)) {
        if (first < 0)
          first = x;
        last = x;
        break;
      }
  EXPECT_EQ(width, 5 * 240); // 1229/2048 of 400, five times
  const double expected = width * 0.6;
  EXPECT_GT(last - first, expected * 0.85);
  EXPECT_LT(last - first, expected * 1.01);
  EXPECT_GE(first, 60);
}

TEST(CanvasPainter, OpaqueTextFillsItsCellWithTheBrush)
{
  struct Case {
    BkMode mode;
    bool filled;
  };
  for (const auto &c : {Case{BkMode::Opaque, true}, Case{BkMode::Transparent, false}}) {
    QImage image = WhiteImage(200, 100);
    Paint(image, [&](CanvasPainter &canvas) {
      canvas.SetFont(CanvasFont{"Arial", 40, 0, 0xFFFFFF});
      canvas.SetBrushColor(0x00FF00);
      canvas.SetBkMode(c.mode);
      canvas.TextOut(10, 10, "ii");
    });
    EXPECT_EQ(image.pixelColor(11, 11) == QColor(0, 255, 0), c.filled);
    EXPECT_EQ(image.pixelColor(11, 48) == QColor(0, 255, 0), c.filled);
    EXPECT_EQ(image.pixelColor(11, 51), QColor(Qt::white));
  }
}

TEST(CanvasPainter, EllipseAndRectangleUsePenAndBrush)
{
  QImage image = WhiteImage(120, 120);
  Paint(image, [](CanvasPainter &c) {
    c.SetPenColor(0);
    c.SetBrushStyle(BrushStyle::Clear);
    c.Ellipse(TRect{10, 10, 110, 60});
    c.SetBrushStyle(BrushStyle::Solid);
    c.SetBrushColor(0x0000FF);
    c.Rectangle(TRect{10, 70, 50, 110});
  });
  EXPECT_TRUE(IsDark(image, 60, 10));                     // top of the ellipse
  EXPECT_EQ(image.pixelColor(60, 35), QColor(Qt::white)); // clear inside
  EXPECT_EQ(image.pixelColor(10, 10), QColor(Qt::white)); // corner outside
  EXPECT_TRUE(IsDark(image, 10, 90));                     // rectangle outline, left
  EXPECT_TRUE(IsDark(image, 49, 90));                     // right line inside the rectangle
  EXPECT_EQ(image.pixelColor(50, 90), QColor(Qt::white));
  EXPECT_EQ(image.pixelColor(30, 90), QColor(255, 0, 0)); // filled with the brush
}

TEST(CanvasPainter, StretchDrawFillsTheMappedRectangle)
{
  QImage picture(2, 2, QImage::Format_RGB32);
  picture.fill(QColor(0, 0, 255));
  QImage image = WhiteImage(100, 100);
  Paint(image, [&](CanvasPainter &c) {
    SetThousandthsPerInch(c, 96);
    c.StretchDraw(TRect{250, 250, 500, 500}, picture); // 24..48
    c.StretchDraw(TRect{0, 0, 100, 100}, QImage());
  });
  EXPECT_EQ(image.pixelColor(24, 24), QColor(0, 0, 255));
  EXPECT_EQ(image.pixelColor(47, 47), QColor(0, 0, 255));
  EXPECT_EQ(image.pixelColor(49, 30), QColor(Qt::white));
  EXPECT_EQ(image.pixelColor(5, 5), QColor(Qt::white));
}

TEST(CanvasPicture, ReadsPicturesAndRejectsOtherBytes)
{
  const QString folder = dxtest::MakeTempFolder();
  QImage png(3, 2, QImage::Format_RGB32);
  png.fill(Qt::red);
  ASSERT_TRUE(png.save(folder + "stamp.png", "PNG"));
  ASSERT_TRUE(png.save(folder + "logo.bmp", "BMP"));
  ASSERT_TRUE(png.save(folder + "logo.PNG.dat", "PNG"));
  dxtest::WriteFileBytes(folder + "bad.bmp", QByteArray("not a picture at all"));
  dxtest::WriteFileBytes(folder + "fake.png", QByteArray("\x89PNG\r\n\x1a\nbroken", 14));

  for (const char *good : {"stamp.png", "logo.bmp", "logo.PNG.dat"})
    EXPECT_EQ(LoadPicture(folder + good).size(), QSize(3, 2)) << good;
  for (const char *bad : {"bad.bmp", "fake.png"}) {
    try {
      LoadPicture(folder + bad);
      ADD_FAILURE() << bad;
    } catch (const Exception &e) {
      EXPECT_TRUE(e.Message().contains("format rejected")) << e.Message().toStdString();
      EXPECT_TRUE(e.Message().contains(bad)) << e.Message().toStdString();
    }
  }
}

void PutBigEndian32(QByteArray &bytes, quint32 value)
{
  for (int shift = 24; shift >= 0; shift -= 8)
    bytes += char((value >> shift) & 0xFF);
}

void PutLittleEndian(QByteArray &bytes, quint32 value, int size)
{
  for (int i = 0; i < size; ++i)
    bytes += char((value >> (8 * i)) & 0xFF);
}

quint32 PngCrc(const QByteArray &bytes)
{
  quint32 crc = 0xFFFFFFFF;
  for (const char byte : bytes) {
    crc ^= quint8(byte);
    for (int bit = 0; bit < 8; ++bit)
      crc = (crc >> 1) ^ (0xEDB88320 & (0u - (crc & 1)));
  }
  return crc ^ 0xFFFFFFFF;
}

void PutPngChunk(QByteArray &png, const QByteArray &type, const QByteArray &data)
{
  PutBigEndian32(png, quint32(data.size()));
  png += type + data;
  PutBigEndian32(png, PngCrc(type + data));
}

// A PNG whose header declares width x height pixels of RGB, followed by a few bytes of data.
QByteArray PngDeclaring(quint32 width, quint32 height)
{
  QByteArray png("\x89PNG\r\n\x1a\n", 8);
  QByteArray header;
  PutBigEndian32(header, width);
  PutBigEndian32(header, height);
  header += QByteArray("\x08\x02\x00\x00\x00", 5); // 8 bits, RGB, deflate, no filter, no interlace
  PutPngChunk(png, "IHDR", header);
  PutPngChunk(png, "IDAT", QByteArray("\x78\x9c\x63\x00\x00\x00\x01\x00\x01", 9));
  PutPngChunk(png, "IEND", {});
  return png;
}

// A 24-bit BMP whose header declares width x height pixels, with a few bytes of pixels.
QByteArray BmpDeclaring(quint32 width, quint32 height)
{
  QByteArray bmp("BM");
  PutLittleEndian(bmp, 54 + 16, 4); // file size
  PutLittleEndian(bmp, 0, 4);
  PutLittleEndian(bmp, 54, 4); // pixels offset
  PutLittleEndian(bmp, 40, 4); // info header size
  PutLittleEndian(bmp, width, 4);
  PutLittleEndian(bmp, height, 4);
  PutLittleEndian(bmp, 1, 2);  // planes
  PutLittleEndian(bmp, 24, 2); // bits per pixel
  PutLittleEndian(bmp, 0, 4);  // no compression
  PutLittleEndian(bmp, 0, 4);
  PutLittleEndian(bmp, 2835, 4);
  PutLittleEndian(bmp, 2835, 4);
  PutLittleEndian(bmp, 0, 4);
  PutLittleEndian(bmp, 0, 4);
  return bmp + QByteArray(16, '\x7f');
}

// A picture whose header declares more pixels than may be decoded is not a picture of a wrong
// format: the message gives its size.
TEST(CanvasPicture, APictureTooLargeToDecodeGivesItsSize)
{
  const QString folder = dxtest::MakeTempFolder();
  const struct {
    const char *name;
    QByteArray bytes;
    const char *size;
  } cases[] = {
      {"huge.png", PngDeclaring(60000, 50000), "60000 x 50000 pixels"},
      {"wide.png", PngDeclaring(900000, 300), "900000 x 300 pixels"},
      {"huge.bmp", BmpDeclaring(16000, 9000), "16000 x 9000 pixels"},
  };
  for (const auto &c : cases) {
    dxtest::WriteFileBytes(folder + c.name, c.bytes);
    try {
      LoadPicture(folder + c.name);
      ADD_FAILURE() << c.name << ": loaded";
    } catch (const Exception &e) {
      EXPECT_EQ(e.Message(),
                "Unable to load the picture " + folder + c.name + ": too large to show (" + c.size + ")")
          << c.name;
    }
  }
}

} // namespace

namespace {

TEST(CanvasPainter, TextLandsWhereItBelongsInAPdf)
{
  const QString folder = dxtest::MakeTempFolder("pdf");
  const QString pdf = folder + "canvas.pdf";
  {
    QPdfWriter writer(pdf);
    writer.setPageSize(QPageSize(QPageSize::Letter));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    writer.setResolution(600);
    QPainter painter(&writer);
    CanvasPainter canvas(painter);
    SetThousandthsPerInch(canvas, 600);
    canvas.SetFont(CanvasFont{"Arial", -200, 0, 0});
    canvas.SetBkMode(BkMode::Transparent);
    canvas.TextOut(1000, 2000, "Insured"); // one inch from the left, two from the top
    canvas.SetFont(CanvasFont{"Courier New", -200, fsBold, 0});
    canvas.TextOut(4000, 2000, "Policy");
  }
  QProcess pdftotext;
  pdftotext.start("pdftotext", {"-bbox", pdf, "-"});
  ASSERT_TRUE(pdftotext.waitForFinished(30000));
  const QString html = QString::fromUtf8(pdftotext.readAllStandardOutput());
  // Each word's box in points: x from its left edge, y from the top of the page.
  const QRegularExpression word(
      R"re(xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">(\w+)<)re");
  QMap<QString, QRectF> boxes;
  for (auto it = word.globalMatch(html); it.hasNext();) {
    const auto m = it.next();
    boxes.insert(m.captured(5), QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                                       QPointF(m.captured(3).toDouble(), m.captured(4).toDouble())));
  }
  ASSERT_TRUE(boxes.contains("Insured")) << html.toStdString();
  ASSERT_TRUE(boxes.contains("Policy")) << html.toStdString();
  EXPECT_NEAR(boxes["Insured"].left(), 72, 2);
  EXPECT_NEAR(boxes["Insured"].top(), 144, 4);
  EXPECT_NEAR(boxes["Policy"].left(), 288, 2);
  // Widths as measured: 200 units of Arial "Insured" is its advance sum in thousandths of an inch.
  CanvasRecorder measure;
  measure.SetFont(CanvasFont{"Arial", -200, 0, 0});
  EXPECT_NEAR(boxes["Insured"].width(), measure.TextWidth("Insured") * 0.072, 3);
}

} // namespace
