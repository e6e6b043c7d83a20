#pragma once

// The inside of PdfForm, the caller's side of the layer, shared by its source files:
//   PdfForm.cpp         the answers of the process that holds the document, and the changes sent to it
//   PdfFormSave.cpp     the finished file's bytes written beside the target and renamed over it
//   PdfFormPrepend.cpp  the pages of one file put before those of another

#include "platform/pdfform/PdfForm.h"
#include "platform/pdfform/PdfJob.h"
#include "platform/pdfprotocol/PdfJobMessage.h"

#include <memory>
#include <string>
#include <unordered_map>

namespace dxp {

struct PdfForm::Members {
  std::string description;
  std::unique_ptr<PdfJob> job;
  PdfFormState state;
  // What an answer about the document may hold: what the file allows, and what the caller put in it.
  PdfFormStateBound bound;
  // The first field of each full name, for FindField.
  std::unordered_map<std::string, int> firstByName;
  // A change the caller cannot follow by itself (flattening) makes the answers stale.
  bool stale = false;

  void Take(PdfJobWriter &question)
  {
    const std::string answer = job->Ask(question, bound.FrameBytes());
    try {
      PdfJobReader reader(answer);
      state = ReadFormState(reader, bound);
    } catch (const PdfJobDamagedAnswer &damaged) {
      job->RefuseAnswer(damaged.Cause());
    }
    firstByName.clear();
    for (size_t index = 0; index < state.fields.size(); ++index)
      firstByName.emplace(state.fields[index].name, static_cast<int>(index));
    stale = false;
  }

  void Send(PdfJobWriter &change) { job->Send(change); }

  [[noreturn]] void Fail(const std::string &problem) const
  {
    throw PdfFormError(description + ": " + problem);
  }
};

} // namespace dxp
