// Text fields added over the form's fields: placement, start page, names, the dialog and its settings.
#include "app/pdfoutput/AddPDFFields.h"

#include "FormPdfFixture.h"
#include "StandInOpener.h"
#include "TestEnv.h"
#include "common/DialogSeam.h"
#include "common/Messages.h"
#include "common/ShellHelpers.h"
#include "common/ShellLaunch.h"
#include "forms/FormField.h"
#include "platform/Exception.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace fpx;

namespace {

// One text field as read back from the written PDF: its value, its page counted from 1, and its
// /Rect in PDF points.
struct PdfTextField {
  QString value;
  int page = 0;
  QList<double> rect;
};

// The text fields of a PDF by name, as qpdf --json shows them.
QMap<QString, PdfTextField> ReadTextFields(const QString &pdf)
{
  // qpdf's JSON version 2 output is limited to the form fields and the object table; run.bytes is
  // parsed as one JSON object.
  const Run run =
      RunTool(QStringLiteral("qpdf"), {QStringLiteral("--json=2"), QStringLiteral("--json-key=acroform"),
                                       QStringLiteral("--json-key=qpdf"), pdf});
  const QJsonObject json = QJsonDocument::fromJson(run.bytes).object();
  // The second entry of the "qpdf" array maps "obj:" plus an object reference to each object, and
  // a field's /Rect is found there.
  const QJsonObject objects = json[QStringLiteral("qpdf")].toArray()[1].toObject();
  QMap<QString, PdfTextField> fields;
  for (const QJsonValue &entry : json[QStringLiteral("acroform")][QStringLiteral("fields")].toArray()) {
    const QJsonObject field = entry.toObject();
    PdfTextField text;
    text.value = field[QStringLiteral("value")].toString().mid(2); // without "u:"
    text.page = field[QStringLiteral("pageposfrom1")].toInt();
    const QString object = QStringLiteral("obj:") + field[QStringLiteral("object")].toString();
    for (const QJsonValue &edge : objects[object][QStringLiteral("value")][QStringLiteral("/Rect")].toArray())
      text.rect << edge.toDouble();
    // Fields are keyed by full name; QMap::insert replaces, so of two fields with one name the
    // later one is kept.
    fields.insert(field[QStringLiteral("fullname")].toString(), text);
  }
  return fields;
}

// Looks up a control by object name; when none is found it adds a non-fatal failure naming it and
// returns null.
template <typename T> T *Control(QDialog &dialog, const char *name)
{
  T *control = dialog.findChild<T *>(QLatin1String(name));
  EXPECT_NE(control, nullptr) << name;
  return control;
}

class AddPDFFieldsTest : public ::testing::Test {
protected:
  void SetUp() override
  {
    // Each test gets an instruction PDF, a copy of rmv3.pdf that the config names for form DX101,
    // and starts with no saved dialog settings, so the dialog opens with its defaults.
    QFile::copy(fForms + QStringLiteral("rmv3.pdf"), fForms + QStringLiteral("Instructions.pdf"));
    WriteConfig(fForms, "[InstructionPDFFileName]\r\nDX101=Instructions.pdf\r\n");
    QFile::remove(TfrmAddPDFFields::SettingsFile());
  }

  // Runs FieldsIntoPDF, the dialog answered by act and then Create.
  void RunFieldsIntoPDF(TQVLDextrel &viewer, const std::function<void(QDialog &)> &act)
  {
    TScopedDialogScript script;
    // The script answers the one dialog FieldsIntoPDF shows. The output name is typed first, so
    // act can still overwrite it, and Button2 is clicked last.
    script.AddDialog([&](QDialog &dialog) {
      return TScopedDialogScript::RunShown(dialog, [&](QDialog &shown) {
        Control<QLineEdit>(shown, "txtFileName")->setText(fOutput);
        act(shown);
        Control<QPushButton>(shown, "Button2")->click();
      });
    });
    FieldsIntoPDF(viewer, QStringLiteral("Application"));
  }

  QString fForms = CopyOfSampleForms();
  QString fOutput = dxtest::MakeTempFolder(QStringLiteral("out")) + QStringLiteral("fields.pdf");
};

TEST_F(AddPDFFieldsTest, FieldsPlacedFromTheStartPage)
{
  // Each pass removes the last output and loads the form afresh, so the second pass cannot read
  // the first pass's file.
  for (const bool insertNames : {true, false}) {
    SCOPED_TRACE(insertNames);
    QFile::remove(fOutput);
    auto viewer = LoadForm(fForms, QStringLiteral("DX101"));
    // Only Applicant1 gets a known position, so its /Rect can be checked exactly below.
    viewer->GetFieldByName(QStringLiteral("Applicant1"))->SetBoundsRect({1000, 2000, 3000, 2200});
    QStringList started;
    // Replaces the launcher so nothing is really opened: each call is recorded and reported as
    // started, and the empty starter set after the run clears it again.
    SetProcessStarter([&](const QString &program, const QStringList &arguments, const QString &) {
      started << program << arguments;
      return true;
    });
    TScopedMessageHandler messages;
    RunFieldsIntoPDF(*viewer, [&](QDialog &dialog) {
      // Form page 1 goes onto PDF page 2, so the form's two pages fill pages 2 and 3.
      Control<QLineEdit>(dialog, "txtFieldStart")->setText(QStringLiteral("2"));
      Control<QCheckBox>(dialog, "chkInsertNames")->setChecked(insertNames);
    });
    SetProcessStarter({});

    EXPECT_EQ(PdfPages(fOutput), 3);
    // The drawn file, named after the output with "temp" added, is gone once the fields are added.
    EXPECT_FALSE(QFile::exists(fOutput + QStringLiteral("temp")));
    EXPECT_EQ(started, (QStringList{QStringLiteral("xdg-open"), fOutput}));
    const QMap<QString, PdfTextField> fields = ReadTextFields(fOutput);
    // The rect agrees with 72 points per 96 pixels on a 792-point Letter page: x gives 113 × 0.75
    // = 84.75 and 304 × 0.75 = 228; y gives 792 − 223 × 0.75 = 624.75 and 792 − 203 × 0.75 =
    // 639.75.
    const PdfTextField applicant = fields.value(QStringLiteral("Applicant1"));
    // Pixels (113, 203, 304, 223) from the top-left of a Letter page, in points from its bottom-left.
    EXPECT_EQ(applicant.rect, (QList<double>{84.75, 624.75, 228, 639.75}));
    EXPECT_EQ(applicant.page, 2);
    // A field of the form's second page lies on the third.
    EXPECT_EQ(fields.value(QStringLiteral("MAP:Applicant1")).page, 3);
    // With chkInsertNames ticked each field carries its own name as its value; unticked, the value
    // is empty.
    EXPECT_EQ(applicant.value, insertNames ? QStringLiteral("Applicant1") : QString());
    EXPECT_EQ(messages.Texts(),
              QStringList{
                  QStringLiteral("There are \"mapped\" fields in this document.  If there are more than one "
                                 "field with the same name, only the first will appear.  Check subsequent "
                                 "pages for missing fields")});
  }
}

// The new PDF goes to the desktop's opener and nothing waits for it; when the opener opens nothing, the
// box naming the file comes after the command's own, once.
TEST_F(AddPDFFieldsTest, ANewPdfNoProgramOpensIsReported)
{
  auto viewer = LoadForm(fForms, QStringLiteral("DX101"));
  const dxtest::TStandInOpener opener;
  const TScopedMessageHandler messages;
  RunFieldsIntoPDF(*viewer, [](QDialog &) {});
  ASSERT_TRUE(dxtest::PumpUntil([&opener] { return opener.HasSeen(); }));
  EXPECT_EQ(opener.Seen(), fOutput);
  ASSERT_EQ(messages.Texts().size(), 1) << "only the note on mapped fields while the opener still works";
  // The box about the unopened file may appear only after the opener is let end; the extra pumping
  // shows that it comes once.
  opener.LetEnd(3);
  EXPECT_TRUE(dxtest::PumpUntil([&messages] { return messages.Texts().size() > 1; }));
  dxtest::PumpAWhile();
  EXPECT_EQ(messages.Texts().mid(1), QStringList{"No program opened the file " + fOutput + "."});
}

TEST_F(AddPDFFieldsTest, SaveWritesWhatIsTypedAndDefaultsComeBack)
{
  // Reads the four edits before act runs, so the list holds what the dialog loaded, not what act
  // types.
  const auto showAndRead = [](const std::function<void(QDialog &)> &act) {
    TfrmAddPDFFields dialog;
    QStringList texts;
    TScopedDialogScript::RunShown(dialog, [&](QDialog &shown) {
      for (const char *name : {"txtWidth", "txtHeight", "txtTop", "txtLeft"})
        texts << Control<QLineEdit>(shown, name)->text();
      act(shown);
    });
    return texts;
  };
  const QStringList defaults{QStringLiteral("10.5"), QStringLiteral("10.5"), QStringLiteral("13"),
                             QStringLiteral("18")};
  EXPECT_EQ(showAndRead([](QDialog &) {}), defaults);

  TScopedMessageHandler messages;
  // Button4 saves the texts as typed, with no check: a comma, a leading blank, letters and an
  // empty entry all go to the file.
  showAndRead([](QDialog &dialog) {
    Control<QLineEdit>(dialog, "txtWidth")->setText(QStringLiteral("9,75"));
    Control<QLineEdit>(dialog, "txtHeight")->setText(QStringLiteral(" 11"));
    Control<QLineEdit>(dialog, "txtTop")->setText(QStringLiteral("abc"));
    Control<QLineEdit>(dialog, "txtLeft")->setText(QString());
    Control<QPushButton>(dialog, "Button4")->click();
  });
  const QString file = TfrmAddPDFFields::SettingsFile();
  EXPECT_EQ(messages.Texts(),
            QStringList{QStringLiteral("Values saved to section [PDFFieldInfo]\r\r") + file +
                        QStringLiteral("\r\rDelete any keys or entire section to revert to "
                                       "Default values")});
  EXPECT_TRUE(dxtest::ReadFileBytes(file).contains(
      "[PDFFieldInfo]\r\nWidthAdj=9,75\r\nHeightAdj= 11\r\nTopAdj=abc\r\nLeftAdj=\r\n"));
  // The ini file trims blanks around values, and "key=" reads as empty.
  EXPECT_EQ(showAndRead([](QDialog &) {}),
            (QStringList{QStringLiteral("9,75"), QStringLiteral("11"), QStringLiteral("abc"), QString()}));
  QFile::remove(file);
  // Once the settings file is removed, the same four defaults load again.
  EXPECT_EQ(showAndRead([](QDialog &) {}), defaults);
}

// The divisors are decimal numbers with either separator; the offsets are whole numbers.
TEST_F(AddPDFFieldsTest, DecimalPointInAnyLocale)
{
  const QLocale previous;
  // German uses a comma as its decimal separator, so "10.5" and "10,25" can both parse only if the
  // dialog accepts either separator.
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  TfrmAddPDFFields dialog;
  TScopedDialogScript::RunShown(dialog, [](QDialog &shown) {
    Control<QLineEdit>(shown, "txtWidth")->setText(QStringLiteral("10.5"));
    Control<QLineEdit>(shown, "txtHeight")->setText(QStringLiteral("10,25"));
    Control<QLineEdit>(shown, "txtLeft")->setText(QStringLiteral(" -19"));
  });
  const TPDFFieldPlacement placement = dialog.Placement();
  // The default locale is put back right away, so later tests do not run in German.
  QLocale::setDefault(previous);
  EXPECT_EQ(placement.WidthAdj, 10.5);
  EXPECT_EQ(placement.HeightAdj, 10.25);
  EXPECT_EQ(placement.LeftAdj, -19);
  // Top was not touched, so it keeps its default of 13; the blank before "-19" is ignored.
  EXPECT_EQ(placement.TopAdj, 13);
}

// A bad entry ends the run with one message and writes no output; the drawn form stays behind.
TEST_F(AddPDFFieldsTest, BadEntriesStopTheRun)
{
  // Each case types one bad text into one edit. expected is a piece of the message, and drawn says
  // whether the form was already drawn into the temp file when the run stopped.
  const struct {
    const char *edit;
    QString text;
    QString expected;
    bool drawn;
  } cases[] = {
      {"txtWidth", QStringLiteral("1O"), QStringLiteral("\"1O\""), true},
      {"txtWidth", QStringLiteral("0"), QStringLiteral("must not be 0"), true},
      {"txtLeft", QStringLiteral("1.5"), QStringLiteral("\"1.5\" is not a valid whole number for Left"),
       true},
      {"txtTop", QStringLiteral("1,5"), QStringLiteral("\"1,5\" is not a valid whole number for Top"), true},
      {"txtTop", QString(), QStringLiteral("\"\" is not a valid whole number for Top"), true},
      {"txtFieldStart", QStringLiteral("two"), QStringLiteral("\"two\""), true},
      {"txtFieldStart", QStringLiteral("3"), QStringLiteral("no page 4"), true},
      {"txtFileName", QStringLiteral("  "), QStringLiteral("No output file name"), false},
  };
  // With the start page at 3, the form's second page would need page 4, which the message names.
  // Only a blank file name stops the run before the form is drawn.
  for (const auto &c : cases) {
    SCOPED_TRACE(qPrintable(c.text));
    // A temp file left by the previous case is removed, so drawn is judged on this case alone.
    QFile::remove(fOutput + QStringLiteral("temp"));
    auto viewer = LoadForm(fForms, QStringLiteral("DX101"));
    TScopedMessageHandler messages;
    RunFieldsIntoPDF(*viewer, [&](QDialog &dialog) { Control<QLineEdit>(dialog, c.edit)->setText(c.text); });
    ASSERT_EQ(messages.Texts().size(), 1);
    // Every failure comes as the one exception box, and its text must hold the case's piece.
    EXPECT_TRUE(messages.Texts().first().startsWith(QStringLiteral("Sorry, an exception was raised. ")));
    EXPECT_TRUE(messages.Texts().first().contains(c.expected)) << qPrintable(messages.Texts().first());
    EXPECT_FALSE(QFile::exists(fOutput));
    EXPECT_EQ(QFile::exists(fOutput + QStringLiteral("temp")), c.drawn);
  }
}

TEST_F(AddPDFFieldsTest, ProposedNameBrowseAndCancel)
{
  auto viewer = LoadForm(fForms, QStringLiteral("DX101"));
  TScopedDialogScript script;
  const QString chosen = dxtest::MakeTempFolder(QStringLiteral("chosen")) + QStringLiteral("mine.pdf");
  // The file dialog that Browse opens is answered with this path.
  script.AddFile(chosen);
  QString proposed, afterBrowse;
  script.AddDialog([&](QDialog &dialog) {
    return TScopedDialogScript::RunShown(dialog, [&](QDialog &shown) {
      proposed = Control<QLineEdit>(shown, "txtFileName")->text();
      Control<QPushButton>(shown, "Button3")->click();
      afterBrowse = Control<QLineEdit>(shown, "txtFileName")->text();
      Control<QPushButton>(shown, "Button1")->click();
    });
  });
  FieldsIntoPDF(*viewer, QStringLiteral("DX/101 Application v1.2"));
  // In the user's documents folder, the title's "/" becomes a blank and its ".2" is dropped before
  // "_Fields.pdf" is added.
  EXPECT_EQ(proposed, GetMyDocumentsFolder() + QStringLiteral("DX 101 Application v1_Fields.pdf"));
  ASSERT_EQ(script.FileRequests().size(), 1);
  EXPECT_EQ(script.FileRequests().first().fileName, proposed);
  EXPECT_EQ(script.FileRequests().first().filter, QStringLiteral("PDF Files|*.pdf"));
  EXPECT_EQ(script.FileRequests().first().defaultSuffix, QStringLiteral("pdf"));
  EXPECT_EQ(afterBrowse, chosen);
  // Button1 cancels after the browse, so neither the chosen file nor its temp file is written.
  EXPECT_FALSE(QFile::exists(chosen));
  EXPECT_FALSE(QFile::exists(chosen + QStringLiteral("temp")));
}

TEST_F(AddPDFFieldsTest, RenderTheDialog)
{
  TfrmAddPDFFields dialog;
  dialog.SetFileName(QStringLiteral("/home/agent/Documents/DX 101 Application_Fields.pdf"));
  TScopedDialogScript::RunShown(dialog, [](QDialog &shown) {
    const QImage image = shown.grab().toImage();
    // The grab must be 374 by 350 pixels; the picture is saved for a person to look at.
    EXPECT_EQ(image.size(), QSize(374, 350));
    EXPECT_TRUE(image.save(dxtest::RenderPath(QStringLiteral("add-pdf-fields.png"))));
  });
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Add fields to PDF"));
  EXPECT_EQ(dialog.findChild<QLabel *>(QStringLiteral("Label4"))->text(),
            QStringLiteral("Page # Fields shoudl start on (RMV is Page 2)"));
}

} // namespace
