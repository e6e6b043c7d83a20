#pragma once

// What the output-device and printing tests share: a recording output device (a sheet of 8.5 by 11
// inches at 600 pixels per inch with gutters of our own, drawn onto a recording canvas), and the
// runs of dxprint and of the independent PDF tools that look at what it wrote.
#include "TestEnv.h"

#include "forms/OutputDeviceCanvas.h"

#include "platform/canvas/CanvasRecorder.h"

#include <QProcess>
#include <QRectF>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <optional>

namespace outtest {

struct Result {
  int code = -1;
  QString out;
};

inline Result RunTool(const QString &program, const QStringList &args,
                      const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment())
{
  QProcess p;
  p.setProcessEnvironment(env);
  p.setProcessChannelMode(QProcess::SeparateChannels);
  p.start(program, args);
  p.waitForFinished(120000);
  return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError())};
}

inline Result DxPrint(const QStringList &args,
                      const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment())
{
  return RunTool(dxtest::BinaryDir() + "/testbin/dxprint", args, env);
}

// The value of a "Key:" line of pdfinfo.
inline QString PdfInfo(const QString &pdf, const QString &key)
{
  const QRegularExpression line("^" + key + ":\\s*(.*)$", QRegularExpression::MultilineOption);
  return line.match(RunTool("pdfinfo", {pdf}).out).captured(1).trimmed();
}

// The words of a page with their boxes in points, as pdftotext -bbox finds them.
inline QList<std::pair<QString, QRectF>> PageWords(const QString &pdf, int page)
{
  const QString html =
      RunTool("pdftotext", {"-bbox", "-f", QString::number(page), "-l", QString::number(page), pdf, "-"}).out;
  static const QRegularExpression word("<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" "
                                       "yMax=\"([0-9.]+)\">([^<]*)</word>");
  QList<std::pair<QString, QRectF>> words;
  for (auto it = word.globalMatch(html); it.hasNext();) {
    const auto m = it.next();
    const QPointF topLeft(m.captured(1).toDouble(), m.captured(2).toDouble());
    const QPointF bottomRight(m.captured(3).toDouble(), m.captured(4).toDouble());
    words.append({m.captured(5), QRectF(topLeft, bottomRight)});
  }
  return words;
}

// The box of the first word of the page that equals text.
inline std::optional<QRectF> WordBox(const QString &pdf, const QString &text, int page = 1)
{
  for (const auto &[word, box] : PageWords(pdf, page))
    if (word == text)
      return box;
  return std::nullopt;
}

// The words of a page in text order, for telling pages apart whatever the device.
inline QStringList SortedWords(const QString &pdf, int page)
{
  QStringList words;
  for (const auto &entry : PageWords(pdf, page))
    words << entry.first;
  std::sort(words.begin(), words.end());
  return words;
}

} // namespace outtest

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
