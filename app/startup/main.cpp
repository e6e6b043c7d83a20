// Dextrel: fills insurance forms on an exact image of the paper form, and serves the rating suite
// over the session bus. Everything the start does lives in RunDextrel.
#include "app/startup/ProgramStart.h"

int main(int argc, char **argv)
{
  return RunDextrel(argc, argv);
}
