#pragma once

#include "platform/Canvas.h"

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QString>

namespace dxp {

// The fonts of the canvas. Windows family names map in code to the metric-compatible Liberation
// families (never through fontconfig aliases, which other packages change): Arial, Helvetica,
// MS Sans Serif and Tahoma to "Liberation Sans", Courier New and Courier to "Liberation Mono", Times
// New Roman and Times to "Liberation Serif"; any other name to "Liberation Sans". Fonts are built
// with kerning and shaping off and no hinting, and measured in logical units, so a width does not
// depend on the device it is drawn on. One instance per thread (the user-interface thread in practice).
class CanvasFonts {
public:
  static CanvasFonts &Instance();

  static QString MapFamily(const QString &windowsName);

  // The em height in logical units of a font whose height follows the Windows rule: a negative
  // height is the em, a positive one the cell (em = cell * unitsPerEm / (ascent + descent)).
  double EmOf(const CanvasFont &font);

  struct Metrics {
    double ascent = 0;
    double descent = 0;
    double leading = 0;
  };
  // Ascent, descent and line gap in logical units.
  Metrics MetricsOf(const CanvasFont &font);
  // The advance width of the text in logical units.
  double Advance(const CanvasFont &font, const QString &text);

  // A QFont that draws the font at its em height in logical units on a painter whose device has
  // deviceDpiY logical dots per inch (before the painter's own transform).
  QFont DrawingFont(const CanvasFont &font, int deviceDpiY);

private:
  CanvasFonts();
  struct Face {
    double ascentPerEm = 0.9;
    double descentPerEm = 0.2;
    double leadingPerEm = 0;
  };
  const Face &FaceOf(const QString &family, FontStyles style);
  QFont BaseFont(const QString &family, FontStyles style) const;
  const QFontMetricsF &MeasuringMetrics(const CanvasFont &font);

  QImage fReference; // a 72 dpi device: one point is one logical unit
  QHash<QString, Face> fFaces;
  QHash<QString, QFontMetricsF> fMeasures;
};

} // namespace dxp
