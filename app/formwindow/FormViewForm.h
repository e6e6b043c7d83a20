#pragma once

#include "app/formwindow/FormWindow.h"
#include "app/formwindow/FormWindowHost.h"

#include <QPointer>
#include <QRect>
#include <QString>
#include <QToolBar>
#include <QWidget>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

class QAction;
class QLabel;
class QLineEdit;
class QMdiSubWindow;
class QMenu;
class QPushButton;
class QToolButton;
class TAcordFormUserImage;
class TFormPlacement;
class TQVLDextrel;
class TQVLDextrelControl;

// The window of one form inside the frame: its viewer, the saved-form file it belongs to and the form's
// title, whether the entries were changed and saved, and the commands on this one form (save, save as,
// print, PDF, e-mail, zoom, paging, close). Its tool bar and its File and View menus are shown in the
// frame while it is the active child. Closing a window with unsaved changes asks whether to save them;
// a window whose viewer is printing refuses to close. The output commands live in FormViewOutput.cpp.
class TFormViewForm : public QWidget, public IFormWindow {
  Q_OBJECT
public:
  enum class TSaveStatus { ssNewNotSaved, ssNotSaved, ssSaved };

  // The stamp picker: caption, stamp folder, and the chosen stamp (empty: no stamp); false when the
  // user cancelled.
  using TSelectStampFunction =
      std::function<bool(const QString &caption, const QString &stampFolder, QString &stamp)>;
  // Writes the form as a PDF to the file; reports its own failures and returns false then.
  using TPdfWriter = std::function<bool(TQVLDextrel &viewer, const QString &target)>;
  // Hands a message to the e-mail library: recipients, name, subject, body file, attachment file and
  // template file.
  using TEmailSender = std::function<bool(const QString &, const QString &, const QString &, const QString &,
                                          const QString &, const QString &)>;
  // Opens a file with the program the desktop associates with it.
  using TFileOpener = std::function<void(const QString &file)>;

  explicit TFormViewForm(IFormWindowHost &frame);
  ~TFormViewForm() override;

  // Process-wide hooks; each setter returns the hook it replaces. An empty stamp picker makes a click on
  // a stamp place do nothing; empty frame commands disable the New and Open buttons and menu items of
  // windows created afterwards. An empty PDF writer, e-mail sender or file opener falls back to CreatePDF,
  // the e-mail library (qvlSendEmail) and the desktop's opener (OpenWithDesktop).
  static TSelectStampFunction SetSelectStampFunction(TSelectStampFunction function);
  using TFrameCommand = std::function<void()>;
  static std::pair<TFrameCommand, TFrameCommand> SetFrameCommands(TFrameCommand newForm,
                                                                  TFrameCommand openForm);
  static TPdfWriter SetPdfWriter(TPdfWriter writer);
  static TEmailSender SetEmailSender(TEmailSender sender);
  static TFileOpener SetFileOpener(TFileOpener opener);
  // Installs the real PDF writer, e-mail sender and file opener; the program does so at start.
  static void InstallHandlers();
  // Opens the file with the program the desktop associates with it.
  static void OpenWithDesktop(const QString &file);

  TQVLDextrelControl *Viewer1() const { return fViewer; }
  QToolBar *ToolBar() const { return fToolBar; }

  const QString &Filename() const { return fFilename; }
  void SetFilename(const QString &name) { fFilename = name; }
  const QString &FormName() const { return fFormName; }
  void SetFormName(const QString &name) { fFormName = name; }
  TSaveStatus SaveStatus() const { return fSavedStatus; }
  // ssNotSaved leaves ssNewNotSaved as it is.
  void SetSaveStatus(TSaveStatus status);
  bool Modified() const { return fModified; }
  void SetModified(bool modified) { fModified = modified; }
  bool AlreadyCloseQueried() const { return fAlreadyCloseQueried; }
  void SetAlreadyCloseQueried(bool value) { fAlreadyCloseQueried = value; }
  // The caption: file name, then the form's title in parentheses.
  void SetCaption();
  void AssignUserImageEvents();

  // Save: a new form asks for a name (or, for the rating suite, gets a generated one in the data
  // folder's "Rating/", announced once to the suite); every later save writes to the same file. A
  // failed write raises with the file's name and changes neither the name nor the save state.
  void SaveForm();
  // Save As: always asks for a name; the window takes it once the file is written.
  void SaveFormAs();
  // The one-form-only layout of the rating suite: a Close button, no New and Open, no menus, no
  // border icons.
  void DoSet1FormOnlyView(bool on);
  // Puts the window into the frame's MDI area and shows it, maximised unless a stored placement says
  // otherwise.
  void ShowInFrame();
  // Closes the window as File > Close does.
  void CloseWindow();
  void LoadFormSettings();
  void SaveFormSettings();

  // View commands: the buttons, and the View menu's items that leave the bounds to the viewer.
  void ZoomIn();
  void ZoomOut();
  void PageUpButton();
  void PageDownButton();
  void MenuPageUp();
  void MenuPageDown();

  // Output commands (FormViewOutput.cpp). PrintForm prints with the top edge moved down by the shift in
  // inches (negative: up).
  void PrintForm(double topShiftInches);
  void PrintOnLetterhead();
  void PrintSetup();
  void PrintUsingFlattenedPDF();
  bool HasActiveEStamp() const;
  bool IsStampedAndSigned();
  void InitiatePDF();
  // The E-mail button: the checks, then EmailPDF.
  void EmailClick();
  void EmailPDF();

  bool CloseQuery() override;
  void ApplyActivation() override;

protected:
  void showEvent(QShowEvent *event) override;
  void closeEvent(QCloseEvent *event) override;

private:
  static TPdfWriter PdfWriter();
  static TEmailSender EmailSender();
  static TFileOpener FileOpener();

  class TToolBarPanel;

  void BuildToolBar();
  void PlaceToolBarButtons();
  void BuildMenus();
  void SetUpViewer();
  void Log(const QString &entry) const;
  // Writes the viewer's data to the file through the form map of the data folder.
  void WriteFormData(const QString &fileName) const;
  QString AskSaveName(const QString &title, const QString &folder, const QString &proposed) const;
  void FormClose();
  void OnActivate();
  void MaximiseAgainWhenWanted();
  void NoteWindowPlacement(const QEvent &event);
  bool AnotherChildIsActivating() const;
  // Whether every form window of the frame is to be maximised when it is next activated.
  void SetFormsMaximized(bool maximized);
  QSize MinimumNormalSize() const;
  QRect SensibleNormalGeometry(const QMdiSubWindow &sub) const;
  void OnDeactivate();
  void SubWindowActivated(QMdiSubWindow *sub);
  void ShowMenusInFrame(bool show);
  void ApplyBoldFields();
  void TakeBackToolBar();
  void UserImageClick(TAcordFormUserImage *image);
  QMdiSubWindow *SubWindow() const;
  void PrintAll() { PrintForm(0); }
  void ExitClick();
  bool eventFilter(QObject *watched, QEvent *event) override;
  // The form's title as a file name: every "/" a blank.
  QString TitleAsFileName() const;
  void OpenWithItsProgram(const QString &file) const;
  bool WritePdf(const QString &target);

  IFormWindowHost &fFrame;
  QString fFilename;
  QString fFormName;
  bool fModified = false;
  bool fAlreadyCloseQueried = false;
  TSaveStatus fSavedStatus = TSaveStatus::ssSaved;
  bool fActive = false;
  bool fClosed = false;
  bool fOneFormOnly = false;
  bool fUsePlacement = false;
  // Whether the window is to be maximised when it is next activated (SetFormsMaximized).
  bool fWantsMaximized = true;

  TQVLDextrelControl *fViewer = nullptr;
  QPointer<QToolBar> fToolBar;
  TToolBarPanel *fToolPanel = nullptr;
  QToolButton *fBtnNewForm = nullptr;
  QToolButton *fBtnOpenForm = nullptr;
  QToolButton *fBtnSave = nullptr;
  // Print to Page Down, then the field data, in their order from the left.
  std::vector<QWidget *> fAfterSave;
  QLabel *fLabel1 = nullptr;
  QLineEdit *fTxtPreview = nullptr;
  QPushButton *fBtnClose = nullptr;
  std::unique_ptr<QMenu> fFileMenu;
  std::unique_ptr<QMenu> fViewMenu;
  QPointer<QAction> fFrameFileMenu;
  std::unique_ptr<TFormPlacement> fPlacement;
};
