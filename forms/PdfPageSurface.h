#pragma once

#include "platform/canvas/CanvasPainter.h"

#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>

#include <memory>

// Pages of a PDF written onto a device: the writer, its painter and the canvas over the painter.
// Destroying it ends the document on the device.
class TPdfPageSurface {
public:
  // Raises Exception with failure when the writer does not start.
  TPdfPageSurface(QIODevice &device, int resolution, const QPageLayout &layout, const QString &title,
                  const QString &failure);
  TPdfPageSurface(const TPdfPageSurface &) = delete;
  TPdfPageSurface &operator=(const TPdfPageSurface &) = delete;
  ~TPdfPageSurface();

  dxp::Canvas &Canvas() { return *fCanvas; }
  void NewPage() { fWriter.newPage(); }

private:
  QPdfWriter fWriter;
  QPainter fPainter;
  std::unique_ptr<dxp::CanvasPainter> fCanvas;
};
