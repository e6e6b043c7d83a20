/*
 * AppNow returns the installed clock's time, or the local system time when none is installed;
 * SetAppClock swaps the clock under a shared mutex.
 */
#include "common/AppClock.h"

#include <mutex>

namespace {

std::mutex &ClockMutex()
{
  static std::mutex mutex;
  return mutex;
}

TClockFunction &InstalledClock()
{
  static TClockFunction clock;
  return clock;
}

} // namespace

QDateTime AppNow()
{
  TClockFunction clock;
  {
    const std::lock_guard lock(ClockMutex());
    clock = InstalledClock();
  }
  // The copy is called after the lock is released, so a clock function may itself call AppNow or
  // SetAppClock.
  return clock ? clock() : QDateTime::currentDateTime();
}

void SetAppClock(TClockFunction clock)
{
  const std::lock_guard lock(ClockMutex());
  InstalledClock() = std::move(clock);
}
