#pragma once

#include <string>
#include <vector>

// Fillable PDF forms for the tests and the benchmark of the PDF filling routines, made from scratch
// with qpdf (no Qt). Every field has its own appearance streams; /AcroForm /DR holds Helvetica with
// WinAnsiEncoding as /Helv and ZapfDingbats as /ZaDb.
namespace dxtest {

// The sample form: three letter pages, fields in this /Fields order (numbers from 0 as the layer counts
// them; the objects are made in another order):
//   0 "Name"         text, page 1
//   1 "Policy"       text, read-only, value "P-0001", page 1
//   2 "Smoker"       check box, on-state /Ja, unchecked, page 1
//   3 "Married"      check box, on-state /1, checked, page 1
//   4 "COVERAGE"     radio group, options FULL PART NONE, none selected, page 1
//   5 "Payment"      radio group, options Monthly Yearly Once, none selected, page 1
//   6 "addr.street"  text, kid of "addr", page 2
//   7 "addr.city"    text, kid of "addr", page 2
//   8 "Phone"        text with two widgets, pages 2 and 3
//   9 "State"        combo box, options AL CA NY, page 2
//  10 "Print"        push button, page 2
//  11 "Remarks"      text, page 3
// Each page shows "Sample form page <n>" as page text.
void WriteSampleForm(const std::string &path, bool needAppearances = false);

// The sample form encrypted with a user password.
void WritePasswordProtectedForm(const std::string &path);

// A form of pages × fieldsPerPage fields named "P<page>F<n>": every tenth a check box (on-state /On),
// the others text fields.
void WriteLargeForm(const std::string &path, int pages, int fieldsPerPage);
// "name=value" lines that fill every field of that form.
std::vector<std::string> LargeFormLines(int pages, int fieldsPerPage);

} // namespace dxtest
