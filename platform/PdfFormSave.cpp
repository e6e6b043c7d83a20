// Saving: the bytes the process made and read back, written beside the target and renamed over it.
#include "platform/PdfFormMembers.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include <utility>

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
    if (fDescriptor >= 0)
      ::close(fDescriptor);
    if (!fCommitted)
      ::unlink(fPath.c_str());
  }
  TemporaryBeside(const TemporaryBeside &) = delete;
  TemporaryBeside &operator=(const TemporaryBeside &) = delete;

  // Writes the bytes out and closes the file, which stays under its temporary name.
  void WriteAndClose(std::string_view bytes)
  {
    if (!WriteAllBytes(fDescriptor, bytes) || ::fsync(fDescriptor) != 0)
      Fail(std::strerror(errno));
    const int closed = ::close(std::exchange(fDescriptor, -1));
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
  bool fCommitted = false;
};

} // namespace

void PdfForm::Save(const std::string &fileName)
{
  const std::string answer = m->job->Ask(PdfJobWriter(PdfJobRequest::Write).Text(fileName));
  PdfJobReader reader(answer);
  TemporaryBeside temporary(fileName);
  temporary.WriteAndClose(reader.TextView());
  temporary.Commit();
}

} // namespace dxp
