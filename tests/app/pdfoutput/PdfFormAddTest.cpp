// Stamps and new text fields in the PDF-form layer: what it refuses, and a field that survives a save.
#include "platform/pdfform/PdfForm.h"

#include "FormPdfFixture.h"
#include "TestEnv.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Opens the built blank form itself; each case opens its own instance, so a refused call cannot
// change what the next one sees.
dxp::PdfForm BlankForm()
{
  return dxp::PdfForm::Open(
      (dxtest::BinaryDir() + QStringLiteral("/bin/Data/DefFiles/rmv3.pdf")).toStdString());
}

TEST(PdfFormAdd, RefusedInput)
{
  // Two pixels by one at three bytes each: 2 × 1 × 3 = 6 bytes, the exact length the picture
  // needs.
  const dxp::PdfRgbImage picture{2, 1, std::string(6, '\x7f')};
  const struct {
    const char *title;
    std::function<void(dxp::PdfForm &)> act;
    const char *expected;
  } cases[] = {
      {"stamp on page 0", [&](dxp::PdfForm &f) { f.StampImage(0, picture, 1, 1); }, "no page 0"},
      {"stamp beyond the pages", [&](dxp::PdfForm &f) { f.StampImage(2, picture, 1, 1); }, "no page 2"},
      {"picture shorter than its size",
       [](dxp::PdfForm &f) {
         // Two by two needs 2 × 2 × 3 = 12 bytes; only 6 are given.
         f.StampImage(1, dxp::PdfRgbImage{2, 2, std::string(6, 'x')}, 1, 1);
       },
       "damaged"},
      {"empty picture", [](dxp::PdfForm &f) { f.StampImage(1, dxp::PdfRgbImage{}, 1, 1); }, "empty"},
      {"opacity shorter than the picture",
       [](dxp::PdfForm &f) {
         // The opacity has one byte for two pixels.
         f.StampImage(1, dxp::PdfRgbImage{2, 1, std::string(6, 'x'), std::string(1, '\xff')}, 1, 1);
       },
       "damaged"},
      {"field beyond the pages",
       [](dxp::PdfForm &f) {
         // Page 3 is beyond the form's pages, as page 2 is for stamps: the blank form has one
         // page.
         f.AddTextField(3, {1, 1, 9, 9}, "A", "");
       },
       "no page 3"},
      {"field without a name",
       [](dxp::PdfForm &f) {
         f.AddTextField(1, {1, 1, 9, 9}, "", "");
       },
       "name"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.title);
    dxp::PdfForm form = BlankForm();
    try {
      c.act(form);
      ADD_FAILURE() << "no exception";
    } catch (const dxp::PdfFormError &error) {
      EXPECT_NE(std::string(error.what()).find(c.expected), std::string::npos) << error.what();
      // Every refusal names the file it was made on.
      EXPECT_NE(std::string(error.what()).find("rmv3.pdf"), std::string::npos) << error.what();
    }
  }
}

TEST(PdfFormAdd, NewFieldsSurviveASave)
{
  dxp::PdfForm form = BlankForm();
  ASSERT_EQ(form.FieldCount(), 0);
  EXPECT_TRUE(form.AddTextField(1, {10, 10, 200, 30}, "Zoë", "Müller"));
  // A second field of a name already taken is refused with false and not added, so the saved form
  // has two fields, not three.
  EXPECT_FALSE(form.AddTextField(1, {10, 40, 200, 60}, "Zoë", "second"));
  EXPECT_TRUE(form.AddTextField(1, {10, 70, 200, 90}, "Other", ""));
  const QString saved = dxtest::MakeTempFolder(QStringLiteral("add")) + QStringLiteral("fields.pdf");
  form.Save(saved.toStdString());

  dxp::PdfForm reread = dxp::PdfForm::Open(saved.toStdString());
  ASSERT_EQ(reread.FieldCount(), 2);
  EXPECT_EQ(reread.FieldName(0), "Zoë");
  EXPECT_EQ(reread.FieldKind(0), dxp::PdfFieldKind::Text);
  EXPECT_EQ(reread.FieldValue(0), "Müller");
  // The value shows in the page text, so the new field is drawn with its value, not only stored.
  EXPECT_TRUE(fpx::PdfText(saved).contains(QStringLiteral("Müller")));
}

} // namespace
