// The form written as a PDF: the drawn road with an instruction PDF, the flattened road with the stamp,
// the blank form, the field lines, and bad input that must leave an old target as it was.
#include "app/pdfoutput/FormPDF.h"

#include "FormPdfFixture.h"
#include "OtherUser.h"
#include "PdfReaders.h"
#include "ProgramTestSupport.h"
#include "TestEnv.h"
#include "app/pdfoutput/AddPDFFields.h"
#include "common/Messages.h"
#include "forms/FormField.h"
#include "forms/LayoutGraphics.h"
#include "platform/Exception.h"
#include "platform/Folders.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <functional>

using namespace fpx;

namespace {

const QString kNotDeleted =
    QStringLiteral("The previous file (%1) cannot be deleted.  Please check to see if it "
                   "is open and try again");

class FormPDFTest : public ::testing::Test {
protected:
  void SetUp() override { WriteConfig(fForms, SampleConfig()); }

  std::unique_ptr<TQVLDextrel> LoadDX201WithStamp()
  {
    auto viewer = LoadForm(fForms, QStringLiteral("DX201"));
    viewer->SetFieldValue(QStringLiteral("ProducerName"), QStringLiteral("HARBOR AGENCY"));
    viewer->SetFieldValue(QStringLiteral("HolderName"), QStringLiteral("Lakeside Storage"));
    viewer->GetFieldByName(QStringLiteral("GlAgg_Project"))->SetCircled(true);
    QList<TAcordFormUserImage *> images;
    viewer->GetUserImages(images);
    images.first()->SetFileName(WriteStampPicture(160, 50));
    images.first()->LoadGraphic();
    return viewer;
  }

  // Each test's own private temporary folder: what one test leaves there cannot reach the next.
  dxtest::TScopedProgramFolder fTemp{dxp::Folder::Temp, dxtest::MakeTempFolder(QStringLiteral("temp"))};
  QString fForms = CopyOfSampleForms();
  QString fOut = dxtest::MakeTempFolder(QStringLiteral("out"));
  QString fTarget = fOut + QStringLiteral("form.pdf");
};

bool IsRed(QRgb pixel)
{
  return qRed(pixel) > 200 && qGreen(pixel) < 60 && qBlue(pixel) < 60;
}

TEST_F(FormPDFTest, DrawnRoadPutsTheInstructionPagesFirst)
{
  QFile::copy(fForms + QStringLiteral("rmv3.pdf"), fForms + QStringLiteral("Instructions.pdf"));
  WriteConfig(fForms, "[InstructionPDFFileName]\r\nDX101=instructions.PDF\r\n");
  auto viewer = LoadForm(fForms, QStringLiteral("DX101"));
  viewer->SetFieldValue(QStringLiteral("Applicant1"), QStringLiteral("Dana Whitfield"));
  dxtest::WriteFileBytes(fTarget, "old");
  ASSERT_TRUE(CreatePDF(*viewer, fTarget));
  EXPECT_EQ(PdfPages(fTarget), 3);
  EXPECT_TRUE(PdfText(fTarget, 1).contains(QStringLiteral("CERTIFICATE OF LIABILITY COVERAGE")));
  EXPECT_TRUE(PdfText(fTarget, 2).contains(QStringLiteral("Dana Whitfield")));

  WriteConfig(fForms, "");
  ASSERT_TRUE(CreatePDF(*viewer, fTarget));
  EXPECT_EQ(PdfPages(fTarget), 2);
  EXPECT_EQ(QDir(fOut).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("form.pdf")});
}

TEST_F(FormPDFTest, FlattenedRoadFillsStampsAndFlattens)
{
  auto viewer = LoadDX201WithStamp();
  ASSERT_TRUE(CreatePDF(*viewer, fTarget));

  const dxtest::PdfFormState state = dxtest::ReadWithQpdf(fTarget);
  EXPECT_FALSE(state.hasAcroForm);
  EXPECT_TRUE(state.fields.isEmpty());
  const QString text = PdfText(fTarget);
  EXPECT_TRUE(text.contains(QStringLiteral("HARBOR AGENCY")));
  EXPECT_TRUE(text.contains(QStringLiteral("Lakeside Storage")));

  // The stamp at its own size, top-left at (317, 660), the name written on it at (23, 27).
  const QImage page = RenderPage(fTarget);
  ASSERT_FALSE(page.isNull());
  EXPECT_TRUE(IsRed(page.pixel(317 + 2, 660 + 2)));
  EXPECT_TRUE(IsRed(page.pixel(317 + 157, 660 + 47)));
  EXPECT_FALSE(IsRed(page.pixel(317 - 3, 660 + 20)));
  EXPECT_FALSE(IsRed(page.pixel(317 + 163, 660 + 20)));
  EXPECT_FALSE(IsRed(page.pixel(317 + 20, 660 + 53)));
  int dark = 0;
  for (int x = 317 + 23; x < 317 + 23 + 90; ++x)
    for (int y = 660 + 27; y < 660 + 27 + 12; ++y)
      dark += qGray(page.pixel(x, y)) < 60;
  EXPECT_GT(dark, 20);

  // The lines handed to the filling stay in the private temporary folder; only circled captions count.
  const QString temp = dxp::FolderPath(dxp::Folder::Temp);
  const QString lines = QString::fromLatin1(dxtest::ReadFileBytes(temp + QStringLiteral("RMV3Fields.txt")));
  EXPECT_TRUE(lines.contains(QStringLiteral("\r\nGlAgg_Project=Project\r\n")));
  EXPECT_TRUE(lines.contains(QStringLiteral("\r\nGlAgg_Policy= \r\n")));
  EXPECT_FALSE(QFile::exists(temp + QStringLiteral("DX201.pdf")));
  EXPECT_FALSE(QFile::exists(temp + QStringLiteral("Stamped DX201.pdf")));
}

TEST_F(FormPDFTest, TransparentPartsOfTheStampShowThePage)
{
  auto viewer = LoadDX201WithStamp();
  QList<TAcordFormUserImage *> images;
  viewer->GetUserImages(images);
  const QString unstamped = fOut + QStringLiteral("unstamped.pdf");
  images.first()->Clear();
  ASSERT_TRUE(CreatePDF(*viewer, unstamped));
  images.first()->SetFileName(WriteHalfTransparentStampPicture(160, 50));
  images.first()->LoadGraphic();
  ASSERT_TRUE(CreatePDF(*viewer, fTarget));

  const QImage page = RenderPage(fTarget);
  const QImage beneath = RenderPage(unstamped);
  ASSERT_FALSE(page.isNull());
  ASSERT_FALSE(beneath.isNull());
  // The opaque half is the picture; the transparent half shows what the page has there, above and below
  // the name.
  EXPECT_TRUE(IsRed(page.pixel(317 + 2, 660 + 2)));
  EXPECT_TRUE(IsRed(page.pixel(317 + 77, 660 + 47)));
  for (const QPoint &probe : {QPoint(317 + 90, 660 + 5), QPoint(317 + 150, 660 + 15),
                              QPoint(317 + 120, 660 + 45), QPoint(317 + 157, 660 + 47)}) {
    SCOPED_TRACE(probe.x());
    EXPECT_EQ(QColor(page.pixel(probe)).name(), QColor(beneath.pixel(probe)).name()) << probe.y();
  }
  // The name is written across both halves; on the transparent one its smoothed edges let the page
  // through, so it shows grey where the page is white.
  int written = 0;
  for (int x = 317 + 80; x < 317 + 23 + 90; ++x)
    for (int y = 660 + 27; y < 660 + 27 + 12; ++y)
      written += qGray(page.pixel(x, y)) < 160 && qGray(beneath.pixel(x, y)) > 200;
  EXPECT_GT(written, 10);
}

// The stamping step writes "Stamped <F without its extension>.tmp" and copies it over the stamped copy;
// the file stays in the temporary folder. Without a stamp there is no such step.
TEST_F(FormPDFTest, FlattenedRoadLeavesTheStampingOutputInTheTemporaryFolder)
{
  const QString temp = dxp::FolderPath(dxp::Folder::Temp);
  const QString stampingOutput = temp + QStringLiteral("Stamped DX201.tmp");
  for (const bool stamp : {false, true}) {
    SCOPED_TRACE(stamp ? "with a stamp" : "without a stamp");
    auto viewer = LoadDX201WithStamp();
    if (!stamp) {
      QList<TAcordFormUserImage *> images;
      viewer->GetUserImages(images);
      images.first()->Clear();
    }
    ASSERT_TRUE(CreatePDF(*viewer, fTarget));
    ASSERT_EQ(QFile::exists(stampingOutput), stamp);
    EXPECT_FALSE(QFile::exists(temp + QStringLiteral("Stamped DX201.pdf")));
  }
  // The stamped form before its fields were filled.
  EXPECT_FALSE(dxtest::ReadWithQpdf(stampingOutput).fields.isEmpty());
  EXPECT_TRUE(IsRed(RenderPage(stampingOutput).pixel(317 + 2, 660 + 2)));
}

TEST_F(FormPDFTest, FlattenedRoadWithoutStampOrFromASubfolder)
{
  // The setting may name a folder; the temporary names take the file name alone.
  QDir(fForms).mkdir(QStringLiteral("Flat"));
  QFile::rename(fForms + QStringLiteral("DX201.pdf"), fForms + QStringLiteral("Flat/DX201.pdf"));
  WriteConfig(fForms, "[FlattenedPDFFileName]\r\nDX201=Flat\\DX201.pdf\r\n");
  auto viewer = LoadForm(fForms, QStringLiteral("DX201"));
  viewer->SetFieldValue(QStringLiteral("HolderName"), QStringLiteral("Lakeside Storage"));
  ASSERT_TRUE(CreatePDF(*viewer, fTarget));
  EXPECT_TRUE(PdfText(fTarget).contains(QStringLiteral("Lakeside Storage")));
  const QImage page = RenderPage(fTarget);
  EXPECT_FALSE(IsRed(page.pixel(317 + 2, 660 + 2)));
}

TEST_F(FormPDFTest, AllBlankFormAsksFirst)
{
  auto viewer = LoadForm(fForms, QStringLiteral("DX201"));
  for (const bool yes : {true, false}) {
    QFile::remove(fTarget);
    TScopedMessageHandler messages({yes ? mrYes : mrNo});
    EXPECT_EQ(CreatePDF(*viewer, fTarget), yes);
    EXPECT_EQ(messages.Texts(), QStringList{QStringLiteral("All the fields are blank.  Continue?")});
    EXPECT_EQ(QFile::exists(fTarget), yes);
    if (yes) {
      EXPECT_EQ(dxtest::ReadFileBytes(fTarget), dxtest::ReadFileBytes(fForms + QStringLiteral("rmv3.pdf")));
    }
  }
}

// A PDF written into a folder that other users can write, where a link was planted at its name: the
// copy is refused, and the message says why, naming the link.
TEST_F(FormPDFTest, ACopyRefusedSaysWhy)
{
  DX_SKIP_UNLESS_FOLDERS_CAN_BE_SHARED();
  const QString victim = fOut + QStringLiteral("victim.pdf");
  dxtest::WriteFileBytes(victim, "old");
  const QString target = dxtest::MakeSharedFolder() + QStringLiteral("form.pdf");
  ASSERT_EQ(dxtest::PlantLink(victim, target), 0);
  auto viewer = LoadForm(fForms, QStringLiteral("DX201"));
  TScopedMessageHandler messages({mrYes});
  try {
    CreatePDF(*viewer, target);
    ADD_FAILURE() << "written";
  } catch (const Exception &e) {
    EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Unable to write the PDF file \"%1\".").arg(target)) &&
                e.Message().contains(QLatin1String("a link in a folder that other users can write")))
        << e.what();
  }
  EXPECT_EQ(dxtest::ReadFileBytes(victim), QByteArray("old"));
}

TEST_F(FormPDFTest, FieldLinesByPDFName)
{
  WriteConfig(fForms, "[DX201_PDFMap]\r\nProducer3=producerADDR1\r\nWcExcl=Excluded\r\n");
  auto viewer = LoadForm(fForms, QStringLiteral("DX201"));
  viewer->SetFieldValue(QStringLiteral("ProducerAddr1"), QStringLiteral("12 Pier Road"));
  viewer->SetFieldValue(QStringLiteral("Producer3"), QStringLiteral("  Suite 4  "));
  viewer->SetFieldValue(QStringLiteral("WcExcl_No"), QStringLiteral("X"));
  const QStringList lines = PDFFieldLines(*viewer);
  // Two fields of one PDF name: one line, where the name first occurs, with the later value.
  EXPECT_EQ(lines.filter(QStringLiteral("ProducerAddr1="), Qt::CaseInsensitive),
            QStringList{QStringLiteral("ProducerAddr1=Suite 4")});
  EXPECT_EQ(lines.indexOf(QStringLiteral("ProducerAddr1=Suite 4")),
            lines.indexOf(QStringLiteral("ProducerName= ")) + 1);
  EXPECT_TRUE(lines.contains(QStringLiteral("Excluded_No=X")));
  EXPECT_TRUE(lines.contains(QStringLiteral("Excluded_Yes= ")));
  EXPECT_TRUE(lines.contains(QStringLiteral("GlAgg_Policy= ")));
}

TEST_F(FormPDFTest, TargetThatCannotBeReplaced)
{
  // A folder in the target's place cannot be deleted, whoever runs the test.
  QDir(fOut).mkpath(QStringLiteral("form.pdf/inside"));
  for (const QString &form : {QStringLiteral("DX101"), QStringLiteral("DX201")}) {
    auto viewer = LoadForm(fForms, form);
    viewer->SetFieldValue(QStringLiteral("HolderName"), QStringLiteral("x"));
    TScopedMessageHandler messages;
    EXPECT_FALSE(CreatePDF(*viewer, fTarget));
    EXPECT_EQ(messages.Texts(), QStringList{kNotDeleted.arg(fTarget)});
  }
}

// Each case spoils one input; the old target stays whole and the message names the culprit.
TEST_F(FormPDFTest, BadInputKeepsTheOldTarget)
{
  struct Case {
    const char *title;
    std::function<void(const QString &forms, TQVLDextrel &viewer)> spoil;
    QString target;
    QString expected;
  };
  const QString missingFolder = fOut + QStringLiteral("gone/form.pdf");
  const QList<Case> cases{
      {"flattened PDF missing", [](const QString &f, TQVLDextrel &) { QFile::remove(f + "DX201.pdf"); },
       fTarget, QStringLiteral("DX201.pdf")},
      {"flattened PDF no PDF",
       [](const QString &f, TQVLDextrel &) { dxtest::WriteFileBytes(f + "DX201.pdf", "not a pdf"); }, fTarget,
       QStringLiteral("DX201.pdf")},
      {"blank PDF missing",
       [](const QString &f, TQVLDextrel &v) {
         QFile::remove(f + "rmv3.pdf");
         v.ClearFields();
         QList<TAcordFormUserImage *> images;
         v.GetUserImages(images);
         images.first()->Clear();
       },
       fTarget, QStringLiteral("rmv3.pdf")},
      {"stamp unreadable",
       [](const QString &, TQVLDextrel &v) {
         QList<TAcordFormUserImage *> images;
         v.GetUserImages(images);
         const QString bad = dxtest::MakeTempFolder("bad") + "stamp.bmp";
         dxtest::WriteFileBytes(bad, "BM not a picture");
         images.first()->SetPicture(QImage());
         images.first()->SetFileName(bad);
       },
       fTarget, QStringLiteral("stamp.bmp")},
      {"stamp position malformed",
       [](const QString &f, TQVLDextrel &) {
         WriteConfig(f, SampleConfig().replace("1, 317, 660", "1, 317"));
       },
       fTarget, QStringLiteral("\"1, 317\"")},
      {"stamp position beyond the pages",
       [](const QString &f, TQVLDextrel &) {
         WriteConfig(f, SampleConfig().replace("1, 317, 660", "2, 317, 660"));
       },
       fTarget, QStringLiteral("page 2")},
      {"target folder gone (flattened)", [](const QString &, TQVLDextrel &) {}, missingFolder, missingFolder},
      {"target folder gone (drawn)", [](const QString &f, TQVLDextrel &) { WriteConfig(f, ""); },
       missingFolder, missingFolder},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.title);
    const QString forms = CopyOfSampleForms();
    WriteConfig(forms, SampleConfig());
    auto viewer = LoadForm(forms, QStringLiteral("DX201"));
    viewer->SetFieldValue(QStringLiteral("HolderName"), QStringLiteral("Lakeside Storage"));
    QList<TAcordFormUserImage *> images;
    viewer->GetUserImages(images);
    images.first()->SetFileName(WriteStampPicture(40, 30));
    images.first()->LoadGraphic();
    c.spoil(forms, *viewer);
    dxtest::WriteFileBytes(fTarget, "old target");
    TScopedMessageHandler messages({mrYes});
    try {
      CreatePDF(*viewer, c.target);
      ADD_FAILURE() << "no exception";
    } catch (const Exception &error) {
      EXPECT_TRUE(error.Message().contains(c.expected)) << error.what();
    }
    EXPECT_EQ(dxtest::ReadFileBytes(fTarget), QByteArray("old target"));
    EXPECT_EQ(QDir(fOut).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("form.pdf")});
  }
}

// The filling routine could not write its output: the road says so and writes no target.
TEST_F(FormPDFTest, FlattenedRoadFailsWhenNothingWasFilled)
{
  auto viewer = LoadDX201WithStamp();
  QDir(dxp::FolderPath(dxp::Folder::Temp)).mkpath(QStringLiteral("DX201.pdf/blocked"));
  TScopedMessageHandler messages;
  EXPECT_FALSE(CreatePDF(*viewer, fTarget));
  EXPECT_FALSE(QFile::exists(fTarget));
  ASSERT_EQ(messages.Texts().size(), 1);
  EXPECT_TRUE(messages.Texts().first().contains(QStringLiteral("The Output File could not be created")));
  QDir(dxp::FolderPath(dxp::Folder::Temp) + QStringLiteral("DX201.pdf")).removeRecursively();
}

// A key of the form's PDF map under a name that a field had before (the form's renames) still maps it:
// the form's PDF, made when the map named the field by its new name, is filled through the old key.
TEST_F(FormPDFTest, AMapKeyUnderAFieldsOldNameFillsItsPDFField)
{
  WriteConfig(fForms, SampleConfig() + "[DX201_PDFMap]\r\nCompany=Insurer_Company\r\n");
  AddFormFieldsToPDF(*LoadForm(fForms, QStringLiteral("DX201")), fForms + QStringLiteral("rmv3.pdf"),
                     fForms + QStringLiteral("DX201.pdf"), TPDFFieldPlacement(), 1, false, true);
  ASSERT_TRUE(dxtest::ReadWithQpdf(fForms + QStringLiteral("DX201.pdf")).fields.contains("Insurer_Company"));

  WriteConfig(fForms, SampleConfig() + "[DX201_PDFMap]\r\nInsurerA=Insurer_Company\r\n");
  auto viewer = LoadForm(fForms, QStringLiteral("DX201"));
  viewer->SetFieldValue(QStringLiteral("Company"), QStringLiteral("NORTHWIND MUTUAL"));
  EXPECT_TRUE(PDFFieldLines(*viewer).contains(QStringLiteral("Insurer_Company=NORTHWIND MUTUAL")));
  TScopedMessageHandler messages;
  ASSERT_TRUE(CreatePDF(*viewer, fTarget)) << messages.Texts().join(u'\n').toStdString();
  EXPECT_TRUE(PdfText(fTarget).contains(QStringLiteral("NORTHWIND MUTUAL")));
}

// A stamp picture larger than the PDF work can take is named, with its size; the form is not blamed.
TEST_F(FormPDFTest, AStampPictureTooLargeIsNamedWithItsSize)
{
  auto viewer = LoadDX201WithStamp();
  QList<TAcordFormUserImage *> images;
  viewer->GetUserImages(images);
  const QString picture = WriteHalfTransparentStampPicture(4000, 3000);
  images.first()->SetFileName(picture);
  images.first()->LoadGraphic();
  dxtest::WriteFileBytes(fTarget, "old target");
  try {
    CreatePDF(*viewer, fTarget);
    ADD_FAILURE() << "no exception";
  } catch (const Exception &error) {
    EXPECT_EQ(error.Message(),
              QStringLiteral("The picture \"%1\" (4000 × 3000 pixels) is too large to stamp on the "
                             "PDF file \"%2\": a stamp may have at most 4915200 pixels.")
                  .arg(picture, fForms + QStringLiteral("DX201.pdf")));
  }
  EXPECT_EQ(dxtest::ReadFileBytes(fTarget), QByteArray("old target"));
}

} // namespace
