#pragma once

// The PDF work of a PdfForm runs in a process of its own: qpdf has no bound of its own on what a file
// costs (cross-reference and object streams, predictor rows, chains of filters; appearances and resources
// that a fill or a flattening multiply), and a file of a kilobyte can take gigabytes and minutes. The
// program dxpdfjob, beside the module that holds the layer, reads the file's bytes from a sealed copy, holds
// the document, carries out the caller's requests and hands back the answers and the finished file's bytes,
// under limits of memory and processor time set there and a limit of wall-clock time kept here. The caller
// never parses the file. A job that does not finish within them is refused.

#include "platform/UniqueFd.h"
#include "platform/pdfprotocol/PdfJobProgram.h"

#include <cstddef>
#include <memory>
#include <poll.h>
#include <string>
#include <string_view>
#include <sys/types.h>

namespace dxp {

class PdfJobWriter;

struct PdfJobLimits {
  size_t memoryMegabytes = 0;
  int cpuSeconds = 0;
  int wallSeconds = 0;
  // The processor time the program takes for itself: the rest is left for the caller's own part of the
  // job (reading the file, writing the result), so the two together stay within cpuSeconds.
  int ProgramMilliseconds() const { return cpuSeconds * 900; }
};

// The limits of a job on a file of fileSize bytes: 150 MB and 2 s of processor time up to a megabyte,
// then 8 MB more for each megabyte and a second more for each 2 MB, up to 1 GB and 20 s; the wall clock
// stops the job at three times its processor time, counted from each request sent until its answer has
// been read, whatever the program or the caller does meanwhile.
PdfJobLimits PdfJobLimitsFor(size_t fileSize);

// The largest PDF file the layer reads.
inline constexpr size_t kPdfLargestFile = size_t(256) << 20;

// The program's full path: beside the real file of the module that holds this code, links followed,
// found once when the module was loaded.
const std::string &PdfJobProgramPath();

// A running job on one document.
class PdfJob {
public:
  // Starts the program on the bytes of input (a sealed copy, at its start) of size bytes, and of front,
  // when it is valid, for PrependPages. Raises PdfFormError naming description when the program cannot
  // be started.
  PdfJob(const std::string &description, UniqueFd input, size_t size, UniqueFd front = UniqueFd());
  // Ends the program, whatever it is doing, and waits for it.
  ~PdfJob();
  PdfJob(const PdfJob &) = delete;
  PdfJob &operator=(const PdfJob &) = delete;

  // Sends a request that has no answer, with the next one that has, or sooner.
  void Send(PdfJobWriter &request);
  // Sends a request and waits for its answer's body, past the answer number; the answer's frame is read
  // as it arrives, and one longer than largestAnswer (by default what the program's memory can hold) is
  // refused at once. Raises PdfFormError with the program's message when the request (or a change sent
  // before it) failed, and PdfFormError naming the file when the job was refused: a limit reached, the
  // program failed or ended, or its answer was damaged.
  std::string Ask(PdfJobWriter &request);
  std::string Ask(PdfJobWriter &request, size_t largestAnswer);
  // Ends the program and refuses the file, now and at every later request, for an answer that cannot be
  // the program's own: damaged, or more than the file allows. cause follows the file's name.
  [[noreturn]] void RefuseAnswer(const std::string &cause);
  // The words a refusal's cause follows from now on; at first PdfReadRefusal(description). A job that
  // reads two files names the one its next request is about.
  void RefuseAs(std::string words);
  const PdfJobLimits &Limits() const { return fLimits; }

private:
  struct Process;
  [[noreturn]] void Refuse();
  void WriteFrame(const std::string &frame);
  void Flush();
  std::string ReadFrame(size_t largest);
  void Receive(char *data, size_t size);
  // Waits until the socket is ready for events, within the wall-clock limit, taking the program's last
  // words meanwhile; false when the program ended or the limit passed.
  bool Await(short events);
  // Reads the program's last words until it ends; false when the wall-clock limit passed first.
  bool DrainLastWords();
  // Polls the descriptors until what is left of the wall-clock limit; false when nothing is left of it.
  bool PollWithinLimit(pollfd *ready, nfds_t count);

  std::string fRefusedAs;
  PdfJobLimits fLimits;
  std::unique_ptr<Process> fProcess;
};

// Makes a sealed in-memory copy of a file's bytes for a job: the regular file at path (anything else,
// a FIFO, a device or a socket, is refused before it is read), or bytes held by the caller. Raises
// PdfFormError naming the file when it cannot be read, or is larger than kPdfLargestFile.
UniqueFd PdfSealedCopyOfFile(const std::string &path, size_t &size);
UniqueFd PdfSealedCopyOfBytes(std::string_view bytes, const std::string &description);

} // namespace dxp
