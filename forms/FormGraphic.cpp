/*
 * Implements the shared coordinate helpers of form graphics: clamping file coordinates into the
 * int range the drawing uses, the file's vertical scale, and length conversion between logical
 * units and device pixels.
 */
#include "forms/FormGraphic.h"

#include <algorithm>

int ClampCoordinate(qint64 v)
{
  return int(std::clamp<qint64>(v, -kCoordinateLimit, kCoordinateLimit));
}

int FileYToLogical(qint64 v)
{
  // Multiplies in 64 bits before dividing, so 600 becomes 1000 and -7 becomes -11 (-70 / 6
  // truncated), then clamps.
  return ClampCoordinate(v * 10 / 6);
}

int LogicalXUnitsToPixels(const dxp::Canvas &canvas, int v)
{
  // Mapping two points and subtracting cancels the canvas origin, leaving only the scale on this
  // axis.
  return canvas.LPtoDP(QPoint(v, 0)).x() - canvas.LPtoDP(QPoint(0, 0)).x();
}

int LogicalYUnitsToPixels(const dxp::Canvas &canvas, int v)
{
  return canvas.LPtoDP(QPoint(0, v)).y() - canvas.LPtoDP(QPoint(0, 0)).y();
}

int XPixelsToLogicalUnits(const dxp::Canvas &canvas, int v)
{
  return canvas.DPtoLP(QPoint(v, 0)).x() - canvas.DPtoLP(QPoint(0, 0)).x();
}

int YPixelsToLogicalUnits(const dxp::Canvas &canvas, int v)
{
  return canvas.DPtoLP(QPoint(0, v)).y() - canvas.DPtoLP(QPoint(0, 0)).y();
}

QString ForcePath(const QString &path)
{
  if (path.isEmpty() || path.endsWith(QLatin1Char('/')) || path.endsWith(QLatin1Char('\\')))
    return path;
  return path + QLatin1Char('/');
}

dxp::TRect GetOptionControlRect(const dxp::TRect &r, const dxp::Canvas &)
{
  return r;
}
