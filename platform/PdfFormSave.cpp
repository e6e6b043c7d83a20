#include "platform/PdfFormMembers.h"

#include <qpdf/QPDFExc.hh>
#include <qpdf/QPDFWriter.hh>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include <zlib.h>

namespace dxp {

namespace {

// An open temporary file beside the target; removed unless Commit renamed it over the target.
class TemporaryBeside {
public:
  explicit TemporaryBeside(const std::string &target) : fTarget(target)
  {
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 100 && fDescriptor < 0; ++attempt) {
      fPath = target + ".~" + std::to_string(getpid()) + "-" + std::to_string(counter++) + ".tmp";
      fDescriptor = ::open(fPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
      if (fDescriptor < 0 && errno != EEXIST)
        break;
    }
    if (fDescriptor < 0)
      Fail(std::strerror(errno));
  }
  ~TemporaryBeside()
  {
    if (fFile)
      std::fclose(fFile);
    else if (fDescriptor >= 0)
      ::close(fDescriptor);
    if (!fCommitted)
      ::unlink(fPath.c_str());
  }
  TemporaryBeside(const TemporaryBeside &) = delete;
  TemporaryBeside &operator=(const TemporaryBeside &) = delete;

  FILE *Stream()
  {
    fFile = ::fdopen(fDescriptor, "wb");
    if (!fFile)
      Fail(std::strerror(errno));
    return fFile;
  }
  const std::string &Path() const { return fPath; }

  // Writes out and closes the file, which stays under its temporary name.
  void Close()
  {
    if (std::fflush(fFile) != 0 || ::fsync(fDescriptor) != 0)
      Fail(std::strerror(errno));
    const int closed = std::fclose(fFile);
    fFile = nullptr;
    fDescriptor = -1;
    if (closed != 0)
      Fail(std::strerror(errno));
  }

  void Commit()
  {
    if (::rename(fPath.c_str(), fTarget.c_str()) != 0)
      Fail(std::strerror(errno));
    fCommitted = true;
  }

  [[noreturn]] void Fail(const std::string &problem) const
  {
    throw PdfFormWriteError("Unable to write the PDF file \"" + fTarget + "\": " + problem);
  }

private:
  std::string fTarget;
  std::string fPath;
  int fDescriptor = -1;
  FILE *fFile = nullptr;
  bool fCommitted = false;
};

} // namespace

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

QPDFObjectHandle PdfForm::Members::FlateStream(const std::string &content, QPDFObjectHandle dict)
{
  QPDFObjectHandle stream = QPDFObjectHandle::newStream(pdf.get());
  for (const std::string &key : dict.getKeys())
    if (key != "/Filter" && key != "/DecodeParms" && key != "/Length")
      stream.getDict().replaceKey(key, dict.getKey(key));
  stream.replaceStreamData(deflater.Deflate(content), QPDFObjectHandle::newName("/FlateDecode"),
                           QPDFObjectHandle::newNull());
  return stream;
}

void PdfForm::Members::CheckWritten(const std::string &written, const std::string &target) const
{
  int pages = -1;
  // The file is qpdf's own writing of a document that passed the check when it was read: reading it
  // back unpacks nothing the check has not bounded already, so it goes without another check.
  try {
    pages = PdfForm::LoadWithoutCheck(written, PdfReadFile(written)).PageCount();
  } catch (const PdfFormError &) {
  }
  if (pages >= loadedPages)
    return;
  const std::string outcome = pages < 0 ? "cannot be read back"
                                        : "reads back with " + std::to_string(pages) + " of its " +
                                              std::to_string(loadedPages) + " page(s)";
  FailDamaged("written to \"" + target + "\", it " + outcome);
}

void PdfForm::Members::PrepareToWrite()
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

void PdfForm::Save(const std::string &fileName)
{
  m->Guard([&] {
    m->RefreshAppearances();
    m->PrepareToWrite();
  });
  TemporaryBeside temporary(fileName);
  FILE *stream = temporary.Stream();
  try {
    QPDFWriter writer(*m->pdf, temporary.Path().c_str(), stream, false);
    writer.write();
  } catch (const QPDFExc &error) {
    throw PdfFormError("Unable to read the PDF file \"" + m->description + "\": " + error.getMessageDetail());
  } catch (const std::exception &error) {
    temporary.Fail(error.what());
  }
  temporary.Close();
  m->CheckWritten(temporary.Path(), fileName);
  temporary.Commit();
}

} // namespace dxp
