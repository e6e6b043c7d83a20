#pragma once

// A copy of the sample forms folder with a "config.ini" of the test's own, a viewer on it, and the
// outside readers the PDF tests compare.

#include "forms/QVLDextrel.h"

#include <QImage>
#include <QString>
#include <QStringList>

#include <memory>

namespace fpx {

// A fresh copy of the built sample forms folder (ending in "/").
QString CopyOfSampleForms();
// Replaces the copy's "config.ini".
void WriteConfig(const QString &folder, const QByteArray &config);
// The sample settings of DX201: its flattened PDF, the stamp and its position.
QByteArray SampleConfig();

std::unique_ptr<TQVLDextrel> LoadForm(const QString &folder, const QString &form);

struct Run {
  int code = -1;
  QString out;
  QByteArray bytes;
};
Run RunTool(const QString &program, const QStringList &arguments);

int PdfPages(const QString &pdf);
// The text of a page (0: all pages) as pdftotext gives it.
QString PdfText(const QString &pdf, int page = 0);
// Page 1 drawn at 96 pixels per inch.
QImage RenderPage(const QString &pdf, int page = 1);

// A BMP stamp picture, red, of the size given, written into a fresh folder.
QString WriteStampPicture(int width, int height);
// A PNG stamp picture of the size given, its left half red, its right half transparent, written into a
// fresh folder.
QString WriteHalfTransparentStampPicture(int width, int height);

} // namespace fpx
