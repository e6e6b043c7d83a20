// The decode budget of the streams the document unpacks itself: a few kilobytes compressed twice never
// become gigabytes in its hands, whatever the limits of the program around it.
#include "platform/pdfdocument/PdfDocumentMembers.h"

#include <qpdf/Pipeline.hh>

#include <stdexcept>

namespace dxp {

namespace {

// Takes a stream's decoded bytes and stops the decoding once the budget is spent. qpdf catches the
// exception and reports the stream as not decoded; Spent tells the two apart.
class BudgetedSink : public Pipeline {
public:
  BudgetedSink(std::string *data, size_t &budget)
      : Pipeline("decode budget", nullptr), fData(data), fBudget(budget)
  {
  }
  void write(unsigned char const *bytes, size_t length) override
  {
    if (length > fBudget) {
      fBudget = 0;
      fSpent = true;
      throw std::length_error("the decode budget is spent");
    }
    fBudget -= length;
    if (fData)
      fData->append(reinterpret_cast<const char *>(bytes), length);
  }
  void finish() override {}
  bool Spent() const { return fSpent; }

private:
  std::string *fData;
  size_t &fBudget;
  bool fSpent = false;
};

} // namespace

bool PdfDocument::Members::Decode(QPDFObjectHandle stream, std::string *data, size_t &budget)
{
  BudgetedSink sink(data, budget);
  bool filtered = false;
  bool piped = false;
  try {
    piped = stream.pipeStreamData(&sink, &filtered, 0, qpdf_dl_specialized, true);
  } catch (const std::length_error &) {
    // A stream held in memory, not read from the file, passes the sink's stop on.
    if (!sink.Spent())
      throw;
  }
  if (sink.Spent())
    FailUnpacking("object " + stream.getObjGen().unparse(' '));
  return piped && filtered;
}

void PdfDocument::Members::FailUnpacking(const std::string &object) const
{
  throw PdfFormError(PdfReadRefusal(description) + "its compressed streams unpack to more than " +
                     std::to_string(decodeLimit >> 10) + " KB (stopped at " + object + ")");
}

} // namespace dxp
