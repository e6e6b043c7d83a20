/*
 * Turns Windows-style font descriptions into Qt fonts and metrics measured on a 1x1 reference
 * image at 72 dpi, so one point is one logical unit. MapFamily picks a Liberation family. FaceOf
 * caches the ascent, descent and leading per em, read at a large design size, and EmOf uses them
 * to turn a positive cell height into an em. MeasuringMetrics caches a QFontMetricsF per family,
 * bold/italic and em rounded to hundredths, which Advance uses for widths. DrawingFont rescales
 * the em into a point size for a real device. Both caches live in the per-thread instance.
 */
#include "platform/CanvasFonts.h"

#include <QFontMetricsF>

#include <algorithm>
#include <cmath>

namespace dxp {

namespace {

// Size at which a face's design proportions are read: large enough that rounding does not matter.
constexpr double kDesignSize = 2048.0;
// Em of a font whose height is 0 (the device's default font size).
constexpr double kDefaultEm = 12.0;
// Sizes are cached per hundredth of a unit.
constexpr double kSizeStep = 100.0;

// Underline and strike-out are masked out, so they share an entry; ems of 10.004 and 10.0 both
// round to 1000 and share one too.
QString CacheKey(const QString &family, FontStyles style, double em)
{
  return family + QLatin1Char('|') + QString::number(style & (fsBold | fsItalic)) + QLatin1Char('|') +
         QString::number(std::llround(em * kSizeStep));
}

bool SameName(const QString &a, const char *b)
{
  return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

} // namespace

CanvasFonts &CanvasFonts::Instance()
{
  // Each thread builds its own instance and its own caches, so the caches need no locking.
  thread_local CanvasFonts fonts;
  return fonts;
}

CanvasFonts::CanvasFonts() : fReference(1, 1, QImage::Format_RGB32)
{
  // 2835 dots per metre is 72.009 dots per inch, which Qt rounds to 72.
  fReference.setDotsPerMeterX(2835);
  fReference.setDotsPerMeterY(2835);
}

QString CanvasFonts::MapFamily(const QString &windowsName)
{
  const QString name = windowsName.trimmed();
  // The match ignores case and surrounding blanks: " courier new " gives Liberation Mono.
  for (const char *mono : {"Courier New", "Courier", "Liberation Mono"})
    if (SameName(name, mono))
      return QStringLiteral("Liberation Mono");
  for (const char *serif : {"Times New Roman", "Times", "Liberation Serif"})
    if (SameName(name, serif))
      return QStringLiteral("Liberation Serif");
  return QStringLiteral("Liberation Sans");
}

QFont CanvasFonts::BaseFont(const QString &family, FontStyles style) const
{
  QFont f(family);
  f.setKerning(false);
  f.setHintingPreference(QFont::PreferNoHinting);
  f.setStyleStrategy(QFont::StyleStrategy(QFont::PreferNoShaping | QFont::PreferOutline));
  f.setBold((style & fsBold) != 0);
  f.setItalic((style & fsItalic) != 0);
  f.setUnderline((style & fsUnderline) != 0);
  f.setStrikeOut((style & fsStrikeOut) != 0);
  return f;
}

const CanvasFonts::Face &CanvasFonts::FaceOf(const QString &family, FontStyles style)
{
  const QString key = family + QLatin1Char('|') + QString::number(style & (fsBold | fsItalic));
  auto it = fFaces.find(key);
  if (it != fFaces.end())
    return *it;
  QFont f = BaseFont(family, style & (fsBold | fsItalic));
  f.setPointSizeF(kDesignSize);
  const QFontMetricsF m(f, &fReference);
  Face face;
  // When the metrics are unusable, the Face defaults (0.9, 0.2, 0) stay, which keeps EmOf's
  // divisor above zero.
  if (m.ascent() > 0 && m.descent() >= 0) {
    face.ascentPerEm = m.ascent() / kDesignSize;
    face.descentPerEm = m.descent() / kDesignSize;
    face.leadingPerEm = std::max(0.0, m.leading()) / kDesignSize;
  }
  // The face is cached even when it holds the defaults, so a family that failed is not measured
  // again.
  return *fFaces.insert(key, face);
}

double CanvasFonts::EmOf(const CanvasFont &font)
{
  if (font.Height < 0)
    return -double(font.Height);
  if (font.Height == 0)
    return kDefaultEm;
  const Face &face = FaceOf(MapFamily(font.Name), font.Style);
  // The cell height is divided by ascent plus descent per em: a Height of 23 with 0.905 and 0.212
  // gives an em of 23 / 1.117, about 20.59.
  return font.Height / (face.ascentPerEm + face.descentPerEm);
}

CanvasFonts::Metrics CanvasFonts::MetricsOf(const CanvasFont &font)
{
  const double em = EmOf(font);
  const Face &face = FaceOf(MapFamily(font.Name), font.Style);
  return Metrics{face.ascentPerEm * em, face.descentPerEm * em, face.leadingPerEm * em};
}

const QFontMetricsF &CanvasFonts::MeasuringMetrics(const CanvasFont &font)
{
  const QString family = MapFamily(font.Name);
  const double em = EmOf(font);
  const QString key = CacheKey(family, font.Style, em);
  auto it = fMeasures.find(key);
  if (it != fMeasures.end())
    return *it;
  QFont f = BaseFont(family, font.Style & (fsBold | fsItalic));
  // Qt rejects a point size that is not positive, so the em is floored at 0.01.
  f.setPointSizeF(std::max(em, 0.01));
  return *fMeasures.insert(key, QFontMetricsF(f, &fReference));
}

double CanvasFonts::Advance(const CanvasFont &font, const QString &text)
{
  if (text.isEmpty())
    return 0;
  return MeasuringMetrics(font).horizontalAdvance(text);
}

QFont CanvasFonts::DrawingFont(const CanvasFont &font, int deviceDpiY)
{
  QFont f = BaseFont(MapFamily(font.Name), font.Style);
  // The em is converted from logical units to points on the device: an em of 12 at 96 dpi gives 12
  // * 72 / 96 = 9 points, which is 12 pixels; the max guards against a dpi of 0.
  f.setPointSizeF(std::max(EmOf(font), 0.01) * 72.0 / std::max(deviceDpiY, 1));
  return f;
}

} // namespace dxp
