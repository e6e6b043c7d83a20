// Reads any bytes as each file of the e-mail library: "bopEmail.def", a body-template file, an address
// book and the [Mail] section of "qvlEmail.ini".
#include "email/BodyTemplate.h"
#include "email/BopEmailDef.h"
#include "platform/Exception.h"
#include "platform/TextFile.h"
#include "platform/mail/MailAddress.h"
#include "platform/mail/MailProfile.h"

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

// One file in a folder that is created once per process. Every reader below reads this same file.
const QString &FilePath()
{
  static QTemporaryDir folder;
  static const QString path = folder.filePath(QStringLiteral("input.ini"));
  return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
  QFile file(FilePath());
  // A file that can't be opened skips the run rather than failing it.
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
    return 0;
  file.write(bytes);
  file.close();

  // The same bytes are read as each kind of e-mail file in turn.
  const TBopEmailDef defaults = ReadBopEmailDef(FilePath());
  Check(defaults.BodyText.size() <= 10000);
  // Each of the three body-template sections is read from the same bytes, each capped at 10000
  // characters.
  for (const char *section : {"New", "Renew", "Custom"})
    Check(ReadBodyTemplate(FilePath(), QString::fromLatin1(section)).size() <= 10000);

  const dxp::TAddressBook book = dxp::TAddressBook::FromLines(dxp::DecodeTextBytes(bytes).lines);
  // Two recipients are separated by ";". Each ends in exactly one of the three lists, so the sizes
  // sum to 2.
  const dxp::TResolvedRecipients resolved =
      dxp::ResolveRecipients(QStringLiteral("Ann Archer; x@example.com"), book);
  Check(resolved.addresses.size() + resolved.unresolved.size() + qsizetype(resolved.ambiguous.size()) == 2);
  for (const QString &address : resolved.addresses)
    Check(dxp::IsMailAddress(address));
  // A recipient counts as ambiguous only with at least two candidates.
  for (const dxp::TAmbiguousRecipient &ambiguous : resolved.ambiguous)
    Check(ambiguous.candidates.size() >= 2);

  try {
    const dxp::TMailProfile profile = dxp::ReadMailProfile(FilePath());
    // Any profile that is returned must have a positive timeout.
    Check(profile.timeoutSeconds > 0);
  } catch (const Exception &) {
    // A value the profile cannot use is reported, never taken.
  }
  return 0;
}
