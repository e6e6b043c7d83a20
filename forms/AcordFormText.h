#pragma once

#include "forms/LayoutGraphics.h"
#include "forms/TextItems.h"

#include <QString>

// The printed wording of a form: one text item of the layout file. Its horizontal position is an X
// expression evaluated at every drawing; Y is the bottom of the text line in logical units (the file's
// Y scaled by 10 div 6, without the 27 of the layout graphics). A text is placed left, centred or
// spread over Width (right justification), or continues where the previous text ends (offset).
// Drawing into a PDF device scales the font to 0.85 and the gaps of spread text to 0.9 (0.78 for text
// without lower-case letters), once: the mark is cleared after each drawing.
class TAcordFormText : public TAcordFormGraphic {
public:
  const QString &FontName() const { return fFontName; }
  void SetFontName(const QString &value) { fFontName = value; }
  float FontSize() const { return fFontSize; }
  void SetFontSize(float value) { fFontSize = value; }
  bool Bold() const { return fBold; }
  void SetBold(bool value) { fBold = value; }
  bool Italic() const { return fItalic; }
  void SetItalic(bool value) { fItalic = value; }
  bool White() const { return fWhite; }
  void SetWhite(bool value) { fWhite = value; }
  dxp::WinColor FontColor() const { return fFontColor; }
  void SetFontColor(dxp::WinColor value) { fFontColor = value; }
  const QString &X() const { return fX; }
  void SetX(const QString &value) { fX = value; }
  int Y() const { return fY; }
  void SetY(int value) { fY = value; }
  int Width() const { return fWidth; }
  void SetWidth(int value) { fWidth = value; }
  const QString &Text() const { return fText; }
  // Also sets the length of Styles to the new text's (new entries plain).
  void SetText(const QString &value);
  const TStringFontStyles &Styles() const { return fStyles; }
  void SetStyles(const TStringFontStyles &value) { fStyles = value; }
  TJustification Justification() const { return fJustification; }
  void SetJustification(TJustification value) { fJustification = value; }
  TAcordFormText *PreviousText() const { return fPreviousText; }
  void SetPreviousText(TAcordFormText *value) { fPreviousText = value; }
  int PreviousKey() const { return fPreviousKey; }
  void SetPreviousKey(int value) { fPreviousKey = value; }

  void Draw(dxp::Canvas &canvas) override;

  // Sets the canvas font: cell height FontSize * 1000 / 72 (halves to even), FontName, bold and
  // italic as set, white or FontColor.
  void SetFont(dxp::Canvas &canvas) const;
  // The value of the X expression. Without a canvas each term is read as a whole number unscaled.
  // Raises Exception for a term that cannot be valued.
  int ComputeLeftCoordinate(dxp::Canvas *canvas) const;
  // Where the text ends; follows chains of offset texts back to the first text that is not one.
  int ComputeRightCoordinate(dxp::Canvas &canvas) const;

  void DrawLeftJustified(dxp::Canvas &canvas);
  void DrawRightJustified(dxp::Canvas &canvas);
  void DrawCenterJustified(dxp::Canvas &canvas);
  void DrawOffsetJustified(dxp::Canvas &canvas);
  // Draws count characters of Text from the 1-based position start at (x, y) in runs of equal style.
  void DrawText(dxp::Canvas &canvas, int x, int count, int start, int y);

  // Creates the texts of the viewer's form, then links each to the text of its previous key.
  static void Load(TQVLDextrel &viewer, const QString &folder);

private:
  int OwnRightCoordinate(dxp::Canvas &canvas, int left) const;
  dxp::FontStyles StyleAt(int index) const;

  QString fFontName = QStringLiteral("Helvetica");
  float fFontSize = 0;
  bool fBold = false;
  bool fItalic = false;
  bool fWhite = false;
  dxp::WinColor fFontColor = 0;
  QString fX;
  int fY = 0;
  int fWidth = 0;
  QString fText;
  TStringFontStyles fStyles;
  TJustification fJustification = ajLeft;
  TAcordFormText *fPreviousText = nullptr;
  int fPreviousKey = 0;
};

// The X expression's parts. FindUnquotedSubstring gives the 1-based position of the first occurrence
// of sub outside double quotes (a quote after "\" does not count), 0 when there is none.
qsizetype FindUnquotedSubstring(const QString &sub, const QString &text);
// The value of one term in logical units: a number of tenths of an inch, or a width term
// LNWIDTH("<size><flags>","<text>") measured in Arial on the canvas.
int GetTermValue(dxp::Canvas &canvas, const QString &term);
QString FontDescriptor(const QString &term);
QString StringArgument(const QString &term);
int FontSize(const QString &descriptor);
bool BoldIndicator(const QString &descriptor);
