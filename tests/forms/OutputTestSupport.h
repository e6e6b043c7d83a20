#pragma once

// A recording output device for the output-device and printing tests: a sheet of 8.5 by 11 inches
// at 600 pixels per inch with gutters of our own, drawn onto a recording canvas.
#include "forms/QVLOutputCanvas.h"

#include "platform/CanvasRecorder.h"

#include <QStringList>

class RecordingDevice : public TQVLOutputCanvas {
public:
  static constexpr int kDpi = 600;
  static constexpr int kGutterLeft = 100, kGutterTop = 50, kGutterRight = 150, kGutterBottom = 100;
  static constexpr int kSheetWidth = 5100, kSheetHeight = 6600;

  dxp::CanvasRecorder recorder{kDpi};
  int starts = 0, newPages = 0, quits = 0, aborts = 0, page = 0;
  bool aborted = false;
  // Raised by the canvas on the n-th text drawn (0: never).
  int failOnText = 0;

  bool GetAborted() const override { return aborted; }
  int GetHorizontalPixels() const override { return 4800; }
  int GetVerticalPixels() const override { return 6480; }
  // The texts drawn, leaving out the empty ones (an unset page-number line is written empty).
  QStringList Texts() const
  {
    QStringList texts = recorder.Texts();
    texts.removeAll(QString());
    return texts;
  }

protected:
  void SetCanvas() override { fCanvas = &recorder; }
  void InternalStart() override
  {
    ++starts;
    page = 1;
  }
  void InternalQuit() override { ++quits; }
  void InternalNewPage() override
  {
    ++newPages;
    ++page;
  }
  int InternalGetPageNumber() override { return page; }
  void InternalAbort() override
  {
    ++aborts;
    aborted = true;
  }
  int InternalGetPageHeight() const override { return kSheetHeight - kGutterTop - kGutterBottom; }
  int InternalGetPageWidth() const override { return kSheetWidth - kGutterLeft - kGutterRight; }
  void InternalSetTitle(const QString &) override {}
  int InternalPixelsPerInchVertical() const override { return kDpi; }
  int InternalPixelsPerInchHorizontal() const override { return kDpi; }
  QPoint PrintingOffset() const override { return {kGutterLeft, kGutterTop}; }
  QSize PhysicalPageSize() const override { return {kSheetWidth, kSheetHeight}; }
};
