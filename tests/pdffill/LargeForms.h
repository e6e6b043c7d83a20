#pragma once

#include <string>

// Large forms of the kinds real forms grow into, made from scratch with qpdf (no Qt) for the tests of how
// the PDF-form layer scales. Each is one page of widgets in a grid, small as a file (its objects packed
// in object streams), with Helvetica as /Helv in /AcroForm /DR and "/Helv 8 Tf 0 g" as every field's /DA.
namespace dxtest {

// Text fields "F0", "F1" ... each with its own appearance naming /Helv, on a form whose /DR also holds
// that many more Type 1 fonts, /F0, /F1 ...
void WriteManyDefaultFonts(const std::string &path, int fonts, int fields);

// One text field "Many" of that many widgets (its kids), which share one appearance stream.
void WriteOneFieldOfManyWidgets(const std::string &path, int widgets);

// Text fields "F0", "F1" ... whose widgets all share one appearance stream.
void WriteFieldsSharingOneAppearance(const std::string &path, int fields);

// Radio groups "G0", "G1" ... Every drawnEvery-th group (G0 among them) has two buttons on the page
// showing the options "A" and "B", all sharing one pair of on and off appearances; the other groups are
// bare fields without a button or an appearance, which offer no option to select and cost the program
// that reads them little, so a small file holds many groups.
void WriteManyRadioGroups(const std::string &path, int groups, int drawnEvery);

} // namespace dxtest
