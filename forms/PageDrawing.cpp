/*
 * Draws one form page, graphic by graphic, onto a canvas for the screen, paper or PDF, and sets
 * the fixed print mapping. DrawPage applies the optional mapping and passes each graphic to
 * DrawGraphic. DrawGraphic sends fields to the viewer's field drawing and other graphics to their
 * own Draw, marking each with its output first. On print outputs the PrintMarks guard clears those
 * marks when the page ends.
 */
#include "forms/PageDrawing.h"

#include "forms/FormField.h"
#include "forms/FormPage.h"
#include "forms/QVLDextrel.h"

#include "platform/Exception.h"

#include <cmath>

void SetupPrintMapping(dxp::Canvas &canvas, const TPrintMapping &mapping)
{
  canvas.SetMapMode(dxp::MapMode::Isotropic);
  // The negative origin moves the form right and down: with fLeftOffset 250, window x 0 lands 250
  // units right of the printable area's left edge.
  canvas.SetWindowOrg(QPoint(-mapping.fLeftOffset, -mapping.fTopOffset));
  canvas.SetWindowExt(QSize(8000, 10800));
  // Example: 4800 by 6480 device pixels at fAdjust 0.98 give 4704 by 6350 (6350.4 rounded).
  canvas.SetViewportExt(QSize(int(std::nearbyint(mapping.fDevicePixels.width() * mapping.fAdjust)),
                              int(std::nearbyint(mapping.fDevicePixels.height() * mapping.fAdjust))));
}

namespace {

// Clears the print marks of a page's graphics when the page is left, however it is left.
class PrintMarks {
public:
  explicit PrintMarks(const TFormPage &page) : fPage(page) {}
  PrintMarks(const PrintMarks &) = delete;
  PrintMarks &operator=(const PrintMarks &) = delete;
  ~PrintMarks()
  {
    for (const auto &graphic : fPage) {
      graphic->SetPaperOutputIntended(false);
      graphic->SetUsePDFAdjustments(false);
    }
  }

private:
  const TFormPage &fPage;
};

// Tells the graphic where it goes just before it draws.
void MarkOutput(TFormGraphic &graphic, TPageOutput output)
{
  graphic.SetPaperOutputIntended(output != TPageOutput::Screen);
  graphic.SetUsePDFAdjustments(output == TPageOutput::Pdf);
}

void DrawGraphic(TQVLDextrel &viewer, dxp::Canvas &canvas, TFormGraphic &graphic, const TPageDrawing &how)
{
  if (auto *field = dynamic_cast<TFormField *>(&graphic)) {
    if (!how.fFields)
      return;
    MarkOutput(graphic, how.fOutput);
    if (how.fOutput != TPageOutput::Screen)
      field->SetNoCircleText(!how.fLayout);
    viewer.DrawFormField(*field, canvas, how.fOutput);
  } else if (how.fLayout) {
    MarkOutput(graphic, how.fOutput);
    graphic.Draw(canvas);
  }
}

} // namespace

bool DrawPage(TQVLDextrel &viewer, dxp::Canvas &canvas, const TFormPage &page, const TPageDrawing &how)
{
  if (how.fMapping)
    SetupPrintMapping(canvas, *how.fMapping);
  std::optional<PrintMarks> marks;
  if (how.fOutput != TPageOutput::Screen)
    marks.emplace(page);
  for (const auto &graphic : page) {
    // Checked before each graphic, so a stop leaves the rest of the page undrawn and returns
    // false.
    if (how.fProceed && !how.fProceed())
      return false;
    if (!how.fGraphicFailed) {
      DrawGraphic(viewer, canvas, *graphic, how);
      continue;
    }
    try {
      DrawGraphic(viewer, canvas, *graphic, how);
    } catch (const Exception &e) {
      how.fGraphicFailed(*graphic, e.Message());
    } catch (const std::exception &e) {
      how.fGraphicFailed(*graphic, QString::fromLocal8Bit(e.what()));
    }
  }
  return true;
}
