#pragma once

// The PDF document itself, over qpdf: what the program that does the PDF work (PdfJobMain.cpp) holds
// while a PdfForm of the caller's asks it for answers and changes. Only that program reads a document
// this way: qpdf has no bound of its own on what a hostile file costs, and that program runs under limits.
// PdfForm.h says what each function does; this class does it.

#include "platform/pdfprotocol/PdfFormTypes.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dxp {

class PdfDocument {
public:
  // Reads the PDF in bytes, which must live as long as the document; description stands for the file
  // name in messages. Raises PdfFormError naming it when it is not a PDF or needs a password to open.
  static PdfDocument Read(std::string_view bytes, const std::string &description);

  PdfDocument(PdfDocument &&) noexcept;
  PdfDocument &operator=(PdfDocument &&) noexcept;
  ~PdfDocument();

  const std::string &Description() const;
  int PageCount() const;
  bool NeedAppearances() const;

  int FieldCount() const;
  const std::string &FieldName(int field) const;
  PdfFieldKind FieldKind(int field) const;
  std::vector<std::string> RadioOptions(int field) const;
  bool IsReadOnly(int field) const;
  std::string FieldValue(int field) const;

  void SetText(int field, const std::string &text);
  void Check(int field);
  // Selects the option of that on-state name (without its "/"), which the caller found among the group's.
  void SelectRadioOption(int field, const std::string &option);
  void UseCrossCheckSymbol(int field);
  void SetReadOnly(int field, bool readOnly);
  void FlattenPages(int first, int last);
  void StampImage(int page, const PdfRgbImage &image, double x, double y);
  // Adds a field of a name the document does not have yet, as the caller found.
  void AddTextField(int page, const PdfPixelRect &rect, const std::string &name, const std::string &value);

  // The document as a file's bytes, new appearances made first. They are read back before they are
  // given: a damaged document whose bytes would not read back, or would read back with fewer pages than
  // the document had when it was read, raises PdfFormError naming target, the file they are meant for.
  std::string Write(const std::string &target);

  // The inside of the document; opaque outside it.
  struct Field;
  struct Members;

private:
  explicit PdfDocument(std::unique_ptr<Members> members);
  const Field &FieldAt(int field) const;
  Field &FieldAt(int field);
  std::unique_ptr<Members> m;
};

} // namespace dxp
