#pragma once

#include "forms/FormGraphic.h"
#include "forms/FormItems.h"

#include <QImage>
#include <QList>
#include <QString>

class TQVLDextrel;

// The static graphics of a form layout file: boxes and lines, separators, shading, pictures and the
// places for a stamp picture (user pictures). Each kind's Load creates every graphic of its kind for
// the viewer's current form from the definition reader, page by page; a failure frees the graphic
// under construction and passes on.

// Layout geometry: X unchanged, Y (lines of a sixth of an inch times 100) scaled by 10 div 6 plus 27.
class TAcordFormGraphic : public TFormGraphic {
public:
  // The rectangle in file units: Top and Bottom back as (v - 27) * 6 div 10.
  TDefRect FormRect() const;
  void SetFormRect(const TDefRect &r);
};

// A box or a line (a box of zero height or width): four filled sides of Thickness, then a one-unit
// outline in GraphicColor.
class TAcordFormBox : public TAcordFormGraphic {
public:
  int Thickness() const { return fThickness; }
  void SetThickness(int value) { fThickness = value; }
  virtual dxp::WinColor GraphicColor() const { return 0; }
  void Draw(dxp::Canvas &canvas) override;

  static void Load(TQVLDextrel &viewer, const QString &folder);

protected:
  int fThickness = 0;
};

// A separator: a box of thickness 0 with a red outline; also listed in its page's Seperators.
class TAcordFormSeperator : public TAcordFormBox {
public:
  dxp::WinColor GraphicColor() const override { return 0x0000FF; }

  static void Load(TQVLDextrel &viewer, const QString &folder);
};

// A rectangle filled with the grey of its density (1.0 black, 0 white), without outline.
class TAcordFormShade : public TAcordFormGraphic {
public:
  float Density() const { return fDensity; }
  void SetDensity(float value) { fDensity = value; }
  // The grey level red = green = blue of the fill.
  int GreyLevel() const;
  void Draw(dxp::Canvas &canvas) override;

  static void Load(TQVLDextrel &viewer, const QString &folder);

private:
  float fDensity = 0;
};

// A picture stretched to its rectangle.
class TAcordFormImage : public TAcordFormGraphic {
public:
  const QImage &Picture() const { return fPicture; }
  void SetPicture(const QImage &picture) { fPicture = picture; }
  const QString &FileName() const { return fFileName; }
  void SetFileName(const QString &value) { fFileName = value; }

  // Fills Picture from FileName (found ignoring case). A blank name or a missing file leaves the
  // picture empty; a file that is not a readable picture raises Exception naming it.
  virtual void LoadGraphic();
  void Draw(dxp::Canvas &canvas) override;

  static void Load(TQVLDextrel &viewer, const QString &folder);

protected:
  QImage fPicture;
  QString fFileName;
};

// A place for a stamp picture. On the screen an editable place without a picture shows an invitation
// to insert one. A user picture whose Title contains "MAP:" mirrors the user picture whose trimmed
// title equals the rest of its title, trimmed: it is listed in that picture's Children and shows the
// same picture.
class TAcordFormUserImage : public TAcordFormImage {
public:
  const QString &Title() const { return fTitle; }
  void SetTitle(const QString &value) { fTitle = value; }
  const QString &SaveFolder() const { return fSaveFolder; }
  void SetSaveFolder(const QString &value) { fSaveFolder = value; }
  int EditButtonLocation() const { return fEditButtonLocation; }
  void SetEditButtonLocation(int value) { fEditButtonLocation = value; }
  bool CanEdit() const { return fCanEdit; }
  void SetCanEdit(bool value) { fCanEdit = value; }
  // The mirrors of this picture (not owned).
  const QList<TAcordFormUserImage *> &Children() const { return fChildren; }
  void AddChild(TAcordFormUserImage *mirror) { fChildren.append(mirror); }

  // The inherited LoadGraphic, then RefreshChildren.
  void LoadGraphic() override;
  // Empties FileName and Picture, then RefreshChildren.
  void Clear();
  // Each mirror gets a copy of this picture when FileName is set, else is cleared.
  void RefreshChildren();
  void Draw(dxp::Canvas &canvas) override;

  // Creates the user pictures, then links every mirror to its sources on every page.
  static void Load(TQVLDextrel &viewer, const QString &folder);

private:
  void DrawInvitation(dxp::Canvas &canvas) const;

  QString fTitle;
  QString fSaveFolder;
  int fEditButtonLocation = 0;
  bool fCanEdit = false;
  QList<TAcordFormUserImage *> fChildren;
};

// Layout Y to logical units: v * 10 div 6 + 27 (truncating toward zero), and back.
int LayoutYToLogical(int v);
int LogicalToLayoutY(int v);
