/*
 * Builds the quick-start MDI child: a logo, New, Open and Exit buttons with matching link labels,
 * a show-at-start check box, and an About button. New and Open go straight to the frame's slots,
 * Exit closes the whole frame, and About runs the installed command. On every show, the window
 * installs an event filter on its sub-window to undo maximising, and the check box writes the
 * preference as soon as it is clicked. A file-level QPointer tracks the single open window:
 * ShowQuickStartScreen reuses or creates it, HideQuickStartScreen closes it, and
 * QuickStartScreenOf returns it only when it sits under the given frame.
 */
#include "app/frame/QuickStart.h"

#include "app/appobject/WidgetPieces.h"
#include "app/frame/DextrelMain.h"

#include <QCheckBox>
#include <QEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QToolButton *MakeButton(QWidget *parent, const char *name, const QString &hint, QStyle::StandardPixmap glyph)
{
  // Twice the size of the frame's tool-bar buttons, with 32 by 32 icons.
  QToolButton *button = MakeGlyphButton(parent, name, hint, glyph, 50);
  button->setIconSize(QSize(32, 32));
  button->setCursor(Qt::PointingHandCursor);
  return button;
}

// A blue underlined label that does what its button does.
QLabel *MakeLink(QWidget *parent, const char *name, const QString &caption)
{
  // The "#" target is never followed; only the linkActivated signal is connected, so any click on
  // the link does the button's work.
  auto *label =
      new QLabel(QStringLiteral("<a href=\"#\" style=\"color:#0000ff\">%1</a>").arg(caption), parent);
  label->setObjectName(QString::fromLatin1(name));
  label->setTextFormat(Qt::RichText);
  label->setAlignment(Qt::AlignHCenter);
  label->setCursor(Qt::PointingHandCursor);
  return label;
}

} // namespace

TDextrelQuickStart::TDextrelQuickStart(TDextrelMain &frame, TQvlDextrelApp &appInfo, const QString &logoFile)
    : fFrame(frame), fAppInfo(appInfo), fLogo(logoFile)
{
  setObjectName(QStringLiteral("DextrelQuickStart"));
  setWindowTitle(QStringLiteral("Quillmere Software Dextrel Quick Start"));
  setToolTip(QStringLiteral("Quillmere Software Dextrel Quick Start Menu"));
  auto *layout = new QVBoxLayout(this);
  MakeWhiteWindow(this);
  fImageLogo = new QLabel(this);
  fImageLogo->setObjectName(QStringLiteral("ImageLogo"));
  fImageLogo->setAlignment(Qt::AlignHCenter);
  // A path that names a folder or nothing leaves the logo label empty rather than failing.
  if (QFileInfo(fLogo).isFile())
    fImageLogo->setPixmap(QPixmap(fLogo));
  layout->addWidget(fImageLogo);

  auto *choices = new QGridLayout();
  fBtnNewForm = MakeButton(this, "btnNewForm", QStringLiteral("Create a New Form"), QStyle::SP_FileIcon);
  fBtnOpenForm =
      MakeButton(this, "btnOpenForm", QStringLiteral("Open a Saved Form"), QStyle::SP_DialogOpenButton);
  QToolButton *exit =
      MakeButton(this, "btnExit", QStringLiteral("Exit Dextrel"), QStyle::SP_DialogCloseButton);
  fLblNew = MakeLink(this, "lblNew", QStringLiteral("New"));
  fLblOpen = MakeLink(this, "lblOpen", QStringLiteral("Open"));
  QLabel *exitLink = MakeLink(this, "lblExit", QStringLiteral("Exit"));
  choices->addWidget(fBtnNewForm, 0, 0, Qt::AlignHCenter);
  choices->addWidget(fBtnOpenForm, 0, 1, Qt::AlignHCenter);
  choices->addWidget(exit, 0, 2, Qt::AlignHCenter);
  choices->addWidget(fLblNew, 1, 0);
  choices->addWidget(fLblOpen, 1, 1);
  choices->addWidget(exitLink, 1, 2);
  layout->addLayout(choices);
  connect(fBtnNewForm, &QToolButton::clicked, &fFrame, &TDextrelMain::New1Click);
  connect(fLblNew, &QLabel::linkActivated, &fFrame, &TDextrelMain::New1Click);
  connect(fBtnOpenForm, &QToolButton::clicked, &fFrame, &TDextrelMain::Open1Click);
  connect(fLblOpen, &QLabel::linkActivated, &fFrame, &TDextrelMain::Open1Click);
  // Exit closes the frame itself, not just this window, so it takes the frame's full closing path.
  const auto closeFrame = [this] { RunGuarded([this] { fFrame.close(); }); };
  connect(exit, &QToolButton::clicked, this, closeFrame);
  connect(exitLink, &QLabel::linkActivated, this, closeFrame);

  fChkShowThis = new QCheckBox(QStringLiteral("Show Quick Start Menu on Dextrel start up."), this);
  fChkShowThis->setObjectName(QStringLiteral("chkShowThis"));
  fChkShowThis->setToolTip(QStringLiteral("Checking will automatically show this menu on Tarvokin start up"));
  // Connected to clicked, not toggled, so the setChecked in showEvent does not write the
  // preference again; only a user click saves.
  connect(fChkShowThis, &QCheckBox::clicked, this, [this](bool checked) { ShowThisClick(checked); });
  layout->addWidget(fChkShowThis);

  auto *buttons = new QHBoxLayout();
  auto *about = new QPushButton(QStringLiteral("&About..."), this);
  about->setObjectName(QStringLiteral("btnAbout"));
  about->setToolTip(QStringLiteral("About Dextrel"));
  connect(about, &QPushButton::clicked, this,
          [] { RunGuarded([] { InstalledCommand(TDextrelMain::Commands().viewAboutBox, "About")(); }); });
  auto *help = new QPushButton(QStringLiteral("&Help"), this);
  help->setObjectName(QStringLiteral("btnHelp"));
  help->setToolTip(QStringLiteral("Dextrel Help File"));
  // The Help button is created but hidden.
  help->setVisible(false);
  buttons->addWidget(about);
  buttons->addStretch();
  buttons->addWidget(help);
  layout->addLayout(buttons);
}

void TDextrelQuickStart::DisableNewOpenButtons()
{
  for (QWidget *widget : {static_cast<QWidget *>(fBtnNewForm), static_cast<QWidget *>(fBtnOpenForm),
                          static_cast<QWidget *>(fLblNew), static_cast<QWidget *>(fLblOpen)})
    widget->setEnabled(false);
}

void TDextrelQuickStart::showEvent(QShowEvent *event)
{
  QWidget::showEvent(event);
  // Once added to the MDI area, the parent is the QMdiSubWindow. Installing the filter again on a
  // later show moves it rather than adding a duplicate, and adjustSize shrinks the sub-window to
  // fit the content.
  if (QWidget *sub = parentWidget()) {
    sub->installEventFilter(this);
    sub->adjustSize();
  }
  // The check box is reread from the preferences on every show, so it follows changes made
  // elsewhere.
  RunGuarded([this] { fChkShowThis->setChecked(fAppInfo.GetUserPreferences().ShowQuickStart); });
}

// The quick-start window never stays maximised, even when the other children are.
bool TDextrelQuickStart::eventFilter(QObject *watched, QEvent *event)
{
  // Both state changes and resizes are checked, and a maximised sub-window is put back to normal
  // each time.
  if (watched == parentWidget() &&
      (event->type() == QEvent::WindowStateChange || event->type() == QEvent::Resize)) {
    auto *sub = static_cast<QWidget *>(watched);
    if (sub->isMaximized())
      sub->showNormal();
  }
  // The event is never consumed; it continues to the sub-window after the state is corrected.
  return QWidget::eventFilter(watched, event);
}

// Written at once, so that the next start follows the choice even after an abnormal end.
void TDextrelQuickStart::ShowThisClick(bool checked)
{
  RunGuarded([this, checked] {
    TDextrelUserPreferences &preferences = fAppInfo.GetUserPreferences();
    preferences.ShowQuickStart = checked;
    preferences.SaveUserPreferences();
  });
}

namespace {

// The one quick-start window, while it is open.
QPointer<TDextrelQuickStart> gQuickStart;

} // namespace

void ShowQuickStartScreen(TDextrelMain &owner, TQvlDextrelApp &app)
{
  // An open window under this frame is reused, so there is at most one.
  TDextrelQuickStart *quickStart = QuickStartScreenOf(owner);
  if (!quickStart) {
    quickStart =
        new TDextrelQuickStart(owner, app, app.AppPath() + app.GetUIDefAppData(QStringLiteral("LogoFile")));
    // CustomizeWindowHint with only WindowTitleHint gives a title bar with no minimise, maximise
    // or close buttons.
    owner.AddChildWindow(quickStart)
        ->setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    gQuickStart = quickStart;
  }
  auto *sub = qobject_cast<QMdiSubWindow *>(quickStart->parentWidget());
  // showNormal brings the window back whether it was minimised, maximised or hidden, before it is
  // made active.
  sub->showNormal();
  owner.MdiArea()->setActiveSubWindow(sub);
}

void HideQuickStartScreen()
{
  if (gQuickStart)
    gQuickStart->parentWidget()->close();
}

TDextrelQuickStart *QuickStartScreenOf(const TDextrelMain &owner)
{
  // The isAncestorOf check means a window under some other frame is not returned.
  return gQuickStart && owner.isAncestorOf(gQuickStart) ? gQuickStart.data() : nullptr;
}
