// Every menu item and button of the frame and the quick-start window reaches its command: each
// dialog opens (scripted, answered Cancel), each command does what it names.
#include "app/commands/CommandLayer.h"
#include "app/formwindow/FormViewForm.h"
#include "app/frame/DextrelMain.h"

#include "ProgramTestSupport.h"
#include "app/dialogs/SelectStamp.h"
#include "app/formwindow/FormWindow.h"
#include "app/frame/QuickStart.h"
#include "common/DialogSeam.h"
#include "common/Messages.h"
#include "forms/LayoutGraphics.h"
#include "forms/QVLDextrelControl.h"
#include "platform/Folders.h"
#include "platform/IniFile.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSignalSpy>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

// A child window the frame counts as a form window.
class TStandInForm : public QWidget, public IFormWindow {
public:
  // Returning true from CloseQuery lets the frame close this child without asking anything, so
  // Exit and the window commands can be checked without a real form behind them.
  bool CloseQuery() override { return true; }
  void ApplyActivation() override {}
};

// Each test gets a frame with the command layer installed, a spy on its termination requests, and
// scripted messages and program folders that end with the fixture.
class CommandWalk : public ::testing::Test {
protected:
  CommandWalk()
  {
    // The layer is installed before the frame is built, and it stays installed until the frame is
    // gone.
    InstallCommandLayer();
    fFrame = std::make_unique<TDextrelMain>(nullptr, QStringList());
    fTerminations = std::make_unique<QSignalSpy>(fFrame.get(), &TDextrelMain::TerminateRequested);
    fFrame->show();
    // Two rounds of event processing also run the work that the first round posts, so the frame
    // and its quick-start window are in place before a test begins.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
  }

  ~CommandWalk() override
  {
    // The frame is destroyed while the command layer is still installed, the reverse of the order
    // in which the constructor set them up.
    fFrame.reset();
    UninstallCommandLayer();
  }

  // Looks the action up by its object name. A missing name records a failure that carries the
  // name, and the function then returns null.
  QAction *Item(const char *name) const
  {
    auto *action = fFrame->findChild<QAction *>(QString::fromLatin1(name));
    EXPECT_NE(action, nullptr) << name;
    return action;
  }
  QMdiSubWindow *AddForm() const
  {
    QMdiSubWindow *sub = fFrame->AddChildWindow(new TStandInForm);
    // The child is shown in its normal state so that it has a real geometry for Tile and Cascade
    // to arrange.
    sub->showNormal();
    return sub;
  }
  // The title of the next modal dialog, shown through the dialog seam and closed by the script.
  static QString CloseNextModalWindow(const std::function<void()> &open)
  {
    QString title;
    TScopedDialogScript script;
    // The script keeps the title of whatever dialog the seam shows first. RunShown gives the
    // dialog to the lambda while it is on screen.
    script.AddDialog([&title](QDialog &dialog) {
      return TScopedDialogScript::RunShown(dialog, [&title](QDialog &shown) { title = shown.windowTitle(); });
    });
    // The script is still in scope while open runs, so the dialog that open shows is the one the
    // script handles.
    open();
    return title;
  }

  // Gives the tests a program folder, a data folder and a settings file of their own.
  dxtest::TProgramFolders fFolders;
  // Records every message the program shows and hands back queued answers such as mrNo.
  TScopedMessageHandler fMessages;
  std::unique_ptr<TDextrelMain> fFrame;
  // Counts TerminateRequested emissions. The tests read it to tell whether Exit reached the frame
  // itself.
  std::unique_ptr<QSignalSpy> fTerminations;
};

TEST_F(CommandWalk, FrameMenuItemsOpenTheirDialogs)
{
  struct Case {
    const char *item;
    const char *dialog;
  };
  const Case cases[] = {
      {"PrintSetup1", "PrinterSetupDialog"},
      {"AgencyInfo1", "AgencyProfileForm"},
      {"UserPreferences1", "DXUserPrefsForm"},
  };
  // The preferences in memory reach the settings file before the preferences dialog reads it.
  fFrame->AppInfo()->GetUserPreferences().LastFolderPath = fFolders.program;
  // This starts true, so the later EXPECT_FALSE passes only if some dialog both had the contacts
  // group and kept it hidden.
  bool usersShown = true;
  for (const Case &c : cases) {
    // A fresh script for each item means DialogNames lists only the dialog that this one item
    // opened.
    TScopedDialogScript script;
    script.AddDialog([&usersShown](QDialog &dialog) {
      return TScopedDialogScript::RunShown(dialog, [&usersShown](QDialog &shown) {
        if (auto *users = shown.findChild<QGroupBox *>(QStringLiteral("grpContacts")))
          usersShown = users->isVisible();
      });
    });
    Item(c.item)->trigger();
    EXPECT_EQ(script.DialogNames(), QStringList{QString::fromLatin1(c.dialog)}) << c.item;
  }
  // Opened from the frame's menu, the agency profile is shown without its contacts group.
  EXPECT_FALSE(usersShown);
  // The settings file now holds the path that was set in memory before the dialogs ran.
  EXPECT_EQ(TIniFile(fFolders.SettingsFile())
                .ReadString(QStringLiteral("Preferences"), QStringLiteral("LastFolderPath"), QString()),
            fFolders.program);
  EXPECT_EQ(CloseNextModalWindow([this] { Item("Dextrel1")->trigger(); }),
            QStringLiteral("About Quillmere Software Dextrel"));
}

TEST_F(CommandWalk, FrameMenuItemsRunTheirCommands)
{
  // Show Quick Start brings back the closed quick-start window.
  fFrame->QuickStart()->parentWidget()->close();
  // Closing a window only schedules its deletion. Flushing the deferred deletes makes QuickStart()
  // report null before Show Quick Start is tried.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ASSERT_EQ(fFrame->QuickStart(), nullptr);
  Item("ShowQuickStartMenu1")->trigger();
  ASSERT_NE(fFrame->QuickStart(), nullptr);

  // Tile lays the children side by side, Cascade over each other.
  fFrame->resize(800, 600);
  QMdiSubWindow *first = AddForm();
  QMdiSubWindow *second = AddForm();
  // The frame was resized to 800 by 600 first, which leaves room to place the two children without
  // overlap.
  Item("Tile1")->trigger();
  EXPECT_FALSE(first->geometry().intersects(second->geometry()));
  Item("Cascade1")->trigger();
  EXPECT_TRUE(first->geometry().intersects(second->geometry()));

  // Triggering this item turns UseBoldFields on in the preferences held in memory.
  Item("mainmenuBoldFields")->trigger();
  EXPECT_TRUE(fFrame->AppInfo()->GetUserPreferences().UseBoldFields);

  // The hidden Internet Update asks first; No leaves everything as it is.
  fMessages.AddAnswer(mrNo);
  // Only the first message is checked, and the answer No keeps the program running so the steps
  // that follow still work.
  Item("mnuInternetUpdate")->trigger();
  EXPECT_TRUE(fMessages.Texts().value(0).startsWith(QStringLiteral("Dextrel will now shutdown")));

  // Exit closes the active form window first, then the frame.
  Item("mnuExit")->trigger();
  // The closed form is deleted later, so deferred deletes are flushed before the children are
  // counted.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(fFrame->GetChildCount(), 1);
  Item("mnuExit")->trigger();
  Item("mnuExit")->trigger();
  // The frame is the last thing Exit reaches, and across these triggers it asks to terminate
  // exactly once.
  EXPECT_EQ(fTerminations->count(), 1);
}

TEST_F(CommandWalk, OneFormOnlyExitTellsTheClient)
{
  int closings = 0;
  // Only the second handler is given. It counts the closings the client is told about.
  fFrame->SetDXEventHandlers(
      this, [&closings] { ++closings; }, nullptr);
  fFrame->SetClientIsTarvokin(true);
  // With the client flag set and the one-form-only view on, Exit calls the client's closing
  // handler instead of terminating the frame.
  fFrame->DoSet1FormOnlyView(true);
  Item("mainmenuExit")->trigger();
  EXPECT_EQ(closings, 1);
  // No termination request comes from the frame in this mode.
  EXPECT_EQ(fTerminations->count(), 0);
}

TEST_F(CommandWalk, QuickStartButtonsRunTheirCommands)
{
  TDextrelQuickStart *quickStart = fFrame->QuickStart();
  ASSERT_NE(quickStart, nullptr);
  // The About button on the quick-start window opens the same About dialog as the frame's menu
  // item.
  EXPECT_EQ(CloseNextModalWindow([quickStart] {
              quickStart->findChild<QAbstractButton *>(QStringLiteral("btnAbout"))->click();
            }),
            QStringLiteral("About Quillmere Software Dextrel"));
  // The Exit label's signal is emitted directly with a dummy link, so the label's slot runs
  // without any mouse click.
  quickStart->findChild<QLabel *>(QStringLiteral("lblExit"))->linkActivated(QStringLiteral("#"));
  EXPECT_EQ(fTerminations->count(), 1);

  // The frame is shown again before the quick-start screen is reopened on it.
  fFrame->show();
  ShowQuickStartScreen(*fFrame, *fFrame->AppInfo());
  ASSERT_NE(fFrame->QuickStart(), nullptr);
  // The Exit button reaches the same termination as the label did, which takes the count to two.
  fFrame->QuickStart()->findChild<QAbstractButton *>(QStringLiteral("btnExit"))->click();
  EXPECT_EQ(fTerminations->count(), 2);
}

TEST_F(CommandWalk, NewAndOpenEverywhereOpenTheirDialogs)
{
  // Sample data is loaded so that the New and Open dialogs have forms to list.
  fFolders.UseSampleData();
  // Each helper returns a lambda that looks up its widget by name only when it is called, so a
  // case finds the widget as it stands at that moment.
  const auto click = [](QWidget *root, const char *name) {
    return [root, name] { root->findChild<QAbstractButton *>(QString::fromLatin1(name))->click(); };
  };
  const auto link = [](QWidget *root, const char *name) {
    return [root, name] { Q_EMIT root->findChild<QLabel *>(QString::fromLatin1(name))->linkActivated({}); };
  };
  // Gets the frame's tool bar, which carries its own New and Open buttons.
  QToolBar *panel = fFrame->findChild<QToolBar *>(QStringLiteral("Panel1"));
  TDextrelQuickStart *quickStart = fFrame->QuickStart();
  ASSERT_NE(quickStart, nullptr);
  struct Case {
    const char *where;
    std::function<void()> trigger;
    const char *dialog;
  };
  // Every way of reaching New opens FormSelectionForm, and every way of reaching Open opens
  // OpenForm.
  const QList<Case> cases = {
      {"File > New", [this] { Item("New1")->trigger(); }, "FormSelectionForm"},
      {"File > Open", [this] { Item("Open1")->trigger(); }, "OpenForm"},
      {"tool bar New", click(panel, "btnNewForm"), "FormSelectionForm"},
      {"tool bar Open", click(panel, "btnOpenForm"), "OpenForm"},
      {"quick start New", click(quickStart, "btnNewForm"), "FormSelectionForm"},
      {"quick start New link", link(quickStart, "lblNew"), "FormSelectionForm"},
      {"quick start Open", click(quickStart, "btnOpenForm"), "OpenForm"},
      {"quick start Open link", link(quickStart, "lblOpen"), "OpenForm"},
  };
  for (const Case &c : cases) {
    // Each case gets a fresh script that answers nothing, so the dialog it shows is just recorded
    // and closed.
    TScopedDialogScript script;
    c.trigger();
    EXPECT_EQ(script.DialogNames(), QStringList{QString::fromLatin1(c.dialog)}) << c.where;
  }

  // New, with a form chosen: a new form window, and the initial file is gone.
  TScopedDialogScript script;
  // Picks the first form in the list and presses OK, so that New goes on to create a form window.
  script.AddDialog([](QDialog &dialog) {
    return TScopedDialogScript::RunShown(dialog, [](QDialog &shown) {
      auto *list = shown.findChild<QTreeWidget *>(QStringLiteral("lstForms"));
      list->setCurrentItem(list->topLevelItem(0));
      shown.findChild<QAbstractButton *>(QStringLiteral("btnOK"))->click();
    });
  });
  Item("New1")->trigger();
  // The new form window may be set up through posted events, so they run before the children are
  // counted.
  QCoreApplication::processEvents();
  ASSERT_EQ(fFrame->GetChildCount(), 1);
  auto *form = qobject_cast<TFormViewForm *>(fFrame->MdiArea()->currentSubWindow()->widget());
  ASSERT_NE(form, nullptr);
  EXPECT_TRUE(form->Filename().startsWith(QStringLiteral("Untitled"))) << form->Filename().toStdString();
  EXPECT_EQ(form->SaveStatus(), TFormViewForm::TSaveStatus::ssNewNotSaved);
  // No file matching Untitled* is left behind in the temporary folder.
  EXPECT_TRUE(QDir(dxp::FolderPath(dxp::Folder::Temp)).entryList({QStringLiteral("Untitled*")}).isEmpty());

  // The form window's own New and Open reach the frame's.
  for (const auto &[name, dialog] :
       {std::pair{"btnNewForm", "FormSelectionForm"}, std::pair{"btnOpenForm", "OpenForm"}}) {
    // The form window's own tool bar buttons have to open the same dialogs the frame opens.
    TScopedDialogScript formScript;
    form->ToolBar()->findChild<QAbstractButton *>(QString::fromLatin1(name))->click();
    EXPECT_EQ(formScript.DialogNames(), QStringList{QString::fromLatin1(dialog)}) << name;
  }

  // A click on a form's stamp place opens the stamp picker on the program's stamp folder.
  ASSERT_TRUE(fFrame->DoOpenForms(
      fFolders.DataFolder() + QStringLiteral("Saved Forms/Blue Heron Certificate.afd"), false));
  // The saved form file that was just opened becomes the current sub-window.
  auto *certificate = qobject_cast<TFormViewForm *>(fFrame->MdiArea()->currentSubWindow()->widget());
  ASSERT_NE(certificate, nullptr);
  // Fills the list with the form's user-image places.
  QList<TAcordFormUserImage *> stampPlaces;
  certificate->Viewer1()->GetUserImages(stampPlaces);
  ASSERT_FALSE(stampPlaces.isEmpty());
  // A picker that does nothing would still give a wrong folder, so the script checks where it
  // points as well as that it opened.
  TScopedDialogScript stampScript;
  QString stampFolder;
  // Reads the path the picker was given and rejects it without showing anything.
  stampScript.AddDialog([&stampFolder](QDialog &dialog) {
    stampFolder = static_cast<TfrmSelectStamp &>(dialog).Path();
    return int(QDialog::Rejected);
  });
  certificate->Viewer1()->OnUserImageClick(stampPlaces.first());
  EXPECT_EQ(stampScript.DialogNames(), QStringList{QStringLiteral("frmSelectStamp")});
  // The stamp folder is the UserImages folder under the program folder, with a trailing slash.
  EXPECT_EQ(stampFolder, fFolders.program + QStringLiteral("UserImages/"));
}

} // namespace
