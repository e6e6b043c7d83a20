#pragma once

// The inside of PdfForm, shared by its source files:
//   PdfForm.cpp            reading the document and its field tree, values, flags
//   PdfFormAppearance.cpp  appearances of filled text fields and the cross symbol of radio groups
//   PdfFormFlatten.cpp     flattening a page range
//   PdfFormSave.cpp        writing through a temporary file, deflating new streams
//   PdfFormAdd.cpp         image stamps and new text fields

#include "platform/PdfForm.h"

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

#include <set>

namespace dxp {

struct PdfForm::Field {
  QPDFObjectHandle node;
  std::string name;
  // The widget annotations: the field's kids, or the field itself when it has none.
  std::vector<QPDFObjectHandle> widgets;
};

// Deflates the many small streams a filled form gets with one zlib state: a state per stream, as the
// writer would make, costs far more than the data (large buffers allocated, cleared and freed each time).
class PdfDeflater {
public:
  PdfDeflater();
  ~PdfDeflater();
  PdfDeflater(const PdfDeflater &) = delete;
  PdfDeflater &operator=(const PdfDeflater &) = delete;
  std::string Deflate(const std::string &data);

private:
  struct State;
  std::unique_ptr<State> fState;
};

struct PdfForm::Members {
  std::string description;
  // The file's bytes, which qpdf reads from for as long as it lives.
  std::string bytes;
  std::unique_ptr<QPDF> pdf;
  PdfDeflater deflater;
  std::vector<Field> fields;
  // Fields whose value changed since their appearances were last made.
  std::set<int> staleAppearances;

  void ReadFields();
  void RefreshAppearances();
  QPDFObjectHandle AcroForm();
  // Page number page, counted from 1; Fail for a page the document lacks.
  QPDFPageObjectHelper Page(int page);
  // A new stream with the dictionary's entries and the content, stored deflated.
  QPDFObjectHandle FlateStream(const std::string &content, QPDFObjectHandle dict);
  [[noreturn]] void Fail(const std::string &problem) const;
};

// A dictionary's entry, or null for anything that is not a dictionary.
QPDFObjectHandle PdfKey(QPDFObjectHandle object, const std::string &key);
// An entry of a field or of the nearest of its ancestors that has it.
QPDFObjectHandle PdfInheritedKey(QPDFObjectHandle field, const std::string &key);
// The first name other than /Off in a widget's normal appearance dictionary, or empty.
std::string PdfOnState(QPDFObjectHandle widget);
// The page's resource dictionary (inherited from its parents), made when it has none.
QPDFObjectHandle PdfPageResources(QPDFPageObjectHelper &page);
// The form's default resources (/AcroForm /DR) merged into the resources of an appearance stream, so
// the stream draws by itself when it becomes page content.
void PdfMergeDefaultResources(QPDFObjectHandle appearance, QPDFObjectHandle defaultResources);

} // namespace dxp
