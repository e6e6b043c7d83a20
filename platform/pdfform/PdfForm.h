#pragma once

#include "platform/pdfprotocol/PdfFormTypes.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dxp {

class UniqueFd;
struct PdfFormField;
struct PdfFormState;

// The document could not be written to its file (a missing folder, no permission, a full disk): "Unable
// to write the PDF file "<fileName>": <reason>", the reason in the system's words ("No space left on
// device") or naming a refused link.
class PdfFormWriteError : public PdfFormError {
public:
  PdfFormWriteError(const std::string &fileName, const std::string &reason)
      : PdfFormError("Unable to write the PDF file \"" + fileName + "\": " + reason), fReason(reason)
  {
  }
  const std::string &Reason() const { return fReason; }

private:
  std::string fReason;
};

// A picture to stamp with more pixels than the process that holds the document can take: refused before
// it is sent, so that the picture, and not the document, is named.
class PdfPictureTooLarge : public PdfFormError {
public:
  PdfPictureTooLarge(const std::string &message, size_t mostPixels)
      : PdfFormError(message), fMostPixels(mostPixels)
  {
  }
  // The most pixels a picture stamped on the document may have.
  size_t MostPixels() const { return fMostPixels; }

private:
  size_t fMostPixels;
};

// The interactive form of one PDF document, over qpdf and without Qt, for the routines that fill a PDF's
// fields from name and value lines.
//
// Fields are the terminal nodes of the /AcroForm /Fields tree walked depth-first in /Kids order (a node
// is terminal when none of its kids has a /T), numbered from 0 in that order and named by their full
// dotted names. A radio group's options are the on-state names of its widgets in /Kids order (the name
// without its "/"). Texts are UTF-8.
//
// Values are written with appearances made by the layer, so the document's NeedAppearances setting
// stays as it was read; generated text appearances ignore quadding and automatic font sizes (they are
// drawn left-aligned at the size of the field's /DA, or 11 points when that says 0).
//
// Damaged data raises PdfFormError naming the file; no error of the PDF library passes through. The
// caller never parses the file: the whole job, from the read to the finished file's bytes, runs in a
// process of its own (the program dxpdfjob, beside the real file of the program or library that holds the
// layer; PdfJob.h) under limits of memory and time that follow the file's size: 150 MB and 2 s of
// processor time for that process and the caller together up to a megabyte, at most 1 GB and 20 s, and a
// wall-clock time of three times that processor time. A job that cannot finish within them is refused with
// PdfFormError: as too large or too complex for the file when its memory or processor time ran out, as
// work that did not finish within its time when the wall clock stopped it (a busy computer can make honest
// work late). So is every file when that process cannot be started; a file other than a regular one, or
// larger than 256 MB, is refused before it is read. The questions below are answered from what the process
// said of the document when it read it and since; the changes are handed to it as they are made, and a change
// that fails for the document's own data raises its PdfFormError at the next question the process answers, or
// at Save. Streams are saved as they are stored; the old appearances of filled fields, which the layer
// unpacks itself, may unpack together to 1 MB plus 32 times the size of the file, and beyond that saving
// raises PdfFormError. What that process answers is trusted no further than the file's size allows: an answer
// beyond that, or a damaged one, refuses the file too.
class PdfForm {
public:
  // Reads a PDF file. Raises PdfFormError naming the file when it cannot be read, is not a PDF or
  // needs a password to open.
  static PdfForm Open(const std::string &fileName);
  // The same for a PDF held in memory; description stands for the file name in messages.
  static PdfForm FromBytes(std::string_view bytes, const std::string &description);

  PdfForm(PdfForm &&) noexcept;
  PdfForm &operator=(PdfForm &&) noexcept;
  ~PdfForm();

  // The file name or description messages use.
  const std::string &Description() const;
  int PageCount() const;
  bool NeedAppearances() const;

  int FieldCount() const;
  const std::string &FieldName(int field) const;
  PdfFieldKind FieldKind(int field) const;
  // The number of the first field whose full name is exactly name (letters compared with their case).
  std::optional<int> FindField(std::string_view name) const;
  std::vector<std::string> RadioOptions(int field) const;
  bool IsReadOnly(int field) const;
  // The field's /V as text: a string value, or a name without its "/"; empty when it has none.
  std::string FieldValue(int field) const;

  // Text and choice fields: the value becomes text, shown by a new appearance on every widget.
  void SetText(int field, const std::string &text);
  // Check boxes: checks the box with its own on-state name (taken from its appearance).
  void Check(int field);
  // Radio groups: selects the option at position, counted from 0. Raises PdfFormError naming the
  // field when the group has no option there.
  void SelectRadioOption(int field, int position);
  // Radio groups: the selected button shows a cross (ZapfDingbats "8") instead of its own symbol.
  void UseCrossCheckSymbol(int field);
  void SetReadOnly(int field, bool readOnly);
  // A value given by the filling routines, by the field's kind: text fields (and combo boxes when
  // comboBoxes is set) take it; a value that is not blank checks a check box or selects the radio option
  // at position; a blank value and every other kind change nothing.
  void ApplyValue(int field, std::string_view value, int position, bool comboBoxes);

  // Turns the widgets on the pages first to last (counted from 1, clipped to the document) into page
  // content and removes them with the fields left without widgets; the field numbers are then those
  // of the remaining fields. A form left without fields loses its /AcroForm.
  void FlattenPages(int first, int last);

  // Draws the picture above the content of page (counted from 1) at its own size at 96 pixels per
  // inch, its top-left corner at pixel (x, y) from the page's top-left corner; where it has an opacity,
  // the page shows through as that says. Raises PdfFormError for a page outside the document or a
  // picture whose bytes do not match its size, and PdfPictureTooLarge for a picture of more pixels than
  // the process can take: one for every 32 bytes of its memory limit (4,915,200 for a document of up to
  // a megabyte), since it holds the picture several times over while it stamps and writes it.
  void StampImage(int page, const PdfRgbImage &image, double x, double y);
  // Adds a new top-level text field with the name and value, shown by one widget at the rectangle on
  // page (counted from 1) in Helvetica 10 points. False, and nothing added, when a field of that full
  // name exists already. Raises PdfFormError for a page outside the document or an empty name.
  bool AddTextField(int page, const PdfPixelRect &rect, const std::string &name, const std::string &value);

  // Puts the document's bytes, made and read back by the process that holds it, in place of fileName by
  // the project's one replacement of a file (ReplaceFile.h): the links of fileName are followed where the
  // user keeps them, and the bytes are written to a temporary beside the file they lead to, with its
  // permissions, then synced and renamed over it, so an old file stays whole when writing fails. No
  // temporary file is left behind, and one that a killed save of the same file left is removed. A damaged
  // document whose bytes would not read back, or would read back with fewer pages than the document had
  // when it was read, is not saved. Raises PdfFormWriteError "Unable to write the PDF file "<fileName>":
  // <reason>" when the file could not be written, the reason in the system's words
  // ("No space left on device"), or naming a link planted in a folder that other users can write, or
  // saying that fileName is not a file (a pipe, a device); PdfFormError when the document's own data could
  // not be read or would not read back.
  void Save(const std::string &fileName);

  // The pages of the PDF file front followed by those of the PDF file body, as a file's bytes. The body is
  // the primary input, so its document information (the title) and the fields of both files are kept.
  // Raises PdfFormError naming the files when one cannot be read.
  static std::string PrependPages(const std::string &front, const std::string &body);

  // The inside of the layer; opaque outside it.
  struct Members;

private:
  explicit PdfForm(std::unique_ptr<Members> members);
  static PdfForm Start(const std::string &description, UniqueFd input, size_t size);
  // The answers of the process, asked again when a change made them stale.
  const PdfFormState &State() const;
  const PdfFormField &FieldAt(int field) const;
  PdfFormField &ChangeField(int field);
  std::unique_ptr<Members> m;
};

} // namespace dxp
