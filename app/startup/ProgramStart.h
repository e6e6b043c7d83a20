#pragma once

#include <functional>

// The whole start of the program, in order: the start mode from the arguments (before any window
// system is touched, so registering needs no display); -RegServer and -UnregServer write or remove the
// bus activation file and end; otherwise the activation file is written again, the automation server
// claims its name on the session bus, the frame window is created and the event loop runs. Returns the
// program's exit status.
int RunDextrel(int argc, char **argv);

class TDextrelMain;

// What a test driver of the program adds to the real start: called once every real handler is
// installed (to put its own in place of some), and once the frame exists, before it is shown.
struct TProgramStartHooks {
  std::function<void()> handlersInstalled;
  std::function<void(TDextrelMain &)> frameCreated;
};
int RunDextrel(int argc, char **argv, const TProgramStartHooks &hooks);
