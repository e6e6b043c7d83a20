/*
 * The program's main window, which holds the form windows and the quick-start window in an MDI
 * area. The constructor creates the application object and then the window; a failure in either is
 * kept in fStartupError and fErrorDesc and reported on the first show, which then ends the
 * program. The first show reads the command line to import a stamp image or open forms. New and
 * Open go through replaceable command hooks, and every form opens through the view-form handler or
 * ViewForm. Closing the frame asks each form window's CloseQuery first, then closes the children
 * with fProgramShutDown set; a window that refuses clears it and stops the shut-down.
 */
#include "app/frame/DextrelMain.h"

#include "app/appobject/NewFormPrefill.h"
#include "app/appobject/WidgetPieces.h"
#include "app/formwindow/FormWindow.h"
#include "app/frame/CommandLine.h"
#include "app/frame/QuickStart.h"
#include "app/frame/ViewForm.h"
#include "appbase/AgencyInformation.h"
#include "common/Messages.h"
#include "platform/Exception.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QScopeGuard>
#include <QThread>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

namespace {

// Set by the constructor and cleared by the destructor only while it still points at that frame;
// Instance may therefore return null.
TDextrelMain *gDextrelMain = nullptr;

// Process-wide; while it is empty, ViewFormOf falls back to ViewForm.
TDextrelMain::TViewFormHandler &ViewFormHandler()
{
  static TDextrelMain::TViewFormHandler handler;
  return handler;
}

// Process-wide; SetCommands hands back the commands it replaces.
TDextrelMain::TCommands &InstalledCommands()
{
  static TDextrelMain::TCommands commands;
  return commands;
}

// The exception's what() is read as UTF-8.
QString ErrorText(const std::exception &error)
{
  return QString::fromUtf8(error.what());
}

// A child window holds the openers' reports from the moment its close is accepted until it is gone, which
// is when the command that closed it has returned to the event loop. A form window's Exit closes the form,
// lets the waiting events run and then closes the frame, all in one command: a report in between would stop
// the program half-way out, the form gone and the frame's close waiting behind the box. When the frame's
// close follows, the frame's own hold takes over; when it does not, the report comes after the command.
class TChildWindow : public QMdiSubWindow {
public:
  explicit TChildWindow(QWidget *parent) : QMdiSubWindow(parent) {}

protected:
  void closeEvent(QCloseEvent *event) override
  {
    QMdiSubWindow::closeEvent(event);
    // Outside every event loop no command is under way, and the window would go only once a loop runs.
    if (event->isAccepted() && QThread::currentThread()->loopLevel() > 0)
      fOpenerReportsHeld.emplace();
  }

private:
  // Once engaged it lasts until the sub window is destroyed, so the hold ends with it.
  std::optional<TOpenerReportsHeld> fOpenerReportsHeld;
};

} // namespace

// The application object is created before the window. A failure there leaves fApp null, and the
// window is still built so that the error can be shown on the first show.
TDextrelMain::TDextrelMain(TMayTerminate mayTerminate, QStringList arguments)
    : fMayTerminate(std::move(mayTerminate)), fArguments(std::move(arguments))
{
  gDextrelMain = this;
  CreateApplicationObject();
  FormCreate();
}

// The MDI area, and with it every child window, goes before the application object. The program
// folder and the log preference are read before fApp is reset, because AppendAppLogFreed runs
// after it is gone.
TDextrelMain::~TDextrelMain()
{
  Log(QStringLiteral("MDI Destroy - do inherited"));
  delete fMdiArea;
  fMdiArea = nullptr;
  Log(QStringLiteral("MDI Destroy - Free App Info Object"));
  const QString programFolder = fApp ? fApp->AppPath() : QString();
  const bool useAppLog = fApp && fApp->UserPreferences() && fApp->UserPreferences()->UseAppLogFile;
  fApp.reset();
  AppendAppLogFreed(programFolder, useAppLog);
  if (gDextrelMain == this)
    gDextrelMain = nullptr;
}

TDextrelMain *TDextrelMain::Instance()
{
  return gDextrelMain;
}

// Raises after a failed start as well, since fApp is then null.
TDextrelMain &TDextrelMain::Current()
{
  if (!gDextrelMain || !gDextrelMain->AppInfo())
    throw Exception(QStringLiteral("The Dextrel window is not open"));
  return *gDextrelMain;
}

void TDextrelMain::SetViewFormHandler(TViewFormHandler handler)
{
  ViewFormHandler() = std::move(handler);
}

TDextrelMain::TCommands TDextrelMain::SetCommands(TCommands commands)
{
  return std::exchange(InstalledCommands(), std::move(commands));
}

const TDextrelMain::TCommands &TDextrelMain::Commands()
{
  return InstalledCommands();
}

// A failure of the application object takes the same road as one of the window: it is reported on the
// first show and the program ends.
void TDextrelMain::CreateApplicationObject()
{
  try {
    fApp = TQVLApp::Create<TQvlDextrelApp>(QString(), TAppLoadCallback());
    fApp->SetAppName(QStringLiteral("Dextrel"));
    if (fApp->GetUserPreferences().UseAppLogFile)
      fApp->InitiateAppLog();
  } catch (const std::exception &error) {
    fApp.reset();
    fStartupError = true;
    fErrorDesc = ErrorText(error);
  }
}

void TDextrelMain::FormCreate()
{
  setObjectName(QStringLiteral("DextrelMain"));
  setWindowTitle(QStringLiteral("Quillmere Software Dextrel"));
  QFont frameFont(QStringLiteral("Liberation Sans"));
  frameFont.setPixelSize(11);
  setFont(frameFont);
  fMdiArea = new QMdiArea(this);
  fMdiArea->setObjectName(QStringLiteral("MdiArea"));
  fMdiArea->viewport()->installEventFilter(this);
  setCentralWidget(fMdiArea);
  BuildToolBar();
  BuildMenu();
  resize(655, 451);
  // fProgramStart stays true until the first paint of the MDI viewport after the first show
  // (eventFilter).
  fClientIsTarvokin = false;
  fProgramStart = true;
  try {
    Log(QStringLiteral("Main.FormCreate Started"));
    setWindowState(windowState() | Qt::WindowMaximized);
    Log(QStringLiteral("Main.FormCreate -> Window now Maximized"));
  } catch (const std::exception &error) {
    Log(QStringLiteral("Main.FormCreate (ERROR): Process exception on startup = ") + ErrorText(error));
    fStartupError = true;
    fErrorDesc = ErrorText(error);
  }
  Log(QStringLiteral("Main.FormCreate -> Finished"));
}

// Logging does nothing while there is no application object.
void TDextrelMain::Log(const QString &entry) const
{
  if (fApp)
    fApp->AddAppLogEntry(entry);
}

QMdiSubWindow *TDextrelMain::AddChildWindow(QWidget *window)
{
  // Closing the sub window frees it (WA_DeleteOnClose). The frame filters its events to see the
  // Close before the window handles it.
  auto *sub = new TChildWindow(fMdiArea->viewport());
  sub->setAttribute(Qt::WA_DeleteOnClose);
  sub->setWidget(window);
  fMdiArea->addSubWindow(sub);
  sub->installEventFilter(this);
  return sub;
}

// When the active form window closes, the MDI area hands the activation on in the order the children
// were made, which may be the quick-start window: it would stand in front of the forms, the one left
// restored behind it. The form window the user was on before takes the activation instead, once the
// window is gone. Not sooner: the close may first ask whether to save, in a box with an event loop of
// its own, and a form may refuse to close, in which case nothing changes.
void TDextrelMain::FormWindowClosing(QMdiSubWindow &sub)
{
  // Only the active window's close moves the activation. The single-shot connection drops itself
  // once it has fired, and the zero timer runs after the destruction has finished.
  if (&sub != fMdiArea->activeSubWindow())
    return;
  connect(
      &sub, &QObject::destroyed, this,
      [this] { QTimer::singleShot(0, this, [this] { ActivateMostRecentFormWindow(); }); },
      Qt::SingleShotConnection);
}

void TDextrelMain::ActivateMostRecentFormWindow()
{
  // The history lists the most recently activated window last, so it is walked backwards. The
  // first visible form window wins; a quick-start window fails the IFormWindow cast and is passed
  // over. With no form window left, nothing changes.
  const QList<QMdiSubWindow *> history = fMdiArea->subWindowList(QMdiArea::ActivationHistoryOrder);
  for (auto it = history.crbegin(); it != history.crend(); ++it) {
    if ((*it)->isVisible() && dynamic_cast<IFormWindow *>((*it)->widget())) {
      fMdiArea->setActiveSubWindow(*it);
      return;
    }
  }
}

// The first show acts once the event loop runs, so that ending the program from here ends the loop.
void TDextrelMain::showEvent(QShowEvent *event)
{
  QMainWindow::showEvent(event);
  if (fShownOnce)
    return;
  fShownOnce = true;
  QTimer::singleShot(0, this, [this] { FormShow(); });
}

void TDextrelMain::FormShow()
{
  RunGuarded([this] {
    if (!fStartupError && fProgramStart) {
      Log(QStringLiteral("Check command line parameters"));
      // A stamp-image argument ends the program after the import, so the quick-start screen is not
      // shown then; "/NOQSM" also suppresses it.
      const bool noQuickStart = dxcmdline::HasSwitch(fArguments, QStringLiteral("/NOQSM"));
      const bool ending = !dxcmdline::StampImageArgument(fArguments).isEmpty();
      CheckCommandLineToOpenForms();
      if (!ending && fApp->GetUserPreferences().ShowQuickStart && !noQuickStart) {
        Log(QStringLiteral("Show Quick Start Screen in FormShow"));
        ::ShowQuickStartScreen(*this, *fApp);
      }
    }
    // The message carries fErrorDesc in parentheses, and the program then asks to terminate.
    if (fStartupError) {
      Log(QStringLiteral("Startup error, show message in FormShow, then terminate"));
      TerminateApplication(
          QStringLiteral("An error occured on Dextrel program startup.\r\nDextrel must now terminate."));
    }
  });
}

bool TDextrelMain::eventFilter(QObject *watched, QEvent *event)
{
  // The filter runs before the window decides whether to close, which is why FormWindowClosing
  // waits for destroyed.
  if (event->type() == QEvent::Close) {
    auto *sub = qobject_cast<QMdiSubWindow *>(watched);
    if (sub && dynamic_cast<IFormWindow *>(sub->widget()))
      FormWindowClosing(*sub);
  }
  // Fires once: the first viewport paint after the first show clears fProgramStart and emits
  // FirstPainted.
  if (event->type() == QEvent::Paint && fMdiArea && watched == fMdiArea->viewport() && fProgramStart &&
      fShownOnce) {
    fProgramStart = false;
    Q_EMIT FirstPainted();
  }
  return QMainWindow::eventFilter(watched, event);
}

void TDextrelMain::CheckCommandLineToOpenForms()
{
  if (fArguments.isEmpty())
    return;
  // An image import ends the program whether it succeeded or not, and no form is opened then.
  const QString image = dxcmdline::StampImageArgument(fArguments);
  if (!image.isEmpty()) {
    try {
      dxcmdline::ImportStampImage(image, fApp->AppPath());
      InfoMessage(QStringLiteral(
          "Your Image has been imported succesfully into the Tarvokin Dextrel for future use"));
    } catch (const std::exception &) {
      InfoMessage(QStringLiteral(
          "Unable to import image.  Please contact the party who provided the image for assistance"));
    }
    RequestTerminate();
    return;
  }
  // Every argument is logged with a count starting at 1, and each form-file argument opens a
  // window of its own. For example, with "-debug" and "C:/f.dxf", both are logged as parameters 1
  // and 2, but only the second opens.
  for (qsizetype i = 0; i < fArguments.size(); ++i) {
    const QString &argument = fArguments[i];
    Log(QStringLiteral("Command Line Param ") + QString::number(i + 1) + QStringLiteral(" = ") + argument);
    if (!dxcmdline::IsFormFileArgument(argument))
      continue;
    Log(QStringLiteral("Open form from command line"));
    DoOpenForms(argument, false);
  }
}

bool TDextrelMain::DoOpenForms(const QString &sDataFile, bool bOpeningNew)
{
  Log(QStringLiteral("Process file in DoOpenForms"));
  // A missing file is reported and gives false; no window is made for it.
  if (!QFileInfo(sDataFile).isFile()) {
    ErrorMessage(
        QStringLiteral("The form data file %1 does not exist and cannot be created.").arg(sDataFile));
    return false;
  }
  ViewFormOf(fApp->FormDefFilesDataPath(), QString(), bOpeningNew, sDataFile);
  return true;
}

void TDextrelMain::ViewFormOf(const QString &definitionPath, const QString &title, bool openingNew,
                              const QString &dataFile)
{
  if (ViewFormHandler())
    ViewFormHandler()(*this, definitionPath, title, openingNew, dataFile);
  else
    ViewForm(*this, definitionPath, title, openingNew, dataFile);
}

void TDextrelMain::New1Click()
{
  RunGuarded([this] { NewForm(); });
}

void TDextrelMain::Open1Click()
{
  RunGuarded([this] { OpenForm(); });
}

void TDextrelMain::NewForm()
{
  QString fileName;
  QString longName;
  QString formName;
  // The query fills in the definition file, the long name and the form name; false means the user
  // cancelled.
  if (!InstalledCommand(Commands().queryUserForForm, "New")(fileName, longName, formName))
    return;
  // The guard removes the initial file once ViewFormOf returns or raises.
  const QString initialFile = CreateTempFileDefaultNewFormData(formName);
  // The initial file is ours: it goes however the window fared.
  const auto removeInitialFile = qScopeGuard([&initialFile] { QFile::remove(initialFile); });
  ViewFormOf(fApp->FormDefFilesDataPath() + fileName, longName, true, initialFile);
}

void TDextrelMain::OpenForm()
{
  QStringList files;
  if (!DoQueryUserForFormFile(files))
    return;
  for (const QString &file : files)
    DoOpenForms(file, false);
}

bool TDextrelMain::DoQueryUserForFormFile(QStringList &files)
{
  files.clear();
  TDextrelUserPreferences &preferences = fApp->GetUserPreferences();
  // The last folder is saved even when the user cancels, because the command may have moved to
  // another folder.
  QString folder = preferences.LastFolderPath.isEmpty() ? fApp->DataPath() + QStringLiteral("Saved Forms/")
                                                        : preferences.LastFolderPath;
  const bool chosen = InstalledCommand(Commands().queryForSavedFormsToOpen, "Open")(folder, files);
  preferences.LastFolderPath = folder;
  preferences.SaveUserPreferences();
  return chosen;
}

QString TDextrelMain::CreateTempFileDefaultNewFormData(const QString &formName)
{
  // GetChildCount counts only form windows, so the quick-start window does not count.
  return dxprefill::CreateTempFileDefaultNewFormData(formName, GetChildCount(), fApp->AppPath(),
                                                     fApp->GetAgencyInformation());
}

void TDextrelMain::mnuExitClick()
{
  RunGuarded([this] {
    if (!CloseCurrentForm())
      return;
    // When the rating suite drives the program, Exit sends it the closing event instead of closing
    // the frame.
    if (fClientIsTarvokin)
      FormClosingTrigger();
    else
      close();
  });
}

bool TDextrelMain::CloseCurrentForm()
{
  Log(QStringLiteral("CloseCurrentForm"));
  // No current child, or one that is not a form window, counts as closed.
  QMdiSubWindow *sub = fMdiArea->currentSubWindow();
  if (!sub || !dynamic_cast<IFormWindow *>(sub->widget()))
    return true;
  Log(QStringLiteral("CloseCurrentForm - not nil and correct class type"));
  fMdiArea->setActiveSubWindow(sub);
  sub->close();
  // A window that refuses to close clears fProgramShutDown, so during a shut-down false means a
  // refusal.
  return fProgramShutDown;
}

int TDextrelMain::GetChildCount() const
{
  int count = 0;
  for (QMdiSubWindow *sub : fMdiArea->subWindowList()) {
    if (dynamic_cast<IFormWindow *>(sub->widget()))
      ++count;
  }
  return count;
}

bool TDextrelMain::AnyAcordFormsOpen()
{
  // Waiting events run before the count is taken.
  QCoreApplication::processEvents();
  return GetChildCount() >= 1;
}

bool TDextrelMain::ShutDown()
{
  fProgramShutDown = true;
  Log(QStringLiteral("Shutdown"));
  try {
    QCoreApplication::processEvents();
    if (!CloseCurrentForm())
      return false;
    QCoreApplication::processEvents();
    Log(QStringLiteral("close child windows"));
    QPointer<QMdiSubWindow> quickStart;
    const QList<QMdiSubWindow *> children = fMdiArea->subWindowList();
    // Newest children close first, and the quick-start window is kept for last. QPointer skips
    // windows already gone through the events run after an earlier close. The first refusal stops
    // the loop.
    for (qsizetype i = children.size() - 1; i >= 0; --i) {
      const QPointer<QMdiSubWindow> sub = children[i];
      if (!sub)
        continue;
      if (UIFormIsQuickStartForm(sub->widget())) {
        quickStart = sub;
        continue;
      }
      fMdiArea->setActiveSubWindow(sub);
      sub->close();
      QCoreApplication::processEvents();
      if (!fProgramShutDown)
        break;
    }
    if (!fProgramShutDown)
      return false;
    Log(QStringLiteral("Mark DX Server Link closed"));
    Log(QStringLiteral("Close QS and return True from Shutdown"));
    if (quickStart)
      quickStart->close();
    return true;
  } catch (const std::exception &) {
    // Any exception asks to terminate and reports the shut-down as not done.
    RequestTerminate();
    return false;
  }
}

void TDextrelMain::closeEvent(QCloseEvent *event)
{
  // The frame holds the openers' reports while it closes. If the close is refused they are
  // released, and any failure is shown after that.
  fOpenerReportsHeld.emplace();
  bool ends = false;
  QString failure;
  try {
    ends = CloseFormsAndTerminate();
  } catch (const std::exception &error) {
    failure = ErrorText(error);
  }
  event->setAccepted(ends);
  if (ends)
    return;
  fOpenerReportsHeld.reset();
  if (!failure.isEmpty())
    ErrorMessage(failure);
}

bool TDextrelMain::CloseFormsAndTerminate()
{
  // Every form window is asked before anything closes; one refusal leaves all windows open.
  for (QMdiSubWindow *sub : fMdiArea->subWindowList()) {
    auto *form = dynamic_cast<IFormWindow *>(sub->widget());
    if (form && !form->CloseQuery())
      return false;
  }
  Log(QStringLiteral("Form Close Query Event"));
  Log(QStringLiteral("Form Close Event"));
  // The frame's own tool bar comes back before the children close.
  SetToolBar(nullptr);
  ShutDown();
  return RequestTerminate();
}

bool TDextrelMain::RequestTerminate()
{
  // An empty fMayTerminate allows it; a veto gives false and nothing is emitted.
  if (fMayTerminate && !fMayTerminate())
    return false;
  Q_EMIT TerminateRequested();
  return true;
}

void TDextrelMain::TerminateApplication(const QString &sMsg)
{
  Log(QStringLiteral("Terminating App, display error message if one exists"));
  // The message reads sMsg, then fErrorDesc in parentheses. With an empty sMsg and "x" as the
  // error, it is "\r\n\r\n(x)".
  if (!sMsg.isEmpty() || !fErrorDesc.isEmpty())
    ErrorMessage(sMsg + QStringLiteral("\r\n\r\n(") + fErrorDesc + QStringLiteral(")"));
  RequestTerminate();
}

// Written only when the file is already there: it is the trace of an old support tool.
void TDextrelMain::AppendAppLogFreed(const QString &programFolder, bool useAppLog)
{
  QFile file(programFolder + QStringLiteral("AppLog.txt"));
  if (!useAppLog || programFolder.isEmpty() || !file.exists() ||
      !file.open(QIODevice::ReadWrite | QIODevice::Append))
    return;
  const QString text = QStringLiteral("App Info Object Freed!\r\n");
  QByteArray bytes;
  // Each character goes as two bytes, low byte first (UTF-16 little-endian): "A" becomes 0x41
  // 0x00.
  for (const QChar c : text) {
    bytes.append(char(c.unicode() & 0xFF));
    bytes.append(char(c.unicode() >> 8));
  }
  file.write(bytes);
}

void TDextrelMain::DoSet1FormOnlyView(bool bOn)
{
  Log(QStringLiteral("DoSet1FormOnlyView set = ") + (bOn ? QStringLiteral("True") : QStringLiteral("False")));
  if (bOn)
    ::HideQuickStartScreen();
  else
    ::ShowQuickStartScreen(*this, *fApp);
  fBtnNewForm->setVisible(!bOn);
  fBtnOpenForm->setVisible(!bOn);
  fFileMenu->menuAction()->setVisible(!bOn);
  fWindowMenu->menuAction()->setVisible(!bOn);
  fOptionsMenu->menuAction()->setVisible(!bOn);
  fMainMenuExit->setVisible(bOn);
  // The one-form-only view keeps only the title bar, with no system menu and no minimise, maximise
  // or close buttons.
  const Qt::WindowFlags borderIcons = bOn ? (Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
                                          : (Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                             Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
  // setWindowFlags hides a window, so a visible one is shown again. Equal flags are left alone.
  if (windowFlags() != borderIcons) {
    const bool wasVisible = isVisible();
    setWindowFlags(borderIcons);
    if (wasVisible)
      show();
  }
}

void TDextrelMain::SetToolBar(QToolBar *toolBar)
{
  // Null stands for the frame's own fPanel1. The shown bar is removed before the wanted one is
  // added.
  QToolBar *wanted = toolBar ? toolBar : fPanel1;
  if (fShownToolBar == wanted)
    return;
  if (fShownToolBar)
    removeToolBar(fShownToolBar);
  addToolBar(Qt::TopToolBarArea, wanted);
  wanted->show();
  fShownToolBar = wanted;
}

void TDextrelMain::SetDXEventHandlers(const void *owner, std::function<void()> closing,
                                      std::function<void(const QString &)> saved)
{
  // One owner at a time: a new call replaces the handlers of any earlier owner.
  fDXEventOwner = owner;
  fOnDXFormClosing = std::move(closing);
  fOnDXFormSaved = std::move(saved);
}

void TDextrelMain::ClearDXEventHandlers(const void *owner)
{
  // Only the owner that set the handlers can clear them, so a late clear from an earlier owner
  // leaves a newer owner's handlers in place.
  if (owner != fDXEventOwner)
    return;
  fDXEventOwner = nullptr;
  fOnDXFormClosing = nullptr;
  fOnDXFormSaved = nullptr;
}

void TDextrelMain::FormClosingTrigger()
{
  Log(QStringLiteral("TDextrelMain.FormClosingTrigger method"));
  if (!fOnDXFormClosing)
    return;
  Log(QStringLiteral("FOnDXFormClosing method assigned, call it"));
  fOnDXFormClosing();
}

void TDextrelMain::FormSaveTrigger(const QString &sFileName)
{
  Log(QStringLiteral("TDextrelMain.FormSaveTrigger method"));
  if (!fOnDXFormSaved)
    return;
  Log(QStringLiteral("FOnDXFormSaved method assigned, call it using: ") + sFileName);
  fOnDXFormSaved(sFileName);
}

void TDextrelMain::InternetUpdate()
{
  if (!YesNo(QStringLiteral(
                 "Dextrel will now shutdown and launch the Internet Update Client. %1%2 Do you wish to "
                 "continue?")
                 .arg(QStringLiteral("\r\n"), QStringLiteral("\r\n"))))
    return;
  // A failed launch is reported and the program stays open.
  try {
    fApp->StartAProgram(1);
    TerminateApplication(QString());
  } catch (const std::exception &error) {
    ExceptionMessage(QStringLiteral("An error occurred when trying to launch the Internet Update Client"),
                     QString(), error);
  }
}

TDextrelQuickStart *TDextrelMain::QuickStart() const
{
  return QuickStartScreenOf(*this);
}
