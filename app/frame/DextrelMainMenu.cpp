// The frame's tool bar and main menu, and the commands that only the menu reaches.
#include "app/appobject/WidgetPieces.h"
#include "app/formwindow/FormWindow.h"
#include "app/frame/DextrelMain.h"
#include "app/frame/QuickStart.h"
#include "common/DialogSeam.h"
#include "forms/OutputDevicePrinter.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPageSetupDialog>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>

namespace {

// Appends a captioned action and gives it the object name, which is the only handle kept for items
// whose returned action the caller drops, such as Save As and Close.
QAction *AddItem(QMenu *menu, const char *name, const QString &caption)
{
  QAction *action = menu->addAction(caption);
  action->setObjectName(QString::fromLatin1(name));
  return action;
}

// Separators get object names too, so every entry of a menu can be found by name.
QAction *AddSeparator(QMenu *menu, const char *name)
{
  QAction *separator = menu->addSeparator();
  separator->setObjectName(QString::fromLatin1(name));
  return separator;
}

// The menu and its menuAction both get the same name, so the name finds either the popup or its
// entry in the bar.
QMenu *AddMenu(QMenuBar *bar, const char *name, const QString &caption)
{
  QMenu *menu = bar->addMenu(caption);
  menu->setObjectName(QString::fromLatin1(name));
  menu->menuAction()->setObjectName(QString::fromLatin1(name));
  return menu;
}

// The frame's buttons use size 25; the quick-start window builds the same glyph buttons at 50.
QToolButton *AddButton(QToolBar *bar, const char *name, const QString &hint, QStyle::StandardPixmap glyph)
{
  QToolButton *button = MakeGlyphButton(bar, name, hint, glyph, 25);
  bar->addWidget(button);
  return button;
}

} // namespace

// Builds a fixed, non-movable bar 33 pixels high whose New and Open buttons call the same slots as
// the File menu.
void TDextrelMain::BuildToolBar()
{
  fPanel1 = new QToolBar(this);
  fPanel1->setObjectName(QStringLiteral("Panel1"));
  fPanel1->setMovable(false);
  fPanel1->setFixedHeight(33);
  fBtnNewForm = AddButton(fPanel1, "btnNewForm", QStringLiteral("Create a New Form"), QStyle::SP_FileIcon);
  fBtnOpenForm =
      AddButton(fPanel1, "btnOpenForm", QStringLiteral("Open a Saved Form"), QStyle::SP_DialogOpenButton);
  connect(fBtnNewForm, &QToolButton::clicked, this, &TDextrelMain::New1Click);
  connect(fBtnOpenForm, &QToolButton::clicked, this, &TDextrelMain::Open1Click);
  // The bar is shown through SetToolBar, the route form windows also use to swap in their own
  // bars, so later swaps start from a known state.
  SetToolBar(nullptr);
}

void TDextrelMain::BuildMenu()
{
  QMenuBar *bar = menuBar();
  bar->setObjectName(QStringLiteral("MainMenu"));

  fFileMenu = AddMenu(bar, "mainmenuFile", QStringLiteral("&File"));
  // Runs each time the File menu opens, so Internet Update's enabled state follows whatever form
  // windows are open at that moment.
  connect(fFileMenu, &QMenu::aboutToShow, this, [this] { RunGuarded([this] { FileMenuOpening(); }); });
  QAction *newForm = AddItem(fFileMenu, "New1", QStringLiteral("&New"));
  newForm->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
  connect(newForm, &QAction::triggered, this, &TDextrelMain::New1Click);
  QAction *open = AddItem(fFileMenu, "Open1", QStringLiteral("&Open..."));
  open->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
  connect(open, &QAction::triggered, this, &TDextrelMain::Open1Click);
  QAction *save = AddItem(fFileMenu, "Save1", QStringLiteral("&Save"));
  save->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
  // Save, Save As, Close and Print are created disabled, and nothing in this file enables them.
  save->setEnabled(false);
  AddItem(fFileMenu, "SaveAs1", QStringLiteral("Save &As..."))->setEnabled(false);
  AddItem(fFileMenu, "Close1", QStringLiteral("&Close"))->setEnabled(false);
  AddSeparator(fFileMenu, "N2");
  QAction *print = AddItem(fFileMenu, "Print1", QStringLiteral("&Print..."));
  print->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
  print->setEnabled(false);
  connect(AddItem(fFileMenu, "PrintSetup1", QStringLiteral("P&rint Setup...")), &QAction::triggered, this,
          [this] { RunGuarded([this] { PrintSetup(); }); });
  AddSeparator(fFileMenu, "N3");
  fInternetUpdate = AddItem(fFileMenu, "mnuInternetUpdate", QStringLiteral("&Internet Update"));
  // Internet Update starts hidden; FileMenuOpening still sets its enabled state on every opening.
  fInternetUpdate->setVisible(false);
  connect(fInternetUpdate, &QAction::triggered, this, [this] { RunGuarded([this] { InternetUpdate(); }); });
  AddSeparator(fFileMenu, "N1");
  // Exit calls mnuExitClick directly, without the RunGuarded wrapper the other handlers use.
  connect(AddItem(fFileMenu, "mnuExit", QStringLiteral("E&xit")), &QAction::triggered, this,
          [this] { mnuExitClick(); });

  fOptionsMenu = AddMenu(bar, "mainmenuOptions", QStringLiteral("&Options"));
  // The command is looked up at click time, so a command installed after the menu was built is the
  // one run, and an empty one raises the Exception naming "Agency Profile".
  connect(AddItem(fOptionsMenu, "AgencyInfo1", QStringLiteral("&Agency Profile")), &QAction::triggered, this,
          [] { RunGuarded([] { InstalledCommand(Commands().viewAgencyProfile, "Agency Profile")(); }); });
  connect(AddItem(fOptionsMenu, "UserPreferences1", QStringLiteral("User Preferences")), &QAction::triggered,
          this,
          [] { RunGuarded([] { InstalledCommand(Commands().viewUserPreferences, "User Preferences")(); }); });
  QAction *bold = AddItem(fOptionsMenu, "mainmenuBoldFields", QStringLiteral("Use Bold Fields"));
  bold->setCheckable(true);
  connect(bold, &QAction::triggered, this, [this](bool checked) { BoldFieldsClick(checked); });
  AddSeparator(fOptionsMenu, "N4");
  connect(AddItem(fOptionsMenu, "ShowQuickStartMenu1", QStringLiteral("Show &Quick Start Menu")),
          &QAction::triggered, this,
          [this] { RunGuarded([this] { ::ShowQuickStartScreen(*this, *fApp); }); });
  AddItem(fOptionsMenu, "ShowCommandLineParameters1", QStringLiteral("Show Command Line &Parameters"))
      ->setVisible(false);

  fWindowMenu = AddMenu(bar, "mainmenuWindow", QStringLiteral("&Window"));
  // The Window menu is rebuilt on every opening, so its list of child windows is never stale.
  connect(fWindowMenu, &QMenu::aboutToShow, this, [this] {
    // The fixed items, then the open child windows, as an MDI window list.
    const QList<QAction *> items = fWindowMenu->actions();
    // Index 2 keeps the first two actions, Tile and Cascade. With Tile, Cascade, a separator, A
    // and B, indices 2 to 4 are removed, and the list is then added again from the current
    // children.
    for (qsizetype i = 2; i < items.size(); ++i) {
      fWindowMenu->removeAction(items[i]);
      // deleteLater frees each dropped action once control is back in the event loop, not while
      // the menu is still being prepared.
      items[i]->deleteLater();
    }
    const QList<QMdiSubWindow *> children = fMdiArea->subWindowList();
    if (!children.isEmpty())
      fWindowMenu->addSeparator();
    for (QMdiSubWindow *sub : children) {
      QAction *item = fWindowMenu->addAction(sub->windowTitle());
      item->setCheckable(true);
      // Only the active child gets a check mark.
      item->setChecked(sub == fMdiArea->currentSubWindow());
      connect(item, &QAction::triggered, fMdiArea, [this, sub] { fMdiArea->setActiveSubWindow(sub); });
    }
  });
  // Tile and Cascade go straight to the MDI area's own slots.
  connect(AddItem(fWindowMenu, "Tile1", QStringLiteral("&Tile")), &QAction::triggered, fMdiArea,
          &QMdiArea::tileSubWindows);
  connect(AddItem(fWindowMenu, "Cascade1", QStringLiteral("&Cascade")), &QAction::triggered, fMdiArea,
          &QMdiArea::cascadeSubWindows);

  QMenu *about = AddMenu(bar, "About1", QStringLiteral("&About"));
  connect(AddItem(about, "Dextrel1", QStringLiteral("&Dextrel")), &QAction::triggered, this,
          [] { RunGuarded([] { InstalledCommand(Commands().viewAboutBox, "About")(); }); });

  // The Exit action sits directly on the menu bar but starts hidden; when triggered, it runs the
  // same path as File > Exit.
  fMainMenuExit = bar->addAction(QStringLiteral("E&xit"));
  fMainMenuExit->setObjectName(QStringLiteral("mainmenuExit"));
  fMainMenuExit->setVisible(false);
  connect(fMainMenuExit, &QAction::triggered, this, [this] { mnuExitClick(); });
}

void TDextrelMain::FileMenuOpening()
{
  // Internet Update can be chosen only while AnyAcordFormsOpen reports no form open.
  fInternetUpdate->setEnabled(!AnyAcordFormsOpen());
}

// The check mark starts cleared whatever the preference holds, so the first click turns it on.
void TDextrelMain::BoldFieldsClick(bool checked)
{
  RunGuarded([this, checked] {
    // The preference is saved at once. Only the active child is then refreshed through
    // ApplyActivation; other open form windows are not touched here.
    TDextrelUserPreferences &preferences = fApp->GetUserPreferences();
    preferences.UseBoldFields = checked;
    preferences.SaveUserPreferences();
    QMdiSubWindow *sub = fMdiArea->currentSubWindow();
    // The dynamic_cast yields null for a child that is not a form window, such as the quick-start
    // window, and then nothing is refreshed.
    if (auto *form = sub ? dynamic_cast<IFormWindow *>(sub->widget()) : nullptr)
      form->ApplyActivation();
  });
}

void TDextrelMain::PrintSetup()
{
  // The printer every print dialog and printing job of the program shares.
  QPageSetupDialog dialog(&SystemPrinter(), this);
  dialog.setObjectName(QStringLiteral("PrinterSetupDialog"));
  // ShowModal blocks until the page setup dialog closes; any changes land on that shared printer
  // object.
  ShowModal(dialog);
}
