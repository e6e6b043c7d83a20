// The program's side of a job: the document read from the caller's bytes, the caller's requests carried
// out one by one, the answers sent back.
#include "platform/pdfdocument/PdfJobServe.h"

#include "platform/UniqueFd.h"
#include "platform/pdfdocument/PdfDocumentMembers.h"
#include "platform/pdfprotocol/PdfJobMessage.h"

#include <qpdf/Pl_String.hh>
#include <qpdf/QPDFAcroFormDocumentHelper.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <cerrno>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

namespace dxp {

namespace {

// The next request's body; false when the caller closed the socket or sent a frame out of bounds.
bool ReadRequest(int channel, std::string &body)
{
  uint32_t length = 0;
  if (!ReadAllBytes(channel, reinterpret_cast<char *>(&length), sizeof length) ||
      length > kPdfJobLargestFrame)
    return false;
  body.resize(length);
  return ReadAllBytes(channel, body.data(), length);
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

// Runs work, a PdfFormError raised by it as it is; any other failure of the PDF library raised as a
// PdfFormError that starts with failure.
template <typename Work> auto Guarded(const std::string &failure, Work work)
{
  try {
    return work();
  } catch (const PdfFormError &) {
    throw;
  } catch (const std::exception &error) {
    throw PdfFormError(failure + PdfLibraryProblem(error));
  }
}

// The pages of a front file put before those of the body, as qpdf's own page selection puts them: the
// body stays the document written, with its information (its /Title) and its fields, and the front's pages
// come with their annotations and fields, a field renamed where its name is taken (a field whose widgets lie
// on several pages comes as a field for each page, as with qpdf's own). Everything is done on the bytes in
// memory: the confined process opens no file. Each file is read in a request of its own, and what reading
// it costs is met there, so that a refusal belongs to one file.
class Prepending {
public:
  void ReadBody(std::string_view bytes, const std::string &description)
  {
    fBodyDescription = description;
    Guarded(PdfReadRefusal(description), [&] {
      fBody = Read(bytes, description);
      fBodyPages = QPDFPageDocumentHelper(*fBody).getAllPages();
      // Every object is parsed here, at the body's cost, not later while the two are written.
      for (QPDFObjectHandle object : fBody->getAllObjects())
        object.isStream();
      // Taken out from the last, each at the end of the page tree: the pages go back after the front's.
      QPDFPageDocumentHelper pages(*fBody);
      for (auto page = fBodyPages.rbegin(); page != fBodyPages.rend(); ++page)
        pages.removePage(*page);
    });
  }

  void ReadFront(std::string_view bytes, const std::string &description)
  {
    if (!fBody)
      throw PdfFormError("The program that does the PDF work was asked for pages to go before a document it "
                         "has not read");
    fFrontDescription = description;
    Guarded(PdfReadRefusal(description), [&] {
      fFront = Read(bytes, description);
      QPDFAcroFormDocumentHelper frontForm(*fFront);
      QPDFAcroFormDocumentHelper bodyForm(*fBody);
      const bool withFields = frontForm.hasAcroForm();
      QPDFPageDocumentHelper pages(*fBody);
      // Copying a page reads every object it reaches: at the front's cost.
      for (QPDFPageObjectHelper &page : QPDFPageDocumentHelper(*fFront).getAllPages()) {
        pages.addPage(page, false);
        if (withFields)
          bodyForm.fixCopiedAnnotations(fBody->getAllPages().back(), page.getObjectHandle(), frontForm);
      }
    });
  }

  std::string Join()
  {
    if (!fBody || !fFront)
      throw PdfFormError("The program that does the PDF work was asked to join pages it has not read");
    return Guarded("Unable to put the pages of \"" + fFrontDescription + "\" before those of \"" +
                       fBodyDescription + "\": ",
                   [&] { return Write(); });
  }

private:
  static std::unique_ptr<QPDF> Read(std::string_view bytes, const std::string &description)
  {
    if (bytes.empty())
      throw PdfFormError(PdfReadRefusal(description) + "it is empty");
    auto pdf = std::make_unique<QPDF>();
    pdf->setSuppressWarnings(true);
    pdf->processMemoryFile(description.c_str(), bytes.data(), bytes.size());
    return pdf;
  }

  // The body's pages after the front's, and the whole written out.
  std::string Write()
  {
    QPDFPageDocumentHelper pages(*fBody);
    for (QPDFPageObjectHelper &page : fBodyPages)
      pages.addPage(page, false);
    // The writer gives /Size its value only when the trailer has the key. A body rebuilt on reading may
    // lack it, and the joined file would be rebuilt again when read, where data inside a stream can pass
    // for its objects.
    QPDFObjectHandle trailer = fBody->getTrailer();
    if (!trailer.hasKey("/Size"))
      trailer.replaceKey("/Size", QPDFObjectHandle::newInteger(0));
    std::string joined;
    Pl_String collected("joined", nullptr, joined);
    QPDFWriter writer(*fBody);
    writer.setOutputPipeline(&collected);
    // Streams go out as they are stored: unpacking one may cost without bound.
    writer.setDecodeLevel(qpdf_dl_none);
    writer.write();
    return joined;
  }

  std::unique_ptr<QPDF> fBody;
  std::string fBodyDescription;
  std::vector<QPDFPageObjectHelper> fBodyPages;
  // Read from while the joined file is written: the copied pages' streams are still its own.
  std::unique_ptr<QPDF> fFront;
  std::string fFrontDescription;
};

class Job {
public:
  Job(std::string_view bytes, std::string_view front) : fBytes(bytes), fFront(front) {}

  // Carries out one request and sends its answer, if it has one; false when the answer could not be sent.
  bool Serve(std::string_view body, int channel)
  {
    PdfJobReader reader(body);
    // A body too short for its request number is no request: it fails as an unknown one does.
    const auto request = static_cast<PdfJobRequest>(body.size() >= sizeof(int64_t) ? reader.Int() : 0);
    const bool answered = request == PdfJobRequest::Open || request == PdfJobRequest::Refresh ||
                          request == PdfJobRequest::Write || request == PdfJobRequest::PrependPages ||
                          request == PdfJobRequest::ReadBody || request == PdfJobRequest::ReadFront;
    PdfJobWriter answer(PdfJobAnswer::Done);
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
      fDocument.emplace(PdfDocument::Read(fBytes, description));
      WriteFormState(answer, StateOf(*fDocument));
      return;
    }
    case PdfJobRequest::Refresh:
      WriteFormState(answer, StateOf(Document()));
      return;
    case PdfJobRequest::SetText: {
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
    case PdfJobRequest::ReadBody:
      fPrepending.ReadBody(fBytes, reader.Text());
      return;
    case PdfJobRequest::ReadFront:
      fPrepending.ReadFront(fFront, reader.Text());
      return;
    case PdfJobRequest::PrependPages:
      answer.Text(fPrepending.Join());
      return;
    }
    throw PdfFormError("The program that does the PDF work was sent an unknown request");
  }

  std::string_view fBytes;
  std::string_view fFront;
  std::optional<PdfDocument> fDocument;
  Prepending fPrepending;
  std::optional<std::string> fFailure;
};

} // namespace

int PdfJobServe(std::string_view bytes, int channel, std::string_view front)
{
  Job job(bytes, front);
  std::string body;
  while (ReadRequest(channel, body)) {
    if (!job.Serve(body, channel))
      return 0;
  }
  return 0;
}

} // namespace dxp
