#pragma once

#include "platform/canvas/Canvas.h"

#include <QPainter>
#include <QTransform>

namespace dxp {

// The canvas on a QPainter: screen, image, printer or PDF. The painter stays the caller's; its
// transform at construction is taken as the device's own (device pixels), and the canvas maps
// logical units onto it. Rules, boxes and ellipses are drawn without antialiasing with cosmetic pens
// of whole device pixels; text is antialiased; pictures are smoothed when stretched.
class CanvasPainter : public Canvas {
public:
  explicit CanvasPainter(QPainter &painter);
  ~CanvasPainter() override;
  CanvasPainter(const CanvasPainter &) = delete;
  CanvasPainter &operator=(const CanvasPainter &) = delete;

  int LogPixelsX() const override { return fDpiX; }
  int LogPixelsY() const override { return fDpiY; }

  void TextOut(int x, int y, const QString &text) override;
  void FillRect(const TRect &r) override;
  void Polyline(const QList<QPoint> &points) override;
  void Ellipse(const TRect &r) override;
  void Rectangle(const TRect &r) override;
  void StretchDraw(const TRect &r, const QImage &picture) override;

private:
  QRect DeviceRect(const TRect &r) const;
  QPen DevicePen() const;
  void UseDeviceSpace();
  void DrawDecorations(QPoint anchor, const QString &text, const QColor &colour);

  QPainter &fPainter;
  const void *fLastDrawing = nullptr; // the font drawing was last set up for
  QTransform fBase;
  int fDpiX = 96;
  int fDpiY = 96;
};

} // namespace dxp
