#include "platform/pdfdocument/PdfDocumentMembers.h"

#include <qpdf/Pl_String.hh>
#include <qpdf/QPDFWriter.hh>

#include <zlib.h>

namespace dxp {

struct PdfDeflater::State {
  z_stream stream{};
  bool ready = false;
};

PdfDeflater::PdfDeflater() : fState(std::make_unique<State>()) {}

PdfDeflater::~PdfDeflater()
{
  if (fState->ready)
    deflateEnd(&fState->stream);
}

std::string PdfDeflater::Deflate(const std::string &data)
{
  z_stream &stream = fState->stream;
  if (!fState->ready) {
    if (deflateInit(&stream, Z_DEFAULT_COMPRESSION) != Z_OK)
      throw PdfFormError("Unable to start the deflate compression");
    fState->ready = true;
  } else {
    deflateReset(&stream);
  }
  std::string deflated(deflateBound(&stream, static_cast<uLong>(data.size())), '\0');
  stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.data()));
  stream.avail_in = static_cast<uInt>(data.size());
  stream.next_out = reinterpret_cast<Bytef *>(deflated.data());
  stream.avail_out = static_cast<uInt>(deflated.size());
  if (deflate(&stream, Z_FINISH) != Z_STREAM_END)
    throw PdfFormError("Unable to deflate a stream");
  deflated.resize(stream.total_out);
  return deflated;
}

QPDFObjectHandle PdfDocument::Members::FlateStream(const std::string &content, QPDFObjectHandle dict)
{
  QPDFObjectHandle stream = QPDFObjectHandle::newStream(pdf.get());
  for (const std::string &key : dict.getKeys())
    if (key != "/Filter" && key != "/DecodeParms" && key != "/Length")
      stream.getDict().replaceKey(key, dict.getKey(key));
  stream.replaceStreamData(deflater.Deflate(content), QPDFObjectHandle::newName("/FlateDecode"),
                           QPDFObjectHandle::newNull());
  return stream;
}

void PdfDocument::Members::CheckWritten(const std::string &written, const std::string &target) const
{
  // Only the page tree is read: the rest is the writer's own output of objects already read.
  int pages = -1;
  // Only the pages are asked for: walking the field tree of a large form again would cost as much as
  // reading it did.
  try {
    QPDF reader;
    reader.setSuppressWarnings(true);
    reader.processMemoryFile(target.c_str(), written.data(), written.size());
    pages = static_cast<int>(reader.getAllPages().size());
  } catch (const std::exception &) {
  }
  if (pages >= loadedPages)
    return;
  const std::string outcome = pages < 0 ? "cannot be read back"
                                        : "reads back with " + std::to_string(pages) + " of its " +
                                              std::to_string(loadedPages) + " page(s)";
  FailDamaged("written to \"" + target + "\", it " + outcome);
}

void PdfDocument::Members::PrepareToWrite()
{
  // The writer gives /Size its value only when the trailer has the key. A trailer rebuilt from a
  // damaged file may lack it, and a written file without it is rebuilt again when read, where data
  // inside a stream can pass for the document's own objects.
  QPDFObjectHandle trailer = pdf->getTrailer();
  if (!trailer.hasKey("/Size"))
    trailer.replaceKey("/Size", QPDFObjectHandle::newInteger(0));
  // Streams go out as they are stored: unpacking one may cost without bound, and the streams the
  // layer made are deflated already.
  for (QPDFObjectHandle object : pdf->getAllObjects())
    if (object.isStream())
      object.setFilterOnWrite(false);
}

std::string PdfDocument::Write(const std::string &target)
{
  m->Guard([&] {
    PdfDefaultResources defaults(*m->pdf, PdfKey(m->AcroForm(), "/DR"));
    m->RefreshAppearances(defaults);
    m->PrepareToWrite();
  });
  std::string written;
  try {
    Pl_String collected("written", nullptr, written);
    QPDFWriter writer(*m->pdf);
    writer.setOutputPipeline(&collected);
    writer.write();
  } catch (const PdfFormError &) {
    throw;
  } catch (const std::exception &error) {
    throw PdfFormError(PdfReadRefusal(m->description) + PdfLibraryProblem(error));
  }
  m->CheckWritten(written, target);
  return written;
}

} // namespace dxp
