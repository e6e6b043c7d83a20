#pragma once

#include "forms/FormItems.h"
#include "forms/LayoutPages.h"

// The reader of the printed text of a form layout file. A text line reads: a quoted font descriptor,
// Y, the X expression, a quoted justification letter, the width and the quoted text.

enum TJustification { ajLeft, ajRight, ajCenter, ajOffset };

class TTextItem : public TFormItem {
public:
  const QString &FontName() const { return FFontName; }
  void SetFontName(const QString &value) { FFontName = value; }
  float FontSize() const { return fFontSize; } // points
  void SetFontSize(float value) { fFontSize = value; }
  bool Bold() const { return fBold; }
  void SetBold(bool value) { fBold = value; }
  bool Italic() const { return fItalic; }
  void SetItalic(bool value) { fItalic = value; }
  bool White() const { return fWhite; }
  void SetWhite(bool value) { fWhite = value; }
  // The horizontal position expression exactly as cut from the line, blanks included; the static text
  // evaluates it when it draws.
  const QString &X() const { return fX; }
  void SetX(const QString &value) { fX = value; }
  qint32 Y() const { return fY; }
  void SetY(qint32 value) { fY = value; }
  qint32 Width() const { return fWidth; }
  void SetWidth(qint32 value) { fWidth = value; }
  const QString &Text() const { return fText; }
  void SetText(const QString &value) { fText = value; }
  // One style set per character of Text (empty or underline), in step with it.
  const TStringFontStyles &FontStyles() const { return fStyles; }
  void SetFontStyles(const TStringFontStyles &value) { fStyles = value; }
  TJustification Justification() const { return fJustification; }
  void SetJustification(TJustification value) { fJustification = value; }
  // The key of the text item read before this one, 0 for the first.
  qint32 Previous() const { return fPrevious; }
  void SetPrevious(qint32 value) { fPrevious = value; }
  // Left empty by the reader; the page model keeps the graphic it made from the item here.
  TFormGraphic *MyData() const { return fMyData; }
  void SetMyData(TFormGraphic *value) { fMyData = value; }
  quint32 FontColor() const { return FFontColor; } // 0x00BBGGRR, always 0 (black)
  void SetFontColor(quint32 value) { FFontColor = value; }
  // The values as the authoring tool lists them: "name=value" words.
  QString Describe() const;

protected:
  float fFontSize = 0;
  bool fBold = false;
  bool fItalic = false;
  bool fWhite = false;
  QString fX;
  qint32 fY = 0;
  qint32 fWidth = 0;
  QString fText;
  TJustification fJustification = ajLeft;
  qint32 fPrevious = 0;
  TFormGraphic *fMyData = nullptr;
  QString FFontName;
  TStringFontStyles fStyles;
  quint32 FFontColor = 0;
};

// Reads the FORM TEXT section of every page. The "!QVL FONT=" header line above "SIDE 1" names the
// font of every text (at most 30 characters; "Helvetica" without one; the last one counts).
class TTextItems : public TFormItems {
public:
  using TFormItems::TFormItems;
  using Item = TTextItem;
  static constexpr TLayoutSection kSection = TLayoutSection::Text;
  void LoadRecords(const QStringList &lines) override;
  TTextItem *At(qsizetype i) const { return static_cast<TTextItem *>(fList.at(size_t(i)).get()); }
};

// The font name the header lines of a layout file give its texts.
QString GetHeaderFontName(const QStringList &lines);

// Getters of a text line (each takes the whole line; faults raise Exception naming the part).
QString GetFontDescriptor(const QString &line); // between the first and second double quote, trimmed
float GetTextSize(const QString &line);         // descriptor but its last two characters, / 100
bool GetTextBold(const QString &line);          // "B" anywhere in the descriptor
bool GetTextItalic(const QString &line);        // "I" or "K"
bool GetTextWhite(const QString &line);         // "J" or "K"
qint32 GetTextY(const QString &line);           // between the first and second comma, times 100
// The X expression: from after the second comma to the first comma outside parentheses (a double
// quote inside parentheses shields commas and parentheses). Raises Exception when no comma ends it.
QString GetTextX(const QString &line);
// The rest of the line after X, given the length of X: justification, width and text.
TJustification GetTextJust(const QString &line, qsizetype xLength);
qint32 GetTextWidth(const QString &line, qsizetype xLength);
// The text between the rest's third double quote and the next one not after a backslash, with each
// backslash removed (the character after it stays); empty when there is no closing quote.
QString GetText(const QString &line, qsizetype xLength);
