#pragma once

// The inside of PdfDocument, shared by its source files:
//   PdfDocument.cpp            reading the document and its field tree, values, flags
//   PdfDocumentBudget.cpp      the decode budget of the streams the document unpacks itself
//   PdfDocumentAppearance.cpp  appearances of filled text fields, the default resources appearances are
//                              given, and the cross symbol of radio groups
//   PdfDocumentFlatten.cpp     flattening a page range, free names of resources
//   PdfDocumentWrite.cpp       writing the document to bytes that are read back before they are given,
//                              deflating new streams
//   PdfDocumentAdd.cpp         image stamps and new text fields

#include "platform/pdfdocument/PdfDocument.h"

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

#include <cstddef>
#include <map>
#include <set>
#include <string_view>

namespace dxp {

struct PdfDocument::Field {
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

// Gives appearance streams the form's default resources (/AcroForm /DR) they lack, so each draws by
// itself when it becomes page content. The dictionaries it gives are shared, never copied into each
// stream: a form of thousands of widgets and thousands of fonts would otherwise hold millions of entries.
class PdfDefaultResources {
public:
  PdfDefaultResources(QPDF &pdf, QPDFObjectHandle defaultResources);
  void MergeInto(QPDFObjectHandle appearance);

private:
  // The dictionary of a kind of resource for a stream whose own dictionary of that kind is own.
  QPDFObjectHandle Merged(const std::string &kind, QPDFObjectHandle own);
  QPDFObjectHandle Shared(QPDFObjectHandle dictionary);
  bool IsShared(QPDFObjectHandle dictionary) const;

  QPDF &fPdf;
  // The dictionaries of /DR by kind (/Font, /XObject ...), each an indirect object that streams share.
  std::map<std::string, QPDFObjectHandle> fKinds;
  // Merged dictionaries made for streams with some resources of their own, by kind and those resources.
  std::map<std::string, QPDFObjectHandle> fMerged;
  // The objects of every dictionary above: a stream that has one of them lacks nothing.
  std::set<QPDFObjGen> fShared;
};

// What the streams the layer unpacks itself (the old appearances of filled fields) may unpack to together,
// for a file of fileSize bytes. Real forms unpack to a few times their size,
// while a few hundred bytes compressed twice unpack to hundreds of megabytes; and qpdf spends a second or
// more on each megabyte of objects it parses or of content it tokenizes.
constexpr size_t PdfDecodeLimit(size_t fileSize)
{
  return (size_t(1) << 20) + 32 * fileSize;
}

// The text of an error of the PDF library, without the file name qpdf puts in front.
std::string PdfLibraryProblem(const std::exception &error);

struct PdfDocument::Members {
  std::string description;
  std::unique_ptr<QPDF> pdf;
  PdfDeflater deflater;
  std::vector<Field> fields;
  // Fields whose value changed since their appearances were last made.
  std::set<int> staleAppearances;
  // The pages the document had when it was read: a save never writes fewer.
  int loadedPages = 0;
  // What the layer may unpack of the document's streams (PdfDecodeLimit), and what is left of it.
  size_t decodeLimit = 0;
  size_t decodeBudget = 0;
  // The number in the name of the next picture stamped.
  int nextStamp = 1;

  // Opens the document in data (the file's bytes, which must live as long as the document), counts its
  // pages and reads its field tree.
  void Read(std::string_view data);
  void ReadFields();
  // Adds a field made as a top-level node at the end of /Fields, as reading the field tree again would.
  void AppendField(QPDFObjectHandle node);
  // Undoes the stream's filters but the lossy ones, as qpdf does for the streams it unpacks itself, writing
  // the data to data when it is not null; false when the stream cannot be decoded. Takes what it unpacks
  // from budget, and fails naming the file and object when that runs out.
  bool Decode(QPDFObjectHandle stream, std::string *data, size_t &budget);
  // Fails for a file whose streams unpack beyond the limit, stopped at the object described.
  [[noreturn]] void FailUnpacking(const std::string &object) const;
  // Makes the document ready for the writer, as every save does.
  void PrepareToWrite();
  // Raises PdfFormError unless the bytes written for target read back with all the loaded pages.
  void CheckWritten(const std::string &written, const std::string &target) const;
  // Draws the values of the fields whose appearances are stale, the default resources given through
  // defaults.
  void RefreshAppearances(PdfDefaultResources &defaults);
  QPDFObjectHandle AcroForm();
  // Page number page, counted from 1; Fail for a page the document lacks.
  QPDFPageObjectHelper Page(int page);
  // A new stream with the dictionary's entries and the content, stored deflated.
  QPDFObjectHandle FlateStream(const std::string &content, QPDFObjectHandle dict);
  [[noreturn]] void Fail(const std::string &problem) const;
  // Fail for the document's own data: "The PDF file "<file>" is damaged: <problem>".
  [[noreturn]] void FailDamaged(const std::string &problem) const;

  // Runs an entry of the layer: an error of the PDF library leaves it as a PdfFormError naming the file.
  template <class Action> decltype(auto) Guard(Action &&action) const
  {
    try {
      return action();
    } catch (const PdfFormError &) {
      throw;
    } catch (const std::exception &error) {
      FailDamaged(PdfLibraryProblem(error));
    }
  }
};

// A dictionary's entry, or null for anything that is not a dictionary.
QPDFObjectHandle PdfKey(QPDFObjectHandle object, const std::string &key);
// An entry of a field or of the nearest of its ancestors that has it.
QPDFObjectHandle PdfInheritedKey(QPDFObjectHandle field, const std::string &key);
// The first name other than /Off in a widget's normal appearance dictionary, or empty.
std::string PdfOnState(QPDFObjectHandle widget);
// The page's resource dictionary (inherited from its parents), made when it has none.
QPDFObjectHandle PdfPageResources(QPDFPageObjectHelper &page);
// A name of prefix and a number, next or above, that the dictionary of resources of one kind lacks; next
// moves past it. qpdf's own search lists every name of every kind again for each name it finds, which makes
// drawing thousands of widgets into one page quadratic.
std::string PdfFreeName(QPDFObjectHandle dictionary, const std::string &prefix, int &next);
// The /XObject dictionary of a resource dictionary, made when it has none.
QPDFObjectHandle PdfXObjects(QPDFObjectHandle resources);

} // namespace dxp
