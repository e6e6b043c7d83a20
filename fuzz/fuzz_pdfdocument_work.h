#pragma once

// The work the PDF fuzz targets of the document code have the document do, written once for the document
// in the target's own process (PdfDocument) and for the program that does the PDF work (PdfForm).

#include "platform/pdfdocument/PdfDocument.h"
#include "platform/pdfform/PdfForm.h"

#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace dxfuzz {

inline void Check(bool condition)
{
  if (!condition)
    std::abort();
}

// Runs one step; a refusal of the document code is an answer, and the next steps still run, as they would
// on a document that refused nothing.
template <class Step> void Try(Step &&step)
{
  try {
    step();
  } catch (const dxp::PdfFormError &error) {
    Check(error.what()[0] != '\0');
  }
}

inline void SelectOption(dxp::PdfDocument &document, int field, int, const std::string &option)
{
  document.SelectRadioOption(field, option);
}

inline void SelectOption(dxp::PdfForm &form, int field, int position, const std::string &)
{
  form.SelectRadioOption(field, position);
}

template <class Document> void AskEverything(const Document &document)
{
  Try([&] { Check(document.PageCount() >= 0); });
  Try([&] { document.NeedAppearances(); });
  for (int field = 0; field < document.FieldCount(); ++field) {
    Try([&] {
      document.FieldName(field);
      document.FieldKind(field);
      document.IsReadOnly(field);
      document.FieldValue(field);
      document.RadioOptions(field);
    });
  }
  Try([&] { document.FieldName(document.FieldCount()); });
}

// A name the document's fields do not have, as the caller makes sure before it adds one.
template <class Document> std::string FreeName(const Document &document, std::string name)
{
  for (int field = 0; field < document.FieldCount(); ++field)
    if (document.FieldName(field) == name)
      return FreeName(document, name + "x");
  return name;
}

// Asks every question, fills each field as the filling routines would for its kind, crosses the radio
// groups, turns every read-only flag over, stamps a picture on the first and the last page, adds two
// fields, flattens the first half of the pages and asks again: everything but the write.
template <class Document> void DoTheWork(Document &document)
{
  AskEverything(document);
  for (int field = 0; field < document.FieldCount(); ++field) {
    Try([&] {
      switch (document.FieldKind(field)) {
      case dxp::PdfFieldKind::Text:
      case dxp::PdfFieldKind::ComboBox:
      case dxp::PdfFieldKind::ListBox:
        document.SetText(field, "Zoë (1) \\ ü€ 漢");
        break;
      case dxp::PdfFieldKind::CheckBox:
        document.Check(field);
        break;
      case dxp::PdfFieldKind::RadioGroup: {
        const std::vector<std::string> options = document.RadioOptions(field);
        for (size_t position = 0; position < options.size(); ++position)
          Try([&] { SelectOption(document, field, static_cast<int>(position), options[position]); });
        document.UseCrossCheckSymbol(field);
        break;
      }
      default:
        break;
      }
    });
    Try([&] { document.SetReadOnly(field, !document.IsReadOnly(field)); });
  }

  int pages = 0;
  Try([&] { pages = document.PageCount(); });
  const dxp::PdfRgbImage picture{3, 2, std::string(18, '\x40')};
  const dxp::PdfRgbImage translucent{3, 2, std::string(18, '\x40'), std::string(6, '\x80')};
  Try([&] { document.StampImage(1, picture, 317, 660); });
  Try([&] { document.StampImage(pages, translucent, -5, 1e6); });
  Try([&] { document.AddTextField(1, {113, 203, 304, 223}, FreeName(document, "Added"), "Value é"); });
  Try([&] { document.AddTextField(pages, {10, 10, 5, 5}, FreeName(document, "Other.Part"), ""); });
  // A one-page form loses every widget, a longer one keeps those of its second half.
  Try([&] { document.FlattenPages(1, (pages + 1) / 2); });
  AskEverything(document);
}

// Whether the program that does the PDF work finishes that work and the write on the bytes within its
// limits. qpdf has no bound of its own on what a file costs, and a few hundred bytes can take it minutes
// or gigabytes: the program's limits bound that in the product, and nothing does in a fuzz target's
// process. An input the program refuses for its limits is not run in-process, and never joins the corpus.
bool TheJobFinishes(std::string_view bytes);

} // namespace dxfuzz
