#pragma once

#include "platform/canvas/Canvas.h"

#include <QSize>
#include <QString>

#include <functional>
#include <optional>

class TFormGraphic;
class TFormPage;
class TQVLDextrel;

// Where a page goes. Paper and PDF are a print job's outputs: fields get no background and show the
// fill text when one is set, an empty place for a stamp shows nothing, and on PDF static text and
// field values are scaled to the PDF device.
enum class TPageOutput { Screen, Paper, Pdf };

// The mapping of a print job: the form area of 8 by 10.8 inches scaled onto the device's printable
// area with one scale for both axes, shrunk by fAdjust and moved right and down by the offsets
// (thousandths of an inch). The canvas's viewport origin, the top left corner of the printable
// area, is the device's.
struct TPrintMapping {
  QSize fDevicePixels;
  double fAdjust = 1.0;
  int fLeftOffset = 0;
  int fTopOffset = 0;
};

// Sets the print mapping on the canvas: isotropic, window origin at minus the offsets, window
// extents 8000 by 10800, viewport extents the device's pixels times fAdjust rounded (halves to even).
void SetupPrintMapping(dxp::Canvas &canvas, const TPrintMapping &mapping);

// How one page is drawn.
struct TPageDrawing {
  TPageOutput fOutput = TPageOutput::Screen;
  // Set on the canvas before drawing when given; otherwise the canvas keeps the caller's mapping
  // (the screen's is the viewer's PrepareCanvas).
  std::optional<TPrintMapping> fMapping;
  // The static graphics and text of the layout. Without them (printing onto preprinted forms) a
  // circle field prints only its circle, its caption being on the paper already.
  bool fLayout = true;
  bool fFields = true;
  // Asked before each graphic; false stops the page there (an aborted job). None: never stops.
  std::function<bool()> fProceed;
  // When set, a graphic that raises an error is left out and its message handed here; otherwise the
  // error passes on to the caller.
  std::function<void(const TFormGraphic &, const QString &)> fGraphicFailed;
};

// Draws the graphics of the page in paint order onto the canvas as the output wants them: fields
// through the viewer's field drawing, every other graphic by itself. Each graphic drawn is told the
// output just before it draws; on paper and PDF the graphics' print marks are cleared again after
// the page, also when it stops or fails. False when fProceed stopped the page.
bool DrawPage(TQVLDextrel &viewer, dxp::Canvas &canvas, const TFormPage &page, const TPageDrawing &how);
