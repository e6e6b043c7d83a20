/*
 * Each switch name in the table is tried against every argument before the next name is tried. So
 * table order decides, not the order of the arguments: "/UNREGSERVER -Embedding" gives
 * smAutomation.
 */
#include "app/automation/StartMode.h"

#include "platform/AsciiText.h"

#include <array>
#include <utility>

namespace {

bool HasSwitch(const QStringList &arguments, QStringView name)
{
  for (const QString &argument : arguments) {
    // Arguments shorter than two characters, or not starting with "-" or "/", are skipped, so a
    // lone "-" or a plain file name never matches.
    if (argument.size() < 2 || (argument[0] != u'-' && argument[0] != u'/'))
      continue;
    // The whole remainder is upper-cased and compared, so "-regserver" matches "REGSERVER" but
    // "-REGSERVERX" does not.
    if (dxp::AsciiUpper(QStringView(argument).mid(1)) == name)
      return true;
  }
  return false;
}

} // namespace

TStartMode StartModeFromArguments(const QStringList &arguments)
{
  static const std::array<std::pair<QStringView, TStartMode>, 4> switches{{
      {u"AUTOMATION", TStartMode::smAutomation},
      {u"EMBEDDING", TStartMode::smAutomation},
      {u"REGSERVER", TStartMode::smRegServer},
      {u"UNREGSERVER", TStartMode::smUnregServer},
  }};
  for (const auto &[name, mode] : switches) {
    if (HasSwitch(arguments, name))
      return mode;
  }
  return TStartMode::smStandalone;
}
