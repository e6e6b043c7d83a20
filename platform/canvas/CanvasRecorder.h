#pragma once

#include "platform/canvas/Canvas.h"

#include <QList>

namespace dxp {

// A canvas that draws nothing and records every drawing call with the state it was made in, for
// tests that check what a graphic draws: positions in logical units, fonts, colours, pens, brushes.
// It measures text exactly as the painting canvas does.
class CanvasRecorder : public Canvas {
public:
  enum class Op { TextOut, FillRect, Polyline, Ellipse, Rectangle, StretchDraw };
  struct Record {
    Op op = Op::TextOut;
    QPoint at;            // TextOut: the top-left corner of the cell
    QString text;         // TextOut
    TRect rect;           // FillRect, Ellipse, Rectangle, StretchDraw
    QList<QPoint> points; // Polyline
    QSize pictureSize;    // StretchDraw
    CanvasFont font;
    CanvasPen pen;
    CanvasBrush brush;
    dxp::BkMode bkMode = dxp::BkMode::Opaque;
  };

  explicit CanvasRecorder(int dpi = 96) : fDpi(dpi) {}

  int LogPixelsX() const override { return fDpi; }
  int LogPixelsY() const override { return fDpi; }

  void TextOut(int x, int y, const QString &text) override;
  void FillRect(const TRect &r) override;
  void Polyline(const QList<QPoint> &points) override;
  void Ellipse(const TRect &r) override;
  void Rectangle(const TRect &r) override;
  void StretchDraw(const TRect &r, const QImage &picture) override;

  const QList<Record> &Records() const { return fRecords; }
  // The records of one kind, in drawing order.
  QList<Record> RecordsOf(Op op) const;
  // The texts drawn, in order.
  QStringList Texts() const;
  void Clear() { fRecords.clear(); }

private:
  Record Stamp(Op op) const;

  int fDpi;
  QList<Record> fRecords;
};

} // namespace dxp
