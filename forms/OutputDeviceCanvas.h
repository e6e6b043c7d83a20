#pragma once

#include "forms/OutputDevice.h"

#include <QPoint>
#include <QSize>

#include <array>

// One header or footer line; an empty text is not written. Alignment 0 left at the left margin,
// 1 centred, 2 right-aligned at the right margin.
struct THeaderFooterLine {
  QString Text;
  float YPosition = 0;
  TQVLOutputBase::Word Alignment = 0;
  QString FontName;
  TQVLOutputBase::Word FontSize = 0;
  dxp::FontStyles FontStyle = 0;
};

// The page-number line: Text holds one integer placeholder (%d) for the page number.
using TPageNumberRecord = THeaderFooterLine;

// An optional box (shaded when Shading, a grey level, is not 0) around the header or footer.
struct THeaderCoordinates {
  float XTop = 0, YTop = 0, XBottom = 0, YBottom = 0;
  bool Boxed = false;
  TQVLOutputBase::Word Shading = 0;
  TQVLOutputBase::Word LineWidth = 0;
};
using TFooterCoordinates = THeaderCoordinates;

struct TColumnRecord {
  float XPosition = 0;
  float Length = 0;
};

// The output device on a drawing canvas. It implements the whole contract in device pixels: the
// canvas's origin is the corner of the printable area, so a position on the sheet is drawn shifted
// up and left by the gutters. The device-specific steps (the Internal operations, the canvas, the
// form area) belong to the devices that derive from it.
class TQVLOutputCanvas : public TQVLOutputBase {
public:
  TQVLOutputCanvas() = default;
  TQVLOutputCanvas(const TQVLOutputCanvas &) = delete;
  TQVLOutputCanvas &operator=(const TQVLOutputCanvas &) = delete;

  // Starts the job: the device's document and first page, the measures, auto paging on, margins at
  // the gutters, header, footer, boxes and page-number text emptied, tab and position 0. The default
  // font, the columns, the detail area and the page-number line's place and font stay.
  void Start() override;
  // Header, footer and page number of the finished page, then the device's next page in the default
  // font without style; the next flowing line lands on DetailTop.
  void NewPage() override;
  // Header, footer and page number of the last page, then the device finishes the document.
  void Quit() override;
  void Abort() override { InternalAbort(); }
  void SetDocumentTitle(const QString &title) override { InternalSetTitle(title); }
  // Takes effect for a job when called before Start. Raises Exception on a device without orientation.
  void SetOrientation(TPrinterOrientation orient) override;
  int GetPageNumber() override { return InternalGetPageNumber(); }
  bool GetIsPrinter() const override { return false; }
  dxp::Canvas *Canvas() const override { return fCanvas; }

  void SetFontInformation(const QString &name, Word size, dxp::FontStyles style) override;
  void SetFontName(const QString &name) override;
  void SetFontSize(Word size) override;
  void SetFontStyle(dxp::FontStyles style) override;
  void SetDefaultFontInformation(const QString &name, Word size, dxp::FontStyles style) override;
  void UseDefaultFont() override;
  void SaveCurrentFont() override;
  void RestoreCurrentFont() override;
  QString GetFontName() const override;
  Word GetFontSize() const override;
  dxp::FontStyles GetFontStyle() const override;
  QString GetDefaultFontName() const override { return fDefaultFontName; }
  Word GetDefaultFontSize() const override { return Word(fDefaultFontSize); }
  dxp::FontStyles GetDefaultFontStyle() const override { return fDefaultFontStyle; }

  // A margin falls back to its gutter when it is 0 or less or when it and the opposite one cover the
  // sheet; none is ever smaller than its gutter.
  void SetMargins(float top, float bottom, float left, float right) override;
  float GetTopMarginInches() const override { return PixelsToInchesVertical(fTopMargin); }
  float GetBottomMarginInches() const override { return PixelsToInchesVertical(fBottomMargin); }
  float GetLeftMarginInches() const override { return PixelsToInchesHorizontal(fLeftMargin); }
  float GetRightMarginInches() const override { return PixelsToInchesHorizontal(fRightMargin); }
  void SetTab(float inches) override { fCurrentTab = inches; }
  // Always 8.5 by 11, whatever the device or orientation.
  float GetPageWidthInches() const override { return 8.5f; }
  float GetPageHeightInches() const override { return 11.0f; }
  void GetPixelsPerInch(Word &x, Word &y) const override;
  void GetPixelsPerPage(Word &x, Word &y) const override;
  void GetGutter(Word &top, Word &bottom, Word &left, Word &right) const override;
  int GetTextWidth(const QString &text) const override;
  Word GetLineHeightPixels() const override;
  float GetLineHeightInches() const override { return PixelsToInchesVertical(GetLineHeightPixels()); }
  int GetLinesPerPage() const override;
  int GetColumnsPerLine() const override;
  Word GetLinesInDetailArea() const override;

  void WriteLine(float x, float y, const QString &text) override;
  void WriteLineRight(float y, const QString &text) override;
  void WriteLineCenter(float y, const QString &text) override;
  void WriteLineColumn(Word column, float y, const QString &text) override;
  void WriteLineColumnRight(Word column, float y, const QString &text) override;
  void WriteLineColumnCenter(Word column, float y, const QString &text) override;
  // Columns 1 to 20; other numbers are ignored.
  void CreateColumn(Word number, float xPosition, float length) override;
  QString TrimText(const QString &text, int column) const override;
  // Raises Exception "StringList not instanciated." without a list.
  void WrapTextInStringList(QStringList *lines, float widthInches) override;

  void SetDetailTopBottom(float top, float bottom) override;
  void SetAutoPaging(bool value) override { fAutoPaging = value; }
  void SetYPosition(float inches) override { fLastYPosition = inches; }
  float GetYPosition() const override { return fLastYPosition; }
  void SetTopOfPage() override { fLastYPosition = fDetailTop; }
  void NextLine() override;
  void NewLines(Word number) override;
  Word GetLinesLeft() const override;
  void LinesNeededOnPage(int lines, bool print) override;
  // Lines 1 to 5; other numbers are ignored.
  void SetHeaderInformation(int line, float y, const QString &text, Word alignment, const QString &fontName,
                            Word fontSize, dxp::FontStyles fontStyle) override;
  void SetFooterInformation(int line, float y, const QString &text, Word alignment, const QString &fontName,
                            Word fontSize, dxp::FontStyles fontStyle) override;
  void SetHeaderDimensions(float xTop, float yTop, float xBottom, float yBottom, bool boxed, Word lineWidth,
                           Word shading) override;
  void SetFooterDimensions(float xTop, float yTop, float xBottom, float yBottom, bool boxed, Word lineWidth,
                           Word shading) override;
  void SetPageNumberInformation(float y, const QString &text, Word alignment, const QString &fontName,
                                Word fontSize, dxp::FontStyles fontStyle) override;
  void WriteHeader() override;
  void WriteFooter() override;
  void WritePageNumber() override;
  void DrawSectionDivider() override;

  void DrawLine(float topX, float topY, float bottomX, float bottomY, Word lineWidth) override;
  void SetLineWidth(Word width) override;
  Word GetLineWidth() const override;
  void DrawBox(float xTop, float yTop, float xBottom, float yBottom, Word lineWidth) override;
  void DrawBoxShaded(float xTop, float yTop, float xBottom, float yBottom, Word lineWidth,
                     Word shading) override;

  // Inches to device pixels: the product is rounded to a float, then truncated (0.7 in at 600 dpi
  // is 420 pixels).
  int InchesToPixelsHorizontal(float inches) const;
  int InchesToPixelsVertical(float inches) const;
  float PixelsToInchesHorizontal(int pixels) const;
  float PixelsToInchesVertical(int pixels) const;

  int GutterLeft() const { return fGutterLeft; }
  int GutterTop() const { return fGutterTop; }
  int GutterRight() const { return fGutterRight; }
  int GutterBottom() const { return fGutterBottom; }
  int TotalPageWidthPixels() const { return fTotalPageWidthPixels; }
  int TotalPageHeightPixels() const { return fTotalPageHeightPixels; }
  float DetailTop() const { return fDetailTop; }
  float DetailBottom() const { return fDetailBottom; }

protected:
  // The device-specific steps.
  virtual void SetCanvas() = 0;
  virtual void InternalStart() = 0;
  virtual void InternalQuit() = 0;
  // Devices without orientation keep this one, which raises Exception.
  virtual void InternalSetOrientation(TPrinterOrientation orient);
  virtual void InternalNewPage() = 0;
  virtual int InternalGetPageNumber() = 0;
  virtual void InternalAbort() = 0;
  virtual int InternalGetPageHeight() const = 0;
  virtual int InternalGetPageWidth() const = 0;
  virtual void InternalSetTitle(const QString &title) = 0;
  virtual int InternalPixelsPerInchVertical() const = 0;
  virtual int InternalPixelsPerInchHorizontal() const = 0;
  // The corner of the printable area and the whole sheet, in device pixels.
  virtual QPoint PrintingOffset() const { return {}; }
  virtual QSize PhysicalPageSize() const { return {}; }
  // Measures the device: text metrics, resolution, sheet and gutters; margins are raised to the
  // gutters.
  virtual void CalculateMeasurements();
  // Sets the fixed report geometry of a sheet of width by height pixels without gutters.
  void SetFixedMeasurements(int width, int height, float widthInches, float heightInches);

  dxp::Canvas *fCanvas = nullptr;

private:
  void RaiseMarginsToGutters();
  void DrawRule(int x1, int y1, int x2, int y2);
  void BoxPixels(float xTop, float yTop, float xBottom, float yBottom, Word lineWidth, int grey);
  void WriteAligned(const THeaderFooterLine &line);
  void WriteBlock(const std::array<THeaderFooterLine, 5> &lines, const THeaderCoordinates &box);
  void WriteAtPixel(int x, float y, const QString &text);
  static void SetLine(std::array<THeaderFooterLine, 5> &lines, int line, const THeaderFooterLine &value);

  float fDetailTop = 0;
  float fDetailBottom = 0;
  float fLastYPosition = 0;
  bool fAutoPaging = false;
  float fCurrentTab = 0;
  QString fCurrentFontName;
  int fCurrentFontSize = 0;
  dxp::FontStyles fCurrentFontStyle = 0;
  QString fDefaultFontName;
  int fDefaultFontSize = 0;
  dxp::FontStyles fDefaultFontStyle = 0;
  std::array<THeaderFooterLine, 5> fHeader;
  std::array<THeaderFooterLine, 5> fFooter;
  std::array<TColumnRecord, 20> fColumns;
  TPageNumberRecord fPageNumber;
  THeaderCoordinates fHeaderCoordinates;
  TFooterCoordinates fFooterCoordinates;
  int fTopMargin = 0, fBottomMargin = 0, fLeftMargin = 0, fRightMargin = 0;
  int fPixelsPerInchVertical = 0, fPixelsPerInchHorizontal = 0;
  int fTotalPageWidthPixels = 0, fTotalPageHeightPixels = 0;
  float fTotalPageHeightInches = 0, fTotalPageWidthInches = 0;
  int fGutterLeft = 0, fGutterRight = 0, fGutterTop = 0, fGutterBottom = 0;
  dxp::TextMetrics fTextMetrics;
};
