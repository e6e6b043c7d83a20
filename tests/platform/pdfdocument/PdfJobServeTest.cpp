// The request loop of the program that does the PDF work, served in the test's own process over a socket
// pair, so that it runs under the sanitizers: the program itself is built without them.
#include "platform/pdfdocument/PdfJobServe.h"
#include "platform/UniqueFd.h"
#include "platform/pdfdocument/PdfDocument.h"
#include "platform/pdfprotocol/PdfJobMessage.h"

#include "PdfReaders.h"
#include "TestEnv.h"

#include <cerrno>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <thread>

using dxp::PdfJobAnswer;
using dxp::PdfJobReader;
using dxp::PdfJobRequest;
using dxp::PdfJobWriter;
using namespace dxtest;

namespace {

// The caller's end of a request loop that serves the document in bytes on a thread of its own.
class ServedDocument {
public:
  explicit ServedDocument(const std::string &bytes)
  {
    int sockets[2] = {-1, -1};
    EXPECT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sockets), 0);
    fCaller = dxp::UniqueFd(sockets[0]);
    fProgram = std::thread([&bytes, channel = sockets[1]] {
      const dxp::UniqueFd served(channel);
      dxp::PdfJobServe(bytes, channel);
    });
  }
  ~ServedDocument()
  {
    // The loop ends when the caller closes its end.
    fCaller.Reset();
    fProgram.join();
  }
  ServedDocument(const ServedDocument &) = delete;
  ServedDocument &operator=(const ServedDocument &) = delete;

  void Send(PdfJobWriter &request) { SendFrame(request.Frame()); }
  void SendFrame(std::string_view frame) { EXPECT_TRUE(dxp::WriteAllBytes(fCaller.Get(), frame)); }

  // The answer's body, past its number, which is Done or Failed as asked.
  std::string Ask(PdfJobWriter &request, PdfJobAnswer expected)
  {
    Send(request);
    uint32_t length = 0;
    if (!Receive(reinterpret_cast<char *>(&length), sizeof length))
      return {};
    std::string answer(length, '\0');
    if (!Receive(answer.data(), answer.size()))
      return {};
    PdfJobReader reader(answer);
    EXPECT_EQ(reader.Int(), static_cast<int64_t>(expected));
    return answer.substr(sizeof(int64_t));
  }

private:
  bool Receive(char *data, size_t size)
  {
    for (size_t done = 0; done < size;) {
      const ssize_t got = ::recv(fCaller.Get(), data + done, size - done, 0);
      if (got < 0 && errno == EINTR)
        continue;
      if (got <= 0) {
        ADD_FAILURE() << "the loop ended without an answer";
        return false;
      }
      done += static_cast<size_t>(got);
    }
    return true;
  }

  dxp::UniqueFd fCaller;
  std::thread fProgram;
};

// The one text of an answer's body: a failure's message, or the bytes written.
std::string TextOf(const std::string &body)
{
  PdfJobReader reader(body);
  return reader.Text();
}

TEST(PdfJobServeTest, ALoopOpensChangesAndWritesAndAnswersAFailedChangeAtTheNextQuestion)
{
  const std::string bytes = ReadFileBytes(SampleForm()).toStdString();
  ServedDocument served(bytes);

  // Asked before the document is read.
  PdfJobWriter early(PdfJobRequest::Refresh);
  EXPECT_EQ(TextOf(served.Ask(early, PdfJobAnswer::Failed)),
            "The program that does the PDF work was asked about a document it has not read");

  PdfJobWriter open(PdfJobRequest::Open);
  const std::string opened = served.Ask(open.Text("sample.pdf"), PdfJobAnswer::Done);
  PdfJobReader openedReader(opened);
  const dxp::PdfFormState state =
      dxp::ReadFormState(openedReader, dxp::PdfFormStateBound::For(bytes.size(), 150));
  EXPECT_EQ(state.pages, 3);
  ASSERT_EQ(state.fields.size(), 12u);
  EXPECT_EQ(state.fields[4].name, "COVERAGE");
  EXPECT_EQ(state.fields[4].options, std::vector<std::string>({"FULL", "PART", "NONE"}));
  EXPECT_EQ(state.fields[1].value, "P-0001");

  // A change that fails is answered at the next question, and the changes after it are skipped.
  PdfJobWriter name(PdfJobRequest::SetText);
  served.Send(name.Int(0).Text("Over the loop"));
  PdfJobWriter missing(PdfJobRequest::Check);
  served.Send(missing.Int(99));
  PdfJobWriter skipped(PdfJobRequest::SetText);
  served.Send(skipped.Int(11).Text("Skipped"));
  PdfJobWriter refresh(PdfJobRequest::Refresh);
  EXPECT_EQ(TextOf(served.Ask(refresh, PdfJobAnswer::Failed)), "sample.pdf: there is no field number 99");

  // Then the loop goes on; a request it does not know fails as a change does.
  PdfJobWriter unknown(static_cast<PdfJobRequest>(200));
  served.Send(unknown);
  PdfJobWriter again(PdfJobRequest::Refresh);
  EXPECT_EQ(TextOf(served.Ask(again, PdfJobAnswer::Failed)),
            "The program that does the PDF work was sent an unknown request");
  // So is a frame too short to hold a request number.
  const uint32_t shortLength = 3;
  std::string shortFrame(reinterpret_cast<const char *>(&shortLength), sizeof shortLength);
  served.SendFrame(shortFrame + "abc");
  PdfJobWriter afterShort(PdfJobRequest::Refresh);
  EXPECT_EQ(TextOf(served.Ask(afterShort, PdfJobAnswer::Failed)),
            "The program that does the PDF work was sent an unknown request");

  PdfJobWriter write(PdfJobRequest::Write);
  const std::string written = TextOf(served.Ask(write.Text("out.pdf"), PdfJobAnswer::Done));
  const dxp::PdfDocument reread = dxp::PdfDocument::Read(written, "out.pdf");
  EXPECT_EQ(reread.FieldValue(0), "Over the loop");
  EXPECT_EQ(reread.FieldValue(11), "");
}

} // namespace
