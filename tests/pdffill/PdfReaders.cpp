/*
 * Runs outside PDF tools on a written form and turns what each one prints into Qt values the tests
 * can compare. Run starts a tool and waits for it; its checks do not stop the test, so a failed
 * run still returns whatever the tool printed. qpdf's JSON gives field states, pdftotext gives
 * page text, and pdftk's field dump gives names and values. SampleForm writes the fixture that
 * these readers are usually pointed at.
 */
#include "PdfReaders.h"

#include "FormFixtures.h"
#include "TestEnv.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <gtest/gtest.h>

namespace dxtest {

namespace {

QByteArray Run(const QString &program, const QStringList &arguments)
{
  QProcess process;
  process.start(program, arguments);
  // Waits up to 60 seconds. A timeout or a nonzero exit fails the test, but the output read so far
  // is still returned.
  EXPECT_TRUE(process.waitForFinished(60000)) << program.toStdString();
  EXPECT_EQ(process.exitCode(), 0) << program.toStdString() << ": "
                                   << process.readAllStandardError().toStdString();
  return process.readAllStandardOutput();
}

} // namespace

PdfFormState ReadWithQpdf(const QString &pdf)
{
  const QJsonObject acroForm =
      QJsonDocument::fromJson(Run(QStringLiteral("qpdf"),
                                  {QStringLiteral("--json=1"), QStringLiteral("--json-key=acroform"), pdf}))
          .object()
          .value(QStringLiteral("acroform"))
          .toObject();
  PdfFormState state;
  state.hasAcroForm = acroForm.value(QStringLiteral("hasacroform")).toBool();
  state.needAppearances = acroForm.value(QStringLiteral("needappearances")).toBool();
  // A field with several widgets appears once per widget, all under the same full name. Its
  // appearanceStates therefore gains one entry per widget in order, while its value and flags are
  // taken from the last entry.
  for (const QJsonValue &entry : acroForm.value(QStringLiteral("fields")).toArray()) {
    const QJsonObject field = entry.toObject();
    PdfFieldState &target = state.fields[field.value(QStringLiteral("fullname")).toString()];
    // Missing JSON keys read as an empty string, 0 or false, so an absent value and an empty one
    // look the same here.
    target.value = field.value(QStringLiteral("value")).toString();
    target.flags = field.value(QStringLiteral("fieldflags")).toInt();
    target.appearanceStates << field.value(QStringLiteral("annotation"))
                                   .toObject()
                                   .value(QStringLiteral("appearancestate"))
                                   .toString();
  }
  return state;
}

QString ReadText(const QString &pdf)
{
  return QString::fromUtf8(Run(QStringLiteral("pdftotext"),
                               {QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf, QStringLiteral("-")}));
}

QMap<QString, QString> ReadWithPdftk(const QString &pdf)
{
  QMap<QString, QString> values;
  QString name;
  const QStringList lines =
      QString::fromUtf8(Run(QStringLiteral("pdftk"), {pdf, QStringLiteral("dump_data_fields_utf8")}))
          .split(QLatin1Char('\n'));
  // Each value is stored under the most recent FieldName line. 11 and 12 are the lengths of
  // "FieldName: " and "FieldValue: ".
  for (const QString &line : lines) {
    if (line.startsWith(QStringLiteral("FieldName: ")))
      name = line.mid(11);
    else if (line.startsWith(QStringLiteral("FieldValue: ")))
      values[name] = line.mid(12);
  }
  return values;
}

QString SampleForm(bool needAppearances)
{
  // The file is sample.pdf appended to the new folder that MakeTempFolder returns, so each call
  // writes a fresh copy.
  const QString path = MakeTempFolder(QStringLiteral("form")) + QStringLiteral("sample.pdf");
  WriteSampleForm(path.toStdString(), needAppearances);
  return path;
}

} // namespace dxtest
