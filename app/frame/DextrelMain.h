#pragma once

#include "app/appobject/DextrelApp.h"
#include "app/formwindow/FormWindowHost.h"
#include "app/frame/QuickStart.h"
#include "common/ShellLaunch.h"
#include "platform/Exception.h"

#include <QMainWindow>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <optional>

class QAction;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QToolBar;
class QToolButton;

// The program's main window: an MDI frame that holds the form windows and the quick-start window,
// carries the main menu and a small tool bar, and owns the application object for the whole run. It
// reads the command line on its first show, opens saved-form files, switches to the one-form-only view
// for the rating suite, closes the program in order, and passes the form events on to automation.
class TDextrelMain : public QMainWindow, public IFormWindowHost {
  Q_OBJECT
public:
  // How a saved-form file reaches a form window: owner, definition path, title, opening new, data file.
  using TViewFormHandler =
      std::function<void(TDextrelMain &, const QString &, const QString &, bool, const QString &)>;

  // Asked before the program ends: whether it may (automation may still hold objects).
  using TMayTerminate = std::function<bool()>;

  // The commands the frame runs through the command layer, which installs them at start
  // (InstallCommandLayer): the form selection (definition file name, title, form ID), the Open Form
  // dialog (folder, chosen files), the About box, the agency profile and the user preferences. An empty
  // command raises Exception naming it when it is run.
  struct TCommands {
    std::function<bool(QString &fileName, QString &longName, QString &formName)> queryUserForForm;
    std::function<bool(QString &folder, QStringList &files)> queryForSavedFormsToOpen;
    std::function<void()> viewAboutBox;
    std::function<bool()> viewAgencyProfile;
    std::function<void()> viewUserPreferences;
  };

  // Creates the application object (its failure takes the start-up error path of the first show), then
  // the window. An empty mayTerminate lets the program end at any time; arguments exclude the program
  // itself.
  TDextrelMain(TMayTerminate mayTerminate, QStringList arguments);
  ~TDextrelMain() override;

  // The one frame of the process, or null.
  static TDextrelMain *Instance();
  // The one frame with its application object; raises Exception "The Dextrel window is not open"
  // when there is none.
  static TDextrelMain &Current();
  // Replaces how saved-form files are shown; an empty handler restores the command layer's ViewForm.
  static void SetViewFormHandler(TViewFormHandler handler);
  // Installs the frame's commands and returns the ones they replace.
  static TCommands SetCommands(TCommands commands);
  static const TCommands &Commands();

  TQvlDextrelApp *AppInfo() const override { return fApp.get(); }
  bool ClientIsTarvokin() const override { return fClientIsTarvokin; }
  void SetClientIsTarvokin(bool on) { fClientIsTarvokin = on; }
  bool StartupError() const { return fStartupError; }
  bool ProgramShutDown() const override { return fProgramShutDown; }
  void SetProgramShutDown(bool on) override { fProgramShutDown = on; }
  void SetOnDXFormClosing(std::function<void()> handler) { fOnDXFormClosing = std::move(handler); }
  void SetOnDXFormSaved(std::function<void(const QString &)> handler) { fOnDXFormSaved = std::move(handler); }
  // Points the form events at an automation object (owner): the pair of handlers and whose they are.
  void SetDXEventHandlers(const void *owner, std::function<void()> closing,
                          std::function<void(const QString &)> saved);
  // Clears the pair when it is owner's, so that no event reaches an object that is gone.
  void ClearDXEventHandlers(const void *owner);
  QMdiArea *MdiArea() const override { return fMdiArea; }
  QMenuBar *FrameMenuBar() const override { return menuBar(); }
  void CloseFrame() override { close(); }

  // Puts a window into the MDI area as a child that frees itself when closed. From its accepted close until
  // it is gone (the command that closed it is over), an opener's failure waits to be reported.
  QMdiSubWindow *AddChildWindow(QWidget *window) override;

  // New: the form selection, the initial data file of the chosen form, a new form window. The initial
  // file is deleted afterwards in every case.
  void NewForm();
  // Open: the Open Form dialog in the folder last used, then one form window per chosen file.
  void OpenForm();
  // The Open Form dialog in the folder last used (LastFolderPath, else the data folder's "Saved Forms/");
  // the folder it ended in is stored as LastFolderPath either way. True with the chosen files.
  bool DoQueryUserForFormFile(QStringList &files);
  // Opens one saved-form file in a form window; an error box and false when the file does not exist.
  bool DoOpenForms(const QString &sDataFile, bool bOpeningNew);
  // The command line of the first show: a stamp image to import, else the saved-form files to open.
  void CheckCommandLineToOpenForms();
  void DoSet1FormOnlyView(bool bOn);
  // Shows a form window's tool bar in place of the frame's own, or the frame's own again (null).
  void SetToolBar(QToolBar *toolBar) override;
  // Closes the active form window; true when there is none, else ProgramShutDown.
  bool CloseCurrentForm();
  bool AnyAcordFormsOpen();
  // The number of open form windows (the quick-start window does not count).
  int GetChildCount() const;
  // Closes every child window; false when a form window refused.
  bool ShutDown();
  // An error box when there is a message (with the start-up error in parentheses), then the end.
  void TerminateApplication(const QString &sMsg);
  void FormClosingTrigger() override;
  void FormSaveTrigger(const QString &sFileName) override;
  void InternetUpdate();
  // The initial data file of a new form of that form name.
  QString CreateTempFileDefaultNewFormData(const QString &formName);

  // The quick-start window while it is open, or null.
  TDextrelQuickStart *QuickStart() const;
  // Closes the frame (File > Exit without a form window, quick-start Exit).
  void mnuExitClick();

public Q_SLOTS:
  // The New and Open commands of the menu, the tool bars and the quick-start window; failures are shown.
  void New1Click();
  void Open1Click();

Q_SIGNALS:
  // The program is to end; automation agreed (or there is none).
  void TerminateRequested();
  // The frame was painted for the first time.
  void FirstPainted();

protected:
  void showEvent(QShowEvent *event) override;
  void closeEvent(QCloseEvent *event) override;
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  void CreateApplicationObject();
  // A form window's child is asked to close.
  void FormWindowClosing(QMdiSubWindow &sub);
  void ActivateMostRecentFormWindow();
  // The form window of a data file, through the handler when one is set.
  void ViewFormOf(const QString &definitionPath, const QString &title, bool openingNew,
                  const QString &dataFile);
  void FormCreate();
  void BuildToolBar();
  void BuildMenu();
  void FormShow();
  void Log(const QString &entry) const;
  // Asks whether the program may end and, when it may, says so.
  bool RequestTerminate();
  // Asks every form, closes them all and asks to end; true when the program ends.
  bool CloseFormsAndTerminate();
  void BoldFieldsClick(bool checked);
  void FileMenuOpening();
  void PrintSetup();
  void AppendAppLogFreed(const QString &programFolder, bool useAppLog);

  TAppInfoPtr<TQvlDextrelApp> fApp;
  TMayTerminate fMayTerminate;
  QStringList fArguments;
  std::function<void()> fOnDXFormClosing;
  std::function<void(const QString &)> fOnDXFormSaved;
  const void *fDXEventOwner = nullptr;
  bool fClientIsTarvokin = false;
  bool fProgramStart = true;
  bool fProgramShutDown = false;
  bool fStartupError = false;
  bool fShownOnce = false;
  QString fErrorDesc;
  // From the close's first question on: an opener's failure then waits, and once the close is accepted
  // it never comes, so a box cannot stop the program half-way out.
  std::optional<TOpenerReportsHeld> fOpenerReportsHeld;

  QMdiArea *fMdiArea = nullptr;
  QToolBar *fPanel1 = nullptr;
  QPointer<QToolBar> fShownToolBar;
  QToolButton *fBtnNewForm = nullptr;
  QToolButton *fBtnOpenForm = nullptr;
  QMenu *fFileMenu = nullptr;
  QMenu *fOptionsMenu = nullptr;
  QMenu *fWindowMenu = nullptr;
  QAction *fInternetUpdate = nullptr;
  QAction *fMainMenuExit = nullptr;
};

// The frame's command, or Exception naming it when the command layer has not installed it.
template <typename TCommand> const TCommand &InstalledCommand(const TCommand &command, const char *name)
{
  if (!command)
    throw Exception(QStringLiteral("The command \"%1\" is not installed").arg(QLatin1String(name)));
  return command;
}
