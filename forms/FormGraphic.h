#pragma once

#include "platform/canvas/Canvas.h"

#include <QString>

// The base of every drawable of a form page, and the coordinate helpers every graphic shares.
// Graphics draw in logical units of a thousandth of an inch on a canvas whose mapping the caller has
// set; they never convert coordinates themselves while drawing.

class TFormGraphic {
public:
  virtual ~TFormGraphic() = default;

  // The graphic's rectangle in logical units.
  const dxp::TRect &BoundsRect() const { return fBoundsRect; }
  void SetBoundsRect(const dxp::TRect &r) { fBoundsRect = r; }

  // Where the next drawing goes, set by the page routine (DrawPage) just before the graphic draws.
  // The drawing goes into a PDF device; static text and fields clear it after each drawing.
  bool UsePDFAdjustments() const { return fUsePDFAdjustments; }
  void SetUsePDFAdjustments(bool value) { fUsePDFAdjustments = value; }
  // The drawing goes to paper or PDF rather than to the screen.
  bool PaperOutputIntended() const { return fPaperOutputIntended; }
  void SetPaperOutputIntended(bool value) { fPaperOutputIntended = value; }

  virtual void Draw(dxp::Canvas &canvas) = 0;

protected:
  dxp::TRect fBoundsRect;
  bool fUsePDFAdjustments = false;
  bool fPaperOutputIntended = false;
};

// Coordinates read from definition files are held within ten thousand inches of the origin, so no
// drawing arithmetic on them can overflow; a real form never comes near.
inline constexpr int kCoordinateLimit = 10'000'000;
int ClampCoordinate(qint64 v);
// A file's vertical measure in logical units: v * 10 div 6, truncating toward zero, held as above.
int FileYToLogical(qint64 v);

// Lengths between logical units and device pixels under the canvas's current mapping: the points
// (0, 0) and (v, 0), or (0, v), are converted and the difference on that axis is returned.
int LogicalXUnitsToPixels(const dxp::Canvas &canvas, int v);
int LogicalYUnitsToPixels(const dxp::Canvas &canvas, int v);
int XPixelsToLogicalUnits(const dxp::Canvas &canvas, int v);
int YPixelsToLogicalUnits(const dxp::Canvas &canvas, int v);

// The path with the folder separator appended unless it already ends in one (stored "\" included);
// an empty path stays empty.
QString ForcePath(const QString &path);

// The background rectangle of a check or radio field: the field's own rectangle.
dxp::TRect GetOptionControlRect(const dxp::TRect &r, const dxp::Canvas &canvas);
