// The program's icon: drawn by the build in every size the desktop asks for, and carried by every window
// once it is installed.
#include "app/startup/ProgramIcon.h"

#include <QApplication>
#include <QImage>
#include <QWidget>
#include <gtest/gtest.h>

#include <algorithm>

namespace {

TEST(ProgramIcon, DrawnInEverySizeTheDesktopAsks)
{
  const QIcon icon = ProgramIcon();
  ASSERT_FALSE(icon.isNull());
  QList<QSize> expected;
  for (const int side : {16, 24, 32, 48, 64, 128, 256})
    expected << QSize(side, side);
  QList<QSize> drawn = icon.availableSizes();
  std::sort(drawn.begin(), drawn.end(), [](const QSize &a, const QSize &b) { return a.width() < b.width(); });
  EXPECT_EQ(drawn, expected);
  for (const QSize &size : expected) {
    SCOPED_TRACE(size.width());
    const QImage image = icon.pixmap(size).toImage().convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(image.size(), size) << "drawn at that size, not scaled from another";
    EXPECT_EQ(qAlpha(image.pixel(0, size.height() - 1)), 0) << "the corner around the sheet is clear";
    int opaque = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        opaque += qAlpha(image.pixel(x, y)) == 255 ? 1 : 0;
    EXPECT_GT(opaque, image.width() * image.height() / 4) << "the sheet and the pen cover the picture";
  }
}

TEST(ProgramIcon, EveryWindowCarriesItOnceInstalled)
{
  const QIcon before = QApplication::windowIcon();
  InstallProgramIcon();
  const QWidget window;
  EXPECT_EQ(window.windowIcon().availableSizes(), ProgramIcon().availableSizes());
  EXPECT_EQ(window.windowIcon().pixmap(QSize(32, 32)).toImage(),
            ProgramIcon().pixmap(QSize(32, 32)).toImage());
  QApplication::setWindowIcon(before);
}

} // namespace
