// The form window: its controls, its state, saving, closing, the view commands and its place in the frame.
#include "app/formwindow/FormViewForm.h"

#include "app/appobject/DextrelApp.h"
#include "app/appobject/WidgetPieces.h"
#include "app/emailbind/SendEmail.h"
#include "app/pdfoutput/AddPDFFields.h"
#include "app/pdfoutput/FormPDF.h"
#include "appbase/UniqueFileGenerator.h"
#include "common/DialogSeam.h"
#include "common/FormPlacement.h"
#include "common/General.h"
#include "common/Messages.h"
#include "common/ShellHelpers.h"
#include "dbf/DBRecords.h"
#include "forms/FormDataIO.h"
#include "forms/FormMapRecord.h"
#include "forms/LayoutGraphics.h"
#include "forms/QVLDextrelControl.h"
#include "platform/Exception.h"
#include "platform/IniFile.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindowStateChangeEvent>

#include <algorithm>
#include <cmath>

namespace {

const QString kSettingsFile = QStringLiteral("QvlForms.Ini");
const QString kFormWindowSection = QStringLiteral("Form Window");
const QString kMagnificationKey = QStringLiteral("Magnification");
const QString kPlacementSection = QStringLiteral("TFormViewForm");
const QString kSaveFilter = QStringLiteral("ACORD forms (*.afd)|*.AFD|All files (*.*)|*.*");

// The tool bar's buttons: New and Open where the frame's own tool bar has them, Save right after them.
constexpr int kButtonSize = 25;
constexpr int kButtonTop = 4;
constexpr int kNewFormLeft = 6;
constexpr int kSaveLeft = kNewFormLeft + 2 * kButtonSize;
constexpr int kButtonGap = 5;

// A form window's normal size: the frame's client area less a margin, never less than a page's width
// (8.5 inches) at 60 %.
constexpr int kNormalMargin = 20;
constexpr double kPageWidthInches = 8.5;
constexpr int kMinimumMagnification = 60;

struct THooks {
  TFormViewForm::TSelectStampFunction selectStamp;
  std::function<void()> newForm;
  std::function<void()> openForm;
  TFormViewForm::TPdfWriter pdfWriter;
  TFormViewForm::TEmailSender emailSender;
  TFormViewForm::TFileOpener fileOpener;
};

THooks &Hooks()
{
  static THooks hooks;
  return hooks;
}

// The window whose menus are merged into the frame's menu bar now.
QPointer<TFormViewForm> &MergedWindow()
{
  static QPointer<TFormViewForm> window;
  return window;
}

QString SettingsPath()
{
  return GetLocalAppDataQVL() + kSettingsFile;
}

dxp::WinColor Rgb(int red, int green, int blue)
{
  return dxp::WinColor(red | (green << 8) | (blue << 16));
}

QAction *AddMenuItem(QMenu *menu, const char *name, const QString &caption, QKeySequence shortcut = {})
{
  QAction *action = menu->addAction(caption);
  action->setObjectName(QString::fromLatin1(name));
  action->setShortcut(shortcut);
  return action;
}

// The folder part of a path, up to and including its last separator; empty for a bare name.
QString FolderPart(const QString &path)
{
  return path.left(path.lastIndexOf(u'/') + 1);
}

QString NamePart(const QString &path)
{
  return path.mid(path.lastIndexOf(u'/') + 1);
}

// Whether a saved geometry is of a maximised window; a window never shown takes it without a layout.
bool IsMaximizedGeometry(const QByteArray &geometry)
{
  QWidget probe;
  return probe.restoreGeometry(geometry) && probe.isMaximized();
}

} // namespace

// A tool bar that its one panel fills, so that places on the panel are places on the tool bar: the
// margins the style gives a tool bar are taken away again whenever the style sets them.
class TPanelToolBar : public QToolBar {
public:
  explicit TPanelToolBar(QWidget *parent) : QToolBar(parent) { RemoveMargins(); }

protected:
  void changeEvent(QEvent *event) override
  {
    QToolBar::changeEvent(event);
    if (event->type() == QEvent::StyleChange)
      RemoveMargins();
  }

private:
  void RemoveMargins()
  {
    layout()->setContentsMargins(0, 0, 0, 0);
    layout()->setSpacing(0);
  }
};

// The tool bar's one panel: the form window places the buttons and the field data; the field data run
// up to the Close button, which keeps to the right edge (or up to the edge while Close is hidden).
class TFormViewForm::TToolBarPanel : public QWidget {
public:
  explicit TToolBarPanel(QWidget *parent) : QWidget(parent)
  {
    setObjectName(QStringLiteral("pnlToolBar"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  }

  void SetStretchedParts(QWidget *fieldData, QWidget *close)
  {
    fFieldData = fieldData;
    fClose = close;
  }

  void Arrange()
  {
    int end = width() - kButtonGap;
    if (!fClose->isHidden()) {
      fClose->move(end - fClose->width(), (height() - fClose->height()) / 2);
      end = fClose->x() - kButtonGap;
    }
    fFieldData->setGeometry(fFieldData->x(), 0, std::max(0, end - fFieldData->x()), height());
  }

  QSize sizeHint() const override
  {
    const int close = fClose->isHidden() ? 0 : fClose->width() + kButtonGap;
    return {fFieldData->x() + fFieldData->minimumSizeHint().width() + close + kButtonGap,
            kButtonTop * 2 + kButtonSize};
  }

  // The buttons stay; a narrow frame cuts the field data short.
  QSize minimumSizeHint() const override { return {fFieldData->x(), kButtonSize}; }

protected:
  void resizeEvent(QResizeEvent *event) override
  {
    QWidget::resizeEvent(event);
    Arrange();
  }

private:
  QWidget *fFieldData = nullptr;
  QWidget *fClose = nullptr;
};

TFormViewForm::TSelectStampFunction TFormViewForm::SetSelectStampFunction(TSelectStampFunction function)
{
  return std::exchange(Hooks().selectStamp, std::move(function));
}

std::pair<TFormViewForm::TFrameCommand, TFormViewForm::TFrameCommand>
TFormViewForm::SetFrameCommands(TFrameCommand newForm, TFrameCommand openForm)
{
  return {std::exchange(Hooks().newForm, std::move(newForm)),
          std::exchange(Hooks().openForm, std::move(openForm))};
}

TFormViewForm::TPdfWriter TFormViewForm::SetPdfWriter(TPdfWriter writer)
{
  return std::exchange(Hooks().pdfWriter, std::move(writer));
}

TFormViewForm::TEmailSender TFormViewForm::SetEmailSender(TEmailSender sender)
{
  return std::exchange(Hooks().emailSender, std::move(sender));
}

TFormViewForm::TFileOpener TFormViewForm::SetFileOpener(TFileOpener opener)
{
  return std::exchange(Hooks().fileOpener, std::move(opener));
}

void TFormViewForm::InstallHandlers()
{
  SetPdfWriter(CreatePDF);
  SetEmailSender(qvlSendEmail);
  SetFileOpener(OpenWithDesktop);
}

TFormViewForm::TPdfWriter TFormViewForm::PdfWriter()
{
  return Hooks().pdfWriter ? Hooks().pdfWriter : TPdfWriter(CreatePDF);
}

TFormViewForm::TEmailSender TFormViewForm::EmailSender()
{
  return Hooks().emailSender ? Hooks().emailSender : TEmailSender(qvlSendEmail);
}

TFormViewForm::TFileOpener TFormViewForm::FileOpener()
{
  return Hooks().fileOpener;
}

TFormViewForm::TFormViewForm(IFormWindowHost &frame) : fFrame(frame)
{
  setObjectName(QStringLiteral("FormViewForm"));
  setAttribute(Qt::WA_DeleteOnClose, false);
  fViewer = new TQVLDextrelControl(this);
  fViewer->setObjectName(QStringLiteral("Viewer1"));
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(fViewer);
  BuildToolBar();
  BuildMenus();
  SetUpViewer();

  fViewer->SetBoldFields(fFrame.AppInfo()->GetUserPreferences().UseBoldFields);
  fToolBar->setParent(nullptr);
  QPalette preview = fTxtPreview->palette();
  preview.setColor(QPalette::Base, QColor(255, 255, 189));
  fTxtPreview->setPalette(preview);
  LoadFormSettings();
  SetModified(false);
  fFormName.clear();
  fFilename.clear();
  fSavedStatus = TSaveStatus::ssSaved;
  DoSet1FormOnlyView(fFrame.ClientIsTarvokin());
  fViewer->SetEditBkColor(Rgb(191, 255, 244));
  fViewer->SetFieldBkColor(Rgb(255, 255, 189));
  fAlreadyCloseQueried = false;

  // Alt+C closes, but only with Alt alone: Alt+Shift+C is left to the controls.
  auto *closeKey = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_C), this);
  closeKey->setContext(Qt::WidgetWithChildrenShortcut);
  connect(closeKey, &QShortcut::activated, this, [this] {
    if (QGuiApplication::keyboardModifiers() == Qt::AltModifier)
      CloseWindow();
  });
  connect(fFrame.MdiArea(), &QMdiArea::subWindowActivated, this,
          [this](QMdiSubWindow *sub) { SubWindowActivated(sub); });
}

TFormViewForm::~TFormViewForm()
{
  if (MergedWindow() == this)
    ShowMenusInFrame(false);
  delete fToolBar;
}

void TFormViewForm::BuildToolBar()
{
  fToolBar = new TPanelToolBar(this);
  fToolBar->setObjectName(QStringLiteral("ToolBar"));
  fToolBar->setMovable(false);
  fToolBar->setFixedHeight(33);
  fToolPanel = new TToolBarPanel(fToolBar);
  fToolBar->addWidget(fToolPanel);
  const auto add = [this](const char *name, const QString &hint, QStyle::StandardPixmap glyph,
                          void (TFormViewForm::*command)()) {
    QToolButton *button = MakeGlyphButton(fToolPanel, name, hint, glyph, kButtonSize);
    connect(button, &QToolButton::clicked, this,
            [this, command] { RunGuarded([this, command] { (this->*command)(); }); });
    return button;
  };
  // New and Open are the frame's commands, given to the window when the program starts.
  const auto addFrameCommand = [this](const char *name, const QString &hint, QStyle::StandardPixmap glyph,
                                      const std::function<void()> &command) {
    QToolButton *button = MakeGlyphButton(fToolPanel, name, hint, glyph, kButtonSize);
    button->setEnabled(bool(command));
    connect(button, &QToolButton::clicked, this, [command] { RunGuarded(command); });
    return button;
  };
  fBtnNewForm = addFrameCommand("btnNewForm", QStringLiteral("Create a New Form"), QStyle::SP_FileIcon,
                                Hooks().newForm);
  fBtnOpenForm = addFrameCommand("btnOpenForm", QStringLiteral("Open a Saved Form"),
                                 QStyle::SP_DialogOpenButton, Hooks().openForm);
  fBtnNewForm->move(kNewFormLeft, kButtonTop);
  fBtnOpenForm->move(kNewFormLeft + kButtonSize, kButtonTop);
  fBtnSave = add("btnSave", QStringLiteral("Save Current Form"), QStyle::SP_DialogSaveButton,
                 &TFormViewForm::SaveForm);
  fAfterSave = {
      add("btnPrint", QStringLiteral("Print Current Form"), QStyle::SP_FileDialogDetailedView,
          &TFormViewForm::PrintAll),
      add("btnEmail", QStringLiteral("EMail a PDF"), QStyle::SP_CommandLink, &TFormViewForm::EmailClick),
      add("btnPDF", QStringLiteral("Create a PDF"), QStyle::SP_FileDialogContentsView,
          &TFormViewForm::InitiatePDF),
      add("btnZoomIn", QStringLiteral("Increase Form Magnification (Zoom In)"), QStyle::SP_ArrowUp,
          &TFormViewForm::ZoomIn),
      add("btnZoomOut", QStringLiteral("Decrease Form Magnification (Zoom Out)"), QStyle::SP_ArrowDown,
          &TFormViewForm::ZoomOut),
      add("btnPageUp", QStringLiteral("Page Up"), QStyle::SP_MediaSeekBackward, &TFormViewForm::PageUpButton),
      add("btnPageDown", QStringLiteral("Page Down"), QStyle::SP_MediaSeekForward,
          &TFormViewForm::PageDownButton),
  };
  for (QWidget *button : fAfterSave)
    button->move(button->x(), kButtonTop);

  auto *fieldData = new QWidget(fToolPanel);
  fieldData->setObjectName(QStringLiteral("pnlFieldData"));
  auto *fieldLayout = new QHBoxLayout(fieldData);
  fieldLayout->setContentsMargins(0, 0, 0, 0);
  fLabel1 = new QLabel(QStringLiteral("Field Data"), fieldData);
  fLabel1->setObjectName(QStringLiteral("Label1"));
  fLabel1->installEventFilter(this);
  fTxtPreview = new QLineEdit(fieldData);
  fTxtPreview->setObjectName(QStringLiteral("txtPreview"));
  fTxtPreview->setReadOnly(true);
  fTxtPreview->setFocusPolicy(Qt::NoFocus);
  fTxtPreview->setMinimumWidth(300);
  fieldLayout->addWidget(fLabel1);
  fieldLayout->addWidget(fTxtPreview, 1);
  fAfterSave.push_back(fieldData);

  fBtnClose = new QPushButton(QStringLiteral("&Close"), fToolPanel);
  fBtnClose->setObjectName(QStringLiteral("btnClose"));
  // The window's own Alt+C closes it; the button's mnemonic would make that shortcut ambiguous.
  fBtnClose->setShortcut(QKeySequence());
  fBtnClose->setFocusPolicy(Qt::NoFocus);
  fBtnClose->resize(fBtnClose->sizeHint());
  connect(fBtnClose, &QPushButton::clicked, this, [this] {
    RunGuarded([this] {
      Log(QStringLiteral("Close button event handler - close child form"));
      CloseWindow();
    });
  });
  fToolPanel->SetStretchedParts(fieldData, fBtnClose);
}

void TFormViewForm::BuildMenus()
{
  fFileMenu = std::make_unique<QMenu>(QStringLiteral("&File"));
  fFileMenu->setObjectName(QStringLiteral("mainmenuFile"));
  fFileMenu->menuAction()->setObjectName(QStringLiteral("mainmenuFile"));
  const auto guarded = [this](QAction *action, void (TFormViewForm::*command)()) {
    connect(action, &QAction::triggered, this,
            [this, command] { RunGuarded([this, command] { (this->*command)(); }); });
  };
  QAction *newForm =
      AddMenuItem(fFileMenu.get(), "New1", QStringLiteral("&New"), QKeySequence(Qt::CTRL | Qt::Key_N));
  QAction *openForm =
      AddMenuItem(fFileMenu.get(), "Open1", QStringLiteral("&Open..."), QKeySequence(Qt::CTRL | Qt::Key_O));
  const std::function<void()> newCommand = Hooks().newForm;
  const std::function<void()> openCommand = Hooks().openForm;
  newForm->setEnabled(bool(newCommand));
  openForm->setEnabled(bool(openCommand));
  connect(newForm, &QAction::triggered, this, [newCommand] { RunGuarded(newCommand); });
  connect(openForm, &QAction::triggered, this, [openCommand] { RunGuarded(openCommand); });
  guarded(AddMenuItem(fFileMenu.get(), "Save1", QStringLiteral("&Save"), QKeySequence(Qt::CTRL | Qt::Key_S)),
          &TFormViewForm::SaveForm);
  guarded(AddMenuItem(fFileMenu.get(), "SaveAs1", QStringLiteral("Save &As...")), &TFormViewForm::SaveFormAs);
  guarded(AddMenuItem(fFileMenu.get(), "Close1", QStringLiteral("&Close")), &TFormViewForm::CloseWindow);
  fFileMenu->addSeparator();
  guarded(
      AddMenuItem(fFileMenu.get(), "Print1", QStringLiteral("&Print..."), QKeySequence(Qt::CTRL | Qt::Key_P)),
      &TFormViewForm::PrintAll);
  guarded(AddMenuItem(fFileMenu.get(), "PrintOnLetterhead1",
                      QStringLiteral("Print on Letterhead (2A form only)")),
          &TFormViewForm::PrintOnLetterhead);
  guarded(AddMenuItem(fFileMenu.get(), "PrintSetup1", QStringLiteral("P&rint Setup...")),
          &TFormViewForm::PrintSetup);
  fFileMenu->addSeparator();
  guarded(AddMenuItem(fFileMenu.get(), "Exit1", QStringLiteral("E&xit")), &TFormViewForm::ExitClick);

  fViewMenu = std::make_unique<QMenu>(QStringLiteral("&View"));
  fViewMenu->setObjectName(QStringLiteral("mainmenuView"));
  fViewMenu->menuAction()->setObjectName(QStringLiteral("mainmenuView"));
  guarded(AddMenuItem(fViewMenu.get(), "ZoomIn1", QStringLiteral("Zoom &In")), &TFormViewForm::ZoomIn);
  guarded(AddMenuItem(fViewMenu.get(), "ZoomOut1", QStringLiteral("Zoom &Out")), &TFormViewForm::ZoomOut);
  fViewMenu->addSeparator();
  guarded(AddMenuItem(fViewMenu.get(), "PageUp1", QStringLiteral("Page &Up")), &TFormViewForm::MenuPageUp);
  guarded(AddMenuItem(fViewMenu.get(), "PageDown1", QStringLiteral("Page &Down")),
          &TFormViewForm::MenuPageDown);
}

void TFormViewForm::SetUpViewer()
{
  fViewer->SetReadOnly(false);
  fViewer->SetReadOnlysReceiveFocus(true);
  fViewer->SetReadOnlysGetFormBackground(false);
  fViewer->SetFormVisible(true);
  fViewer->SetMinEditSize(15);
  fViewer->SetEnforceRequirements(false);
  fViewer->SetCircleFieldFont(dxp::CanvasFont{QStringLiteral("Arial"), 120, 0, 0});
  fViewer->SetUseCircleFieldFont(false);
  fViewer->SetFilledCheckboxes(false);
  fViewer->OnEnterField = [this](TFormField *field) {
    if (field)
      fTxtPreview->setText(field->Text());
  };
  fViewer->OnModifyField = [this](TFormField *field) {
    if (field)
      fTxtPreview->setText(field->Text());
    SetModified(true);
    SetSaveStatus(TSaveStatus::ssNotSaved);
  };
  fViewer->SetPopupMenu(nullptr);
}

void TFormViewForm::Log(const QString &entry) const
{
  if (TQvlDextrelApp *app = fFrame.AppInfo())
    app->AddAppLogEntry(entry);
}

void TFormViewForm::AssignUserImageEvents()
{
  fViewer->OnUserImageClick = [this](TAcordFormUserImage *image) {
    RunGuarded([this, image] { UserImageClick(image); });
  };
}

void TFormViewForm::SetSaveStatus(TSaveStatus status)
{
  if (status == TSaveStatus::ssNotSaved && fSavedStatus == TSaveStatus::ssNewNotSaved)
    return;
  fSavedStatus = status;
}

void TFormViewForm::SetCaption()
{
  setWindowTitle(fFilename + QStringLiteral(" (") + fFormName + QStringLiteral(")"));
}

// Placement ---------------------------------------------------------------------------------------

void TFormViewForm::LoadFormSettings()
{
  fUsePlacement = !fFrame.ClientIsTarvokin();
  const TIniFile ini(SettingsPath());
  fViewer->SetMagnification(ini.ReadInteger(kFormWindowSection, kMagnificationKey, 100));
}

void TFormViewForm::SaveFormSettings()
{
  TIniFile ini(SettingsPath());
  ini.WriteInteger(kFormWindowSection, kMagnificationKey, fViewer->Magnification());
}

// A window shown maximised at once would have no normal size to return to, and the MDI area restores
// it whenever it activates another child: it gets a sensible normal place first. A stored maximised
// placement keeps no normal size either; a stored normal one may be older than the minimum.
void TFormViewForm::ShowInFrame()
{
  QMdiSubWindow *sub = fFrame.AddChildWindow(this);
  sub->setWindowFlags(fOneFormOnly ? (Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
                                   : Qt::SubWindow);
  setMinimumSize(MinimumNormalSize());
  bool maximised = true;
  if (fUsePlacement) {
    fPlacement = std::make_unique<TFormPlacement>(sub);
    fPlacement->SetIniFileName(kSettingsFile);
    fPlacement->SetIniSection(kPlacementSection);
    // A stored maximised placement is not applied: the window would be laid out maximised, restored
    // to take its normal place and maximised again.
    const QByteArray stored = fPlacement->StoredGeometry();
    maximised = stored.isEmpty() || IsMaximizedGeometry(stored) || !sub->restoreGeometry(stored) ||
                sub->isMaximized();
  }
  SetFormsMaximized(maximised);
  if (maximised) {
    sub->setWindowState(Qt::WindowNoState);
    sub->setGeometry(SensibleNormalGeometry(*sub));
    sub->showMaximized();
  } else {
    sub->setGeometry(QRect(sub->pos(), sub->size().expandedTo(sub->minimumSizeHint())));
    sub->show();
  }
  sub->installEventFilter(this);
}

// At least a page's width at the smallest usual zoom, both ways, and the whole tool bar.
QSize TFormViewForm::MinimumNormalSize() const
{
  const int pageWidth = int(
      std::ceil(kPageWidthInches * fViewer->PreparedCanvas().LogPixelsX() * kMinimumMagnification / 100.0));
  const int viewerEdges = 2 * fViewer->frameWidth() + fViewer->verticalScrollBar()->sizeHint().width();
  const int width = std::max(pageWidth + viewerEdges, fToolBar->sizeHint().width());
  return {width, pageWidth + viewerEdges};
}

// The frame's client area less a margin, but never less than the window's minimum.
QRect TFormViewForm::SensibleNormalGeometry(const QMdiSubWindow &sub) const
{
  const QRect room = fFrame.MdiArea()->viewport()->rect();
  const QRect inside = room.adjusted(kNormalMargin, kNormalMargin, -kNormalMargin, -kNormalMargin);
  return {inside.topLeft(), inside.size().expandedTo(sub.minimumSizeHint())};
}

QMdiSubWindow *TFormViewForm::SubWindow() const
{
  return qobject_cast<QMdiSubWindow *>(parentWidget());
}

// Layout --------------------------------------------------------------------------------------------

void TFormViewForm::DoSet1FormOnlyView(bool on)
{
  fOneFormOnly = on;
  fBtnNewForm->setVisible(!on);
  fBtnOpenForm->setVisible(!on);
  fBtnClose->setVisible(on);
  PlaceToolBarButtons();
  fFileMenu->menuAction()->setVisible(!on);
  fViewMenu->menuAction()->setVisible(!on);
  if (QMdiSubWindow *sub = SubWindow()) {
    sub->setWindowFlags(on ? (Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint) : Qt::SubWindow);
    sub->show();
  }
}

// Save takes New's place when New and Open are hidden; every later button and the field data stand a
// gap to the right of the one before.
void TFormViewForm::PlaceToolBarButtons()
{
  fBtnSave->move(fOneFormOnly ? fBtnNewForm->x() : kSaveLeft, kButtonTop);
  const QWidget *previous = fBtnSave;
  for (QWidget *next : fAfterSave) {
    next->move(previous->x() + previous->width() + kButtonGap, next->y());
    previous = next;
  }
  fToolPanel->Arrange();
  fToolPanel->updateGeometry();
}

// Activation -------------------------------------------------------------------------------------------

void TFormViewForm::SubWindowActivated(QMdiSubWindow *sub)
{
  if (fClosed)
    return;
  if (sub && sub == SubWindow())
    OnActivate();
  else if (fActive)
    OnDeactivate();
}

void TFormViewForm::OnActivate()
{
  fActive = true;
  fFrame.SetToolBar(fToolBar);
  ApplyBoldFields();
  ShowMenusInFrame(true);
  MaximiseAgainWhenWanted();
}

// The form windows of a frame are maximised together, as the MDI area keeps them: the MDI area restores
// the maximised one while it activates another child and maximises the next one it activates, but the
// quick-start window never stays maximised and so breaks the chain. A form window restored on the way
// comes back maximised when it is activated again, and so in front of the others.
void TFormViewForm::MaximiseAgainWhenWanted()
{
  QMdiSubWindow *sub = SubWindow();
  if (fWantsMaximized && sub && !sub->isMaximized() && !sub->isMinimized())
    sub->showMaximized();
}

// The MDI area restores a maximised window while it activates another child (the quick-start window or
// a new form), with that child already marked active: no choice of the user's. A restore, or a new place
// for the normal window, by anything else (the user, Tile, Cascade) is one, for every form window.
void TFormViewForm::NoteWindowPlacement(const QEvent &event)
{
  const QMdiSubWindow *sub = SubWindow();
  if (fClosed)
    return;
  switch (event.type()) {
  case QEvent::WindowStateChange:
    if (!((static_cast<const QWindowStateChangeEvent &>(event).oldState() ^ sub->windowState()) &
          Qt::WindowMaximized))
      return;
    break;
  case QEvent::Move:
  case QEvent::Resize:
    if (sub->isMaximized())
      return;
    break;
  default:
    return;
  }
  if (sub->isMinimized() || AnotherChildIsActivating())
    return;
  SetFormsMaximized(sub->isMaximized());
}

void TFormViewForm::SetFormsMaximized(bool maximized)
{
  fWantsMaximized = maximized;
  for (QMdiSubWindow *child : fFrame.MdiArea()->subWindowList())
    if (auto *form = qobject_cast<TFormViewForm *>(child->widget()))
      form->fWantsMaximized = maximized;
}

// While the MDI area hands the activation on, this window and the next one are both marked active.
bool TFormViewForm::AnotherChildIsActivating() const
{
  const QMdiSubWindow *own = SubWindow();
  if (!(own->windowState() & Qt::WindowActive))
    return false;
  const QList<QMdiSubWindow *> children = fFrame.MdiArea()->subWindowList();
  return std::any_of(children.begin(), children.end(), [own](const QMdiSubWindow *child) {
    return child != own && (child->windowState() & Qt::WindowActive);
  });
}

void TFormViewForm::ApplyActivation()
{
  OnActivate();
}

void TFormViewForm::ApplyBoldFields()
{
  fViewer->SetBoldFields(fFrame.AppInfo()->GetUserPreferences().UseBoldFields);
}

void TFormViewForm::OnDeactivate()
{
  fActive = false;
  ShowMenusInFrame(false);
  TakeBackToolBar();
}

// Gives the frame its own tool bar again when this window's is the one shown, and keeps this window's.
void TFormViewForm::TakeBackToolBar()
{
  if (!fToolBar)
    return;
  if (fToolBar->isVisible())
    fFrame.SetToolBar(nullptr);
  fToolBar->hide();
  fToolBar->setParent(nullptr);
}

// Qt has no menu merging: the window's File menu stands in for the frame's, its View menu goes before
// the frame's Window menu.
void TFormViewForm::ShowMenusInFrame(bool show)
{
  QMenuBar *bar = fFrame.FrameMenuBar();
  if (!show) {
    if (MergedWindow() != this)
      return;
    if (fFrameFileMenu)
      bar->insertAction(fFileMenu->menuAction(), fFrameFileMenu);
    bar->removeAction(fFileMenu->menuAction());
    bar->removeAction(fViewMenu->menuAction());
    MergedWindow() = nullptr;
    return;
  }
  if (MergedWindow() == this)
    return;
  if (MergedWindow())
    MergedWindow()->ShowMenusInFrame(false);
  const auto *frameFile = bar->findChild<QMenu *>(QStringLiteral("mainmenuFile"), Qt::FindDirectChildrenOnly);
  const auto *frameWindow =
      bar->findChild<QMenu *>(QStringLiteral("mainmenuWindow"), Qt::FindDirectChildrenOnly);
  fFrameFileMenu = frameFile ? frameFile->menuAction() : nullptr;
  bar->insertAction(fFrameFileMenu, fFileMenu->menuAction());
  // The frame's File menu leaves the bar rather than hiding: a hidden menu keeps its Alt+F, and Qt
  // would then alternate between the two menus on each press.
  if (fFrameFileMenu)
    bar->removeAction(fFrameFileMenu);
  bar->insertAction(frameWindow ? frameWindow->menuAction() : nullptr, fViewMenu->menuAction());
  MergedWindow() = this;
}

// Saving ------------------------------------------------------------------------------------------------

void TFormViewForm::WriteFormData(const QString &fileName) const
{
  TQvlDextrelApp &app = *fFrame.AppInfo();
  if (!app.DB())
    throw Exception(
        QStringLiteral("The form map of %1 is not open: %2 cannot be saved.").arg(app.DataPath(), fileName));
  TDBRecords formList(*app.DB(), app.DataPath(), kFormMapTable);
  Log(QStringLiteral("Create IO Stream"));
  const std::unique_ptr<TFormDataIO> writer = TFormDataIO::CreateIOStream(fileName, formList);
  Log(QStringLiteral("Write Form Data to File and reset info"));
  writer->SaveData(*fViewer);
}

QString TFormViewForm::AskSaveName(const QString &title, const QString &folder, const QString &proposed) const
{
  TFileDialogRequest request;
  request.kind = TFileDialogKind::Save;
  request.title = title;
  request.folder = folder;
  request.fileName = proposed;
  request.filter = kSaveFilter;
  request.defaultSuffix = QStringLiteral("afd");
  return RunFileDialogForOne(request);
}

// The name is taken only once the file is written, so a failed save leaves the window as it was.
void TFormViewForm::SaveForm()
{
  Log(QStringLiteral("Save Form Method"));
  TQvlDextrelApp &app = *fFrame.AppInfo();
  QString target = fFilename;
  bool generated = false;
  if (fSavedStatus == TSaveStatus::ssNewNotSaved) {
    if (fFrame.ClientIsTarvokin()) {
      Log(QStringLiteral("Save Form client is Tarvokin. Get File Name"));
      const QString folder = app.DataPath() + QStringLiteral("Rating/");
      // Made when missing, so that the rating suite's first save does not fail on a fresh data folder.
      QDir().mkpath(folder);
      target = TqvlUniqueFileGenerator::GetInstance().GetFileName(
          folder, QStringLiteral("afd"), app.GetUserPreferences().ShortFileNameForAutoNamed);
      if (target.isEmpty()) {
        InfoMessage(QStringLiteral("Could not generate unique file name.  Please try to save again."));
        return;
      }
      generated = true;
    } else {
      const QString proposed =
          fFilename.contains(QStringLiteral("Untitled")) ? fFilename + QStringLiteral(".afd") : fFilename;
      target = AskSaveName(QStringLiteral("Save Form"), app.DataPath(), proposed);
      if (target.isEmpty())
        return;
    }
  }
  Log(QStringLiteral("Have File Name, %1, create FormList object").arg(target));
  try {
    WriteFormData(target);
  } catch (...) {
    if (generated)
      TqvlUniqueFileGenerator::GetInstance().ReleaseFileName(target);
    throw;
  }
  fFilename = target;
  SetModified(false);
  SetSaveStatus(TSaveStatus::ssSaved);
  SetCaption();
  Log(QStringLiteral("Form Data File written"));
  if (fFrame.ClientIsTarvokin()) {
    Log(QStringLiteral("Client is Tarvokin. trigger file name event for client if necessary"));
    if (generated) {
      Log(QStringLiteral("Triggering client event for self generated file name, %1").arg(fFilename));
      fFrame.FormSaveTrigger(fFilename);
    }
  }
  Log(QStringLiteral("Exit SaveForm method"));
}

// A new form's name has no folder: the dialog opens in the user's data folder, made when missing, never
// in the folder the program happened to start in.
void TFormViewForm::SaveFormAs()
{
  QString folder = FolderPart(fFilename);
  if (folder.isEmpty()) {
    folder = fFrame.AppInfo()->UserDataPath();
    QDir().mkpath(folder);
  }
  const QString target = AskSaveName(QStringLiteral("Save Form As"), folder, NamePart(fFilename));
  if (target.isEmpty())
    return;
  WriteFormData(target);
  fFilename = target;
  SetModified(false);
  SetSaveStatus(TSaveStatus::ssSaved);
  SetCaption();
}

// Closing -----------------------------------------------------------------------------------------------

bool TFormViewForm::CloseQuery()
{
  bool canClose = true;
  if (fViewer->Printing()) {
    canClose = false;
    fFrame.SetProgramShutDown(false);
  } else if (fModified && fSavedStatus != TSaveStatus::ssSaved && !fAlreadyCloseQueried) {
    Log(QStringLiteral("FormCloseQuery, form not saved, query user"));
    const QString question =
        (fSavedStatus == TSaveStatus::ssNewNotSaved
             ? QStringLiteral("This new ") + fFormName + QStringLiteral(" has not been saved.")
             : QStringLiteral("This ") + fFormName + QStringLiteral(" has been modified.")) +
        QStringLiteral("\r\n\r\nDo you wish to save your changes now?");
    switch (YesNoCancel(question)) {
    case mrCancel:
      canClose = false;
      for (QMdiSubWindow *sub : fFrame.MdiArea()->subWindowList())
        if (auto *form = qobject_cast<TFormViewForm *>(sub->widget()))
          form->SetAlreadyCloseQueried(false);
      break;
    case mrYes:
      Log(QStringLiteral("User Yes, Save Form"));
      RunGuarded([this] { SaveForm(); });
      canClose = !fModified;
      break;
    default:
      break;
    }
    fAlreadyCloseQueried = canClose;
    if (fFrame.ProgramShutDown()) {
      Log(QStringLiteral("Program shutdown mode"));
      fFrame.SetProgramShutDown(canClose);
    }
  }
  Log(QStringLiteral("CanClose = ") + BooleanToYesNo(canClose));
  return canClose;
}

void TFormViewForm::closeEvent(QCloseEvent *event)
{
  if (fClosed)
    return event->accept();
  bool canClose = false;
  RunGuarded([this, &canClose] { canClose = CloseQuery(); });
  if (!canClose)
    return event->ignore();
  RunGuarded([this] { FormClose(); });
  event->accept();
}

void TFormViewForm::FormClose()
{
  fClosed = true;
  Log(QStringLiteral("Form Close event for child window, save form settings"));
  if (fPlacement)
    fPlacement->SaveFormPlacement();
  fActive = false;
  ShowMenusInFrame(false);
  TakeBackToolBar();
  SaveFormSettings();
  fFrame.FormClosingTrigger();
}

void TFormViewForm::CloseWindow()
{
  if (QMdiSubWindow *sub = SubWindow())
    sub->close();
  else
    close();
}

void TFormViewForm::ExitClick()
{
  CloseWindow();
  QCoreApplication::processEvents();
  fFrame.CloseFrame();
}

// The viewer put its editor on the first field when the form's first page appeared, before the saved
// values were filled in: it takes the field again so that it shows the field's value, which is no change
// of the entries.
void TFormViewForm::showEvent(QShowEvent *event)
{
  QWidget::showEvent(event);
  SetCaption();
  if (TFormField *field = fViewer->CurrentField()) {
    const bool modified = fModified;
    const TSaveStatus status = fSavedStatus;
    fViewer->SetFocusToField(nullptr);
    fViewer->SetFocusToField(field);
    fModified = modified;
    fSavedStatus = status;
  }
}

// View commands -----------------------------------------------------------------------------------------

void TFormViewForm::ZoomIn()
{
  fViewer->SetMagnification(fViewer->Magnification() + 20);
}

void TFormViewForm::ZoomOut()
{
  if (fViewer->Magnification() >= 40)
    fViewer->SetMagnification(fViewer->Magnification() - 20);
}

void TFormViewForm::PageUpButton()
{
  if (fViewer->Page() > 1)
    fViewer->SetPage(fViewer->Page() - 1);
}

void TFormViewForm::PageDownButton()
{
  if (fViewer->PageCount() > fViewer->Page())
    fViewer->SetPage(fViewer->Page() + 1);
}

void TFormViewForm::MenuPageUp()
{
  fViewer->SetPage(fViewer->Page() - 1);
}

void TFormViewForm::MenuPageDown()
{
  fViewer->SetPage(fViewer->Page() + 1);
}

// Stamps ------------------------------------------------------------------------------------------------

// Applying or removing a stamp does not count as a change of the form's entries.
void TFormViewForm::UserImageClick(TAcordFormUserImage *image)
{
  if (!image || !image->CanEdit())
    return;
  const TSelectStampFunction select = Hooks().selectStamp;
  if (!select)
    return;
  QString stamp;
  if (!select(image->Title(), fFrame.AppInfo()->AppPath() + QStringLiteral("UserImages/"), stamp))
    return;
  if (stamp.isEmpty()) {
    image->Clear();
  } else {
    const QString previous = image->FileName();
    image->SetFileName(stamp);
    try {
      image->LoadGraphic();
    } catch (...) {
      image->SetFileName(previous);
      fViewer->viewport()->update();
      throw;
    }
  }
  fViewer->viewport()->update();
}

// The developer's way to the PDF field tool: a right click on the label with Shift, Ctrl and Alt held.
bool TFormViewForm::eventFilter(QObject *watched, QEvent *event)
{
  if (watched == SubWindow())
    NoteWindowPlacement(*event);
  if (watched == fLabel1 && event->type() == QEvent::MouseButtonPress) {
    const auto *mouse = static_cast<QMouseEvent *>(event);
    constexpr Qt::KeyboardModifiers all = Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier;
    if (mouse->button() == Qt::RightButton && (mouse->modifiers() & all) == all)
      RunGuarded([this] { FieldsIntoPDF(*fViewer, fFormName); });
  }
  return QWidget::eventFilter(watched, event);
}
