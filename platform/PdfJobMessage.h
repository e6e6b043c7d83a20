#pragma once

// What a PdfForm and the program that does its PDF work (PdfJobMain.cpp) say to each other over their
// socket: frames of a 4-byte length (host order: both ends are on this machine) and a body of numbers and
// texts. A request names what to do; only Open, Refresh, Write and the three of PrependPages are answered. A
// change that fails is kept, the changes after it are skipped, and the next answer is that failure.
// PrependPages is ReadBody, ReadFront and PrependPages in turn, so that a refusal belongs to one file.

#include "platform/PdfForm.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace dxp {

enum class PdfJobRequest : uint8_t {
  Open = 1,
  Refresh,
  SetText,
  Check,
  SelectRadioOption,
  UseCrossCheckSymbol,
  SetReadOnly,
  FlattenPages,
  StampImage,
  AddTextField,
  Write,
  // Joins the front's pages and the body's, read before: the joined file's bytes.
  PrependPages,
  // The file on standard input, whose document information and fields stay, its pages to go last.
  ReadBody,
  // The file at kPdfJobFrontDescriptor, its pages (and their fields) put before the body's.
  ReadFront,
};

// An answer's first number.
enum class PdfJobAnswer : uint8_t { Done = 0, Failed = 1 };

// The most a frame may hold: no answer of a document read within the limits comes near it.
inline constexpr uint32_t kPdfJobLargestFrame = uint32_t(1) << 31;

class PdfJobWriter {
public:
  explicit PdfJobWriter(PdfJobRequest request) { Int(static_cast<int64_t>(request)); }
  explicit PdfJobWriter(PdfJobAnswer answer) { Int(static_cast<int64_t>(answer)); }
  PdfJobWriter &Int(int64_t value);
  PdfJobWriter &Real(double value);
  PdfJobWriter &Text(std::string_view text);
  // The frame: its length, then its body.
  const std::string &Frame();

private:
  std::string fFrame = std::string(4, '\0');
};

// Reads a frame's body; raises PdfFormError when the body ends before what is read.
class PdfJobReader {
public:
  explicit PdfJobReader(std::string_view body) : fRest(body) {}
  int64_t Int();
  int IntInRange(int low, int high);
  double Real();
  std::string Text();
  // A text without a copy, valid while the body lives.
  std::string_view TextView();

private:
  std::string_view Take(size_t count);
  std::string_view fRest;
};

// What the caller knows of the document between its questions: the answer to Open and Refresh.
struct PdfFormField {
  std::string name;
  PdfFieldKind kind = PdfFieldKind::Other;
  bool readOnly = false;
  std::string value;
  std::vector<std::string> options;
};

struct PdfFormState {
  int pages = 0;
  bool needAppearances = false;
  std::vector<PdfFormField> fields;
};

void WriteFormState(PdfJobWriter &writer, const PdfFormState &state);
PdfFormState ReadFormState(PdfJobReader &reader);

} // namespace dxp
