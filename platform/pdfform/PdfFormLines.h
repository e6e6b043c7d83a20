#pragma once

#include "platform/pdfform/PdfForm.h"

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

  // The lines that select a radio group's option by name: a line named group + "_" + option whose value
  // is not blank. Names are compared after Trim and upper-casing of a-z, the option with the text after
  // the line name's first "_", so options with lower-case letters never match. Each line's name is
  // prepared once and the groups are looked up by name: choosing for every group of a form costs time in
  // proportion to the lines and the groups' options, not to their product.
  class OptionsByName {
  public:
    explicit OptionsByName(const PdfFormLines &lines);
    OptionsByName(const OptionsByName &) = delete;
    OptionsByName &operator=(const OptionsByName &) = delete;

    // The position among options of the option that the first such line, in line order, selects for the
    // group named groupName (the first position, when an option is there twice); none when no line
    // selects one of them.
    std::optional<int> Selected(std::string_view groupName, const std::vector<std::string> &options) const;

  private:
    // Each line's name, trimmed and upper-cased; the maps below look into them.
    std::vector<std::string> fNames;
    // For each start of a line name up to and including one of its "_", the first line of each option.
    std::unordered_map<std::string_view, std::unordered_map<std::string_view, size_t>> fFirstLineOfOption;
  };

private:
  std::vector<std::string> fLines;
  std::unordered_map<std::string, size_t> fFirstLineOfName;
};

} // namespace dxp
