#include "platform/canvas/CanvasPainter.h"

#include "platform/canvas/CanvasFonts.h"

#include <QPaintDevice>
#include <QPolygon>

#include <algorithm>
#include <cmath>

namespace dxp {

CanvasPainter::CanvasPainter(QPainter &painter) : fPainter(painter), fBase(painter.worldTransform())
{
  if (const QPaintDevice *device = painter.device()) {
    fDpiX = device->logicalDpiX();
    fDpiY = device->logicalDpiY();
  }
  fPainter.save();
  fPainter.setRenderHint(QPainter::Antialiasing, false);
  fPainter.setRenderHint(QPainter::TextAntialiasing, true);
  fPainter.setRenderHint(QPainter::SmoothPixmapTransform, true);
}

CanvasPainter::~CanvasPainter()
{
  fPainter.restore();
}

void CanvasPainter::UseDeviceSpace()
{
  fPainter.setWorldTransform(fBase);
}

QRect CanvasPainter::DeviceRect(const TRect &r) const
{
  const QPoint tl = LPtoDP(QPoint(r.Left, r.Top));
  const QPoint br = LPtoDP(QPoint(r.Right, r.Bottom));
  return QRect(tl, QSize(br.x() - tl.x(), br.y() - tl.y()));
}

QPen CanvasPainter::DevicePen() const
{
  if (Pen().Style == PenStyle::Clear)
    return QPen(Qt::NoPen);
  QPen pen(WinColorToQColor(Pen().Color));
  pen.setWidth(DevicePenWidth(*this, Pen().Width));
  pen.setCosmetic(true);
  pen.setCapStyle(Qt::SquareCap);
  pen.setJoinStyle(Qt::MiterJoin);
  return pen;
}

void CanvasPainter::TextOut(int x, int y, const QString &text)
{
  if (text.isEmpty())
    return;
  CanvasFonts &fonts = CanvasFonts::Instance();
  if (BkMode() == dxp::BkMode::Opaque) {
    const TRect cell{x, y, x + TextWidth(text), y + GetTextMetrics().Height};
    UseDeviceSpace();
    const QRect device = DeviceRect(cell);
    if (!device.isEmpty())
      fPainter.fillRect(device, WinColorToQColor(Brush().Color));
  }
  // The cell's top-left corner sits on a whole device pixel, as it does on Windows; the glyphs are
  // laid out in logical units and scaled, so their widths match the measures. The painter keeps one
  // scale for all text, so laid-out texts are reused from paint to paint.
  const QPoint anchor = LPtoDP(QPoint(x, y));
  const double sx = ScaleX();
  const double sy = ScaleY();
  fPainter.setWorldTransform(QTransform(sx, 0, 0, sy, 0, 0) * fBase);
  CanvasFonts::Drawing &drawing = fonts.DrawingFor(Font(), fDpiY);
  if (&drawing != fLastDrawing) {
    fPainter.setFont(drawing.Font());
    fLastDrawing = &drawing;
  }
  const QColor colour = WinColorToQColor(Font().Color);
  fPainter.setPen(QPen(colour));
  fPainter.drawStaticText(QPointF(anchor.x() / sx, anchor.y() / sy), drawing.StaticText(text));
  if (Font().Style & (fsUnderline | fsStrikeOut))
    DrawDecorations(anchor, text, colour);
}

// Underline and strike-out as whole device pixels, at least one thick, as Windows draws them; Qt's
// own would be scaled with the glyphs to a fraction of a pixel on the screen.
void CanvasPainter::DrawDecorations(QPoint anchor, const QString &text, const QColor &colour)
{
  const CanvasFonts::Metrics m = CanvasFonts::Instance().MetricsOf(Font());
  const double sy = ScaleY();
  const int left = anchor.x();
  const int right = anchor.x() + int(std::lround(TextWidthF(text) * ScaleX()));
  const int thickness = std::max(1, int(std::lround(m.lineWidth * std::fabs(sy))));
  UseDeviceSpace();
  const auto line = [&](double belowTop) {
    const int top = anchor.y() + int(std::floor(belowTop * sy - thickness / 2.0 + 0.5));
    fPainter.fillRect(QRect(left, top, right - left, thickness), colour);
  };
  if (Font().Style & fsUnderline)
    line(m.ascent + m.underline);
  if (Font().Style & fsStrikeOut)
    line(m.ascent - m.strikeOut);
}

void CanvasPainter::FillRect(const TRect &r)
{
  const QRect device = DeviceRect(r);
  if (device.width() <= 0 || device.height() <= 0)
    return;
  UseDeviceSpace();
  fPainter.fillRect(device, WinColorToQColor(Brush().Color));
}

void CanvasPainter::Polyline(const QList<QPoint> &points)
{
  if (points.size() < 2 || Pen().Style == PenStyle::Clear)
    return;
  QPolygon device;
  device.reserve(points.size());
  for (const QPoint &p : points)
    device.append(LPtoDP(p));
  UseDeviceSpace();
  fPainter.setPen(DevicePen());
  fPainter.setBrush(Qt::NoBrush);
  fPainter.drawPolyline(device);
}

void CanvasPainter::Ellipse(const TRect &r)
{
  const QRect device = DeviceRect(r);
  UseDeviceSpace();
  fPainter.setPen(DevicePen());
  fPainter.setBrush(Brush().Style == BrushStyle::Solid ? QBrush(WinColorToQColor(Brush().Color))
                                                       : QBrush(Qt::NoBrush));
  fPainter.drawEllipse(QRectF(device));
}

void CanvasPainter::Rectangle(const TRect &r)
{
  const QRect device = DeviceRect(r);
  if (device.width() <= 0 || device.height() <= 0)
    return;
  UseDeviceSpace();
  if (Brush().Style == BrushStyle::Solid)
    fPainter.fillRect(device, WinColorToQColor(Brush().Color));
  if (Pen().Style == PenStyle::Clear)
    return;
  fPainter.setPen(DevicePen());
  fPainter.setBrush(Qt::NoBrush);
  // The outline lies inside the rectangle: its right and bottom lines are the last pixels inside.
  fPainter.drawRect(QRect(device.topLeft(), QSize(device.width() - 1, device.height() - 1)));
}

void CanvasPainter::StretchDraw(const TRect &r, const QImage &picture)
{
  if (picture.isNull())
    return;
  const QRect device = DeviceRect(r);
  if (device.width() <= 0 || device.height() <= 0)
    return;
  UseDeviceSpace();
  fPainter.drawImage(device, picture);
}

} // namespace dxp
