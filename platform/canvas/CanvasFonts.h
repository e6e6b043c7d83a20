#pragma once

#include "platform/canvas/Canvas.h"

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QStaticText>
#include <QString>

#include <map>
#include <memory>
#include <unordered_map>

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
    double underline = 0; // below the baseline
    double strikeOut = 0; // above the baseline
    double lineWidth = 0; // of the underline and strike-out lines
  };
  // Ascent, descent, line gap and the places of the underline and strike-out lines, in logical units.
  Metrics MetricsOf(const CanvasFont &font);
  // The advance width of the text in logical units.
  double Advance(const CanvasFont &font, const QString &text);

  // What a painter needs to draw a font (without its underline and strike-out, which the painter
  // draws itself in whole device pixels): a QFont at the em height in logical units on a device of
  // a number of logical dots per inch (before the painter's own transform), and the laid-out texts
  // drawn in it so far (a form page draws the same texts at every repaint).
  class Drawing {
  public:
    explicit Drawing(QFont font) : fFont(std::move(font)) {}
    const QFont &Font() const { return fFont; }
    const QStaticText &StaticText(const QString &text);

  private:
    QFont fFont;
    QHash<QString, QStaticText> fTexts;
  };
  Drawing &DrawingFor(const CanvasFont &font, int deviceDpiY);

private:
  CanvasFonts();

  // Design proportions of a face, per em.
  struct Face {
    double ascentPerEm = 0.9;
    double descentPerEm = 0.2;
    double leadingPerEm = 0;
    double underlinePerEm = 0.1;
    double strikeOutPerEm = 0.25;
    double lineWidthPerEm = 0.07;
  };
  // Everything known about one canvas font (name, height and style).
  struct Resolved {
    double em = 0;
    Metrics metrics;
    std::unique_ptr<QFontMetricsF> measure;
    QHash<char16_t, double> advances; // of single characters, which add up without kerning
    std::map<int, Drawing> drawing;   // by device dpi
    QFont base;
  };
  struct Key {
    QString name;
    int height = 0;
    FontStyles style = 0;
    bool operator==(const Key &) const = default;
  };
  struct KeyHash {
    size_t operator()(const Key &k) const noexcept;
  };

  Resolved &Resolve(const CanvasFont &font);
  const Face &FaceOf(const QString &family, FontStyles style);
  static QFont BaseFont(const QString &family, FontStyles style);

  QImage fReference; // a 72 dpi device: one point is one logical unit
  std::unordered_map<QString, Face> fFaces;
  std::unordered_map<Key, Resolved, KeyHash> fResolved;
  const Key *fLastKey = nullptr;
  Resolved *fLast = nullptr;
};

} // namespace dxp
