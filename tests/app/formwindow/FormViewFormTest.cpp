// The form window in the real frame on a copy of the sample data folder: saving, the close question,
// shut-down, the view commands, the one-form-only layout and the settings it keeps.
#include "FileSizeLimit.h"
#include "FormWindowTestSupport.h"

#include "app/frame/QuickStart.h"
#include "common/General.h"
#include "platform/IniFile.h"

#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <functional>
#include <utility>
#include <vector>

#include <sys/stat.h>

namespace {

// Runs the action and returns the text of any std::exception it throws, so a test can check the
// message of a failed save without that exception ending the test; an action that returns normally
// gives an empty string.
QString MessageOf(const std::function<void()> &action)
{
  try {
    action();
  } catch (const std::exception &error) {
    return QString::fromUtf8(error.what());
  }
  return {};
}

using TSaveStatus = TFormViewForm::TSaveStatus;

// The close question for a form that has never been saved. Tests compare it whole with the texts
// the message handler recorded, so its carriage returns and line feeds must match exactly.
const QString kNewQuestion = QStringLiteral(
    "This new Personal Auto Application has not been saved.\r\n\r\nDo you wish to save your changes now?");
// The close question for a form that was saved and then changed. The close tests tell the two
// cases apart only by which of these texts was asked.
const QString kModifiedQuestion = QStringLiteral(
    "This Personal Auto Application has been modified.\r\n\r\nDo you wish to save your changes now?");

// A saved sample opens with its file name and the form title in brackets as the caption,
// unmodified, with its tool bar parented to the frame, and with the editor on the current field
// showing that field's saved value.
TEST_F(FormWindowTest, OpensWithTheFormTitleInTheCaptionAndItsToolBarInTheFrame)
{
  const QString file = SampleCopy(kAutoSample);
  TFormViewForm &form = Open(file);
  EXPECT_EQ(form.windowTitle(), file + " (Personal Auto Application)");
  EXPECT_EQ(form.SaveStatus(), TSaveStatus::ssSaved);
  EXPECT_FALSE(form.Modified());
  EXPECT_TRUE(form.ToolBar()->isVisible());
  EXPECT_EQ(form.ToolBar()->parentWidget(), fFrame.get());
  // The ten tool buttons in the order they should stand. The loop checks that each one exists, is
  // 25 by 25, and stands right of the one before it; lastLeft starts at -1 so the first button may
  // sit at x 0.
  const QStringList buttons = {"btnNewForm", "btnOpenForm", "btnSave",    "btnPrint",  "btnEmail",
                               "btnPDF",     "btnZoomIn",   "btnZoomOut", "btnPageUp", "btnPageDown"};
  int lastLeft = -1;
  for (const QString &name : buttons) {
    const auto *button = form.ToolBar()->findChild<QToolButton *>(name);
    ASSERT_NE(button, nullptr) << qPrintable(name);
    EXPECT_EQ(button->size(), QSize(25, 25));
    EXPECT_GT(button->x(), lastLeft) << qPrintable(name);
    lastLeft = button->x();
  }
  // The Close push button stays hidden outside client mode; ClientModeShowsOneFormOnly expects it
  // shown after Start(true).
  EXPECT_FALSE(form.ToolBar()->findChild<QPushButton *>("btnClose")->isVisible());
  QStringList menus;
  for (QAction *action : fFrame->menuBar()->actions())
    if (action->isVisible())
      menus << action->text();
  // Only visible actions are collected, so hidden menus on the bar do not change this list; the
  // File entry among them is checked separately below.
  EXPECT_EQ(menus, (QStringList{"&File", "&Options", "&View", "&Window", "&About"}));
  // One File menu on the bar, shown or not: a hidden one keeps its Alt+F, and Alt+F then opens the menu
  // only on every second press.
  const auto fileMenus = [this] {
    QList<QAction *> found;
    for (QAction *action : fFrame->menuBar()->actions())
      if (action->text() == "&File")
        found << action;
    return found;
  };
  // fileMenus counts every action titled &File, hidden ones included, so a second File menu would
  // show here even if it were hidden.
  ASSERT_EQ(fileMenus().size(), 1);
  // The one File action must carry a menu whose parent is not the menu bar itself, which is the
  // one the message names as the form window's.
  EXPECT_NE(fileMenus()[0]->menu()->parent(), fFrame->menuBar()) << "the form window's File menu";
  // parentWidget is the MDI sub-window that holds the form, and a form opens in it maximised.
  EXPECT_TRUE(form.parentWidget()->isMaximized());
  ASSERT_NE(form.Viewer1()->CurrentField(), nullptr);
  EXPECT_EQ(form.Viewer1()->Editor().text(), "HARBOR POINT INSURANCE AGENCY")
      << "the editor shows the saved value";
}

TEST_F(FormWindowTest, TypingMarksTheFormModifiedAndShowsTheValue)
{
  TFormViewForm &form = Open(SampleCopy(kAutoSample));
  Type(form, "Company", "SEAWALL MUTUAL");
  EXPECT_TRUE(form.Modified());
  EXPECT_EQ(form.SaveStatus(), TSaveStatus::ssNotSaved);
  // The tool bar's txtPreview line edit echoes the value just typed into the current field.
  EXPECT_EQ(form.ToolBar()->findChild<QLineEdit *>("txtPreview")->text(), "SEAWALL MUTUAL");
}

// A letter whose capital the code page lacks stays as typed in a field of capitals, so the form saves
// as cp1252, not as UTF-8.
TEST_F(FormWindowTest, ALetterTypedIntoAFieldOfCapitalsKeepsTheSavedFormInCp1252)
{
  const QString file = SampleCopy(kAutoSample);
  TFormViewForm &form = Open(file);
  // µ and ƒ have capitals that cp1252 lacks, so they stay as typed, while ÿ becomes Ÿ. In cp1252
  // the three saved letters are the bytes B5, 83 and 9F, which the check below looks for.
  Type(form, "AgencyCity", QStringLiteral("µ ƒ ÿ"));
  EXPECT_EQ(form.Viewer1()->GetFieldByName(QStringLiteral("AgencyCity"))->Text(), QStringLiteral("µ ƒ Ÿ"));
  form.SaveForm();
  const QByteArray saved = dxtest::ReadFileBytes(file);
  // A file saved as UTF-8 would begin with a byte-order mark; here the header line must come
  // first.
  EXPECT_TRUE(saved.startsWith("DX 101\r\n")) << "no byte-order mark";
  EXPECT_TRUE(saved.contains("\r\nAgencyCity=\xB5 \x83 \x9F\r\n"));
}

TEST_F(FormWindowTest, SaveOfANewFormProposesTheNameInTheDataFolderThenWritesWithoutAsking)
{
  // The fake dialog answers with target, which AddFile queues before SaveForm asks for a name.
  TFormViewForm &form = OpenNew("Untitled3");
  const QString target = dxtest::MakeTempFolder("saved") + "Okonkwo.afd";
  fDialogs.AddFile(target);
  form.SaveForm();
  ASSERT_EQ(fDialogs.FileRequests().size(), 1);
  const TFileDialogRequest &request = fDialogs.FileRequests().first();
  EXPECT_EQ(request.title, "Save Form");
  // The proposed name is the form's Untitled name with the afd suffix, offered in the data folder.
  EXPECT_EQ(request.fileName, "Untitled3.afd");
  EXPECT_EQ(request.folder, DataFolder());
  // The filter is written as description|pattern pairs separated by bars.
  EXPECT_EQ(request.filter, "ACORD forms (*.afd)|*.AFD|All files (*.*)|*.*");
  EXPECT_EQ(request.defaultSuffix, "afd");
  EXPECT_EQ(form.windowTitle(), target + " (Personal Auto Application)");
  EXPECT_EQ(form.SaveStatus(), TSaveStatus::ssSaved);
  EXPECT_FALSE(form.Modified());
  EXPECT_TRUE(dxtest::ReadFileBytes(target).startsWith("DX 101\r\n"));

  // After the first save the form has a real file name, so a later save writes to it at once and
  // the request count stays at 1.
  Type(form, "Company", "SEAWALL MUTUAL");
  form.SaveForm();
  EXPECT_EQ(fDialogs.FileRequests().size(), 1) << "the second save asks nothing";
  EXPECT_TRUE(dxtest::ReadFileBytes(target).contains("Company=SEAWALL MUTUAL\r\n"));
}

TEST_F(FormWindowTest, ClientModeSaveGeneratesANameInRatingAndAnnouncesItOnce)
{
  // Start(true) restarts the frame in client mode. Two saves check that the callback given to
  // SetOnDXFormSaved fires for the first save only.
  Start(true);
  QStringList announced;
  fFrame->SetOnDXFormSaved([&announced](const QString &file) { announced << file; });
  TFormViewForm &form = OpenNew("Untitled1");
  form.SaveForm();
  form.SaveForm();
  ASSERT_EQ(announced.size(), 1);
  // The generated file lies directly in the Rating folder under the data folder; adding a slash to
  // the path matches DataFolder's trailing slash.
  EXPECT_EQ(QFileInfo(announced.first()).path() + "/", DataFolder() + "Rating/");
  EXPECT_EQ(QFileInfo(announced.first()).suffix(), "afd");
  EXPECT_TRUE(QFileInfo(announced.first()).isFile());
  EXPECT_EQ(form.Filename(), announced.first());
  // No file dialog is shown in client mode.
  EXPECT_TRUE(fDialogs.FileRequests().isEmpty());
}

// In a Rating folder that other users can write, the generated name is held by an empty file until the
// save replaces it. A save that fails (here on a full disk) says why and leaves no such file behind.
TEST_F(FormWindowTest, AFailedClientModeSaveInASharedRatingFolderSaysWhyAndLeavesNothing)
{
  Start(true);
  const QString rating = DataFolder() + "Rating/";
  QDir().mkpath(rating);
  // Mode 01777 lets every user write the folder and sets the sticky bit, the shared case named
  // above; the test stops if chmod fails.
  ASSERT_EQ(::chmod(QFile::encodeName(rating).constData(), 01777), 0);
  QStringList announced;
  fFrame->SetOnDXFormSaved([&announced](const QString &file) { announced << file; });
  TFormViewForm &form = OpenNew("Untitled1");
  QString failure;
  {
    // The limit holds only inside these braces, so the checks that follow and later tests are not
    // cut short by it.
    const dxtest::FileSizeLimit full(16);
    failure = MessageOf([&form] { form.SaveForm(); });
  }
  // The generated name cannot be known in advance, so only the start (the Rating path) and the end
  // (the afd suffix and the system's error text) are checked.
  EXPECT_TRUE(failure.startsWith("Unable to write to " + rating) && failure.endsWith(".afd: File too large"))
      << qPrintable(failure);
  // Hidden entries are listed too, so a leftover placeholder whose name starts with a dot would
  // also fail the check.
  EXPECT_EQ(QDir(rating).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
  EXPECT_TRUE(announced.isEmpty());
  // The failed save leaves the form new and unsaved, and nothing is announced.
  EXPECT_EQ(form.SaveStatus(), TSaveStatus::ssNewNotSaved);
}

TEST_F(FormWindowTest, SaveAsTakesTheNewNameOnlyOnceTheFileIsWritten)
{
  // A QPointer lets the test see later whether the form window was deleted on close.
  const QPointer<TFormViewForm> form = &OpenNew("Untitled4");
  fDialogs.AddFile(dxtest::TestHome() + "/no such folder/copy.afd");
  // A folder that does not exist makes the write fail, and the form keeps its old name, stays
  // modified and stays new-not-saved.
  const QString failure = MessageOf([&form] { form->SaveFormAs(); });
  EXPECT_TRUE(failure.contains("no such folder/copy.afd")) << qPrintable(failure);
  const TFileDialogRequest &request = fDialogs.FileRequests().first();
  EXPECT_EQ(request.title, "Save Form As");
  // A new form's Save As dialog opens in the User folder under the data folder, which is created
  // if it is missing.
  EXPECT_EQ(request.folder, DataFolder() + "User/") << "a new form's dialog opens in the user's data folder";
  EXPECT_TRUE(QFileInfo(request.folder).isDir()) << "made when missing";
  EXPECT_EQ(request.fileName, "Untitled4");
  EXPECT_EQ(form->Filename(), "Untitled4");
  EXPECT_TRUE(form->Modified());
  EXPECT_EQ(form->SaveStatus(), TSaveStatus::ssNewNotSaved);

  const QString copy = dxtest::MakeTempFolder("as") + "copy.afd";
  fDialogs.AddFile(copy);
  form->SaveFormAs();
  EXPECT_EQ(form->Filename(), copy);
  EXPECT_FALSE(form->Modified());
  EXPECT_EQ(form->SaveStatus(), TSaveStatus::ssSaved);
  EXPECT_TRUE(dxtest::ReadFileBytes(copy).startsWith("DX 101\r\n"));

  // A second Save As proposes the current file's folder and name.
  fDialogs.AddFile(copy);
  form->SaveFormAs();
  EXPECT_EQ(fDialogs.FileRequests().last().folder, QFileInfo(copy).path() + "/");
  EXPECT_EQ(fDialogs.FileRequests().last().fileName, "copy.afd");

  Type(*form, "Company", "SEAWALL MUTUAL");
  // Once a save has succeeded the close asks the modified question rather than the new one; No
  // closes without saving.
  fMessages.AddAnswer(mrNo);
  form->CloseWindow();
  // Settle processes pending events, so the deferred close and deletion finish before the QPointer
  // is checked.
  Settle();
  EXPECT_EQ(fMessages.Texts(), QStringList{kModifiedQuestion}) << "saved once, the form is no longer new";
  EXPECT_TRUE(form.isNull());
}

TEST_F(FormWindowTest, CloseQuestionAndItsAnswers)
{
  struct Case {
    const char *what;
    bool isNew;
    TModalResult answer;
    bool saveFails;
    QString question;
    bool closes;
  };
  // Each case gives whether the form is new, the queued answer, whether the save is sent to a
  // folder that cannot be written, the question expected first, and whether the window ends up
  // closed.
  const Case cases[] = {
      {"new, Yes saves", true, mrYes, false, kNewQuestion, true},
      {"new, No", true, mrNo, false, kNewQuestion, true},
      {"new, Cancel", true, mrCancel, false, kNewQuestion, false},
      {"modified, Yes saves", false, mrYes, false, kModifiedQuestion, true},
      {"modified, No", false, mrNo, false, kModifiedQuestion, true},
      {"modified, Cancel", false, mrCancel, false, kModifiedQuestion, false},
      {"new, Yes, the save fails", true, mrYes, true, kNewQuestion, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    fMessages.Reset();
    // Each case opens a fresh sample copy. A form opened from a file gets text typed into it so
    // that its close asks a question.
    const QString file = SampleCopy(kAutoSample);
    TFormViewForm &opened = c.isNew ? OpenNew("Untitled2") : Open(file);
    if (!c.isNew)
      Type(opened, "Company", "SEAWALL MUTUAL");
    // The gone folder under the test home is never made, so a save there fails.
    const QString target =
        c.saveFails ? dxtest::TestHome() + "/gone/x.afd" : dxtest::MakeTempFolder("q") + "x.afd";
    // Only a new form answered Yes asks for a file name; an opened form saves to its own file.
    if (c.isNew && c.answer == mrYes)
      fDialogs.AddFile(target);
    fMessages.AddAnswer(c.answer);
    const QPointer<TFormViewForm> form = &opened;
    form->CloseWindow();
    Settle();
    ASSERT_FALSE(fMessages.Texts().isEmpty());
    EXPECT_EQ(fMessages.Texts().first(), c.question);
    EXPECT_EQ(form.isNull(), c.closes);
    if (c.answer == mrYes && !c.saveFails) {
      // The || makes each check apply only to its own kind: the target file for a new form, and
      // the typed text in the sample copy for an opened one.
      EXPECT_TRUE(QFileInfo(target).isFile() || !c.isNew);
      EXPECT_TRUE(dxtest::ReadFileBytes(file).contains("SEAWALL") || c.isNew);
    }
    if (c.saveFails) {
      // A failed save shows two texts: the question and the report of the failed write. The form
      // stays open.
      EXPECT_EQ(fMessages.Texts().size(), 2) << "the failed write is reported";
    }
    // A form still open after Cancel or a failed save is closed again with No, which shows the
    // question is asked again rather than remembered.
    if (form) {
      fMessages.Reset();
      fMessages.AddAnswer(mrNo);
      form->CloseWindow();
      Settle();
      EXPECT_EQ(fMessages.Texts().size(), 1) << "the next close asks again";
      EXPECT_TRUE(form.isNull());
    }
  }
}

TEST_F(FormWindowTest, ShutDownStopsWhenAWindowIsKeptOpen)
{
  TFormViewForm &first = Open(SampleCopy(kAutoSample));
  Type(first, "Company", "SEAWALL MUTUAL");
  const QPointer<TFormViewForm> form = &first;
  fMessages.AddAnswer(mrCancel);
  // Cancel makes ShutDown return false and keeps the form. It also clears ProgramShutDown and the
  // form's close-queried flag, so the next shut-down asks again.
  EXPECT_FALSE(fFrame->ShutDown());
  Settle();
  EXPECT_FALSE(form.isNull());
  EXPECT_FALSE(fFrame->ProgramShutDown());
  EXPECT_FALSE(form->AlreadyCloseQueried());

  fMessages.AddAnswer(mrNo);
  // Answered No, the second shut-down closes the form, making two questions in all.
  EXPECT_TRUE(fFrame->ShutDown());
  Settle();
  EXPECT_TRUE(form.isNull());
  EXPECT_EQ(fMessages.Texts().size(), 2);
}

TEST_F(FormWindowTest, AWindowThatIsPrintingRefusesToClose)
{
  const QPointer<TFormViewForm> form = &Open(SampleCopy(kAutoSample));
  // While the viewer is printing, CloseWindow leaves the form open; once printing is off, the same
  // call closes it.
  form->Viewer1()->SetPrinting(true);
  form->CloseWindow();
  Settle();
  ASSERT_FALSE(form.isNull());
  form->Viewer1()->SetPrinting(false);
  form->CloseWindow();
  Settle();
  EXPECT_TRUE(form.isNull());
}

TEST_F(FormWindowTest, ZoomAndPagingStayInBounds)
{
  TFormViewForm &form = Open(SampleCopy(kAutoSample));
  TQVLDextrelControl &viewer = *form.Viewer1();
  struct Zoom {
    int from;
    bool in;
    int to;
  };
  // Zoom moves in steps of 20 between 20 and 2000. A step that would leave that range is refused:
  // 39 minus 20 is 19, so 39 stays, while 1980 plus 20 reaches 2000 exactly.
  for (const Zoom z : {Zoom{40, false, 20}, Zoom{39, false, 39}, Zoom{20, false, 20}, Zoom{1980, true, 2000},
                       Zoom{100, true, 120}}) {
    viewer.SetMagnification(z.from);
    z.in ? form.ZoomIn() : form.ZoomOut();
    EXPECT_EQ(viewer.Magnification(), z.to) << z.from;
  }
  // With two pages, Page Up on page 1 and Page Down on page 2 leave the page where it is, both
  // from the buttons and from the menu commands.
  ASSERT_EQ(viewer.PageCount(), 2);
  form.PageUpButton();
  EXPECT_EQ(viewer.Page(), 1);
  form.MenuPageUp();
  EXPECT_EQ(viewer.Page(), 1);
  form.PageDownButton();
  EXPECT_EQ(viewer.Page(), 2);
  form.PageDownButton();
  form.MenuPageDown();
  EXPECT_EQ(viewer.Page(), 2);
}

TEST_F(FormWindowTest, MagnificationIsKeptInTheSettingsFile)
{
  struct Case {
    const char *stored;
    int shown;
  };
  // An integer value is used as stored; "1.5", "big" and empty fall back to 100. One ZoomIn before
  // close saves shown + 20, so "140" gives 140 on open and 160 in the file.
  for (const Case c : {Case{"140", 140}, Case{"1.5", 100}, Case{"big", 100}, Case{"", 100}}) {
    SCOPED_TRACE(c.stored);
    // The value is written before Open so the form reads it when it opens.
    TIniFile(fFolders.SettingsFile()).WriteString("Form Window", "Magnification", c.stored);
    const QPointer<TFormViewForm> form = &Open(SampleCopy(kAutoSample));
    EXPECT_EQ(form->Viewer1()->Magnification(), c.shown);
    form->ZoomIn();
    form->CloseWindow();
    Settle();
    EXPECT_EQ(TIniFile(fFolders.SettingsFile()).ReadInteger("Form Window", "Magnification", 0), c.shown + 20);
    // Closing also stores the window placement under the TFormViewForm section.
    EXPECT_TRUE(TIniFile(fFolders.SettingsFile()).ValueExists("TFormViewForm", "Geometry"));
  }
}

TEST_F(FormWindowTest, AltCClosesAndAltShiftCDoesNot)
{
  const QPointer<TFormViewForm> form = &Open(SampleCopy(kAutoSample));
  Type(*form, "Company", "X");
  // The answer is queued before Alt+Shift+C. That key asks nothing, so the answer is still waiting
  // when Alt+C closes the modified form.
  fMessages.AddAnswer(mrNo);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_C, Qt::AltModifier | Qt::ShiftModifier);
  Settle();
  ASSERT_FALSE(form.isNull());
  EXPECT_TRUE(fMessages.Texts().isEmpty());
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_C, Qt::AltModifier);
  Settle();
  EXPECT_TRUE(form.isNull());
}

QMdiSubWindow &SubWindowOf(const QWidget &window)
{
  // The cast gives null for a widget that is not held in an MDI sub-window, and the result is
  // dereferenced, so callers pass only form or quick-start windows.
  return *qobject_cast<QMdiSubWindow *>(window.parentWidget());
}

// A form window out of its maximised state shows at least a page's width at 60 % (8.5 inches at 96
// pixels per inch) both ways and its whole tool bar.
void ExpectAtLeastTheMinimum(const TFormViewForm &form)
{
  const QMdiSubWindow &sub = SubWindowOf(form);
  EXPECT_FALSE(sub.isMaximized());
  // 8.5 inches × 96 pixels × 0.6 gives 489.6, rounded up to 490.
  EXPECT_GE(sub.width(), 490);
  EXPECT_GE(sub.height(), 490);
  EXPECT_GE(sub.width(), form.ToolBar()->sizeHint().width());
}

// A form window's own normal size takes most of the frame when the frame has room.
void ExpectSensibleNormalSize(const QMdiSubWindow &sub, const QMdiArea &area)
{
  ExpectAtLeastTheMinimum(*qobject_cast<const TFormViewForm *>(sub.widget()));
  const QRect normal = sub.geometry();
  const QSize room = area.viewport()->size();
  // Integer three quarters of the viewport; a viewport 1000 wide, for example, needs at least 750.
  EXPECT_GE(normal.width(), room.width() * 3 / 4) << normal.width() << " of " << room.width();
  EXPECT_GE(normal.height(), room.height() * 3 / 4) << normal.height() << " of " << room.height();
  // The normal geometry must also fit entirely inside the MDI viewport.
  EXPECT_TRUE(area.viewport()->rect().contains(normal));
}

TEST_F(FormWindowTest, ClosingOneOfTwoMaximisedFormsLeavesTheOtherMaximised)
{
  // Start(false) restarts the frame on each pass, so the pass with the quick-start window begins
  // from a clean frame.
  for (const bool quickStartOpen : {false, true}) {
    SCOPED_TRACE(quickStartOpen ? "with the quick-start window" : "forms only");
    Start(false);
    TFormViewForm &first = Open(SampleCopy(kAutoSample));
    if (quickStartOpen)
      ShowQuickStartScreen(*fFrame, *fFrame->AppInfo());
    const QPointer<TFormViewForm> second = &Open(SampleCopy(kAutoSample));
    QMdiArea &area = *fFrame->MdiArea();
    QMdiSubWindow &firstSub = SubWindowOf(first);
    EXPECT_TRUE(SubWindowOf(*second).isMaximized());
    // While the second form is maximised, the first one already has a sensible normal size.
    ExpectSensibleNormalSize(firstSub, area);

    second->CloseWindow();
    Settle();
    ASSERT_TRUE(second.isNull());
    // Activating the remaining form after the close must maximise it again; restoring it
    // afterwards gives the sensible size checked before.
    area.setActiveSubWindow(&firstSub);
    Settle();
    EXPECT_TRUE(firstSub.isMaximized());
    firstSub.showNormal();
    Settle();
    ExpectSensibleNormalSize(firstSub, area);
  }
}

// The form left when one of two maximised forms closes is at once the active window, maximised and in
// front of the quick-start window, whenever that window was shown.
TEST_F(FormWindowTest, TheFormLeftWhenAMaximisedFormClosesComesToTheFrontMaximised)
{
  enum class QuickStart { None, BeforeTheForms, BetweenTheForms, AfterTheForms };
  const struct {
    const char *what;
    QuickStart quickStart;
    bool asked; // the closing form was changed: its close asks first, in a box with an event loop of its own
  } cases[] = {
      {"no quick-start window", QuickStart::None, false},
      {"quick-start window shown at the start", QuickStart::BeforeTheForms, false},
      {"quick-start window shown between the forms", QuickStart::BetweenTheForms, false},
      {"quick-start window shown after the forms, the second form clicked", QuickStart::AfterTheForms, false},
      {"quick-start window shown at the start, the close answered No", QuickStart::BeforeTheForms, true},
      {"quick-start window shown after the forms, the close answered No", QuickStart::AfterTheForms, true},
  };
  // A fresh frame for each case; the quick-start window is shown before, between or after the two
  // forms are opened.
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    Start(false);
    const auto showQuickStart = [this] {
      ShowQuickStartScreen(*fFrame, *fFrame->AppInfo());
      Settle();
    };
    if (c.quickStart == QuickStart::BeforeTheForms)
      showQuickStart();
    TFormViewForm &first = Open(SampleCopy(kAutoSample));
    if (c.quickStart == QuickStart::BetweenTheForms)
      showQuickStart();
    const QPointer<TFormViewForm> second = &Open(SampleCopy(kAutoSample));
    QMdiArea &area = *fFrame->MdiArea();
    // After showing the quick-start window last, the second form is clicked, that is, activated,
    // so that it is the active window when it closes.
    if (c.quickStart == QuickStart::AfterTheForms) {
      showQuickStart();
      area.setActiveSubWindow(&SubWindowOf(*second));
      Settle();
    }
    ASSERT_EQ(area.activeSubWindow(), &SubWindowOf(*second));

    second->SetModified(c.asked);
    // A changed form asks on close; a saved, unmodified one closes without a question.
    second->SetSaveStatus(c.asked ? TSaveStatus::ssNotSaved : TSaveStatus::ssSaved);
    int questions = 0;
    // The handler mimics a modal box by running its own event loop for 50 ms before answering No.
    // The previous handler is put back after the close.
    const TMessageHandler previous = SetMessageHandler([&questions](const TMessageRequest &) {
      ++questions;
      QEventLoop box;
      QTimer::singleShot(50, &box, &QEventLoop::quit);
      box.exec();
      return mrNo;
    });
    second->CloseWindow();
    Settle();
    SetMessageHandler(previous);
    EXPECT_EQ(questions, c.asked ? 1 : 0);
    ASSERT_TRUE(second.isNull());
    QMdiSubWindow &firstSub = SubWindowOf(first);
    EXPECT_EQ(area.activeSubWindow(), &firstSub);
    EXPECT_TRUE(firstSub.isMaximized()) << firstSub.width() << "x" << firstSub.height();
    // The last window in stacking order is the one on top, so the remaining form must lie in front
    // of the quick-start window.
    EXPECT_EQ(area.subWindowList(QMdiArea::StackingOrder).last(), &firstSub);
    // The frame's child named ToolBar must be the remaining form's tool bar.
    EXPECT_EQ(fFrame->findChild<QToolBar *>("ToolBar"), first.ToolBar()) << "the form's tool bar is shown";
  }
}

TEST_F(FormWindowTest, AFormActivatedAfterTheQuickStartWindowIsMaximisedInFront)
{
  TFormViewForm &first = Open(SampleCopy(kAutoSample));
  TFormViewForm &second = Open(SampleCopy(kAutoSample));
  QMdiArea &area = *fFrame->MdiArea();
  ShowQuickStartScreen(*fFrame, *fFrame->AppInfo());
  Settle();
  QMdiSubWindow &quickStart = SubWindowOf(*QuickStartScreenOf(*fFrame));
  ASSERT_EQ(area.activeSubWindow(), &quickStart);
  EXPECT_FALSE(quickStart.isMaximized());
  // The exit question, answered Cancel, leaves the form where the user can see it.
  first.SetModified(true);
  first.SetSaveStatus(TSaveStatus::ssNotSaved);
  fMessages.AddAnswer(mrCancel);
  fFrame->close();
  Settle();
  EXPECT_EQ(fMessages.Texts(), QStringList{kModifiedQuestion});
  ASSERT_TRUE(fFrame->isVisible());
  for (TFormViewForm *form : {&first, &second}) {
    SCOPED_TRACE(form == &first ? "first" : "second");
    // After the cancelled exit neither form is maximised, each has a sensible size, and neither
    // lies wholly inside the quick-start window's area.
    ExpectSensibleNormalSize(SubWindowOf(*form), area);
    EXPECT_FALSE(quickStart.geometry().contains(SubWindowOf(*form).geometry()))
        << "no form hides behind the quick-start window";
  }

  for (TFormViewForm *form : {&first, &second}) {
    SCOPED_TRACE(form == &first ? "first" : "second");
    // Activating a form afterwards maximises it and brings it to the top of the stacking order.
    area.setActiveSubWindow(&SubWindowOf(*form));
    Settle();
    EXPECT_TRUE(SubWindowOf(*form).isMaximized());
    EXPECT_EQ(area.subWindowList(QMdiArea::StackingOrder).last(), &SubWindowOf(*form));
  }
}

// Windows the user (or Tile, or Cascade) took out of the maximised state stay where they were put.
TEST_F(FormWindowTest, FormsTakenOutOfTheMaximisedStateStayWhereTheyWerePut)
{
  struct Case {
    const char *what;
    // arrange gets the frame and the second form's sub-window, which was the last opened and so
    // the active one.
    std::function<void(TDextrelMain &, QMdiSubWindow &active)> arrange;
  };
  const Case cases[] = {
      {"restored by the user", [](TDextrelMain &, QMdiSubWindow &active) { active.showNormal(); }},
      {"tiled", [](TDextrelMain &frame, QMdiSubWindow &) { frame.MdiArea()->tileSubWindows(); }},
      {"cascaded", [](TDextrelMain &frame, QMdiSubWindow &) { frame.MdiArea()->cascadeSubWindows(); }},
      {"tiled from the quick-start window",
       [](TDextrelMain &frame, QMdiSubWindow &) {
         ShowQuickStartScreen(frame, *frame.AppInfo());
         frame.MdiArea()->tileSubWindows();
       }},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    Start(false);
    QMdiArea &area = *fFrame->MdiArea();
    TFormViewForm &first = Open(SampleCopy(kAutoSample));
    TFormViewForm &second = Open(SampleCopy(kAutoSample));
    // Each arrangement takes the windows out of the maximised state before their places are
    // recorded.
    c.arrange(*fFrame, SubWindowOf(second));
    Settle();
    const QRect firstPlace = SubWindowOf(first).geometry();
    const QRect secondPlace = SubWindowOf(second).geometry();
    ShowQuickStartScreen(*fFrame, *fFrame->AppInfo());
    Settle();
    // Activating each form after the quick-start window must neither maximise nor move it.
    for (TFormViewForm *form : {&first, &second}) {
      area.setActiveSubWindow(&SubWindowOf(*form));
      Settle();
    }
    EXPECT_FALSE(SubWindowOf(first).isMaximized());
    EXPECT_FALSE(SubWindowOf(second).isMaximized());
    EXPECT_EQ(SubWindowOf(first).geometry(), firstPlace);
    EXPECT_EQ(SubWindowOf(second).geometry(), secondPlace);
    // The quick-start window is hidden before the next case starts its own frame.
    HideQuickStartScreen();
  }
}

// The placement a window of that geometry leaves in the settings file.
QByteArray PlacementOf(const QRect &geometry, bool maximised)
{
  // A throwaway MDI area, 1000 by 848, gives a sub-window whose saved geometry is stored in
  // Base64, the form in which the settings file keeps placements.
  QMdiArea area;
  area.resize(1000, 848);
  area.show();
  QMdiSubWindow *sub = area.addSubWindow(new QWidget);
  sub->setGeometry(geometry);
  maximised ? sub->showMaximized() : sub->show();
  // processEvents lets the show or maximise take effect before saveGeometry reads the state.
  QCoreApplication::processEvents();
  return sub->saveGeometry().toBase64();
}

TEST_F(FormWindowTest, AStoredPlacementIsNeverAppliedSmallerThanTheMinimum)
{
  enum class Shown { AtLeastTheMinimum, Sensible, AsStored };
  struct Case {
    const char *what;
    QRect stored;
    bool maximised;
    Shown shown;
  };
  // A small stored size is raised to the minimum but keeps its position. A maximised placement
  // with no usable normal size gets a sensible one. A size of 720 by 560 is applied exactly as
  // stored.
  const Case cases[] = {
      {"tiny", QRect(10, 30, 260, 215), false, Shown::AtLeastTheMinimum},
      {"maximised, without a normal size", QRect(10, 30, 260, 215), true, Shown::Sensible},
      {"a size the user chose", QRect(30, 40, 720, 560), false, Shown::AsStored},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    TIniFile(fFolders.SettingsFile())
        .WriteString("TFormViewForm", "Geometry", QString::fromLatin1(PlacementOf(c.stored, c.maximised)));
    // The placement is written before Open so the new window reads it.
    const QPointer<TFormViewForm> form = &Open(SampleCopy(kAutoSample));
    QMdiSubWindow &sub = SubWindowOf(*form);
    // Whether the window opens maximised follows the stored placement; showNormal then exposes the
    // normal size to check.
    EXPECT_EQ(sub.isMaximized(), c.maximised);
    sub.showNormal();
    Settle();
    switch (c.shown) {
    case Shown::AtLeastTheMinimum:
      ExpectAtLeastTheMinimum(*form);
      EXPECT_EQ(sub.pos(), c.stored.topLeft());
      break;
    case Shown::Sensible:
      ExpectSensibleNormalSize(sub, *fFrame->MdiArea());
      break;
    case Shown::AsStored:
      EXPECT_EQ(sub.geometry(), c.stored);
      break;
    }
    form->CloseWindow();
    Settle();
  }
}

// New and Open stand where the frame's own tool bar has them; Save follows at 56, or takes New's place
// when New and Open are hidden; every later one stands 5 pixels right of the one before it.
TEST_F(FormWindowTest, ToolBarButtonsStandAtTheirPlaces)
{
  struct Case {
    bool client;
    std::vector<std::pair<const char *, int>> lefts;
  };
  // In user mode New is at 6 and Open 25 pixels on at 31. From Save at 56, each widget is 30
  // pixels after the last: 25 wide plus a 5-pixel gap. In client mode Save takes New's place at 6,
  // and the same steps follow.
  const Case cases[] = {
      {false,
       {{"btnNewForm", 6},
        {"btnOpenForm", 31},
        {"btnSave", 56},
        {"btnPrint", 86},
        {"btnEmail", 116},
        {"btnPDF", 146},
        {"btnZoomIn", 176},
        {"btnZoomOut", 206},
        {"btnPageUp", 236},
        {"btnPageDown", 266},
        {"pnlFieldData", 296}}},
      {true,
       {{"btnSave", 6},
        {"btnPrint", 36},
        {"btnEmail", 66},
        {"btnPDF", 96},
        {"btnZoomIn", 126},
        {"btnZoomOut", 156},
        {"btnPageUp", 186},
        {"btnPageDown", 216},
        {"pnlFieldData", 246}}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.client ? "client" : "user");
    Start(c.client);
    TFormViewForm &form = Open(SampleCopy(kAutoSample));
    QToolBar &bar = *form.ToolBar();
    // The bar is 33 high and each button sits 4 pixels from its top at 25 by 25.
    EXPECT_EQ(bar.height(), 33);
    const auto onBar = [&bar](const QWidget &widget) {
      // Positions are mapped to bar coordinates because the widgets may be nested inside other
      // widgets on the bar.
      return QRect(widget.mapTo(&bar, QPoint(0, 0)), widget.size());
    };
    for (const auto &[name, left] : c.lefts) {
      const auto *widget = bar.findChild<QWidget *>(name);
      ASSERT_NE(widget, nullptr) << name;
      EXPECT_TRUE(widget->isVisible()) << name;
      EXPECT_EQ(onBar(*widget).left(), left) << name;
      if (QString::fromLatin1(name).startsWith("btn")) {
        EXPECT_EQ(onBar(*widget), QRect(left, 4, 25, 25)) << name;
      }
    }
    const auto *close = bar.findChild<QPushButton *>("btnClose");
    const auto *fieldData = bar.findChild<QWidget *>("pnlFieldData");
    EXPECT_EQ(close->isVisible(), c.client);
    // The field data must end before the Close button in client mode, or before the bar's edge
    // otherwise, but within 10 pixels of that end.
    const int fieldDataEnd = c.client ? onBar(*close).left() : bar.width();
    EXPECT_LT(onBar(*fieldData).right(), fieldDataEnd) << "the field data keep clear of the Close button";
    EXPECT_GT(onBar(*fieldData).right(), fieldDataEnd - 10) << "the field data take the room there is";
    if (c.client) {
      EXPECT_GT(onBar(*close).right(), bar.width() - 10) << "Close keeps to the right edge";
      EXPECT_TRUE(bar.rect().contains(onBar(*close)));
    }
  }
}

TEST_F(FormWindowTest, ClientModeShowsOneFormOnly)
{
  // In client mode New and Open are hidden, Close is shown, and Save stands before Print.
  Start(true);
  TFormViewForm &form = Open(SampleCopy(kAutoSample));
  QToolBar &bar = *form.ToolBar();
  EXPECT_FALSE(bar.findChild<QToolButton *>("btnNewForm")->isVisible());
  EXPECT_FALSE(bar.findChild<QToolButton *>("btnOpenForm")->isVisible());
  EXPECT_TRUE(bar.findChild<QPushButton *>("btnClose")->isVisible());
  EXPECT_TRUE(bar.findChild<QToolButton *>("btnSave")->x() < bar.findChild<QToolButton *>("btnPrint")->x());
  for (QAction *action : fFrame->menuBar()->actions()) {
    // The File and View menu entries are hidden in client mode.
    if (action->objectName() == "mainmenuFile" || action->objectName() == "mainmenuView") {
      EXPECT_FALSE(action->isVisible()) << qPrintable(action->objectName());
    }
  }
  const Qt::WindowFlags flags = form.parentWidget()->windowFlags();
  // The sub-window has no system menu, minimise, maximise or close buttons, so the one form cannot
  // be closed from its frame.
  EXPECT_FALSE(flags & (Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint));
  EXPECT_TRUE(form.parentWidget()->isMaximized());
  // RenderFrame gets an image file name and a copy of the certificate sample, taken in client
  // mode.
  RenderFrame("formwindow-DX201-client.png", SampleCopy(kCertificateSample));
}

TEST_F(FormWindowTest, RendersTheAutoApplication)
{
  // The same call in the fixture's default mode, with the auto sample.
  RenderFrame("formwindow-DX101.png", SampleCopy(kAutoSample));
}

} // namespace
