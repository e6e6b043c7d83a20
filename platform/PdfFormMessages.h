#pragma once

#include <string>

namespace dxp {

// The two messages the PDF filling routines show themselves (texts UTF-8).
inline std::string PdfMissingInputMessage(const std::string &inputFile)
{
  return "The PDF Integration failed because the " + std::string("Input File") + " (" + inputFile +
         ") was not found";
}

inline std::string PdfOutputNotCreatedMessage(const std::string &outputFile)
{
  return "The Output File could not be created.  Make sure it's not already open: " + outputFile;
}

} // namespace dxp
