/*
 * Turns the layout reader's items into graphics on the viewer's pages and paints them. Each kind's
 * Load reads its items for the viewer's current form, converts each rectangle from file units to
 * logical units through SetFormRect, and appends the graphic to its page, which owns it;
 * separators are also listed in the page's Seperators. Pictures load their file as they are
 * created. User pictures are linked to their mirrors only after all of them exist, so a mirror's
 * picture then follows its source's LoadGraphic and Clear.
 */
#include "forms/LayoutGraphics.h"

#include "forms/FormPage.h"
#include "forms/LayoutItems.h"
#include "forms/QVLDextrel.h"

#include "platform/AsciiText.h"
#include "platform/StoredPath.h"
#include "platform/canvas/CanvasPicture.h"

#include <QFileInfo>

#include <cmath>
#include <typeinfo>

int LayoutYToLogical(int v)
{
  // The product is taken in 64 bits before clamping, so a large v cannot overflow int. Example:
  // 600 gives 6000 / 6 = 1000, plus 27 gives 1027.
  return ClampCoordinate(qint64(v) * 10 / 6 + 27);
}

int LogicalToLayoutY(int v)
{
  // Inverse of LayoutYToLogical: 1027 gives 1000 * 6 / 10 = 600. Both directions truncate, so
  // small values are lost: 1 goes to 28 and comes back as 0.
  return int((qint64(v) - 27) * 6 / 10);
}

TDefRect TAcordFormGraphic::FormRect() const
{
  // Only Y is converted; X is returned as stored.
  return TDefRect{fBoundsRect.Left, LogicalToLayoutY(fBoundsRect.Top), fBoundsRect.Right,
                  LogicalToLayoutY(fBoundsRect.Bottom)};
}

void TAcordFormGraphic::SetFormRect(const TDefRect &r)
{
  // X is clamped but not scaled.
  fBoundsRect = dxp::TRect{ClampCoordinate(r.Left), LayoutYToLogical(r.Top), ClampCoordinate(r.Right),
                           LayoutYToLogical(r.Bottom)};
}

// Boxes ------------------------------------------------------------------------------------------

void TAcordFormBox::Draw(dxp::Canvas &canvas)
{
  const int l = fBoundsRect.Left;
  const int t = fBoundsRect.Top;
  const int r = fBoundsRect.Right;
  const int b = fBoundsRect.Bottom;
  const int w = fThickness;
  canvas.SetBrush(dxp::CanvasBrush{0, dxp::BrushStyle::Solid});
  // Each side is a filled band w wide that runs past the far corner by w, so the bands meet at the
  // bottom-right corner; with l=0, r=100 and w=10 the right band covers 100 to 110.
  canvas.FillRect(dxp::TRect{l, t, l + w, b + w});
  canvas.FillRect(dxp::TRect{l, t, r + w, t + w});
  canvas.FillRect(dxp::TRect{r, t, r + w, b + w});
  canvas.FillRect(dxp::TRect{l, b, r + w, b + w});
  // The outline comes after the bands so its colour lies on top of the fill; a separator gets its
  // colour from the GraphicColor override.
  canvas.SetPen(dxp::CanvasPen{GraphicColor(), 1, dxp::PenStyle::Solid});
  canvas.Polyline({QPoint(l, t), QPoint(r, t), QPoint(r, b), QPoint(l, b), QPoint(l, t)});
}

void TAcordFormBox::Load(TQVLDextrel &viewer, const QString &folder)
{
  TBoxItems items(folder);
  items.LoadForm(viewer.FormName());
  for (qsizetype i = 0; i < items.Count(); ++i) {
    const TBoxItem *item = items.At(i);
    auto box = std::make_unique<TAcordFormBox>();
    box->SetFormRect(item->FormRect());
    // The file's thickness is multiplied by 10 / 3 in 64 bits, truncating: 3 becomes 10 and 1
    // becomes 3.
    box->SetThickness(ClampCoordinate(qint64(item->Thickness()) * 10 / 3));
    viewer.PageFor(item->Page()).Add(std::move(box));
  }
}

void TAcordFormSeperator::Load(TQVLDextrel &viewer, const QString &folder)
{
  TSeperatorItems items(folder);
  items.LoadForm(viewer.FormName());
  for (qsizetype i = 0; i < items.Count(); ++i) {
    const TSeperatorItem *item = items.At(i);
    auto seperator = std::make_unique<TAcordFormSeperator>();
    seperator->SetFormRect(item->FormRect());
    TFormPage &page = viewer.PageFor(item->Page());
    // Add returns the pointer the page now owns, so the Seperators list refers to the same object
    // that is painted from the graphics list.
    page.Seperators().append(page.Add(std::move(seperator)));
  }
}

// Shading ----------------------------------------------------------------------------------------

int TAcordFormShade::GreyLevel() const
{
  // The density is single precision; the arithmetic is not (10 percent gives 229), halves to even.
  const double level = (1.0 - double(fDensity)) * 255.0;
  // Only the low byte is kept, so a density outside 0 to 1 wraps around instead of stopping at 0
  // or 255.
  return int(std::nearbyint(level)) & 0xFF;
}

void TAcordFormShade::Draw(dxp::Canvas &canvas)
{
  const dxp::WinColor g = dxp::WinColor(GreyLevel());
  // The grey level goes into all three colour bytes: 229 gives 0xE5E5E5.
  canvas.SetBrush(dxp::CanvasBrush{g | (g << 8) | (g << 16), dxp::BrushStyle::Solid});
  canvas.FillRect(fBoundsRect);
}

void TAcordFormShade::Load(TQVLDextrel &viewer, const QString &folder)
{
  TShadeItems items(folder);
  items.LoadForm(viewer.FormName());
  for (qsizetype i = 0; i < items.Count(); ++i) {
    const TShadeItem *item = items.At(i);
    auto shade = std::make_unique<TAcordFormShade>();
    shade->SetFormRect(item->FormRect());
    shade->SetDensity(item->Density());
    viewer.PageFor(item->Page()).Add(std::move(shade));
  }
}

// Pictures ---------------------------------------------------------------------------------------

void TAcordFormImage::LoadGraphic()
{
  const QString name = dxp::SysTrim(fFileName);
  if (name.isEmpty())
    return;
  const QString path = dxp::ResolvePath(name);
  // A blank name or a file that cannot be found returns without touching fPicture, so a picture
  // loaded earlier stays.
  if (path.isEmpty() || !QFileInfo(path).isFile())
    return;
  fPicture = dxp::LoadPicture(path);
}

void TAcordFormImage::Draw(dxp::Canvas &canvas)
{
  // A null image has width 0, so an image whose file was never loaded draws nothing.
  if (fPicture.width() > 0)
    canvas.StretchDraw(fBoundsRect, fPicture);
}

namespace {

// The folder part of the forms folder: up to and including its last separator.
QString FolderPart(const QString &formsPath)
{
  // Both separator characters are searched and the later one wins; with neither, lastIndexOf gives
  // -1 and the result is empty. Example: "a/b\c.lay" gives "a/b\".
  const qsizetype slash =
      std::max(formsPath.lastIndexOf(QLatin1Char('/')), formsPath.lastIndexOf(QLatin1Char('\\')));
  return formsPath.left(slash + 1);
}

} // namespace

void TAcordFormImage::Load(TQVLDextrel &viewer, const QString &folder)
{
  TImageItems items(folder);
  items.LoadForm(viewer.FormName());
  for (qsizetype i = 0; i < items.Count(); ++i) {
    const TImageItem *item = items.At(i);
    auto image = std::make_unique<TAcordFormImage>();
    image->SetFormRect(item->FormRect());
    // The stored name is taken relative to the folder of the forms file.
    image->SetFileName(FolderPart(viewer.FormsPath()) + dxp::StoredPath(item->FileName()));
    image->LoadGraphic();
    viewer.PageFor(item->Page()).Add(std::move(image));
  }
}

// User pictures ----------------------------------------------------------------------------------

void TAcordFormUserImage::LoadGraphic()
{
  TAcordFormImage::LoadGraphic();
  RefreshChildren();
}

void TAcordFormUserImage::Clear()
{
  fFileName.clear();
  fPicture = QImage();
  // Clearing spreads: each mirror's Clear in turn clears that mirror's own children.
  RefreshChildren();
}

void TAcordFormUserImage::RefreshChildren()
{
  for (TAcordFormUserImage *mirror : fChildren) {
    // Skipping this picture stops a picture listed among its own children from clearing or
    // reassigning itself.
    if (mirror == this)
      continue;
    // The choice follows FileName, not the picture: a name whose file was not found still hands
    // the mirrors its possibly empty picture instead of clearing them.
    if (!fFileName.isEmpty())
      mirror->SetPicture(fPicture);
    else
      mirror->Clear();
  }
}

void TAcordFormUserImage::Draw(dxp::Canvas &canvas)
{
  // The invitation appears only on screen, only with no picture loaded and only when the place is
  // editable; otherwise the base draw shows the picture or nothing.
  if (!fPaperOutputIntended && fPicture.width() == 0 && fCanEdit) {
    DrawInvitation(canvas);
    return;
  }
  TAcordFormImage::Draw(canvas);
}

void TAcordFormUserImage::DrawInvitation(dxp::Canvas &canvas) const
{
  static const QString invitation = QStringLiteral("Click to Insert eStamp Image (if desired)");
  canvas.SetBrush(dxp::CanvasBrush{0xFFCC99, dxp::BrushStyle::Solid});
  canvas.FillRect(fBoundsRect);
  canvas.SetFont(dxp::CanvasFont{QStringLiteral("Arial"), 153, dxp::fsUnderline, 0xFF0000});
  // Centres the text: a 1000-wide box with 600-wide text starts 200 in, and text wider than the
  // box starts left of it.
  const int x = fBoundsRect.Left + (fBoundsRect.Width() - canvas.TextWidth(invitation)) / 2;
  canvas.TextOut(x, fBoundsRect.Top + 2, invitation);
  canvas.SetPenColor(0xFF0000);
  canvas.SetBrushStyle(dxp::BrushStyle::Clear);
  canvas.Rectangle(fBoundsRect);
  // The pen colour is reset to 0, but the brush style stays Clear for whatever draws next.
  canvas.SetPenColor(0);
}

void TAcordFormUserImage::Load(TQVLDextrel &viewer, const QString &folder)
{
  TUserImageItems items(folder);
  items.LoadForm(viewer.FormName());
  QList<TAcordFormUserImage *> created;
  for (qsizetype i = 0; i < items.Count(); ++i) {
    const TUserImageItem *item = items.At(i);
    auto image = std::make_unique<TAcordFormUserImage>();
    image->SetFormRect(item->FormRect());
    image->SetTitle(item->Title());
    image->SetSaveFolder(item->SaveFolder());
    image->SetEditButtonLocation(item->EditButtonLocation());
    image->SetCanEdit(item->CanEdit());
    // LoadGraphic runs before any link exists, so no mirror receives a picture here.
    image->LoadGraphic();
    created.append(viewer.PageFor(item->Page()).Add(std::move(image)));
  }
  // Mirrors are linked once every page is filled, so a mirror may come before its source.
  for (TAcordFormUserImage *mirror : created) {
    if (!mirror->Title().contains(QLatin1String("MAP:")))
      continue;
    // The source name is the title after its first four characters, trimmed: "MAP: Stamp" gives
    // "Stamp".
    const QString source = dxp::SysTrim(mirror->Title().mid(4));
    for (int p = 1; p <= viewer.PageCount(); ++p)
      for (const auto &graphic : viewer.GetPages(p)) {
        // Every page is searched, including graphics of other kinds; the exact type test leaves
        // out subclasses, and each matching picture, not only the first, gets the mirror.
        auto *candidate = dynamic_cast<TAcordFormUserImage *>(graphic.get());
        // AddChild only lists the mirror; it receives the source's picture at the source's next
        // LoadGraphic, Clear or RefreshChildren.
        if (candidate && typeid(*candidate) == typeid(TAcordFormUserImage) && candidate != mirror &&
            dxp::SysTrim(candidate->Title()) == source)
          candidate->AddChild(mirror);
      }
  }
}
