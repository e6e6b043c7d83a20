// The program's side of a job: the document read from the caller's bytes, the caller's requests carried
// out one by one, the answers sent back.
#include "platform/PdfJob.h"

#include "platform/PdfDocumentMembers.h"
#include "platform/PdfJobMessage.h"
#include "platform/UniqueFd.h"

#include <qpdf/QPDFJob.hh>

#include <cerrno>
#include <cstring>
#include <optional>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

namespace dxp {

namespace {

// Serves one job over its socket. Framed requests are read in a loop and applied to a document
// parsed once from the caller's bytes. Only Open, Refresh, Write and PrependPages are answered. A
// change that fails is held in fFailure, the requests after it are skipped, and the next answered
// request reports that failure and clears it. PrependPages runs a qpdf job over standard input and
// the front descriptor, reached through /proc paths, writing to an in-memory file that is then
// read back. Serving stops when the socket closes, a frame is too large, or an answer cannot be
// sent.
bool ReadExactly(int channel, char *data, size_t size)
{
  for (size_t done = 0; done < size;) {
    const ssize_t got = ::read(channel, data + done, size - done);
    // An interrupted read has moved no bytes and is simply retried.
    if (got < 0 && errno == EINTR)
      continue;
    // Zero means the caller closed the socket before the whole frame arrived; that ends serving
    // like an error does.
    if (got <= 0)
      return false;
    done += static_cast<size_t>(got);
  }
  return true;
}

// The next request's body; false when the caller closed the socket or sent a frame out of bounds.
bool ReadRequest(int channel, std::string &body)
{
  uint32_t length = 0;
  // The length is read in host order like the writer's, and a frame larger than
  // kPdfJobLargestFrame ends serving before any memory is reserved for it.
  if (!ReadExactly(channel, reinterpret_cast<char *>(&length), sizeof length) || length > kPdfJobLargestFrame)
    return false;
  body.resize(length);
  return ReadExactly(channel, body.data(), length);
}

PdfFormState StateOf(const PdfDocument &document)
{
  PdfFormState state;
  state.pages = document.PageCount();
  state.needAppearances = document.NeedAppearances();
  for (int index = 0; index < document.FieldCount(); ++index) {
    PdfFormField field;
    field.name = document.FieldName(index);
    field.kind = document.FieldKind(index);
    field.readOnly = document.IsReadOnly(index);
    field.value = document.FieldValue(index);
    field.options = document.RadioOptions(index);
    state.fields.push_back(std::move(field));
  }
  return state;
}

PdfRgbImage ReadImage(PdfJobReader &reader)
{
  PdfRgbImage image;
  image.width = static_cast<int>(reader.Int());
  image.height = static_cast<int>(reader.Int());
  image.rgb = reader.Text();
  image.alpha = reader.Text();
  return image;
}

class Job {
public:
  explicit Job(std::string_view bytes) : fBytes(bytes) {}

  // Carries out one request and sends its answer, if it has one; false when the answer could not be sent.
  bool Serve(std::string_view body, int channel)
  {
    PdfJobReader reader(body);
    const auto request = static_cast<PdfJobRequest>(reader.Int());
    // Changes send nothing back, so a failing change surfaces only at the next answered request.
    const bool answered = request == PdfJobRequest::Open || request == PdfJobRequest::Refresh ||
                          request == PdfJobRequest::Write || request == PdfJobRequest::PrependPages;
    PdfJobWriter answer(PdfJobAnswer::Done);
    // Once a failure is held, later requests are not carried out, but answered ones still reach
    // the failure report below.
    if (!fFailure) {
      try {
        Carry(request, reader, answer);
      } catch (const std::exception &error) {
        fFailure = error.what();
      }
    }
    if (!answered)
      return true;
    if (!fFailure)
      return WriteAllBytes(channel, answer.Frame());
    PdfJobWriter failed(PdfJobAnswer::Failed);
    failed.Text(*fFailure);
    // Clearing it lets requests after the reported failure be carried out again.
    fFailure.reset();
    return WriteAllBytes(channel, failed.Frame());
  }

private:
  PdfDocument &Document()
  {
    if (!fDocument)
      throw PdfFormError("The program that does the PDF work was asked about a document it has not read");
    return *fDocument;
  }

  void Carry(PdfJobRequest request, PdfJobReader &reader, PdfJobWriter &answer)
  {
    switch (request) {
    case PdfJobRequest::Open: {
      const std::string description = reader.Text();
      // The document keeps reading from fBytes, a view of the caller's bytes, which must outlive
      // the Job; a second Open replaces the first document.
      fDocument.emplace(PdfDocument::Read(fBytes, description));
      WriteFormState(answer, StateOf(*fDocument));
      return;
    }
    case PdfJobRequest::Refresh:
      WriteFormState(answer, StateOf(Document()));
      return;
    case PdfJobRequest::SetText: {
      // Reading the field on its own line fixes its order before the text, since C++ leaves
      // argument evaluation order unspecified.
      const int field = static_cast<int>(reader.Int());
      Document().SetText(field, reader.Text());
      return;
    }
    case PdfJobRequest::Check:
      Document().Check(static_cast<int>(reader.Int()));
      return;
    case PdfJobRequest::SelectRadioOption: {
      const int field = static_cast<int>(reader.Int());
      Document().SelectRadioOption(field, reader.Text());
      return;
    }
    case PdfJobRequest::UseCrossCheckSymbol:
      Document().UseCrossCheckSymbol(static_cast<int>(reader.Int()));
      return;
    case PdfJobRequest::SetReadOnly: {
      const int field = static_cast<int>(reader.Int());
      Document().SetReadOnly(field, reader.Int() != 0);
      return;
    }
    case PdfJobRequest::FlattenPages: {
      const int first = static_cast<int>(reader.Int());
      Document().FlattenPages(first, static_cast<int>(reader.Int()));
      return;
    }
    case PdfJobRequest::StampImage: {
      const int page = static_cast<int>(reader.Int());
      const PdfRgbImage image = ReadImage(reader);
      // As with the field above, x is read first so the two Reals are taken in order.
      const double x = reader.Real();
      Document().StampImage(page, image, x, reader.Real());
      return;
    }
    case PdfJobRequest::AddTextField: {
      const int page = static_cast<int>(reader.Int());
      PdfPixelRect rect;
      rect.left = reader.Real();
      rect.top = reader.Real();
      rect.right = reader.Real();
      rect.bottom = reader.Real();
      const std::string name = reader.Text();
      Document().AddTextField(page, rect, name, reader.Text());
      return;
    }
    case PdfJobRequest::Write:
      answer.Text(Document().Write(reader.Text()));
      return;
    case PdfJobRequest::PrependPages: {
      const std::string front = reader.Text();
      answer.Text(PdfJobPrependPages(front, reader.Text()));
      return;
    }
    }
    // Reached only for a number outside the enumerators, which falls through every case.
    throw PdfFormError("The program that does the PDF work was sent an unknown request");
  }

  std::string_view fBytes;
  std::optional<PdfDocument> fDocument;
  std::optional<std::string> fFailure;
};

// What a file written through its path in /proc holds.
std::string ReadWhole(int descriptor)
{
  std::string bytes;
  char buffer[1 << 16];
  // pread with an explicit offset reads from the start no matter where the file's own position was
  // left by the writer.
  for (off_t offset = 0;;) {
    const ssize_t got = ::pread(descriptor, buffer, sizeof buffer, offset);
    if (got < 0 && errno == EINTR)
      continue;
    if (got < 0)
      throw PdfFormError(std::strerror(errno));
    if (got == 0)
      return bytes;
    bytes.append(buffer, static_cast<size_t>(got));
    // Reading ends at the first zero-byte read, when the offset reaches the file's end.
    offset += got;
  }
}

std::string ProcPath(int descriptor)
{
  return "/proc/self/fd/" + std::to_string(descriptor);
}

} // namespace

std::string PdfJobPrependPages(const std::string &front, const std::string &body)
{
  try {
    // An in-memory file gives qpdf an output path under /proc without touching the disk.
    const UniqueFd output(::memfd_create("prepended", MFD_CLOEXEC));
    if (!output.Valid())
      throw PdfFormError(std::strerror(errno));
    QPDFJob job;
    // The body on standard input is the primary file, so its document information and fields are
    // kept; "." in the second page spec names that input, so the front's pages come first and then
    // all of the body's.
    job.config()
        ->inputFile(ProcPath(STDIN_FILENO))
        ->outputFile(ProcPath(output.Get()))
        ->noWarn()
        ->pages()
        ->pageSpec(ProcPath(kPdfJobFrontDescriptor), "1-z")
        ->pageSpec(".", "1-z")
        ->endPages()
        ->checkConfiguration();
    job.run();
    // Any failure in setting up, running or reading back is reported as one refusal naming both
    // files.
    return ReadWhole(output.Get());
  } catch (const std::exception &error) {
    throw PdfFormError("Unable to put the pages of \"" + front + "\" before those of \"" + body +
                       "\": " + PdfLibraryProblem(error));
  }
}

int PdfJobServe(std::string_view bytes, int channel)
{
  Job job(bytes);
  std::string body;
  // Each request is served in arrival order; the loop ends quietly whether the caller closed or an
  // answer failed.
  while (ReadRequest(channel, body)) {
    if (!job.Serve(body, channel))
      return 0;
  }
  return 0;
}

} // namespace dxp
