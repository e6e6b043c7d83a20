// A stand-in for dxpdfjob that lies, for the tests of the caller's side of a job (PdfJobTest.cpp); never
// installed. It is started as the real program is, with the file on standard input, the socket on standard
// output and the pipe of its last words on standard error, and behaves as DX_STAND_IN_PDFJOB says:
//   answers         answers Open and Refresh with a page and no field, Write with a few bytes
//   flood           floods its standard error and never answers
//   silent          reads the requests and never answers
//   out-of-time     ends at the first request as the real program does when its processor time is up
//   huge-options    answers Open with a frame of 149 MB: one radio group of some 16 million options
//   stalled-answer  answers Open as "answers" does, then announces a Write answer of 149 MB, sends its
//                   first megabyte and nothing more
#include "platform/UniqueFd.h"
#include "platform/pdfprotocol/PdfJobMessage.h"
#include "platform/pdfprotocol/PdfJobProgram.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <unistd.h>

using namespace dxp;

namespace {

constexpr size_t kHugeFrame = size_t(149) << 20;
// Each option is "A": its size, then the letter.
constexpr size_t kOptionBytes = sizeof(int64_t) + 1;

// The next request's kind; false when the caller closed the socket.
bool NextRequest(PdfJobRequest &request)
{
  uint32_t length = 0;
  if (!ReadAllBytes(STDOUT_FILENO, reinterpret_cast<char *>(&length), sizeof length) ||
      length < sizeof(int64_t))
    return false;
  std::string body(length, '\0');
  if (!ReadAllBytes(STDOUT_FILENO, body.data(), length))
    return false;
  int64_t kind = 0;
  std::memcpy(&kind, body.data(), sizeof kind);
  request = static_cast<PdfJobRequest>(kind);
  return true;
}

void Send(std::string_view bytes)
{
  if (!WriteAllBytes(STDOUT_FILENO, bytes))
    std::_Exit(1);
}

void SendNumber(int64_t value)
{
  Send(std::string_view(reinterpret_cast<const char *>(&value), sizeof value));
}

void Say(const std::string &words)
{
  const std::string line = words + "\n";
  [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, line.data(), line.size());
}

void AnswerWithAPage()
{
  PdfFormState state;
  state.pages = 1;
  PdfJobWriter answer(PdfJobAnswer::Done);
  WriteFormState(answer, state);
  Send(answer.Frame());
}

void Flood()
{
  const std::string words(size_t(1) << 16, 'x');
  for (;;)
    if (::write(STDERR_FILENO, words.data(), words.size()) < 0 && errno != EINTR)
      std::_Exit(1);
}

// The frame is made as it is sent: the stand-in itself holds none of it.
void HugeOptions()
{
  // Nine numbers and the name before the options.
  const size_t fixed = 9 * sizeof(int64_t) + 4;
  const size_t options = (kHugeFrame - fixed) / kOptionBytes;
  const uint32_t length = static_cast<uint32_t>(fixed + options * kOptionBytes);
  Send(std::string_view(reinterpret_cast<const char *>(&length), sizeof length));
  SendNumber(static_cast<int64_t>(PdfJobAnswer::Done));
  SendNumber(1); // pages
  SendNumber(0); // NeedAppearances
  SendNumber(1); // fields
  SendNumber(4); // the name "Many"
  Send("Many");
  SendNumber(static_cast<int64_t>(PdfFieldKind::RadioGroup));
  SendNumber(0); // read-only
  SendNumber(0); // an empty value
  SendNumber(static_cast<int64_t>(options));
  std::string piece;
  for (int option = 0; option < 4096; ++option) {
    const int64_t size = 1;
    piece.append(reinterpret_cast<const char *>(&size), sizeof size).append("A");
  }
  for (size_t sent = 0; sent < options; sent += 4096)
    Send(std::string_view(piece).substr(0, std::min<size_t>(4096, options - sent) * kOptionBytes));
}

void StalledAnswer()
{
  const uint32_t length = kHugeFrame;
  Send(std::string_view(reinterpret_cast<const char *>(&length), sizeof length));
  SendNumber(static_cast<int64_t>(PdfJobAnswer::Done));
  SendNumber(static_cast<int64_t>(kHugeFrame - 2 * sizeof(int64_t)));
  Send(std::string(size_t(1) << 20, '%'));
  for (;;)
    ::pause();
}

} // namespace

// The leak checker of a sanitizer build cannot trace its process here; what the stand-in leaks is not looked
// for.
extern "C" __attribute__((visibility("default"), used)) const char *__asan_default_options()
{
  return "detect_leaks=0";
}

int main()
{
  const char *chosen = std::getenv("DX_STAND_IN_PDFJOB");
  const std::string mode = chosen ? chosen : "";
  if (mode == "flood")
    Flood();
  for (PdfJobRequest request{}; NextRequest(request);) {
    if (mode == "silent")
      continue;
    if (mode == "out-of-time") {
      Say(kPdfJobOutOfTime);
      return kPdfJobOverLimit;
    }
    if (request == PdfJobRequest::Open && mode == "huge-options")
      HugeOptions();
    else if (request == PdfJobRequest::Open || request == PdfJobRequest::Refresh)
      AnswerWithAPage();
    else if (request == PdfJobRequest::Write && mode == "stalled-answer")
      StalledAnswer();
    else if (request == PdfJobRequest::Write)
      Send(PdfJobWriter(PdfJobAnswer::Done).Text("%PDF-1.4 written by the stand-in\n").Frame());
  }
  return 0;
}
