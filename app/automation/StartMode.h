#pragma once

#include <QStringList>

// How the program was started: by a user, by the session bus for a client, or only to register or
// unregister the automation server.
enum class TStartMode { smStandalone, smAutomation, smRegServer, smUnregServer };

// The start mode from the program's arguments (without the program itself). A switch is a whole
// argument made of "-" or "/" and the switch's name in any case; "AUTOMATION" and "EMBEDDING" are looked
// for first, then "REGSERVER", then "UNREGSERVER", and the first one found decides.
TStartMode StartModeFromArguments(const QStringList &arguments);
