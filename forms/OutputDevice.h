#pragma once

#include "platform/canvas/Canvas.h"

#include <QString>
#include <QStringList>

#include <cstdint>

// Portrait or landscape sheets.
enum class TPrinterOrientation { Portrait, Landscape };

// An output device: what one print job draws into (the printer or a PDF file). Positions and sizes
// at this interface are inches as single-precision floats from the top-left corner of the sheet.
//
// The job layer (Start, NewPage, Quit, Abort, SetDocumentTitle, Aborted, IsPrinter, the form area in
// device pixels and the Canvas) is what the form printer drives. The report layer places text by
// inches, flows lines down a detail area with automatic paging, repeats five header and five footer
// lines and a page number on every page, keeps twenty text columns, draws lines and boxes and wraps
// text to a width.
class TQVLOutputBase {
public:
  using Word = std::uint16_t;

  virtual ~TQVLOutputBase() = default;

  // Job.
  virtual void Start() = 0;
  virtual void Quit() = 0;
  virtual void Abort() = 0;
  virtual void NewPage() = 0;
  virtual void SetDocumentTitle(const QString &title) = 0;
  virtual void SetOrientation(TPrinterOrientation orient) = 0;
  virtual int GetPageNumber() = 0;
  virtual bool GetAborted() const = 0;
  virtual bool GetIsPrinter() const = 0;
  // The device pixels onto which a caller maps a form's 8 by 10.8 inch area.
  virtual int GetHorizontalPixels() const = 0;
  virtual int GetVerticalPixels() const = 0;
  // The drawing canvas of the current page; none before Start.
  virtual dxp::Canvas *Canvas() const = 0;

  // Fonts (sizes in points).
  virtual void SetFontInformation(const QString &name, Word size, dxp::FontStyles style) = 0;
  virtual void SetFontName(const QString &name) = 0;
  virtual void SetFontSize(Word size) = 0;
  virtual void SetFontStyle(dxp::FontStyles style) = 0;
  virtual void SetDefaultFontInformation(const QString &name, Word size, dxp::FontStyles style) = 0;
  virtual void UseDefaultFont() = 0;
  virtual void SaveCurrentFont() = 0;
  virtual void RestoreCurrentFont() = 0;
  virtual QString GetFontName() const = 0;
  virtual Word GetFontSize() const = 0;
  virtual dxp::FontStyles GetFontStyle() const = 0;
  virtual QString GetDefaultFontName() const = 0;
  virtual Word GetDefaultFontSize() const = 0;
  virtual dxp::FontStyles GetDefaultFontStyle() const = 0;

  // Margins, tab and measures.
  virtual void SetMargins(float top, float bottom, float left, float right) = 0;
  virtual float GetTopMarginInches() const = 0;
  virtual float GetBottomMarginInches() const = 0;
  virtual float GetLeftMarginInches() const = 0;
  virtual float GetRightMarginInches() const = 0;
  virtual void SetTab(float inches) = 0;
  virtual float GetPageWidthInches() const = 0;
  virtual float GetPageHeightInches() const = 0;
  virtual void GetPixelsPerInch(Word &x, Word &y) const = 0;
  virtual void GetPixelsPerPage(Word &x, Word &y) const = 0;
  virtual void GetGutter(Word &top, Word &bottom, Word &left, Word &right) const = 0;
  virtual int GetTextWidth(const QString &text) const = 0;
  virtual Word GetLineHeightPixels() const = 0;
  virtual float GetLineHeightInches() const = 0;
  virtual int GetLinesPerPage() const = 0;
  virtual int GetColumnsPerLine() const = 0;
  virtual Word GetLinesInDetailArea() const = 0;

  // Text. A Y of -1 is the next line, -2 the line last written.
  virtual void WriteLine(float x, float y, const QString &text) = 0;
  virtual void WriteLineRight(float y, const QString &text) = 0;
  virtual void WriteLineCenter(float y, const QString &text) = 0;
  virtual void WriteLineColumn(Word column, float y, const QString &text) = 0;
  virtual void WriteLineColumnRight(Word column, float y, const QString &text) = 0;
  virtual void WriteLineColumnCenter(Word column, float y, const QString &text) = 0;
  virtual void CreateColumn(Word number, float xPosition, float length) = 0;
  virtual QString TrimText(const QString &text, int column) const = 0;
  // Re-flows the lines in place to the width (0: between the left and right margins).
  virtual void WrapTextInStringList(QStringList *lines, float widthInches) = 0;

  // Flow and page furniture.
  virtual void SetDetailTopBottom(float top, float bottom) = 0;
  virtual void SetAutoPaging(bool value) = 0;
  virtual void SetYPosition(float inches) = 0;
  virtual float GetYPosition() const = 0;
  virtual void SetTopOfPage() = 0;
  virtual void NextLine() = 0;
  virtual void NewLines(Word number) = 0;
  virtual Word GetLinesLeft() const = 0;
  virtual void LinesNeededOnPage(int lines, bool print) = 0;
  virtual void SetHeaderInformation(int line, float y, const QString &text, Word alignment,
                                    const QString &fontName, Word fontSize, dxp::FontStyles fontStyle) = 0;
  virtual void SetFooterInformation(int line, float y, const QString &text, Word alignment,
                                    const QString &fontName, Word fontSize, dxp::FontStyles fontStyle) = 0;
  virtual void SetHeaderDimensions(float xTop, float yTop, float xBottom, float yBottom, bool boxed,
                                   Word lineWidth, Word shading) = 0;
  virtual void SetFooterDimensions(float xTop, float yTop, float xBottom, float yBottom, bool boxed,
                                   Word lineWidth, Word shading) = 0;
  virtual void SetPageNumberInformation(float y, const QString &text, Word alignment, const QString &fontName,
                                        Word fontSize, dxp::FontStyles fontStyle) = 0;
  virtual void WriteHeader() = 0;
  virtual void WriteFooter() = 0;
  virtual void WritePageNumber() = 0;
  virtual void DrawSectionDivider() = 0;

  // Lines and boxes (pen widths in device pixels, shading a grey level).
  virtual void DrawLine(float topX, float topY, float bottomX, float bottomY, Word lineWidth) = 0;
  virtual void SetLineWidth(Word width) = 0;
  virtual Word GetLineWidth() const = 0;
  virtual void DrawBox(float xTop, float yTop, float xBottom, float yBottom, Word lineWidth) = 0;
  virtual void DrawBoxShaded(float xTop, float yTop, float xBottom, float yBottom, Word lineWidth,
                             Word shading) = 0;

  bool Aborted() const { return GetAborted(); }
  bool IsPrinter() const { return GetIsPrinter(); }
};
