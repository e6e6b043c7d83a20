#pragma once

// What a PdfForm and the program that does its PDF work (PdfJobMain.cpp) say to each other over their
// socket: frames of a 4-byte length (host order: both ends are on this machine) and a body of numbers and
// texts. A request names what to do; only Open, Refresh, Write and the three of PrependPages are answered. A
// change that fails is kept, the changes after it are skipped, and the next answer is that failure.
// PrependPages is ReadBody, ReadFront and PrependPages in turn, so that a refusal belongs to one file.

#include "platform/pdfprotocol/PdfFormTypes.h"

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

// An answer of the program that cannot be its own: damaged, or more than the document allows. what() is a
// sentence of its own; Cause() says the same to follow a file's name in a refusal.
class PdfJobDamagedAnswer : public PdfFormError {
public:
  // detail, when given, says how the answer went beyond what it may hold.
  explicit PdfJobDamagedAnswer(const std::string &detail = std::string());
  const std::string &Cause() const { return fCause; }

private:
  std::string fCause;
};

// Reads a frame's body; raises PdfJobDamagedAnswer when the body ends before what is read, or a number is
// out of its range.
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

// What an answer about the document (to Open or Refresh) may hold. The program reads it from the file, in
// which every field and option takes bytes of its own, and holds it within the job's memory: a file of n
// bytes is allowed n + 65,536 fields and options and 16 n + 1 MB of names, values and options, within a
// 256th and an 8th of the job's memory limit. A Refresh also answers what the caller itself put in the
// document, which it adds. An answer beyond the bound is not the document's; the caller does not keep it.
struct PdfFormStateBound {
  size_t entries = 0;   // fields and options together
  size_t textBytes = 0; // names, values and options together

  static PdfFormStateBound For(size_t fileSize, size_t memoryMegabytes);
  // Grows the bound by what the caller put in the document: the fields it added, the values it set.
  void Allow(size_t moreEntries, size_t moreTextBytes);
  // The longest frame of an answer within the bound.
  size_t FrameBytes() const;
};

void WriteFormState(PdfJobWriter &writer, const PdfFormState &state);
// Raises PdfJobDamagedAnswer when the answer is damaged or goes beyond bound, before it holds more than
// the bound.
PdfFormState ReadFormState(PdfJobReader &reader, const PdfFormStateBound &bound);

} // namespace dxp
