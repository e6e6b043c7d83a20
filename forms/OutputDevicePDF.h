#pragma once

#include "forms/OutputDeviceCanvas.h"

#include "forms/PdfPageSurface.h"
#include "platform/FileReplacement.h"

#include <QTemporaryFile>

#include <memory>

// An output device whose pages become the pages of a PDF file. A PDF job cannot be cancelled:
// Abort does nothing and Aborted is always false.
class TQVLOutputPDFBase : public TQVLOutputCanvas {
public:
  virtual QString GetFileName() const = 0;
  virtual void SetFileName(const QString &fileName) = 0;
  bool GetAborted() const override { return false; }
};

// The PDF device at the screen's resolution: Letter sheets of 8.5 by 11 inches without margins; the
// form area is 8 by 10.8 inches of it. The file is written beside the target under a temporary
// name and takes the target's name at Quit, so a failed or abandoned job leaves the old target as
// it was. Start drops whatever an abandoned job left, so the device can run the next job. When a
// prepend file is set, its pages come first. No printer is needed.
class TQVLOutputPDF_WPDF : public TQVLOutputPDFBase {
public:
  // The target starts as "Quote.PDF" in the program's folder.
  TQVLOutputPDF_WPDF();
  ~TQVLOutputPDF_WPDF() override;

  QString GetFileName() const override { return fFileName; }
  void SetFileName(const QString &fileName) override { fFileName = fileName; }
  const QString &PrePendFile() const { return fPrependFile; }
  void SetPrependFile(const QString &fileName) { fPrependFile = fileName; }

  int GetHorizontalPixels() const override;
  int GetVerticalPixels() const override;

protected:
  // Pixels per inch of the pages.
  virtual int Resolution() const;

  void SetCanvas() override;
  // Raises Exception naming the file when the target cannot be written or the prepend file is
  // missing or no PDF.
  void InternalStart() override;
  // Writes the file; raises Exception naming the target when it cannot.
  void InternalQuit() override;
  void InternalNewPage() override;
  int InternalGetPageNumber() override { return fPageNumber; }
  void InternalAbort() override {}
  int InternalGetPageHeight() const override { return 1050; }
  int InternalGetPageWidth() const override { return 800; }
  void InternalSetTitle(const QString &title) override { fTitle = title; }
  int InternalPixelsPerInchVertical() const override { return Resolution(); }
  int InternalPixelsPerInchHorizontal() const override { return Resolution(); }
  // The report layer's page is fixed: 800 by 1050 pixels, 8.5 by 11 inches, no gutters.
  void CalculateMeasurements() override;

private:
  void CheckPrependFile() const;
  void BeginJob();
  void AbandonJob();
  void FinishDrawing();

  QString fFileName;
  QString fPrependFile;
  QString fTitle;
  int fPageNumber = 0;
  // Destroyed in reverse: the pages (which end the document), then the files.
  std::unique_ptr<dxp::TFileReplacement> fTarget;
  std::unique_ptr<QTemporaryFile> fDrawn;
  std::unique_ptr<TPdfPageSurface> fPages;
};

// The PDF device at the printer's resolution (600 pixels per inch without a printer).
class TQVLOutputPDF_WPDF_2 : public TQVLOutputPDF_WPDF {
protected:
  int Resolution() const override;
};
