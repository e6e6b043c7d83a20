/*
 * Reads the field list of name=value lines and answers, for each name, the value of its first
 * line, with case ignored only for the letters a-z. The constructor builds one index from
 * upper-cased name to first line, and Value and Read look names up in it. The static helpers Trim,
 * AsciiUpper and WholeNumber prepare names and numbers. SplitRadioMarker turns a name such as
 * "Sex_radio_2" into the group "SEX" and position 2. OptionsByName keeps its own upper-cased copy
 * of the names, so that a radio group's option can be found by name without scanning every line
 * for every group.
 */
#include "platform/pdfform/PdfFormLines.h"

#include <charconv>

namespace dxp {

PdfFormLines::PdfFormLines(std::vector<std::string> lines) : fLines(std::move(lines))
{
  for (size_t line = 0; line < fLines.size(); ++line)
    if (fLines[line].find('=') != std::string::npos)
      fFirstLineOfName.try_emplace(AsciiUpper(Name(line)), line);
}

std::string_view PdfFormLines::Name(size_t line) const
{
  const std::string_view text = fLines[line];
  const size_t equals = text.find('=');
  return equals == std::string_view::npos ? std::string_view() : text.substr(0, equals);
}

std::string_view PdfFormLines::Value(std::string_view name) const
{
  const auto found = fFirstLineOfName.find(AsciiUpper(name));
  if (found == fFirstLineOfName.end())
    return {};
  const std::string_view text = fLines[found->second];
  // Only lines that contain "=" are indexed, so find never gives npos here.
  return text.substr(text.find('=') + 1);
}

std::string_view PdfFormLines::Trim(std::string_view text)
{
  // The cast to unsigned char keeps UTF-8 bytes (0x80 and above) from counting as blanks; control
  // characters at or below 32 are dropped.
  while (!text.empty() && static_cast<unsigned char>(text.front()) <= ' ')
    text.remove_prefix(1);
  while (!text.empty() && static_cast<unsigned char>(text.back()) <= ' ')
    text.remove_suffix(1);
  return text;
}

std::string PdfFormLines::AsciiUpper(std::string_view text)
{
  std::string upper(text);
  for (char &c : upper)
    if (c >= 'a' && c <= 'z')
      c = static_cast<char>(c - 'a' + 'A');
  return upper;
}

std::optional<int> PdfFormLines::WholeNumber(std::string_view text)
{
  text = Trim(text);
  // from_chars refuses a leading "+", so one is removed first, but not before "-" so that "+-5"
  // still fails. For example " +42 " gives 42, "4 2" fails because end stops at the blank, and a
  // number too large for int fails with result_out_of_range.
  if (text.size() > 1 && text.front() == '+' && text[1] != '-')
    text.remove_prefix(1);
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size())
    return std::nullopt;
  return value;
}

PdfFormLines::Target PdfFormLines::SplitRadioMarker(std::string_view name, const std::string &file)
{
  // The marker is searched in the upper-cased copy, so "_radio_" matches; only its first
  // occurrence splits the name.
  const std::string upper = AsciiUpper(name);
  const size_t marker = upper.find(kRadioMarker);
  if (marker == std::string::npos)
    return Target{std::string(name), 1};
  const std::optional<int> position =
      WholeNumber(std::string_view(upper).substr(marker + kRadioMarker.size()));
  if (!position)
    throw PdfFormError(file + ": the option position in the field name \"" + std::string(name) +
                       "\" is not a whole number");
  return Target{upper.substr(0, marker), *position};
}

PdfFormLines::Line PdfFormLines::Read(size_t line, const std::string &file) const
{
  const std::string_view name = Name(line);
  // Value looks the name up again, so a line whose name repeats an earlier one reads the earlier
  // line's value.
  return Line{Value(name), SplitRadioMarker(name, file)};
}

int PdfFormLines::FieldNumber(std::string_view name, const std::string &file)
{
  const std::optional<int> number = WholeNumber(name);
  if (!number)
    throw PdfFormError(file + ": the field name \"" + std::string(name) + "\" is not a field number");
  return *number;
}

PdfFormLines::OptionsByName::OptionsByName(const PdfFormLines &lines)
{
  // Reserved whole first: the maps' keys point into these names.
  fNames.reserve(lines.Count());
  for (size_t line = 0; line < lines.Count(); ++line)
    fNames.push_back(AsciiUpper(Trim(lines.Name(line))));
  // For "GROUP_YES" the first "_" is at 5, the option is "YES" and the key is "GROUP_". Every
  // later "_" adds a longer key with the same option, and lines whose value is blank add nothing.
  for (size_t line = 0; line < fNames.size(); ++line) {
    const std::string_view name = fNames[line];
    const size_t first = name.find('_');
    if (first == std::string_view::npos || Trim(lines.Value(name)).empty())
      continue;
    const std::string_view option = name.substr(first + 1);
    for (size_t end = first; end != std::string_view::npos; end = name.find('_', end + 1))
      fFirstLineOfOption[name.substr(0, end + 1)].try_emplace(option, line);
  }
}

std::optional<int> PdfFormLines::OptionsByName::Selected(std::string_view groupName,
                                                         const std::vector<std::string> &options) const
{
  const auto group = fFirstLineOfOption.find(AsciiUpper(Trim(groupName)) + "_");
  if (group == fFirstLineOfOption.end())
    return std::nullopt;
  std::optional<int> selected;
  size_t selectingLine = std::string_view::npos;
  for (size_t position = 0; position < options.size(); ++position) {
    const auto line = group->second.find(options[position]);
    if (line != group->second.end() && line->second < selectingLine) {
      selectingLine = line->second;
      selected = static_cast<int>(position);
    }
  }
  return selected;
}

} // namespace dxp
