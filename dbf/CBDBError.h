#pragma once

#include "dbf/engine/DbfEngine.h"
#include "platform/Exception.h"

#include <utility>

// The exception of the table layer: every failure of the table store, a table, a data layer or a
// record list is raised as ECBDBError with a complete message that names the table where it can.
class ECBDBError : public Exception {
public:
  using Exception::Exception;
};

// Runs an engine call; a failure of the engine leaves the table layer as ECBDBError with the engine's
// message, which names the file.
template <typename F> decltype(auto) CBEngineCall(F &&call)
{
  try {
    return std::forward<F>(call)();
  } catch (const dxdbf::DbfError &e) {
    throw ECBDBError(e.Message());
  }
}

// Runs a clean-up step (an unlock, a close) on a path that is already leaving with an error or that
// must not fail on its own: a failure of the step is dropped so the error that matters goes on.
template <typename F> void CleanUpQuietly(F &&step) noexcept
{
  try {
    std::forward<F>(step)();
  } catch (const std::exception &) {
    // The error in flight, or none, is what the caller reports.
  }
}
