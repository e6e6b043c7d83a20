#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

// The three outside readers the PDF filling tests compare: qpdf --json, pdftotext and pdftk.
namespace dxtest {

// One field as qpdf --json (version 1, texts in UTF-8) shows it: the value ("/Ja" for a name, the text for a
// string), the field flags and the appearance state of each of its widgets in order.
struct PdfFieldState {
  QString value;
  int flags = 0;
  QStringList appearanceStates;
  bool ReadOnly() const { return flags & 1; }
};

struct PdfFormState {
  bool hasAcroForm = false;
  bool needAppearances = false;
  QMap<QString, PdfFieldState> fields;
};

PdfFormState ReadWithQpdf(const QString &pdf);
// The page text as pdftotext gives it (UTF-8).
QString ReadText(const QString &pdf);
// Field name to value as pdftk's dump_data_fields_utf8 gives them (fields without a value are absent).
QMap<QString, QString> ReadWithPdftk(const QString &pdf);

// The fixture file of FormFixtures.h written into a fresh folder of the test home.
QString SampleForm(bool needAppearances = false);

} // namespace dxtest
