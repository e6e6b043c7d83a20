/*
 * Keeps one replaceable clock in a function-local seam; AppNow calls it when one is set, and
 * otherwise reads the system's local time.
 */
#include "appbase/AppClock.h"

#include "common/TestSeam.h"

namespace {

TTestSeam<TClockFunction> &InstalledClock()
{
  static TTestSeam<TClockFunction> clock;
  return clock;
}

} // namespace

QDateTime AppNow()
{
  const TClockFunction clock = InstalledClock().Get();
  return clock ? clock() : QDateTime::currentDateTime();
}

void SetAppClock(TClockFunction clock)
{
  InstalledClock().Set(std::move(clock));
}
