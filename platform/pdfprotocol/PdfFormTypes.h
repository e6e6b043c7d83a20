#pragma once

// What both sides of a PDF job know of a form: the caller's PdfForm (PdfForm.h) and the program that holds
// the document (PdfDocument.h) raise the same failure and speak of the same fields and pictures.

#include <stdexcept>
#include <string>

namespace dxp {

// A failure of the PDF-form layer; the message is complete and names the file (and the field, where
// one is concerned).
class PdfFormError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// The words before the cause when a file cannot be read: "Unable to read the PDF file "<description>": ".
inline std::string PdfReadRefusal(const std::string &description)
{
  return "Unable to read the PDF file \"" + description + "\": ";
}

// A picture as rows of RGB bytes, top row first, three bytes a pixel and no padding between rows, with
// its opacity in rows of one byte a pixel (0 transparent, 255 opaque), or none for an opaque picture.
struct PdfRgbImage {
  int width = 0;
  int height = 0;
  std::string rgb;
  std::string alpha = {};
};

// A rectangle in pixels at 96 per inch, measured from the top-left corner of a page (y downward).
struct PdfPixelRect {
  double left = 0;
  double top = 0;
  double right = 0;
  double bottom = 0;
};

enum class PdfFieldKind { Text, CheckBox, RadioGroup, ComboBox, ListBox, PushButton, Signature, Other };

} // namespace dxp
