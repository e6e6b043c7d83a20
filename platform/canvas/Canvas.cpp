/*
 * Keeps the canvas state shared by every device and does the Windows mapping arithmetic. A logical
 * point has the window origin taken off, is scaled per axis by viewport extent over window extent,
 * and has the viewport origin added; results are rounded with halves going upward. Extents set in
 * isotropic mode are narrowed so units stay square. Text sizes come from CanvasFonts in logical
 * units and are rounded the same way.
 */
#include "platform/canvas/Canvas.h"

#include "platform/canvas/CanvasFonts.h"

#include <algorithm>
#include <cmath>

namespace dxp {

namespace {

// Windows rounds mapped coordinates to the nearest whole number, halves upward. Results are held
// within a billion, so sums of a few of them stay within an int.
int WinRound(double v)
{
  constexpr double kLimit = 1e9;
  if (std::isnan(v))
    return 0;
  // floor(v + 0.5) sends 2.5 to 3 and -2.5 to -2.
  return static_cast<int>(std::clamp(std::floor(v + 0.5), -kLimit, kLimit));
}

} // namespace

QColor WinColorToQColor(WinColor c)
{
  return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

void Canvas::SetMapMode(dxp::MapMode mode)
{
  fMapMode = mode;
  // Extents of 1 make ScaleX and ScaleY equal 1.
  if (mode == dxp::MapMode::Text) {
    fWindowExt = QSize(1, 1);
    fViewportExt = QSize(1, 1);
  }
}

void Canvas::SetWindowExt(QSize ext)
{
  // A zero extent would divide by zero in ScaleX, ScaleY and FixIsotropic, so it is ignored and
  // the old one kept.
  if (fMapMode == dxp::MapMode::Text || ext.width() == 0 || ext.height() == 0)
    return;
  fWindowExt = ext;
  if (fMapMode == dxp::MapMode::Isotropic)
    FixIsotropic();
}

void Canvas::SetViewportExt(QSize ext)
{
  if (fMapMode == dxp::MapMode::Text || ext.width() == 0 || ext.height() == 0)
    return;
  fViewportExt = ext;
  if (fMapMode == dxp::MapMode::Isotropic)
    FixIsotropic();
}

// Square units: the axis with the larger ratio of viewport to window extent is narrowed to the
// other's ratio; an extent never becomes 0.
void Canvas::FixIsotropic()
{
  const double xdim = std::fabs(double(fViewportExt.width()) / fWindowExt.width());
  const double ydim = std::fabs(double(fViewportExt.height()) / fWindowExt.height());
  // For window 100x100 and viewport 400x200: xdim is 4 and ydim is 2, so the width becomes
  // round(400*2/4) = 200. The ratio is positive, so the viewport keeps its sign.
  if (xdim > ydim) {
    const int narrowed = WinRound(fViewportExt.width() * ydim / xdim);
    fViewportExt.setWidth(narrowed != 0 ? narrowed : (fViewportExt.width() >= 0 ? 1 : -1));
  } else if (ydim > xdim) {
    const int narrowed = WinRound(fViewportExt.height() * xdim / ydim);
    fViewportExt.setHeight(narrowed != 0 ? narrowed : (fViewportExt.height() >= 0 ? 1 : -1));
  }
}

double Canvas::ScaleX() const
{
  return double(fViewportExt.width()) / fWindowExt.width();
}

double Canvas::ScaleY() const
{
  return double(fViewportExt.height()) / fWindowExt.height();
}

QPoint Canvas::LPtoDP(QPoint logical) const
{
  // With window ext 100x100, viewport ext 400x200 and viewport org (10,0), logical (5,5) maps to
  // (30,10).
  const double x = (logical.x() - fWindowOrg.x()) * ScaleX() + fViewportOrg.x();
  const double y = (logical.y() - fWindowOrg.y()) * ScaleY() + fViewportOrg.y();
  return QPoint(WinRound(x), WinRound(y));
}

QPoint Canvas::DPtoLP(QPoint device) const
{
  const double x = (device.x() - fViewportOrg.x()) / ScaleX() + fWindowOrg.x();
  const double y = (device.y() - fViewportOrg.y()) / ScaleY() + fWindowOrg.y();
  return QPoint(WinRound(x), WinRound(y));
}

double Canvas::TextWidthF(const QString &text) const
{
  return CanvasFonts::Instance().Advance(fFont, text);
}

int Canvas::TextWidth(const QString &text) const
{
  return WinRound(TextWidthF(text));
}

QSize Canvas::TextExtent(const QString &text) const
{
  return QSize(TextWidth(text), GetTextMetrics().Height);
}

TextMetrics Canvas::GetTextMetrics() const
{
  const CanvasFonts::Metrics m = CanvasFonts::Instance().MetricsOf(fFont);
  TextMetrics tm;
  tm.Ascent = WinRound(m.ascent);
  tm.Descent = WinRound(m.descent);
  // Summed after rounding: ascent 9.5 and descent 2.5 give 10+3 = 13, not round(12).
  tm.Height = tm.Ascent + tm.Descent;
  tm.ExternalLeading = WinRound(m.leading);
  return tm;
}

int DevicePenWidth(const Canvas &canvas, int logicalWidth)
{
  // The larger absolute scale is used, so a flipped axis does not thin the pen; width 1 at scale
  // 0.25 rounds to 0 and is raised to 1.
  const double scale = std::max(std::fabs(canvas.ScaleX()), std::fabs(canvas.ScaleY()));
  return std::max(1, WinRound(logicalWidth * scale));
}

} // namespace dxp
