// Feeds any bytes to the request loop of the program that does the PDF work (PdfJobServe), in this
// process over a socket pair, as a caller of its own would: the bytes up to the last "%%REQUESTS\n" are the
// document, the bytes after it a script of requests (Open alone when there is none), each sent as a frame,
// then Refresh and Write. The loop must answer every request that has an answer, with an answer the caller
// can read, whatever the requests ask and in whatever order.
#include "fuzz_pdfdocument_work.h"

#include "platform/UniqueFd.h"
#include "platform/pdfdocument/PdfJobServe.h"
#include "platform/pdfprotocol/PdfJobMessage.h"

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <limits>
#include <sys/socket.h>
#include <thread>

using dxfuzz::Check;
using dxp::PdfJobRequest;
using dxp::PdfJobWriter;

namespace {

constexpr std::string_view kMarker = "%%REQUESTS\n";
// A script sends at most this many requests, and at most kMostHeavy of those that read, flatten or write the
// whole document, so that an input costs a few times what the program's limits let the document cost.
constexpr int kMostRequests = 64;
constexpr int kMostHeavy = 4;

// The script's bytes, read one at a time; zeros once they run out.
class Script {
public:
  explicit Script(std::string_view bytes) : fRest(bytes) {}
  bool Done() const { return fRest.empty(); }
  uint8_t Byte()
  {
    if (fRest.empty())
      return 0;
    const auto byte = static_cast<uint8_t>(fRest.front());
    fRest.remove_prefix(1);
    return byte;
  }
  // A small number either side of zero, as field, page and flag numbers come.
  int Number() { return static_cast<int8_t>(Byte()); }
  // Ordinary coordinates, and the odd ones a caller's arithmetic can make.
  double Real()
  {
    const uint8_t byte = Byte();
    const double odd[] = {std::numeric_limits<double>::quiet_NaN(),
                          std::numeric_limits<double>::infinity(),
                          -std::numeric_limits<double>::infinity(),
                          1e300,
                          -1e300,
                          1e-300,
                          0.5,
                          2147483648.0};
    if (byte >= 256 - std::size(odd))
      return odd[byte - (256 - std::size(odd))];
    return byte * 8.0 - 400.0;
  }
  std::string Text()
  {
    const uint8_t wanted = Byte();
    const size_t length = std::min<size_t>(wanted, fRest.size());
    std::string text(fRest.substr(0, length));
    fRest.remove_prefix(length);
    return text;
  }

private:
  std::string_view fRest;
};

// The picture's bytes match its size unless the script says otherwise.
dxp::PdfRgbImage Picture(Script &script)
{
  dxp::PdfRgbImage image;
  image.width = script.Byte() % 8;
  image.height = script.Byte() % 8;
  const size_t pixels = static_cast<size_t>(image.width) * static_cast<size_t>(image.height);
  const uint8_t shape = script.Byte();
  image.rgb = std::string(shape & 1 ? pixels * 3 : script.Byte(), '\x40');
  if (shape & 2)
    image.alpha = std::string(shape & 4 ? pixels : script.Byte(), '\x80');
  return image;
}

std::string BodyOf(PdfJobWriter &request)
{
  return request.Frame().substr(sizeof(uint32_t));
}

// A request's body as the caller's writer makes it, or any bytes where the script says so. The document
// stands for the front file of PrependPages too.
std::string NextBody(Script &script)
{
  const uint8_t choice = script.Byte();
  switch (choice % 14) {
  case 0: {
    // The description stands for a file name, which holds no NUL: a message that starts with it would end
    // before it began.
    std::string description = script.Text();
    std::replace(description.begin(), description.end(), '\0', '_');
    PdfJobWriter request(PdfJobRequest::Open);
    return BodyOf(request.Text(description));
  }
  case 1: {
    PdfJobWriter request(PdfJobRequest::Refresh);
    return BodyOf(request);
  }
  case 2: {
    PdfJobWriter request(PdfJobRequest::SetText);
    request.Int(script.Number());
    return BodyOf(request.Text(script.Text()));
  }
  case 3: {
    PdfJobWriter request(PdfJobRequest::Check);
    return BodyOf(request.Int(script.Number()));
  }
  case 4: {
    PdfJobWriter request(PdfJobRequest::SelectRadioOption);
    request.Int(script.Number());
    return BodyOf(request.Text(script.Text()));
  }
  case 5: {
    PdfJobWriter request(PdfJobRequest::UseCrossCheckSymbol);
    return BodyOf(request.Int(script.Number()));
  }
  case 6: {
    PdfJobWriter request(PdfJobRequest::SetReadOnly);
    request.Int(script.Number());
    return BodyOf(request.Int(script.Number()));
  }
  case 7: {
    PdfJobWriter request(PdfJobRequest::FlattenPages);
    request.Int(script.Number());
    return BodyOf(request.Int(script.Number()));
  }
  case 8: {
    PdfJobWriter request(PdfJobRequest::StampImage);
    request.Int(script.Number());
    const dxp::PdfRgbImage image = Picture(script);
    request.Int(image.width).Int(image.height).Text(image.rgb).Text(image.alpha);
    request.Real(script.Real());
    return BodyOf(request.Real(script.Real()));
  }
  case 9: {
    PdfJobWriter request(PdfJobRequest::AddTextField);
    request.Int(script.Number());
    for (int side = 0; side < 4; ++side)
      request.Real(script.Real());
    request.Text(script.Text());
    return BodyOf(request.Text(script.Text()));
  }
  case 10: {
    PdfJobWriter request(PdfJobRequest::Write);
    return BodyOf(request.Text(script.Text()));
  }
  case 11: {
    // A request number of no request, with what may follow it.
    PdfJobWriter request(static_cast<PdfJobRequest>(0));
    std::string unknown = BodyOf(request.Text(script.Text()));
    unknown[0] = static_cast<char>(choice <= static_cast<uint8_t>(PdfJobRequest::ReadFront) ? 0 : choice);
    return unknown;
  }
  case 12: {
    // A step of PrependPages, in any order: the body read, the front read (the same document), the join.
    static constexpr PdfJobRequest kSteps[] = {PdfJobRequest::ReadBody, PdfJobRequest::ReadFront,
                                               PdfJobRequest::PrependPages};
    PdfJobWriter request(kSteps[script.Byte() % 3]);
    std::string description = script.Text();
    std::replace(description.begin(), description.end(), '\0', '_');
    return BodyOf(request.Text(description));
  }
  default: {
    // Any bytes: a body cut short, even before its request number, or running on. Open comes only from
    // the script's own case.
    std::string raw = script.Text();
    if (!raw.empty() && static_cast<PdfJobRequest>(raw[0]) == PdfJobRequest::Open)
      raw[0] = 0;
    return raw;
  }
  }
}

// A body's request, as the program reads it: the low byte of its first number, none when the body is too
// short to hold one.
PdfJobRequest RequestOf(std::string_view body)
{
  return static_cast<PdfJobRequest>(body.size() < sizeof(int64_t) ? 0 : body.front());
}

bool Answered(std::string_view body)
{
  const PdfJobRequest request = RequestOf(body);
  return request == PdfJobRequest::Open || request == PdfJobRequest::Refresh ||
         request == PdfJobRequest::Write || request == PdfJobRequest::PrependPages ||
         request == PdfJobRequest::ReadBody || request == PdfJobRequest::ReadFront;
}

bool Heavy(std::string_view body)
{
  const PdfJobRequest request = RequestOf(body);
  return request == PdfJobRequest::Open || request == PdfJobRequest::FlattenPages ||
         request == PdfJobRequest::Write || request == PdfJobRequest::PrependPages ||
         request == PdfJobRequest::ReadBody || request == PdfJobRequest::ReadFront;
}

void Send(int channel, const std::string &body)
{
  const auto length = static_cast<uint32_t>(body.size());
  std::string frame(reinterpret_cast<const char *>(&length), sizeof length);
  frame += body;
  for (std::string_view rest = frame; !rest.empty();) {
    const ssize_t sent = ::send(channel, rest.data(), rest.size(), MSG_NOSIGNAL);
    if (sent < 0 && errno == EINTR)
      continue;
    Check(sent > 0);
    rest.remove_prefix(static_cast<size_t>(sent));
  }
}

// The answer to the request body, read as the caller reads it: Done with what that request answers, or
// Failed with a message.
void ReadAnswer(int channel, std::string_view body)
{
  uint32_t length = 0;
  Check(dxp::ReadAllBytes(channel, reinterpret_cast<char *>(&length), sizeof length));
  std::string answer(length, '\0');
  Check(dxp::ReadAllBytes(channel, answer.data(), answer.size()));
  try {
    dxp::PdfJobReader reader(answer);
    if (reader.IntInRange(0, 1) == static_cast<int>(dxp::PdfJobAnswer::Failed)) {
      Check(!reader.Text().empty());
      return;
    }
    const PdfJobRequest request = RequestOf(body);
    if (request == PdfJobRequest::Write || request == PdfJobRequest::PrependPages)
      reader.TextView();
    else if (request == PdfJobRequest::Open || request == PdfJobRequest::Refresh)
      // The answers are what this process made; what a caller keeps of them is bounded on its side.
      dxp::ReadFormState(reader, dxp::PdfFormStateBound{SIZE_MAX, SIZE_MAX});
  } catch (const dxp::PdfFormError &) {
    std::abort();
  }
}

std::vector<std::string> Requests(std::string_view input, size_t marker)
{
  std::vector<std::string> bodies;
  if (marker == std::string_view::npos) {
    PdfJobWriter open(PdfJobRequest::Open);
    bodies.push_back(BodyOf(open.Text("fuzz.pdf")));
  } else {
    Script script(input.substr(marker + kMarker.size()));
    int heavy = 0;
    while (!script.Done() && bodies.size() < static_cast<size_t>(kMostRequests)) {
      std::string body = NextBody(script);
      if (Heavy(body) && ++heavy > kMostHeavy)
        continue;
      bodies.push_back(std::move(body));
    }
  }
  PdfJobWriter refresh(PdfJobRequest::Refresh);
  bodies.push_back(BodyOf(refresh));
  PdfJobWriter write(PdfJobRequest::Write);
  bodies.push_back(BodyOf(write.Text("fuzz-out.pdf")));
  return bodies;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  const std::string_view input(reinterpret_cast<const char *>(data), size);
  const size_t marker = input.rfind(kMarker);
  const std::string_view document = input.substr(0, marker);
  if (!dxfuzz::TheJobFinishes(document))
    return -1;
  const std::vector<std::string> bodies = Requests(input, marker);

  int sockets[2] = {-1, -1};
  Check(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sockets) == 0);
  const dxp::UniqueFd caller(sockets[0]);
  std::thread program([&document, channel = sockets[1]] {
    const dxp::UniqueFd closed(channel);
    dxp::PdfJobServe(document, channel, document);
  });
  for (const std::string &body : bodies) {
    Send(caller.Get(), body);
    if (Answered(body))
      ReadAnswer(caller.Get(), body);
  }
  ::shutdown(caller.Get(), SHUT_WR);
  program.join();
  return 0;
}
