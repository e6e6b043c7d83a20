#pragma once

#include <QDateTime>

#include <functional>

// The local clock that stamps log lines and forms time-based file names. Tests install a clock of
// their own; an empty function restores the system clock. Safe to call from any thread.
using TClockFunction = std::function<QDateTime()>;

QDateTime AppNow();
void SetAppClock(TClockFunction clock);
