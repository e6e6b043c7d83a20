#include "app/frame/DextrelMain.h"

#include "ProgramTestSupport.h"
#include "StandInOpener.h"
#include "app/formwindow/FormWindow.h"
#include "common/Messages.h"
#include "common/ShellLaunch.h"
#include "platform/IniFile.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QThread>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

using dxtest::TProgramFolders;

// A form window that accepts or refuses to close, as the frame sees one.
class TStandInForm : public QWidget, public IFormWindow {
public:
  // refuses decides both what CloseQuery answers and whether closeEvent accepts, so one flag makes
  // a form that refuses at either stage of a close.
  TStandInForm(TDextrelMain &frame, bool refuses) : fFrame(frame), fRefuses(refuses) {}
  // whileAsked runs before the answer, so a test can pump events while the frame is still waiting
  // on this form; a refusing form returns false.
  bool CloseQuery() override
  {
    if (whileAsked)
      whileAsked();
    return !fRefuses;
  }
  // Counts each call; the bold-fields test expects one call per toggle.
  void ApplyActivation() override { ++activations; }
  int activations = 0;
  // What happens while the form asks whether it may close, and while it closes.
  std::function<void()> whileAsked;
  std::function<void()> whileClosing;

protected:
  // whileClosing runs before the accept or ignore, so its work happens inside the frame's close of
  // this form.
  void closeEvent(QCloseEvent *event) override
  {
    if (whileClosing)
      whileClosing();
    if (!fRefuses)
      return event->accept();
    event->ignore();
    // A refused close clears the frame's shut-down flag; ClosingTheFrameAsksEveryFormFirst checks
    // ProgramShutDown reads false after such a refusal.
    fFrame.SetProgramShutDown(false);
  }

private:
  // Held by reference, so the frame must outlive the form; tests add forms only to the live
  // fFrame.
  TDextrelMain &fFrame;
  bool fRefuses;
};

// One call the frame made to view a form, kept in the order the calls came.
struct ViewedForm {
  QString definitionPath;
  bool openingNew;
  QString dataFile;
};

class DextrelMainTest : public ::testing::Test {
protected:
  // The handler is installed before any frame exists, so forms named on a command line are
  // recorded here and no real form window is built.
  DextrelMainTest()
  {
    TDextrelMain::SetViewFormHandler([this](TDextrelMain &, const QString &definitionPath, const QString &,
                                            bool openingNew, const QString &dataFile) {
      fViewed.push_back({definitionPath, openingNew, dataFile});
    });
  }
  // The handler is static state of TDextrelMain, so it is cleared to keep it from outliving the
  // fixture it captures.
  ~DextrelMainTest() override { TDextrelMain::SetViewFormHandler({}); }

  // A frame on the arguments, shown, with its first show handled.
  TDextrelMain &Start(const QStringList &arguments)
  {
    // Assigning replaces any earlier frame, which is then freed; tests that loop over cases get a
    // fresh frame each time.
    fFrame = std::make_unique<TDextrelMain>(nullptr, arguments);
    // The spy is attached after construction, so the count covers TerminateRequested from the
    // first show onward.
    fTerminations = std::make_unique<QSignalSpy>(fFrame.get(), &TDextrelMain::TerminateRequested);
    fFrame->show();
    // Two passes let work posted while the first pass runs also finish before the test looks.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    return *fFrame;
  }

  TStandInForm *AddForm(bool refuses)
  {
    auto *form = new TStandInForm(*fFrame, refuses);
    // The window AddChildWindow returns must be shown for the frame to treat the form as an open
    // child.
    fFrame->AddChildWindow(form)->show();
    return form;
  }

  QString DataFile(const QString &name)
  {
    // Each file lives in a temp folder of its own, so names may repeat across tests.
    const QString path = dxtest::MakeTempFolder(QStringLiteral("saved")) + name;
    dxtest::WriteFileBytes(path, "DX 101\r\n");
    return path;
  }

  static QString Missing(const QString &path)
  {
    // The box text the frame shows for a command-line form file that is absent.
    return QStringLiteral("The form data file %1 does not exist and cannot be created.").arg(path);
  }

  TProgramFolders fFolders;
  TScopedMessageHandler fMessages;
  std::vector<ViewedForm> fViewed;
  std::unique_ptr<TDextrelMain> fFrame;
  std::unique_ptr<QSignalSpy> fTerminations;
};

TEST_F(DextrelMainTest, MenuAndToolBarAsBuilt)
{
  TDextrelMain &frame = Start({QStringLiteral("/NOQSM")});
  EXPECT_EQ(frame.windowTitle(), QStringLiteral("Quillmere Software Dextrel"));
  struct Item {
    const char *name;
    const char *caption;
    QKeySequence shortcut;
    bool enabled;
    bool visible;
  };
  // Name, caption, shortcut, enabled and visible of each frame action as built; an empty shortcut
  // means the action has none.
  const Item items[] = {
      {"New1", "&New", QKeySequence(Qt::CTRL | Qt::Key_N), true, true},
      {"Open1", "&Open...", QKeySequence(Qt::CTRL | Qt::Key_O), true, true},
      {"Save1", "&Save", QKeySequence(Qt::CTRL | Qt::Key_S), false, true},
      {"Print1", "&Print...", QKeySequence(Qt::CTRL | Qt::Key_P), false, true},
      {"PrintSetup1", "P&rint Setup...", {}, true, true},
      {"mnuInternetUpdate", "&Internet Update", {}, false, false},
      {"mnuExit", "E&xit", {}, true, true},
      {"AgencyInfo1", "&Agency Profile", {}, true, true},
      {"UserPreferences1", "User Preferences", {}, true, true},
      {"mainmenuBoldFields", "Use Bold Fields", {}, true, true},
      {"ShowQuickStartMenu1", "Show &Quick Start Menu", {}, true, true},
      {"Tile1", "&Tile", {}, true, true},
      {"Cascade1", "&Cascade", {}, true, true},
      {"Dextrel1", "&Dextrel", {}, true, true},
      {"mainmenuExit", "E&xit", {}, false, false},
  };
  for (const Item &item : items) {
    const auto *action = frame.findChild<QAction *>(QString::fromLatin1(item.name));
    ASSERT_NE(action, nullptr) << item.name;
    EXPECT_EQ(action->text(), QString::fromLatin1(item.caption)) << item.name;
    EXPECT_EQ(action->shortcut(), item.shortcut) << item.name;
    EXPECT_EQ(action->isEnabled(), item.enabled) << item.name;
    EXPECT_EQ(action->isVisible(), item.visible) << item.name;
  }
  // With fresh settings bold fields start off.
  EXPECT_FALSE(frame.findChild<QAction *>(QStringLiteral("mainmenuBoldFields"))->isChecked());
  for (const char *button : {"btnNewForm", "btnOpenForm"}) {
    const auto *tool =
        frame.findChild<QToolBar *>(QStringLiteral("Panel1"))->findChild<QToolButton *>(button);
    ASSERT_NE(tool, nullptr);
    EXPECT_TRUE(tool->isEnabled());
  }
}

TEST_F(DextrelMainTest, CommandLineOpensTheSavedForms)
{
  const QString blanks = DataFile(QStringLiteral("Auto Application Smith.afd"));
  const QString second = DataFile(QStringLiteral("second.afd"));
  const QString missing = fFolders.program + QStringLiteral("gone.afd");
  struct Case {
    QStringList arguments;
    QStringList boxes;
    QStringList opened;
    bool quickStart;
  };
  // For example {missing, second, "/noqsm"} yields one box for missing, opens only second and
  // shows no quick start, so the switch is matched without regard to case; the last case shows
  // -Embedding, -x and an empty argument are skipped and the quick start stays.
  const Case cases[] = {
      {{missing}, {Missing(missing)}, {}, true},
      {{blanks, QStringLiteral("/NOQSM")}, {}, {blanks}, false},
      {{missing, second, QStringLiteral("/noqsm")}, {Missing(missing)}, {second}, false},
      {{QStringLiteral("-Embedding"), QStringLiteral("-x"), QString(), second}, {}, {second}, true},
  };
  for (const Case &c : cases) {
    fViewed.clear();
    fMessages.Reset();
    TDextrelMain &frame = Start(c.arguments);
    EXPECT_EQ(fMessages.Texts(), c.boxes) << c.arguments.join(u' ').toStdString();
    QStringList opened;
    for (const ViewedForm &viewed : fViewed) {
      opened << viewed.dataFile;
      // Command-line files are always opened as existing forms, with the definition path the
      // frame's AppInfo gives.
      EXPECT_FALSE(viewed.openingNew);
      EXPECT_EQ(viewed.definitionPath, frame.AppInfo()->FormDefFilesDataPath());
    }
    EXPECT_EQ(opened, c.opened);
    EXPECT_EQ(frame.QuickStart() != nullptr, c.quickStart) << c.arguments.join(u' ').toStdString();
    EXPECT_EQ(fTerminations->count(), 0);
  }
}

TEST_F(DextrelMainTest, WithoutAFormMapOneBoxNamesItAndNoWindowStays)
{
  // With no handler the frame's own viewing path runs, which needs FormMap.dbf; the expected
  // single box names it.
  TDextrelMain::SetViewFormHandler({});
  const QString file = DataFile(QStringLiteral("a.afd"));
  Start({file, QStringLiteral("/NOQSM")});
  // Windows freed by deleteLater are gone only after deferred deletes run, so this comes before
  // counting children.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ASSERT_EQ(fMessages.Texts().size(), 1);
  EXPECT_TRUE(fMessages.Texts()[0].contains(QStringLiteral("FormMap.dbf")))
      << fMessages.Texts()[0].toStdString();
  EXPECT_EQ(fFrame->GetChildCount(), 0);
  // A failed view leaves the data file in place.
  EXPECT_TRUE(QFileInfo::exists(file));
}

TEST_F(DextrelMainTest, StampImageImportCopiesBytesAndDateThenEnds)
{
  const QString image = dxtest::MakeTempFolder(QStringLiteral("img")) + QStringLiteral("Agency Seal.Qxi");
  // The explicit length of nine keeps the zero byte inside the literal from ending the data.
  dxtest::WriteFileBytes(image, QByteArray("BM\x00\x01stamp", 9));
  {
    QFile file(image);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // A set modification time lets the test see that the import carries the time over, not just
    // the bytes.
    ASSERT_TRUE(
        file.setFileTime(QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9)), QFileDevice::FileModificationTime));
  }
  Start({image});
  // The import keeps the base name and writes UserImages/<name>.bmp under the program folder.
  const QString target = fFolders.program + QStringLiteral("UserImages/Agency Seal.bmp");
  EXPECT_EQ(dxtest::ReadFileBytes(target), dxtest::ReadFileBytes(image));
  EXPECT_EQ(QFileInfo(target).lastModified(), QFileInfo(image).lastModified());
  EXPECT_EQ(fMessages.Texts(),
            QStringList{QStringLiteral(
                "Your Image has been imported succesfully into the Tarvokin Dextrel for future use")});
  // An import ends the program after its box, and no quick start is built.
  EXPECT_EQ(fTerminations->count(), 1);
  EXPECT_EQ(fFrame->QuickStart(), nullptr);
}

TEST_F(DextrelMainTest, FailedStampImportKeepsTheExistingStamp)
{
  const QString stamp = fFolders.program + QStringLiteral("UserImages/seal.bmp");
  dxtest::WriteFileBytes(stamp, "old stamp");
  // Importing an absent .qxi fails: the stamp of the same base name stays as it was, the failure
  // box shows and the program still ends.
  Start({fFolders.program + QStringLiteral("seal.qxi")});
  EXPECT_EQ(dxtest::ReadFileBytes(stamp), QByteArray("old stamp"));
  EXPECT_EQ(fMessages.Texts(),
            QStringList{
                QStringLiteral("Unable to import image.  Please contact the party who provided the image for "
                               "assistance")});
  EXPECT_EQ(fTerminations->count(), 1);
}

TEST_F(DextrelMainTest, ProgramFolderNamedLikeAnImageIsNoImport)
{
  // The folder name ends in .QXI, yet the .afd argument is viewed and nothing ends, so only the
  // argument decides an import.
  const QString folder = dxtest::MakeTempFolder(QStringLiteral("x")) + QStringLiteral("Forms.QXI/");
  const dxtest::TScopedProgramFolder program(dxp::Folder::Program, folder);
  const QString file = DataFile(QStringLiteral("b.afd"));
  Start({file});
  ASSERT_EQ(fViewed.size(), 1u);
  EXPECT_EQ(fViewed[0].dataFile, file);
  EXPECT_EQ(fTerminations->count(), 0);
}

TEST_F(DextrelMainTest, ExitClosesOnlyTheActiveFormWindow)
{
  TDextrelMain &frame = Start({QStringLiteral("/NOQSM")});
  AddForm(false);
  AddForm(false);
  EXPECT_EQ(frame.GetChildCount(), 2);
  // mnuExitClick closes only the active child, leaving one window and a visible frame.
  frame.mnuExitClick();
  QCoreApplication::processEvents();
  EXPECT_EQ(frame.GetChildCount(), 1);
  EXPECT_TRUE(frame.isVisible());
}

TEST_F(DextrelMainTest, OneFormOnlyViewExitTellsTheRatingSuite)
{
  TDextrelMain &frame = Start({});
  ASSERT_NE(frame.QuickStart(), nullptr);
  int closings = 0;
  frame.SetOnDXFormClosing([&closings] { ++closings; });
  frame.SetClientIsTarvokin(true);
  // One-form-only view for the rating suite drops the quick start, hides the File, Options and
  // Window menus, shows mainmenuExit and removes the close button.
  frame.DoSet1FormOnlyView(true);
  // The quick start goes by deleteLater, so deferred deletes must run before it reads as null.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(frame.QuickStart(), nullptr);
  EXPECT_FALSE(frame.findChild<QAction *>(QStringLiteral("mainmenuFile"))->isVisible());
  EXPECT_FALSE(frame.findChild<QAction *>(QStringLiteral("mainmenuOptions"))->isVisible());
  EXPECT_FALSE(frame.findChild<QAction *>(QStringLiteral("mainmenuWindow"))->isVisible());
  EXPECT_TRUE(frame.findChild<QAction *>(QStringLiteral("mainmenuExit"))->isVisible());
  EXPECT_FALSE(frame.windowFlags() & Qt::WindowCloseButtonHint);
  // In this view Exit only calls OnDXFormClosing: the frame stays shown and no termination is
  // asked for.
  frame.findChild<QAction *>(QStringLiteral("mainmenuExit"))->trigger();
  EXPECT_EQ(closings, 1);
  EXPECT_TRUE(frame.isVisible());
  EXPECT_EQ(fTerminations->count(), 0);

  QStringList saved;
  frame.SetOnDXFormSaved([&saved](const QString &file) { saved << file; });
  // FormSaveTrigger hands the path unchanged to OnDXFormSaved.
  frame.FormSaveTrigger(QStringLiteral("/data/Rating/DX1.afd"));
  EXPECT_EQ(saved, QStringList{QStringLiteral("/data/Rating/DX1.afd")});
}

TEST_F(DextrelMainTest, ClosingTheFrameAsksEveryFormFirst)
{
  TDextrelMain &frame = Start({});
  AddForm(false);
  AddForm(true);
  // The second form refuses, so close fails, both children stay, the quick start remains and
  // nothing ends.
  EXPECT_FALSE(frame.close());
  EXPECT_EQ(frame.GetChildCount(), 2);
  EXPECT_NE(frame.QuickStart(), nullptr);
  EXPECT_EQ(fTerminations->count(), 0);

  // A refusal met during the shut-down itself stops the walk.
  EXPECT_FALSE(frame.ShutDown());
  EXPECT_FALSE(frame.ProgramShutDown());
}

TEST_F(DextrelMainTest, ClosingTheFrameClosesEveryChildThenEnds)
{
  TDextrelMain &frame = Start({});
  AddForm(false);
  AddForm(false);
  // Every form accepts, so close succeeds and the frame asks once to end.
  EXPECT_TRUE(frame.close());
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(frame.GetChildCount(), 0);
  EXPECT_EQ(frame.QuickStart(), nullptr);
  EXPECT_EQ(fTerminations->count(), 1);
}

// An opener that fails while the forms are asked and closed (the user answering whether to save a
// changed form) shows no box: over the question it would take the key meant for it, and once the close
// is under way it would stop the program half-way out. The program ends without it.
TEST_F(DextrelMainTest, AnOpenerFailingWhileTheFrameClosesNeverHoldsTheEndBack)
{
  const dxtest::TStandInOpener opener;
  TDextrelMain &frame = Start({});
  TStandInForm *form = AddForm(false);
  OpenDocumentOrReport(DataFile(QStringLiteral("shown.pdf")));
  // Waits until the opener has the document, so it is running when the close starts.
  ASSERT_TRUE(dxtest::PumpUntil([&opener] { return opener.HasSeen(); }));
  form->whileAsked = [&opener] {
    // Ends the running opener while the frame waits on this form's answer, then pumps so any
    // report would already have come.
    opener.LetEnd(3);
    EXPECT_TRUE(dxtest::PumpUntil([] { return RunningOpenerCount() == 0; }));
    dxtest::PumpAWhile();
  };
  // The report is due by the time the frame next takes events, while it closes its forms.
  form->whileClosing = [] { QThread::msleep(300); };

  EXPECT_TRUE(frame.close());
  EXPECT_EQ(fTerminations->count(), 1);
  // Quitting from a queued call makes exec run one pass of the event loop, so work left waiting
  // for the program's end runs before the box list is checked.
  QTimer::singleShot(0, [] { QCoreApplication::quit(); });
  QCoreApplication::exec();
  dxtest::PumpAWhile();
  EXPECT_EQ(fMessages.Texts(), QStringList{});
}

// A close that a form refuses lets the report come after all.
TEST_F(DextrelMainTest, AnOpenerFailingWhileAFormRefusesToCloseIsReportedAfterwards)
{
  const dxtest::TStandInOpener opener;
  TDextrelMain &frame = Start({});
  TStandInForm *form = AddForm(true);
  const QString shown = DataFile(QStringLiteral("shown.pdf"));
  OpenDocumentOrReport(shown);
  ASSERT_TRUE(dxtest::PumpUntil([&opener] { return opener.HasSeen(); }));
  form->whileAsked = [this, &opener] {
    opener.LetEnd(3);
    EXPECT_TRUE(dxtest::PumpUntil([] { return RunningOpenerCount() == 0; }));
    dxtest::PumpAWhile();
    // Checked inside the question: no box may appear while the form is being asked.
    EXPECT_EQ(fMessages.Texts(), QStringList{}) << "a report while the form is asked";
  };

  EXPECT_FALSE(frame.close());
  // The refusal ends the close, after which the opener's report is shown.
  EXPECT_TRUE(dxtest::PumpUntil([this] { return !fMessages.Texts().isEmpty(); }));
  EXPECT_EQ(fMessages.Texts(), QStringList{NoProgramOpenedMessage(shown)});
}

// A form window's File > Exit is one command: the form closes, asking whether to save it, the events
// waiting meanwhile run, then the frame closes. An opener that fails while the question is open shows no
// box between the two, which would stop the program half-way out: the program ends as it does by the
// frame's close button. When only the form closes (File > Close), the report comes once the command is
// over.
TEST_F(DextrelMainTest, AnOpenerFailingWhileAFormAsksOnExitNeverHoldsTheEndBack)
{
  const QString question = QStringLiteral("This form has been modified.\r\n\r\nDo you wish to save your "
                                          "changes now?");
  const struct {
    const char *command;
    bool closesTheFrame;
  } cases[] = {{"File > Close", false}, {"File > Exit", true}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.command);
    fMessages.Reset();
    const dxtest::TStandInOpener opener;
    TDextrelMain &frame = Start({QStringLiteral("/NOQSM")});
    TStandInForm *form = AddForm(false);
    const QString shown = DataFile(QStringLiteral("shown.pdf"));
    OpenDocumentOrReport(shown);
    ASSERT_TRUE(dxtest::PumpUntil([&opener] { return opener.HasSeen(); }));

    // The question stays open while the opener fails, as a user takes a while to answer it.
    const TMessageHandler script = SetMessageHandler({});
    SetMessageHandler([&script, &opener](const TMessageRequest &request) {
      // Only the save question, with Yes, No and Cancel, lets the opener end, as a user slow to
      // answer would.
      if (request.buttons == TMsgDlgButtons::mbYesNoCancel) {
        opener.LetEnd(3);
        EXPECT_TRUE(dxtest::PumpUntil([] { return RunningOpenerCount() == 0; }));
        dxtest::PumpAWhile();
      }
      return script(request);
    });
    // Puts the fixture's handler back at the end of each case, so the next case and the fixture
    // see the plain script.
    const auto restoreScript = qScopeGuard([&script] { SetMessageHandler(script); });
    // Answers the save question No, so the form closes without saving.
    fMessages.AddAnswer(mrNo);
    // The form asks once, as a form window does; the report is due by the time the command next lets
    // events run.
    form->whileClosing = [form, &question] {
      // Cleared first so a later close event of this form does not ask again.
      form->whileClosing = nullptr;
      YesNoCancel(question);
      // The pause leaves the opener's report due when the command next lets events run.
      QThread::msleep(300);
    };

    QEventLoop loop;
    // Runs the command from inside an event loop, as a menu click would, so the events it lets run
    // behave as in the program.
    QTimer::singleShot(0, &loop, [&] {
      // The form's parent is the window AddChildWindow gave it; closing that closes the form.
      form->parentWidget()->close();
      QCoreApplication::processEvents();
      if (c.closesTheFrame)
        frame.CloseFrame();
      loop.quit();
    });
    loop.exec();
    QStringList expected{question};
    if (c.closesTheFrame) {
      EXPECT_EQ(fTerminations->count(), 1);
      // The program ends, and with it a report still waiting.
      QTimer::singleShot(0, [] { QCoreApplication::quit(); });
      QCoreApplication::exec();
    } else {
      expected << NoProgramOpenedMessage(shown);
      // With the frame left open, the report follows the question as a second box.
      EXPECT_TRUE(dxtest::PumpUntil([this] { return fMessages.Texts().size() > 1; }));
    }
    dxtest::PumpAWhile();
    EXPECT_EQ(fMessages.Texts(), expected);
  }
}

TEST_F(DextrelMainTest, BoldFieldsClickTogglesAndStoresThePreference)
{
  TDextrelMain &frame = Start({QStringLiteral("/NOQSM")});
  TStandInForm *form = AddForm(false);
  QAction *bold = frame.findChild<QAction *>(QStringLiteral("mainmenuBoldFields"));
  // Reads the stored preference from the settings file, empty when it is absent.
  const auto stored = [this] {
    return TIniFile(fFolders.SettingsFile())
        .ReadString(QStringLiteral("Preferences"), QStringLiteral("UseBoldFields"), QString());
  };
  bold->trigger();
  EXPECT_TRUE(bold->isChecked());
  EXPECT_TRUE(frame.AppInfo()->GetUserPreferences().UseBoldFields);
  EXPECT_EQ(stored(), QStringLiteral("1"));
  bold->trigger();
  EXPECT_FALSE(frame.AppInfo()->GetUserPreferences().UseBoldFields);
  EXPECT_EQ(stored(), QStringLiteral("0"));
  // Each toggle re-applies activation to every open form: two toggles, so two activations.
  EXPECT_EQ(form->activations, 2);
}

TEST_F(DextrelMainTest, FormToolBarTakesThePlaceOfTheFramesOwn)
{
  TDextrelMain &frame = Start({QStringLiteral("/NOQSM")});
  QToolBar *panel = frame.findChild<QToolBar *>(QStringLiteral("Panel1"));
  QToolBar formBar;
  // A form's toolbar hides the frame's Panel1; passing nullptr brings Panel1 back and hides the
  // form's.
  frame.SetToolBar(&formBar);
  EXPECT_FALSE(panel->isVisible());
  EXPECT_TRUE(formBar.isVisible());
  frame.SetToolBar(nullptr);
  EXPECT_TRUE(panel->isVisible());
  EXPECT_FALSE(formBar.isVisible());
}

TEST_F(DextrelMainTest, StartupFailureIsReportedAndEnds)
{
  const QString blocker = fFolders.program + QStringLiteral("blocker");
  // A file sits where the maker folder's parent must be, so that folder cannot be created and
  // startup fails.
  dxtest::WriteFileBytes(blocker, "not a folder");
  const dxtest::TScopedProgramFolder maker(dxp::Folder::Maker, blocker + QStringLiteral("/maker/"));
  TDextrelMain &frame = Start({});
  EXPECT_TRUE(frame.StartupError());
  ASSERT_EQ(fMessages.Texts().size(), 1);
  EXPECT_TRUE(fMessages.Texts()[0].startsWith(QStringLiteral(
      "An error occured on Dextrel program startup.\r\nDextrel must now terminate.\r\n\r\n(Unable to "
      "write to ")));
  // The startup failure box comes once and the program asks to end.
  EXPECT_EQ(fTerminations->count(), 1);
}

TEST_F(DextrelMainTest, NewFormInitialFileCountsOpenFormWindows)
{
  TDextrelMain &frame = Start({QStringLiteral("/NOQSM")});
  AddForm(false);
  EXPECT_TRUE(frame.CreateTempFileDefaultNewFormData(QStringLiteral("DX 101"))
                  .endsWith(QStringLiteral("/Untitled2")));
}

TEST_F(DextrelMainTest, FreeingTheApplicationObjectIsNotedInAnExistingAppLog)
{
  // The setting turns the app log on, and the log file already exists.
  dxtest::WriteFileBytes(fFolders.SettingsFile(), "[Preferences]\r\nUseAppLogFile=1\r\n");
  const QString appLog = fFolders.program + QStringLiteral("AppLog.txt");
  dxtest::WriteFileBytes(appLog, "x");
  Start({QStringLiteral("/NOQSM")});
  fFrame.reset();
  // The freeing note is appended as UTF-16: the line's 24 characters, each two bytes of a char16_t
  // in native byte order, make the 48 bytes after the x already there.
  EXPECT_EQ(dxtest::ReadFileBytes(appLog),
            "x" + QByteArray(reinterpret_cast<const char *>(u"App Info Object Freed!\r\n"), 48));
}

} // namespace
