// What the check program does with a file's bytes: what the layer does with them when it reads, fills and
// saves the file, so whatever qpdf spends on them is spent here first, under the program's limits.
#include "platform/PdfFormCheck.h"
#include "platform/PdfFormMembers.h"

#include <qpdf/Pl_Discard.hh>
#include <qpdf/QPDFWriter.hh>

namespace dxp {

namespace {

// Resolves every object, those in object streams included, and unpacks every stream as the layer unpacks
// the old appearances of the fields it fills. A stream beyond the layer's own limit is the layer's to
// refuse, and a stream the library cannot read is the layer's to report: neither stops the check.
void UnpackEveryStream(PdfForm::Members &members)
{
  for (QPDFObjectHandle object : members.pdf->getAllObjects()) {
    try {
      if (!object.isStream())
        continue;
      object.getDict();
      size_t budget = members.decodeLimit;
      members.Decode(object, nullptr, budget);
    } catch (const std::exception &) {
    }
  }
}

// Writes the document as a save does, to nowhere.
void WriteToNowhere(PdfForm::Members &members)
{
  members.PrepareToWrite();
  Pl_Discard nowhere;
  QPDFWriter writer(*members.pdf);
  writer.setOutputPipeline(&nowhere);
  writer.write();
}

} // namespace

void PdfProbe(std::string_view bytes, void (*finish)(const std::string &problem))
{
  PdfForm::Members members;
  members.description = "checked";
  members.decodeLimit = PdfDecodeLimit(bytes.size());
  std::string problem;
  try {
    members.Read(bytes);
    UnpackEveryStream(members);
    WriteToNowhere(members);
  } catch (const std::exception &error) {
    problem = PdfLibraryProblem(error);
  }
  finish(problem);
}

} // namespace dxp
