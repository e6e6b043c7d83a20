#pragma once

#include <gtest/gtest.h>

#include <string>

namespace dxtest {

// Why a job on a file under a megabyte was refused: its memory or processor limit stopped the program, or
// the wall clock did.
inline const std::string kOverItsLimits = "too large or too complex to read within 150 MB and 2 s";
inline const std::string kOutOfItsTime =
    "the PDF work did not finish within its time (6 s); the computer may be busy";

// Whether message is a job's refusal of file, under a megabyte, for what reading it costs. The job's
// memory or processor limit stops the program on any machine; on a busy one, where the program gets a
// fraction of a processor, the wall clock (three times the processor time) can stop it first, and the
// refusal says only that the work did not finish. Either is the file's refusal; anything else (a crash, a
// forbidden call, a damaged answer, a file read after all) is not.
inline ::testing::AssertionResult RefusedForItsLimits(const std::string &message, const std::string &file)
{
  const std::string refusal = "Unable to read the PDF file \"" + file + "\": ";
  for (const std::string &cause : {kOverItsLimits, kOutOfItsTime}) {
    if (message == refusal + cause)
      return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << "not a refusal of \"" << file << "\" for its limits: " << message;
}

} // namespace dxtest
