/*
 * Opens a PDF writer on the device, starts a painter on it and wraps the painter in a canvas; the
 * destructor ends the painter, which finishes the document.
 */
#include "forms/PdfPageSurface.h"

#include "platform/Exception.h"

#include <QGuiApplication>

TPdfPageSurface::TPdfPageSurface(QIODevice &device, int resolution, const QPageLayout &layout,
                                 const QString &title, const QString &failure)
    : fWriter(&device)
{
  fWriter.setResolution(resolution);
  fWriter.setPageLayout(layout);
  fWriter.setTitle(title);
  fWriter.setCreator(QGuiApplication::applicationName());
  if (!fPainter.begin(&fWriter))
    throw Exception(failure);
  fCanvas = std::make_unique<dxp::CanvasPainter>(fPainter);
}

TPdfPageSurface::~TPdfPageSurface()
{
  fCanvas.reset();
  fPainter.end();
}
