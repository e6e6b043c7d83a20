// The form window's output commands: the print dialog and the letterhead shift, the e-stamp rules, the
// PDF, flattened-print and e-mail roads with a stand-in PDF writer and e-mail sender.
#include "FormWindowTestSupport.h"
#include "StandInOpener.h"

#include "common/ShellHelpers.h"
#include "common/ShellLaunch.h"
#include "forms/LayoutGraphics.h"
#include "forms/OutputDevicePDF.h"
#include "forms/Requirements.h"
#include "platform/Folders.h"
#include "platform/IniFile.h"

#include <QFileInfo>
#include <QScopeGuard>
#include <QScrollBar>
#include <QToolButton>

namespace {

// The question that the e-stamp check asks when the certificate has no stamp; EStampRules expects
// it as the only box text in both unstamped cases, whichever way the user answers.
const QString kStampQuestion = QStringLiteral(
    "You haven't applied an eStamp to the form.  If this was a Saved form, the eStamp will need to be "
    "re-applied "
    "due to RMV/State regulations\r\rWould you still like to create the PDF without the eStamp?");
// The warning for a stamp with no authorised name; unlike the question above it takes no answer
// and the check refuses.
const QString kNameWarning = QStringLiteral("The RMV/State requires you to type an Authorized Name to "
                                            "accompany the eStamp.  If you would like to use a wet "
                                            "signature you will need to use the Rubber Stamp provided by "
                                            "your carrier after removing the eStamp from this "
                                            "form");

// Each test starts with every outside effect replaced: PDFs written, e-mails sent and files opened
// are only recorded in the lists below, so the expectations compare these lists.
class FormOutputTest : public FormWindowTest {
protected:
  FormOutputTest()
  {
    // Records the target, then writes a minimal PDF header so the file really exists, and reports
    // whatever fWriterSucceeds holds, which lets a test make the writing fail midway.
    TFormViewForm::SetPdfWriter([this](TQVLDextrel &, const QString &target) {
      fWritten << qPrintable(target);
      dxtest::WriteFileBytes(target, "%PDF-1.4\n");
      return fWriterSucceeds;
    });
    // Keeps the six arguments in call order, so a test compares them as one list; sending never
    // fails here.
    TFormViewForm::SetEmailSender([this](const QString &a, const QString &b, const QString &c,
                                         const QString &d, const QString &e, const QString &f) {
      fSent << QStringList{a, b, c, d, e, f};
      return true;
    });
    // Opening is only recorded; tests that need the desktop's own opener clear this with an empty
    // function.
    TFormViewForm::SetFileOpener([this](const QString &file) { fOpened << file; });
  }

  // Prints onto a PDF device in place of the printer, so the job runs without a print server.
  void PrintOnDevice(TFormViewForm &form, const std::function<void()> &command)
  {
    TQVLOutputPDF_WPDF device;
    device.SetFileName(dxtest::MakeTempFolder("print") + "job.pdf");
    form.Viewer1()->SetAlternateOutputCanvas(&device);
    command();
    // The job counts as printed only when the command has taken the alternate canvas back off the
    // viewer and the PDF file exists; a command that never prints leaves the canvas set and no
    // file.
    fPrinted = form.Viewer1()->AlternateOutputCanvas() == nullptr && QFileInfo(device.GetFileName()).isFile();
    // Cleared again so a later print in the same test starts from the real printer path.
    form.Viewer1()->SetAlternateOutputCanvas(nullptr);
  }

  // The certificate, whose settings ask for an e-stamp and an authorised name beside it.
  TFormViewForm &OpenCertificate(bool stamped, const QString &authorisedName)
  {
    // ProducerName carries the authorised name; an empty string stands for a stamp with no name
    // beside it.
    TFormViewForm &form = Open(SampleCopy(kCertificateSample));
    form.Viewer1()->SetFieldValue("ProducerName", authorisedName);
    if (stamped) {
      // A 40 by 20 solid picture in its own temporary folder serves as the stamp image.
      const QString picture = dxtest::MakeTempFolder("stamp") + "stamp.png";
      QImage image(40, 20, QImage::Format_RGB32);
      image.fill(Qt::blue);
      image.save(picture);
      // Replaces the stamp chooser so clicking a user image applies this picture without a dialog.
      TFormViewForm::SetSelectStampFunction([picture](const QString &, const QString &, QString &stamp) {
        stamp = picture;
        return true;
      });
      QList<TAcordFormUserImage *> images;
      form.Viewer1()->GetUserImages(images);
      // Clicking the first user image applies the stamp; the certificate must have at least one
      // user image, or first() has nothing to return.
      form.Viewer1()->OnUserImageClick(images.first());
      EXPECT_TRUE(form.HasActiveEStamp());
      EXPECT_FALSE(form.Modified()) << "a stamp is no change of the entries";
    }
    return form;
  }

  QStringList fWritten;
  QList<QStringList> fSent;
  QStringList fOpened;
  bool fWriterSucceeds = true;
  bool fPrinted = false;
};

TEST_F(FormOutputTest, PrintOnLetterheadShiftsByWholeInches)
{
  struct Case {
    std::optional<QString> answer;
    bool prints;
    int offset;
    QStringList boxes;
  };
  const QString numeric = QStringLiteral("The value must be numeric");
  // Inches are scaled by 1000: "2" gives 2000 and "-1" gives -1000. "1.5" is not whole, 3000000
  // times 1000 is 3,000,000,000, beyond a 32-bit int, and 99999999999 is beyond one even unscaled,
  // so all three get the numeric box and no print; a cancelled prompt gives neither.
  const Case cases[] = {
      {"2", true, 2000, {}},
      {"-1", true, -1000, {}},
      {"1.5", false, 0, {numeric}},
      {"3000000", false, 0, {numeric}},
      {"99999999999", false, 0, {numeric}},
      {std::nullopt, false, 0, {}},
  };
  TFormViewForm &form = Open(SampleCopy(kAutoSample));
  for (const Case &c : cases) {
    SCOPED_TRACE(c.answer.value_or("cancel").toStdString());
    // One form serves every case, so the boxes and the offset left by the previous case are
    // cleared first.
    fMessages.Reset();
    form.Viewer1()->SetPrinterTopOffset(0);
    fDialogs.AddInput(c.answer);
    if (c.prints)
      fDialogs.AddPrint({true, TPrintRange::All, 0, 0});
    const qsizetype printsBefore = fDialogs.PrintRequests().size();
    PrintOnDevice(form, [&form] { form.PrintOnLetterhead(); });
    EXPECT_EQ(fPrinted, c.prints);
    EXPECT_EQ(form.Viewer1()->PrinterTopOffset(), c.offset);
    EXPECT_EQ(fMessages.Texts(), c.boxes);
    EXPECT_EQ(fDialogs.PrintRequests().size(), printsBefore + (c.prints ? 1 : 0));
    // With the offset reset to 0 beforehand, every case, cancelled or not, shows the same caption,
    // prompt and starting value.
    const TInputRequest &input = fDialogs.InputRequests().last();
    EXPECT_EQ(input.caption, "Letterhead Shift");
    EXPECT_EQ(input.prompt, "How many inches down should the printing adjust?");
    EXPECT_EQ(input.value, "0");
  }
}

TEST_F(FormOutputTest, PrintOffersTheFormsPagesAndPrintsTheRangeChosen)
{
  TFormViewForm &form = Open(SampleCopy(kAutoSample));
  // The user picks page 2 alone; the dialog itself must offer the range 0 to 2.
  fDialogs.AddPrint({true, TPrintRange::Pages, 2, 2});
  PrintOnDevice(form, [&form] { form.PrintForm(0); });
  EXPECT_TRUE(fPrinted);
  ASSERT_EQ(fDialogs.PrintRequests().size(), 1);
  EXPECT_EQ(fDialogs.PrintRequests().first().minPage, 0);
  EXPECT_EQ(fDialogs.PrintRequests().first().maxPage, 2);
  // A plain print leaves the letterhead offset at 0.
  EXPECT_EQ(form.Viewer1()->PrinterTopOffset(), 0);

  fDialogs.AddPrint({true, TPrintRange::Selection, 0, 0});
  PrintOnDevice(form, [&form] { form.PrintForm(0); });
  EXPECT_FALSE(fPrinted) << "a selection prints nothing";
  // No print answer is queued this time, so the dialog is cancelled.
  PrintOnDevice(form, [&form] { form.PrintForm(0); });
  EXPECT_FALSE(fPrinted) << "a cancelled dialog prints nothing";
}

TEST_F(FormOutputTest, EStampRules)
{
  struct Case {
    const char *what;
    bool stamped;
    QString name;
    QList<TModalResult> answers;
    bool allowed;
    QStringList boxes;
  };
  // A stamp with a name passes silently and a stamp without one is refused with the warning;
  // without a stamp the question decides, and a Yes passes even with no name.
  const Case cases[] = {
      {"stamped and named", true, "PAT HOLLIS", {}, true, {}},
      {"stamped, no name", true, "", {}, false, {kNameWarning}},
      {"no stamp, the user stops", false, "PAT HOLLIS", {mrNo}, false, {kStampQuestion}},
      {"no stamp, the user goes on without a name", false, "", {mrYes}, true, {kStampQuestion}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    // Each case opens a fresh certificate; the boxes from opening and stamping are cleared before
    // the answers are queued.
    TFormViewForm &form = OpenCertificate(c.stamped, c.name);
    fMessages.Reset();
    for (TModalResult answer : c.answers)
      fMessages.AddAnswer(answer);
    EXPECT_EQ(form.IsStampedAndSigned(), c.allowed);
    EXPECT_EQ(fMessages.Texts(), c.boxes);
  }
}

TEST_F(FormOutputTest, AStampedFormIsNotPrintedDirectly)
{
  // A stamped form printed through the viewer, not through a flattened PDF of its own.
  TIniFile(DataFolder() + "DefFiles/config.ini").DeleteKey("FlattenedPDFFileName", "DX201");
  // A stamped and named certificate, so the refusal comes from the stamp alone.
  TFormViewForm &form = OpenCertificate(true, "PAT HOLLIS");
  fMessages.Reset();
  // No to the offer of a PDF ends in the cancelled box and no print dialog is opened.
  fMessages.AddAnswer(mrNo);
  form.PrintForm(0);
  EXPECT_EQ(
      fMessages.Texts(),
      (QStringList{"You can't directly print this form if it has an EStamp on it due to RMV/MA rules.  Would "
                   "you like to create a PDF instead?",
                   "Printing cancelled"}));
  EXPECT_TRUE(fDialogs.PrintRequests().isEmpty());

  fMessages.Reset();
  // Yes to the same offer goes on to the PDF road, whose file dialog takes the queued target.
  fMessages.AddAnswer(mrYes);
  const QString target = dxtest::MakeTempFolder("pdf") + "certificate.pdf";
  fDialogs.AddFile(target);
  form.PrintForm(0);
  EXPECT_EQ(fWritten, QStringList{target}) << "Yes leads to the PDF";
}

TEST_F(FormOutputTest, PdfProposesTheTitleInTheDocumentsFolderAndOffersToShowIt)
{
  TFormViewForm &form = Open(SampleCopy(kAutoSample));
  // The slash in the title is not kept: the proposed file name has a space in its place.
  form.SetFormName("ACORD 25 (2016/03)");
  const QString target = dxtest::MakeTempFolder("pdf") + "auto.pdf";
  fDialogs.AddFile(target);
  fMessages.AddAnswer(mrYes);
  form.ToolBar()->findChild<QToolButton *>("btnPDF")->click();
  const TFileDialogRequest &request = fDialogs.FileRequests().first();
  EXPECT_EQ(request.fileName, "ACORD 25 (2016 03)");
  EXPECT_EQ(request.folder, GetMyDocumentsFolder());
  EXPECT_TRUE(QFileInfo(request.folder).isDir()) << "made when missing, never the program's folder";
  EXPECT_EQ(request.filter, "PDF Forms (*.pdf)|*.PDF|All files (*.*)|*.*");
  // The dialog is not asked to confirm an overwrite.
  EXPECT_FALSE(request.confirmOverwrite);
  EXPECT_EQ(fWritten, QStringList{target});
  // Yes to the question hands the written file to the opener.
  EXPECT_EQ(fMessages.Texts(), QStringList{"Show the PDF that was just created?"});
  EXPECT_EQ(fOpened, QStringList{target});

  // With the writer failing, no question is asked about showing the file.
  fWriterSucceeds = false;
  fMessages.Reset();
  fDialogs.AddFile(target);
  form.InitiatePDF();
  EXPECT_TRUE(fMessages.Texts().isEmpty()) << "a failed PDF offers nothing";
}

// The desktop's opener that opens nothing (no program for PDFs) leaves a box naming the file.
TEST_F(FormOutputTest, APdfNoProgramOpensIsReported)
{
  // With no opener set, the file goes to xdg-open through the process starter.
  TFormViewForm::SetFileOpener({});
  QStringList started;
  // The starter records the program and arguments and reports failure to start, as when no program
  // takes PDFs.
  SetProcessStarter([&started](const QString &program, const QStringList &arguments, const QString &) {
    started << program << arguments;
    return false;
  });
  // Puts the default starter back however the test leaves.
  const auto restoreStarter = qScopeGuard([] { SetProcessStarter({}); });
  TFormViewForm &form = Open(SampleCopy(kAutoSample));
  const QString target = dxtest::MakeTempFolder("pdf") + "auto.pdf";
  fDialogs.AddFile(target);
  fMessages.AddAnswer(mrYes);
  form.InitiatePDF();
  EXPECT_EQ(started, (QStringList{"xdg-open", target}));
  EXPECT_EQ(fMessages.Texts(), (QStringList{"Show the PDF that was just created?",
                                            "No program opened the file " + target + "."}));
  EXPECT_EQ(fMessages.Requests().last().kind, TMsgDlgType::mtError);
}

// The opener may take seconds to give up: the window goes on meanwhile, and the box comes once when it
// does. What was written is only shown, never run, even when a program has taken its place.
TEST_F(FormOutputTest, ThePdfIsHandedToASlowOpenerAndNeverRun)
{
  const dxtest::TStandInOpener opener;
  TFormViewForm::SetFileOpener({});
  TFormViewForm &form = Open(SampleCopy(kAutoSample));
  for (const bool program : {false, true}) {
    SCOPED_TRACE(program ? "a program in place of the PDF" : "a PDF");
    // The second round writes a shell script that would leave a ".ran" file beside itself if run,
    // and both rounds mark the file executable.
    TFormViewForm::SetPdfWriter([program](TQVLDextrel &, const QString &target) {
      dxtest::WriteFileBytes(target, program ? "#!/bin/sh\ntouch \"$0.ran\"\n" : "%PDF-1.4\n");
      QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
      return true;
    });
    opener.Reset();
    fMessages.Reset();
    const QString target = dxtest::MakeTempFolder("pdf") + "auto.pdf";
    fDialogs.AddFile(target);
    fMessages.AddAnswer(mrYes);
    form.InitiatePDF();
    // Once the opener has the file, the window must still be answering events while it runs.
    EXPECT_TRUE(dxtest::PumpUntil([&opener] { return opener.HasSeen(); }));
    EXPECT_EQ(fMessages.Texts(), QStringList{"Show the PDF that was just created?"})
        << "the opener still works";
    opener.LetEnd(3);
    // Waits up to 20 seconds for the failure report to arrive as the second box.
    EXPECT_TRUE(QTest::qWaitFor([this] { return fMessages.Texts().size() > 1; }, 20000));
    // Any second report would show up after these events, so the exact check below proves the box
    // came once.
    QCoreApplication::processEvents();
    EXPECT_EQ(fMessages.Texts(), (QStringList{"Show the PDF that was just created?",
                                              "No program opened the file " + target + "."}));
    EXPECT_EQ(opener.Seen(), target);
    // No ".ran" file means the executable was handed over only to be shown, not run.
    EXPECT_FALSE(QFileInfo::exists(target + ".ran"));
  }
}

// The opener gives up while the question on closing a changed form is open: its report waits until the
// question is answered, so the answer meant for the question goes to the question. When only the form
// closes, the report comes once then; when the answer ends the program, the user has left and none comes.
TEST_F(FormOutputTest, AFailedOpenerWaitsForTheQuestionOpenAtThatTime)
{
  const QString question = "This Personal Auto Application has been modified.\r\n\r\nDo you wish to save "
                           "your changes now?";
  const struct {
    const char *what;
    bool quit;
  } cases[] = {{"closing the form", false}, {"quitting the program", true}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    const dxtest::TStandInOpener opener;
    TFormViewForm::SetFileOpener({});
    fMessages.Reset();
    TFormViewForm &form = Open(SampleCopy(kAutoSample));
    const QString target = dxtest::MakeTempFolder("pdf") + "auto.pdf";
    fDialogs.AddFile(target);
    fMessages.AddAnswer(mrYes);
    form.InitiatePDF();
    ASSERT_TRUE(dxtest::PumpUntil([&opener] { return opener.HasSeen(); }));

    // The question stays open while the opener fails, as a user takes a while to answer it.
    QStringList boxesWhileAsked;
    // SetMessageHandler hands back the handler it replaces; the scripted one is kept so the
    // wrapper can pass every request on to it.
    const TMessageHandler script = SetMessageHandler({});
    SetMessageHandler([&](const TMessageRequest &request) {
      // The Yes/No/Cancel box is the save question; while it is open the opener is ended and all
      // openers are waited for, then the boxes are recorded to show the report has not slipped in.
      if (request.buttons == TMsgDlgButtons::mbYesNoCancel) {
        opener.LetEnd(3);
        EXPECT_TRUE(dxtest::PumpUntil([] { return RunningOpenerCount() == 0; }));
        dxtest::PumpAWhile();
        boxesWhileAsked = fMessages.Texts();
      }
      return script(request);
    });
    const auto restoreScript = qScopeGuard([&script] { SetMessageHandler(script); });
    // Marked changed and never saved, so closing asks the save question, and the queued No answers
    // it.
    form.SetModified(true);
    form.SetSaveStatus(TFormViewForm::TSaveStatus::ssNotSaved);
    fMessages.AddAnswer(mrNo);
    // Closing the frame ends the program; closing the form's parent window closes only the form.
    if (c.quit)
      fFrame->close();
    else
      form.parentWidget()->close();
    // Only closing the form goes on to the held report, as a third box.
    if (!c.quit) {
      EXPECT_TRUE(dxtest::PumpUntil([this] { return fMessages.Texts().size() > 2; }));
    }
    dxtest::PumpAWhile();
    EXPECT_EQ(boxesWhileAsked, QStringList{"Show the PDF that was just created?"});
    QStringList expected{"Show the PDF that was just created?", question};
    if (!c.quit)
      expected << "No program opened the file " + target + ".";
    EXPECT_EQ(fMessages.Texts(), expected);
  }
}

TEST_F(FormOutputTest, EmailSendsThePdfOfTheTitleFromThePrivateTemporaryFolder)
{
  TFormViewForm &form = Open(SampleCopy(kAutoSample));
  // As with the PDF, the slash in the title turns into a space, here in the attachment's name and
  // the subject.
  form.SetFormName("Auto/Home");
  form.ToolBar()->findChild<QToolButton *>("btnEmail")->click();
  const QString attachment = dxp::FolderPath(dxp::Folder::Temp) + "Auto Home.pdf";
  EXPECT_EQ(fWritten, QStringList{attachment});
  ASSERT_EQ(fSent.size(), 1);
  // The subject is the third argument and the attachment the fifth; the other four are empty.
  EXPECT_EQ(fSent.first(), (QStringList{"", "", "Auto Home", "", attachment, ""}));

  // With the writer failing nothing is sent, so the count stays at the first e-mail.
  fWriterSucceeds = false;
  form.EmailPDF();
  EXPECT_EQ(fSent.size(), 1) << "no PDF, no e-mail";
}

TEST_F(FormOutputTest, AFlattenedFormPrintsThroughItsPdfReader)
{
  // Giving the form a flattened PDF file name in the configuration sends its print through a PDF
  // instead of the print dialog.
  TIniFile(DataFolder() + "DefFiles/config.ini")
      .WriteString("FlattenedPDFFileName", "DX101", "DX101flat.pdf");
  TFormViewForm &form = Open(SampleCopy(kAutoSample));
  form.PrintForm(2);
  // The flattened print is written under a fixed name in the temporary folder and opened after one
  // notice.
  const QString target = dxp::FolderPath(dxp::Folder::Temp) + "RMVForm_Prnt.pdf";
  EXPECT_EQ(fWritten, QStringList{target});
  EXPECT_EQ(fMessages.Texts(),
            QStringList{"ADOBE Reader will now open with the completed form.  Please choose the "
                        "option to Print from within ADOBE"});
  EXPECT_EQ(fOpened, QStringList{target});
  EXPECT_TRUE(fDialogs.PrintRequests().isEmpty());
}

// Ctrl+P on a form without a payment plan: the Required Fields warning, closed with Close, puts the
// editor on the first plan on page 2, and the keyboard goes with it: Space, Tab, Page Up and Page Down
// work there at once, as they do on a field reached by Tab.
TEST_F(FormOutputTest, TheRequiredFieldsJumpLeavesTheKeyboardOnTheField)
{
  TFormViewForm &form = Open(SampleCopy(kAutoSample));
  TQVLDextrelControl &viewer = *form.Viewer1();
  // Both payment plans are left empty, so the requirements check stops the print.
  viewer.GetFieldByName("Pay_Quarterly")->SetText(QString());
  Type(form, "Company", "ACME");
  // The requirements dialog is answered with Close, which moves the editor to the first missing
  // field.
  const TScopedRequirementsHandler requirements({TRequirementsAnswer::Close});
  const auto focus = [] { return QApplication::focusWidget(); };
  const auto current = [&viewer] {
    return viewer.CurrentField() ? viewer.CurrentField()->Name() : QString();
  };
  ASSERT_NE(focus(), nullptr);
  QTest::keyClick(focus(), Qt::Key_P, Qt::ControlModifier);
  Settle();
  ASSERT_EQ(requirements.Requests().size(), 1);
  EXPECT_TRUE(fDialogs.PrintRequests().isEmpty());
  ASSERT_EQ(current(), "Pay_Full");
  ASSERT_EQ(viewer.Page(), 2);
  EXPECT_EQ(focus(), &viewer.Editor());

  QTest::keyClick(focus(), Qt::Key_Space);
  // Space marks the check field with "X" straight away, without a click to give the editor focus.
  EXPECT_EQ(viewer.GetFieldByName("Pay_Full")->Text(), "X");
  QTest::keyClick(focus(), Qt::Key_Tab);
  EXPECT_EQ(current(), "Pay_Quarterly");
  QTest::keyClick(focus(), Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_EQ(current(), "Pay_Full");
  const int scrolled = viewer.verticalScrollBar()->value();
  QTest::keyClick(focus(), Qt::Key_PageDown);
  // Page Down counts as working if it scrolled the view or moved to another field.
  EXPECT_TRUE(viewer.verticalScrollBar()->value() > scrolled || current() != "Pay_Full")
      << "Page Down moved down the page";
  // At most 20 presses, stopping once the viewer leaves page 2 or nothing has focus.
  for (int i = 0; i < 20 && viewer.Page() == 2 && focus(); ++i)
    QTest::keyClick(focus(), Qt::Key_PageUp);
  EXPECT_EQ(viewer.Page(), 1) << "Page Up went back to the first page";
}

} // namespace
