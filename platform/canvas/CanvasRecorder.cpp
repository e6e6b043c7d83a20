/*
 * Records each drawing call as one Record appended to a list and draws nothing. Each call first
 * stamps the record with the font, pen, brush and background mode in force, then fills only the
 * fields of its own kind. RecordsOf and Texts filter that list in call order.
 */
#include "platform/canvas/CanvasRecorder.h"

#include <QStringList>

namespace dxp {

CanvasRecorder::Record CanvasRecorder::Stamp(Op op) const
{
  Record r;
  r.op = op;
  r.font = Font();
  r.pen = Pen();
  r.brush = Brush();
  r.bkMode = BkMode();
  return r;
}

void CanvasRecorder::TextOut(int x, int y, const QString &text)
{
  Record r = Stamp(Op::TextOut);
  r.at = QPoint(x, y);
  r.text = text;
  fRecords.append(r);
}

void CanvasRecorder::FillRect(const TRect &rect)
{
  Record r = Stamp(Op::FillRect);
  r.rect = rect;
  fRecords.append(r);
}

void CanvasRecorder::Polyline(const QList<QPoint> &points)
{
  Record r = Stamp(Op::Polyline);
  r.points = points;
  fRecords.append(r);
}

void CanvasRecorder::Ellipse(const TRect &rect)
{
  Record r = Stamp(Op::Ellipse);
  r.rect = rect;
  fRecords.append(r);
}

void CanvasRecorder::Rectangle(const TRect &rect)
{
  Record r = Stamp(Op::Rectangle);
  r.rect = rect;
  fRecords.append(r);
}

void CanvasRecorder::StretchDraw(const TRect &rect, const QImage &picture)
{
  Record r = Stamp(Op::StretchDraw);
  r.rect = rect;
  // Only the picture's size is kept, not its pixels.
  r.pictureSize = picture.size();
  fRecords.append(r);
}

QList<CanvasRecorder::Record> CanvasRecorder::RecordsOf(Op op) const
{
  QList<Record> out;
  // Each matching record is copied out, so the recorder's own list is left unchanged.
  for (const Record &r : fRecords)
    if (r.op == op)
      out.append(r);
  return out;
}

QStringList CanvasRecorder::Texts() const
{
  QStringList out;
  for (const Record &r : fRecords)
    if (r.op == Op::TextOut)
      out.append(r.text);
  return out;
}

} // namespace dxp
