#include "forms/PageDrawing.h"

#include "forms/FormField.h"
#include "forms/FormPage.h"
#include "forms/QVLDextrel.h"

#include "platform/Exception.h"

#include <cmath>

void SetupPrintMapping(dxp::Canvas &canvas, const TPrintMapping &mapping)
{
  canvas.SetMapMode(dxp::MapMode::Isotropic);
  canvas.SetWindowOrg(QPoint(-mapping.LeftOffset, -mapping.TopOffset));
  canvas.SetWindowExt(QSize(8000, 10800));
  canvas.SetViewportExt(QSize(int(std::nearbyint(mapping.DevicePixels.width() * mapping.Adjust)),
                              int(std::nearbyint(mapping.DevicePixels.height() * mapping.Adjust))));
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
    if (!how.Fields)
      return;
    MarkOutput(graphic, how.Output);
    if (how.Output != TPageOutput::Screen)
      field->SetNoCircleText(!how.Layout);
    viewer.DrawFormField(*field, canvas, how.Output);
  } else if (how.Layout) {
    MarkOutput(graphic, how.Output);
    graphic.Draw(canvas);
  }
}

} // namespace

bool DrawPage(TQVLDextrel &viewer, dxp::Canvas &canvas, const TFormPage &page, const TPageDrawing &how)
{
  if (how.Mapping)
    SetupPrintMapping(canvas, *how.Mapping);
  std::optional<PrintMarks> marks;
  if (how.Output != TPageOutput::Screen)
    marks.emplace(page);
  for (const auto &graphic : page) {
    if (how.Proceed && !how.Proceed())
      return false;
    if (!how.GraphicFailed) {
      DrawGraphic(viewer, canvas, *graphic, how);
      continue;
    }
    try {
      DrawGraphic(viewer, canvas, *graphic, how);
    } catch (const Exception &e) {
      how.GraphicFailed(*graphic, e.Message());
    } catch (const std::exception &e) {
      how.GraphicFailed(*graphic, QString::fromLocal8Bit(e.what()));
    }
  }
  return true;
}
