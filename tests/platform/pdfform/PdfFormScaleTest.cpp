#include "platform/pdfform/PdfForm.h"

#include "LargeForms.h"
#include "PdfReaders.h"
#include "TestEnv.h"

#include <gtest/gtest.h>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include <functional>

using dxp::PdfForm;
using dxp::PdfFormError;
using namespace dxtest;

namespace {

// Honest forms of the kinds that grow large: each is filled, flattened and saved within the limits of a job
// on a file of its size. Their sizes leave three quarters of the job's memory and processor time unused on
// a quiet machine, so that a busy one still finishes them; work that grows with the square of the form
// shows in the figures of bench/bench_pdffill.cpp, which fills the same kinds at three to five times these
// sizes.
struct LargeForm {
  const char *name;
  std::function<void(const std::string &)> write;
  // Every field whose number is a multiple of this is filled.
  int filledEvery;
  int widgetsPerField;
  // pdftotext loads every font a drawn widget's resources name, which the fonts of /DR make slow.
  bool textIsCheap = true;
};

const LargeForm kLargeForms[] = {
    {"a page of 2,000 text fields, a tenth of them filled",
     [](const std::string &path) { WriteFieldsSharingOneAppearance(path, 2000); }, 10, 1},
    {"300 fields and 1,000 default fonts",
     [](const std::string &path) { WriteManyDefaultFonts(path, 1000, 300); }, 1, 1, false},
    {"one field of 1,000 widgets sharing one appearance",
     [](const std::string &path) { WriteOneFieldOfManyWidgets(path, 1000); }, 1, 1000},
    {"500 fields sharing one appearance",
     [](const std::string &path) { WriteFieldsSharingOneAppearance(path, 500); }, 1, 1},
};

bool Filled(const LargeForm &large, int field)
{
  return field % large.filledEvery == 0;
}

std::string Value(int field)
{
  return "v" + std::to_string(field) + "x";
}

// The form, written into a fresh folder, with its fields filled.
PdfForm FilledForm(const LargeForm &large)
{
  const QString path = MakeTempFolder(QStringLiteral("large")) + QStringLiteral("form.pdf");
  large.write(path.toStdString());
  PdfForm form = PdfForm::Open(path.toStdString());
  for (int field = 0; field < form.FieldCount(); ++field)
    if (Filled(large, field))
      form.SetText(field, Value(field));
  return form;
}

int PagesWithAnnotations(const QString &pdf)
{
  QPDF document;
  document.processFile(pdf.toStdString().c_str());
  int pages = 0;
  for (QPDFObjectHandle page : document.getAllPages())
    pages += page.hasKey("/Annots") ? 1 : 0;
  return pages;
}

} // namespace

TEST(PdfFormScaleTest, LargeFormsAreFilledAndSavedWithinTheirLimits)
{
  for (const LargeForm &large : kLargeForms) {
    SCOPED_TRACE(large.name);
    const QString filled = MakeTempFolder() + QStringLiteral("filled.pdf");
    int fields = 0;
    try {
      PdfForm form = FilledForm(large);
      fields = form.FieldCount();
      form.Save(filled.toStdString());
    } catch (const PdfFormError &error) {
      ADD_FAILURE() << error.what();
      continue;
    }
    const PdfFormState state = ReadWithQpdf(filled);
    ASSERT_EQ(state.fields.size(), fields);
    for (int field = 0; field < fields; ++field) {
      const QString name = fields == 1 ? QStringLiteral("Many") : QStringLiteral("F%1").arg(field);
      const QString value = Filled(large, field) ? QString::fromStdString(Value(field)) : QString();
      EXPECT_EQ(state.fields.value(name).value, value) << name.toStdString();
    }
  }
}

// Flattened as filled, or saved first: the appearances drawn for that save are then flattened with the
// resources they were given.
TEST(PdfFormScaleTest, LargeFormsAreFilledFlattenedAndSavedWithinTheirLimits)
{
  for (const LargeForm &large : kLargeForms) {
    for (const bool savedFirst : {false, true}) {
      SCOPED_TRACE(large.name);
      SCOPED_TRACE(savedFirst ? "saved before flattening" : "flattened as filled");
      const QString folder = MakeTempFolder();
      const QString flat = folder + QStringLiteral("flat.pdf");
      int lastFilled = 0;
      try {
        PdfForm form = FilledForm(large);
        lastFilled = (form.FieldCount() - 1) / large.filledEvery * large.filledEvery;
        if (savedFirst)
          form.Save((folder + QStringLiteral("filled.pdf")).toStdString());
        form.FlattenPages(1, form.PageCount());
        EXPECT_EQ(form.FieldCount(), 0);
        form.Save(flat.toStdString());
      } catch (const PdfFormError &error) {
        ADD_FAILURE() << error.what();
        continue;
      }
      EXPECT_FALSE(ReadWithQpdf(flat).hasAcroForm);
      EXPECT_EQ(PagesWithAnnotations(flat), 0);
      if (!large.textIsCheap)
        continue;
      // Every widget of a filled field shows its own value in the page, the first field's and the last
      // one's.
      const QString text = ReadText(flat);
      EXPECT_EQ(text.count(QString::fromStdString(Value(0))), large.widgetsPerField);
      EXPECT_EQ(text.count(QString::fromStdString(Value(lastFilled))), large.widgetsPerField);
    }
  }
}
