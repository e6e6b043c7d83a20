// The C++ face of Fieldpress: the two calls throw fieldpress::Error with the library's message
// whenever the output file was not written.
#pragma once

#include "fieldpress.h"

#include <stdexcept>
#include <string>
#include <vector>

namespace fieldpress {

// Carries the status the C call returned alongside the library's message text, so callers can tell
// the failure kinds apart.
class Error : public std::runtime_error {
public:
  Error(int status, const std::string &message) : std::runtime_error(message), fStatus(status) {}
  // FIELDPRESS_INPUT_MISSING, FIELDPRESS_OUTPUT_NOT_WRITTEN or FIELDPRESS_ERROR.
  int Status() const noexcept { return fStatus; }

private:
  int fStatus;
};

namespace detail {

// The pointers point into the strings held by lines, so they stay valid only while lines lives
// unchanged; both wrappers keep lines alive across the whole C call.
inline std::vector<const char *> Pointers(const std::vector<std::string> &lines)
{
  std::vector<const char *> pointers;
  pointers.reserve(lines.size());
  for (const std::string &line : lines)
    pointers.push_back(line.c_str());
  return pointers;
}

inline void Check(int status)
{
  // Any status other than FIELDPRESS_DONE throws, and the message is read from FieldpressLastError
  // immediately after the failing call.
  if (status != FIELDPRESS_DONE)
    throw Error(status, FieldpressLastError());
}

} // namespace detail

inline void StuffPDFFields(const std::string &inputFile, const std::string &outputFile,
                           const std::vector<std::string> &lines)
{
  const std::vector<const char *> pointers = detail::Pointers(lines);
  // The pointer array and its count go to the C call together; an empty lines passes a count of 0.
  detail::Check(::StuffPDFFields(inputFile.c_str(), outputFile.c_str(), pointers.data(), pointers.size()));
}

inline void StuffPDFFields2(const std::string &inputFile, const std::string &outputFile,
                            const std::vector<std::string> &lines, bool openAfterSave, bool readOnly,
                            bool byName)
{
  const std::vector<const char *> pointers = detail::Pointers(lines);
  detail::Check(::StuffPDFFields2(inputFile.c_str(), outputFile.c_str(), pointers.data(), pointers.size(),
                                  openAfterSave, readOnly, byName));
}

} // namespace fieldpress
