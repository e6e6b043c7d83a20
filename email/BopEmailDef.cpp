#include "email/BopEmailDef.h"

#include "platform/IniFile.h"

namespace {
// A damaged count must not make the reader loop for billions of lines.
constexpr int kMaxLines = 10000;
} // namespace

TBopEmailDef ReadBopEmailDef(const QString &path)
{
  const TIniFile ini(path);
  TBopEmailDef defaults;
  defaults.SendTo = ini.ReadString(QStringLiteral("Defaults"), QStringLiteral("SendToAddress"), QString());
  defaults.Subject = ini.ReadString(QStringLiteral("Defaults"), QStringLiteral("Subject"), QString());
  const int lines = qBound(0, ini.ReadInteger(QStringLiteral("Body"), QStringLiteral("Lines"), 0), kMaxLines);
  for (int i = 0; i < lines; ++i)
    defaults.BodyText << ini.ReadString(QStringLiteral("Body"), QString::number(i), QString());
  return defaults;
}
