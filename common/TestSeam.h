#pragma once

#include <mutex>
#include <utility>

// A function that tests may put in place of the real one (a clock, a process starter, a source of
// machine information). Set and Get may be called from any thread; an empty function means "use the
// real one".
template <typename TFunction> class TTestSeam {
public:
  void Set(TFunction function)
  {
    const std::lock_guard lock(fMutex);
    fFunction = std::move(function);
  }

  TFunction Get() const
  {
    const std::lock_guard lock(fMutex);
    return fFunction;
  }

private:
  mutable std::mutex fMutex;
  TFunction fFunction;
};
