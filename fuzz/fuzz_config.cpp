// Reads any bytes as the "config.ini" of a forms folder through every per-form setting of the viewer:
// each gives its value or its default, and a stamp position is three whole numbers or an error.
#include "forms/QVLDextrel.h"

#include "platform/Exception.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

void Check(bool condition)
{
  if (!condition)
    std::abort();
}

void WriteFile(const QString &path, QByteArrayView bytes)
{
  QFile file(path);
  Check(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  Check(file.write(bytes.data(), bytes.size()) == bytes.size());
}

// A forms folder holding an empty one-page form named DX101, loaded once.
TQVLDextrel &Viewer(const QString &folder)
{
  static TQVLDextrel viewer;
  if (viewer.FormName().isEmpty()) {
    WriteFile(folder + "DX101.crd", "SIDE 1\r\n");
    viewer.SetDataPath(folder);
    viewer.LoadForm(QStringLiteral("DX101"));
  }
  return viewer;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  static QTemporaryDir dir;
  const QString folder = dir.path() + QLatin1Char('/');
  TQVLDextrel &viewer = Viewer(folder);
  WriteFile(folder + "config.ini",
            QByteArrayView(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size)));
  (void)viewer.UseCircleFields();
  (void)viewer.UsesEStamp();
  Check(viewer.UsesFlattenedPDF() == !viewer.FlattenedPDFFileName().isEmpty());
  Check(viewer.InstructionPDFFileName().size() <= 2047);
  Check(viewer.EStampByLineField().size() <= 2047);
  TFormField radio;
  radio.SetName(QStringLiteral("Q4_Yes"));
  radio.SetType(fftRadio);
  Check(viewer.GetPDFFieldName(radio).endsWith(QStringLiteral("_Yes")));
  TFormField text;
  text.SetName(QStringLiteral("Name"));
  Check(!viewer.GetPDFFieldName(text).isNull());
  try {
    int page = 0, x = 0, y = 0;
    viewer.GetEStampCoordinates(page, x, y);
  } catch (const Exception &e) {
    Check(e.Message().contains(QStringLiteral("config.ini")));
  }
  return 0;
}
