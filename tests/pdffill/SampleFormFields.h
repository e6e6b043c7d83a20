#pragma once

// What a reader of the sample form (FormFixtures.h) finds in it, for the tests that read it through the
// layer (PdfForm) and in-process (PdfDocument): both answer the same questions by the same names.

#include "platform/pdfform/PdfForm.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

namespace dxtest {

struct SampleFormField {
  const char *name;
  dxp::PdfFieldKind kind;
  bool readOnly;
  const char *value;
  // The on-state names of its widgets in /Kids order, "" for a widget without one.
  std::vector<std::string> options;
};

// The fields of the sample form in walk order.
inline const SampleFormField kSampleFormFields[] = {
    {"Name", dxp::PdfFieldKind::Text, false, "", {""}},
    {"Policy", dxp::PdfFieldKind::Text, true, "P-0001", {""}},
    {"Smoker", dxp::PdfFieldKind::CheckBox, false, "Off", {"Ja"}},
    {"Married", dxp::PdfFieldKind::CheckBox, false, "1", {"1"}},
    {"COVERAGE", dxp::PdfFieldKind::RadioGroup, false, "Off", {"FULL", "PART", "NONE"}},
    {"Payment", dxp::PdfFieldKind::RadioGroup, false, "Off", {"Monthly", "Yearly", "Once"}},
    {"addr.street", dxp::PdfFieldKind::Text, false, "", {""}},
    {"addr.city", dxp::PdfFieldKind::Text, false, "", {""}},
    {"Phone", dxp::PdfFieldKind::Text, false, "", {"", ""}},
    {"State", dxp::PdfFieldKind::ComboBox, false, "", {""}},
    {"Print", dxp::PdfFieldKind::PushButton, false, "", {""}},
    {"Remarks", dxp::PdfFieldKind::Text, false, "", {""}},
};

// Expects form (a PdfForm or a PdfDocument) to hold the sample form's fields as they were made.
template <typename Form> void ExpectSampleFormFields(const Form &form)
{
  ASSERT_EQ(form.FieldCount(), static_cast<int>(std::size(kSampleFormFields)));
  for (int field = 0; field < form.FieldCount(); ++field) {
    const SampleFormField &e = kSampleFormFields[field];
    SCOPED_TRACE(e.name);
    EXPECT_EQ(form.FieldName(field), e.name);
    EXPECT_EQ(form.FieldKind(field), e.kind);
    EXPECT_EQ(form.IsReadOnly(field), e.readOnly);
    EXPECT_EQ(form.FieldValue(field), e.value);
    EXPECT_EQ(form.RadioOptions(field), e.options);
  }
}

} // namespace dxtest
