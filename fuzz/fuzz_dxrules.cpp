// Reads any bytes as the prefill rules file "DXRules.Def" and makes the agency lines of a new form.
#include "app/appobject/NewFormPrefill.h"
#include "appbase/AgencyInformation.h"

#include <QDir>
#include <QFile>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <unistd.h>

namespace {

// The process id in the name keeps parallel fuzz processes, which share the temporary folder, from
// overwriting each other's rules file. The static computes the path once per process.
const QString &RulesFile()
{
  static const QString path = QDir::tempPath() + QStringLiteral("/fuzz_dxrules-") +
                              QString::number(::getpid()) + QStringLiteral(".def");
  return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  QFile file(RulesFile());
  // Abort when the rules file can't be written, since the run would then test nothing.
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
    std::abort();
  file.write(reinterpret_cast<const char *>(data), static_cast<qint64>(size));
  file.close();

  TAgencyInformationStorage agency(QStringLiteral("/nonexistent/qvldextr.ini"), QString());
  agency.SetAddress2(QStringLiteral("Suite 3"));
  agency.SetCity(QStringLiteral("Portsmouth"));
  // Two form numbers are tried: one with a space, and one of a single letter.
  for (const QString &form : {QStringLiteral("DX 101"), QStringLiteral("F")}) {
    QStringList lines;
    // A fixed date makes each input give the same lines on every run.
    dxprefill::SetAgencyInfoFields(RulesFile(), form, lines, agency, QDate(2026, 3, 7));
    // Every line produced must be a key=value pair.
    for (const QString &line : lines) {
      if (!line.contains(u'='))
        std::abort();
    }
  }
  return 0;
}
