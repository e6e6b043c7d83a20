#pragma once

#include <QColor>
#include <QImage>
#include <QList>
#include <QPoint>
#include <QSize>
#include <QString>

#include <cstdint>

namespace dxp {

// A Windows colour value laid out 0x00BBGGRR (red in the lowest byte).
using WinColor = std::uint32_t;

// The QColor of a Windows colour value (the top byte is ignored).
QColor WinColorToQColor(WinColor c);

// A rectangle as the system keeps it: Left, Top, Right, Bottom; Right and Bottom lie just outside.
struct TRect {
  int Left = 0;
  int Top = 0;
  int Right = 0;
  int Bottom = 0;
  int Width() const { return Right - Left; }
  int Height() const { return Bottom - Top; }
  bool IsEmpty() const { return Right <= Left || Bottom <= Top; }
  bool operator==(const TRect &) const = default;
};

// Font styles as a set of bits.
enum FontStyle : unsigned { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };
using FontStyles = unsigned;

// A canvas font. Height follows the Windows rule, in logical units: a positive height is the
// character cell (ascent + descent), a negative one the em height; 0 gives a small default size.
struct CanvasFont {
  QString Name = QStringLiteral("Arial");
  int Height = -12;
  FontStyles Style = 0;
  WinColor Color = 0;
  bool operator==(const CanvasFont &) const = default;
};

enum class PenStyle { Solid, Clear };
// A pen of Width logical units draws max(1, round(Width * scale)) device pixels.
struct CanvasPen {
  WinColor Color = 0;
  int Width = 1;
  PenStyle Style = PenStyle::Solid;
  bool operator==(const CanvasPen &) const = default;
};

enum class BrushStyle { Solid, Clear };
struct CanvasBrush {
  WinColor Color = 0xFFFFFF;
  BrushStyle Style = BrushStyle::Solid;
  bool operator==(const CanvasBrush &) const = default;
};

// Opaque text fills its cell with the brush colour first (as the system's canvas takes the text
// background from its brush); transparent text does not.
enum class BkMode { Opaque, Transparent };

// MM_TEXT (one logical unit is one device pixel), MM_ISOTROPIC (square units, extents narrowed as
// Windows narrows them) and MM_ANISOTROPIC (the axes scaled apart).
enum class MapMode { Text, Isotropic, Anisotropic };

// Measures of the current font in logical units.
struct TextMetrics {
  int Height = 0; // ascent + descent: the cell
  int Ascent = 0;
  int Descent = 0;
  int ExternalLeading = 0;
};

// The drawing surface of every graphic of the forms engine: a small GDI-like canvas. It keeps the
// state (font, pen, brush, background mode, mapping) and measures text; a device draws. All drawing
// coordinates are logical units, turned into device pixels by the mapping as Windows does it.
// Text is measured with kerning and shaping off and without hinting, in logical units, so screen,
// paper and PDF cut text the same way.
class Canvas {
public:
  virtual ~Canvas() = default;

  const CanvasFont &Font() const { return fFont; }
  void SetFont(const CanvasFont &font) { fFont = font; }
  void SetFontName(const QString &name) { fFont.Name = name; }
  void SetFontHeight(int height) { fFont.Height = height; }
  void SetFontStyle(FontStyles style) { fFont.Style = style; }
  void SetFontColor(WinColor color) { fFont.Color = color; }

  const CanvasPen &Pen() const { return fPen; }
  void SetPen(const CanvasPen &pen) { fPen = pen; }
  void SetPenColor(WinColor color) { fPen.Color = color; }
  void SetPenWidth(int width) { fPen.Width = width; }
  void SetPenStyle(PenStyle style) { fPen.Style = style; }

  const CanvasBrush &Brush() const { return fBrush; }
  void SetBrush(const CanvasBrush &brush) { fBrush = brush; }
  void SetBrushColor(WinColor color) { fBrush.Color = color; }
  void SetBrushStyle(BrushStyle style) { fBrush.Style = style; }

  dxp::BkMode BkMode() const { return fBkMode; }
  void SetBkMode(dxp::BkMode mode) { fBkMode = mode; }

  // Mapping. Setting the viewport extents in MM_ISOTROPIC narrows the larger one so that units are
  // square; setting the mode to MM_TEXT resets origins and extents as Windows does.
  dxp::MapMode MapMode() const { return fMapMode; }
  void SetMapMode(dxp::MapMode mode);
  void SetWindowOrg(QPoint org) { fWindowOrg = org; }
  void SetWindowExt(QSize ext);
  void SetViewportOrg(QPoint org) { fViewportOrg = org; }
  void SetViewportExt(QSize ext);
  QPoint WindowOrg() const { return fWindowOrg; }
  QSize WindowExt() const { return fWindowExt; }
  QPoint ViewportOrg() const { return fViewportOrg; }
  QSize ViewportExt() const { return fViewportExt; }
  // Logical to device pixels and back, each rounded to the nearest whole number as Windows rounds.
  QPoint LPtoDP(QPoint logical) const;
  QPoint DPtoLP(QPoint device) const;
  // Device pixels per logical unit on each axis.
  double ScaleX() const;
  double ScaleY() const;

  // Pixels per inch of the device (LOGPIXELSX, LOGPIXELSY).
  virtual int LogPixelsX() const = 0;
  virtual int LogPixelsY() const = 0;

  // Measures in logical units with the current font.
  int TextWidth(const QString &text) const;
  QSize TextExtent(const QString &text) const;
  TextMetrics GetTextMetrics() const;
  // The unrounded advance width, for callers that sum many pieces.
  double TextWidthF(const QString &text) const;

  // Draws text with the top-left corner of its cell at (x, y), in the font's colour.
  virtual void TextOut(int x, int y, const QString &text) = 0;
  // Fills the rectangle with the brush colour (also when the brush style is clear, as FillRect does).
  virtual void FillRect(const TRect &r) = 0;
  // A line through the points in the pen.
  virtual void Polyline(const QList<QPoint> &points) = 0;
  // An ellipse in the bounding box, outlined with the pen and filled with the brush.
  virtual void Ellipse(const TRect &r) = 0;
  // A rectangle outlined with the pen and filled with the brush.
  virtual void Rectangle(const TRect &r) = 0;
  // Draws the picture stretched to the rectangle; an empty picture draws nothing.
  virtual void StretchDraw(const TRect &r, const QImage &picture) = 0;

private:
  void FixIsotropic();

  CanvasFont fFont;
  CanvasPen fPen;
  CanvasBrush fBrush;
  dxp::BkMode fBkMode = dxp::BkMode::Opaque;
  dxp::MapMode fMapMode = dxp::MapMode::Text;
  QPoint fWindowOrg{0, 0};
  QSize fWindowExt{1, 1};
  QPoint fViewportOrg{0, 0};
  QSize fViewportExt{1, 1};
};

// Width in device pixels of a pen of the given logical width on a canvas: max(1, round(w * scale)).
int DevicePenWidth(const Canvas &canvas, int logicalWidth);

} // namespace dxp
