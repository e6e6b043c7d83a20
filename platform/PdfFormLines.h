#pragma once

#include "platform/PdfForm.h"

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace dxp {

// The field list of the PDF filling routines: UTF-8 lines of a name, "=" and a value, read the way the
// system's text lists read them, with the system's text rules working on UTF-8 bytes.
class PdfFormLines {
public:
  explicit PdfFormLines(std::vector<std::string> lines);

  size_t Count() const { return fLines.size(); }
  // The part before the first "=" of a line; empty for a line without "=".
  std::string_view Name(size_t line) const;
  // The value of the first line whose name equals name ignoring the case of a-z; empty when no line has
  // that name. A line without "=" has no name and is never found.
  std::string_view Value(std::string_view name) const;

  // The system's Trim: drops every character up to the blank (code 32) at both ends.
  static std::string_view Trim(std::string_view text);
  // Upper-cases the letters a-z only.
  static std::string AsciiUpper(std::string_view text);
  // A whole number: an optional sign and decimal digits, blanks around it ignored; none when the text
  // is anything else or does not fit.
  static std::optional<int> WholeNumber(std::string_view text);

  // The marker that makes a line name a radio group and option position.
  static constexpr std::string_view kRadioMarker = "_RADIO_";

  // A line name read for a field: without the marker, the name as it is and position 1; with the marker
  // (found ignoring case), the part before it upper-cased and the whole number after it. Raises
  // PdfFormError naming the file and the line name when that is not a whole number.
  struct Target {
    std::string name;
    int position = 1;
  };
  static Target SplitRadioMarker(std::string_view name, const std::string &file);

  // A line read for a field: its value (that of the first line of its name) and what its name targets.
  struct Line {
    std::string_view value;
    Target target;
  };
  Line Read(size_t line, const std::string &file) const;
  // A name read as a field number; raises PdfFormError naming the file and the name when it is not a
  // whole number.
  static int FieldNumber(std::string_view name, const std::string &file);

private:
  std::vector<std::string> fLines;
  std::unordered_map<std::string, size_t> fFirstLineOfName;
};

} // namespace dxp
