#pragma once

#include <string>

namespace dxp {

// The two messages the PDF filling routines show themselves (texts UTF-8).
inline std::string PdfMissingInputMessage(const std::string &inputFile)
{
  return "The PDF Integration failed because the " + std::string("Input File") + " (" + inputFile +
         ") was not found";
}

// The first line as it always was; a second line says why, in the system's words ("No space left on
// device") or naming a refused link, when the reason is known.
inline std::string PdfOutputNotCreatedMessage(const std::string &outputFile, const std::string &reason = {})
{
  std::string message =
      "The Output File could not be created.  Make sure it's not already open: " + outputFile;
  if (!reason.empty())
    message += "\n" + reason;
  return message;
}

} // namespace dxp
