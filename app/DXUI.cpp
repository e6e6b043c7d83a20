#include "app/DXUI.h"

#include "app/AboutBox.h"
#include "app/AgencyProfile.h"
#include "app/DXUserPreferencesDialog.h"
#include "app/DextrelApp.h"
#include "app/DextrelMain.h"
#include "app/QuickStart.h"
#include "common/Messages.h"
#include "dbf/DBRecords.h"
#include "forms/FormDataIO.h"
#include "forms/FormMapRecord.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>

namespace {

// The one quick-start window, while it is open.
QPointer<TDextrelQuickStart> gQuickStart;

} // namespace

void DoLoadFormDocData(TQVLDextrel &viewer, const QString &dataFile, QString &title)
{
  const TQvlDextrelApp &app = *TDextrelMain::Current().AppInfo();
  TDBRecords formMap(*app.DB(), app.DataPath(), kFormMapTable);
  const std::unique_ptr<TFormDataIO> reader = TFormDataIO::CreateIOStream(dataFile, formMap);
  reader->LoadData(viewer);
  title = reader->FormTitleName();
}

bool UIFormIsQuickStartForm(const QWidget *window)
{
  return qobject_cast<const TDextrelQuickStart *>(window) != nullptr;
}

// The form selection dialog is not part of this version yet.
bool QueryUserForForm(QString &, QString &, QString &)
{
  InfoMessage(QStringLiteral("Choosing a form is not available in this version of Dextrel."));
  return false;
}

void ViewAboutBox()
{
  TDextrelMain &frame = TDextrelMain::Current();
  ShowQVLAboutBox(*frame.AppInfo(), &frame);
}

bool ViewAgencyProfile()
{
  return ShowAgencyProfile(&TDextrelMain::Current().AppInfo()->GetAgencyInformation(), nullptr);
}

void ViewUserPreferences()
{
  TQvlDextrelApp &app = *TDextrelMain::Current().AppInfo();
  app.SaveUserPreferences();
  ShowDXUserPreferences(&app);
}

void ShowQuickStartScreen(TDextrelMain &owner, TQvlDextrelApp &app)
{
  TDextrelQuickStart *quickStart = QuickStartScreenOf(owner);
  if (!quickStart) {
    quickStart =
        new TDextrelQuickStart(owner, app, app.AppPath() + app.GetUIDefAppData(QStringLiteral("LogoFile")));
    owner.AddChildWindow(quickStart)
        ->setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    gQuickStart = quickStart;
  }
  auto *sub = qobject_cast<QMdiSubWindow *>(quickStart->parentWidget());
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
  return gQuickStart && owner.isAncestorOf(gQuickStart) ? gQuickStart.data() : nullptr;
}
