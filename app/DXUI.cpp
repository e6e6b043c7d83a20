/*
 * Implements the command layer's free functions: opening form windows, running the modal pickers
 * and dialogs, and keeping track of the quick-start window. ViewForm creates a window and hands it
 * to LoadFormWindow, which calls DoLoadFormDocData to read values through the form map. When
 * loading fails or throws, the window is released before it is ever shown. One guarded pointer is
 * shared by the show, hide and lookup functions for the quick-start window, and it empties itself
 * when that window is destroyed. InstallCommandLayer and UninstallCommandLayer set and clear the
 * static callbacks on TFormViewForm.
 */
#include "app/DXUI.h"

#include "app/AboutBox.h"
#include "app/AgencyProfile.h"
#include "app/DXUserPreferencesDialog.h"
#include "app/DextrelApp.h"
#include "app/DextrelMain.h"
#include "app/FormPDF.h"
#include "app/FormViewForm.h"
#include "app/OpenForm.h"
#include "app/QuickStart.h"
#include "app/SelectForm.h"
#include "app/SelectStamp.h"
#include "common/DialogSeam.h"
#include "common/Messages.h"
#include "dbf/DBRecords.h"
#include "forms/FormDataIO.h"
#include "forms/FormMapRecord.h"
#include "forms/QVLDextrelControl.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>

namespace {

// The one quick-start window, while it is open.
QPointer<TDextrelQuickStart> gQuickStart;

QString LoadFailedText(const QString &reason)
{
  // The reason goes in parentheses after two CR LF pairs, so a reason "bad header" ends the text
  // with "displayed.\r\n\r\n(bad header)".
  return QStringLiteral("An error was encountered while loading the form data.  The form cannot be "
                        "displayed.%1%2(%3)")
      .arg(QStringLiteral("\r\n"), QStringLiteral("\r\n"), reason);
}

// A window that was never shown goes once the current event is done; the events it caused run once.
void ReleaseFormWindow(TFormViewForm *form)
{
  form->deleteLater();
  QCoreApplication::processEvents();
}

// Loads the window's form and data; the message of a data file that cannot be loaded, else null.
QString LoadFormWindow(TFormViewForm &form, const QString &definitionPath, QString &title, bool openingNew,
                       const QString &dataFile)
{
  TQVLDextrelControl &viewer = *form.Viewer1();
  // lastIndexOf gives -1 when there is no slash, so folderEnd is 0: the data path is then empty
  // and the whole string is the form name. For "/forms/abc.def" the folder is "/forms/" and the
  // form is "abc.def".
  const qsizetype folderEnd = definitionPath.lastIndexOf(u'/') + 1;
  viewer.SetDataPath(definitionPath.left(folderEnd));
  viewer.LoadForm(definitionPath.mid(folderEnd));
  form.AssignUserImageEvents();
  // A new form keeps only the bare name, so the window never shows or saves under the temporary
  // path of its data file.
  form.SetFilename(openingNew ? QFileInfo(dataFile).fileName() : dataFile);
  if (openingNew) {
    form.SetSaveStatus(TFormViewForm::TSaveStatus::ssNewNotSaved);
    form.SetModified(true);
  }
  // A missing data file is not an error: the window opens with the empty form.
  if (!QFileInfo::exists(dataFile))
    return {};
  try {
    DoLoadFormDocData(viewer, dataFile, title);
  } catch (const EDextrelIOError &error) {
    // Only EDextrelIOError is turned into a message here; any other exception leaves this function
    // and is handled by ViewForm.
    return error.Message();
  }
  // A new form's data file only carried its first values, which the window now holds.
  if (openingNew)
    QFile::remove(dataFile);
  return {};
}

} // namespace

void ViewForm(TDextrelMain &owner, const QString &definitionPath, const QString &title, bool openingNew,
              const QString &dataFile)
{
  auto *form = new TFormViewForm(owner);
  QString formTitle = title;
  QString loadError;
  // The window is released before the exception is rethrown, so a failed load leaves no hidden
  // window behind.
  try {
    loadError = LoadFormWindow(*form, definitionPath, formTitle, openingNew, dataFile);
  } catch (...) {
    ReleaseFormWindow(form);
    throw;
  }
  // Success comes back as a null string, which is why this tests isNull.
  if (!loadError.isNull()) {
    ReleaseFormWindow(form);
    ErrorMessage(LoadFailedText(loadError));
    return;
  }
  // LoadFormWindow may have replaced the given title with the one read from the data file.
  form->SetFormName(formTitle);
  form->SetCaption();
  form->ShowInFrame();
}

void DoLoadFormDocData(TQVLDextrel &viewer, const QString &dataFile, QString &title)
{
  const TQvlDextrelApp &app = *TDextrelMain::Current().AppInfo();
  TDBRecords formMap(*app.DB(), app.DataPath(), kFormMapTable);
  // The reader is owned by this function and freed on return or when LoadData throws.
  const std::unique_ptr<TFormDataIO> reader = TFormDataIO::CreateIOStream(dataFile, formMap);
  reader->LoadData(viewer);
  title = reader->FormTitleName();
}

bool UIFormIsFormViewForm(const QWidget *window)
{
  return qobject_cast<const TFormViewForm *>(window) != nullptr;
}

bool UIFormIsQuickStartForm(const QWidget *window)
{
  return qobject_cast<const TDextrelQuickStart *>(window) != nullptr;
}

bool QueryUserForForm(QString &fileName, QString &longName, QString &formName)
{
  TQvlDextrelApp &app = *TDextrelMain::Current().AppInfo();
  TFormMapRecord record;
  if (!SelectFormDialog(&app, app.FormDefFilesDataPath(), record))
    return false;
  fileName = record.FileName();
  longName = record.LongName();
  formName = record.FormName();
  return true;
}

bool QueryForSavedFormsToOpen(QString &folder, QStringList &files)
{
  TDextrelMain &frame = TDextrelMain::Current();
  bool chosen = false;
  {
    TOpenForm dialog(frame.AppInfo(), &frame);
    dialog.SetDirectory(QFileInfo(folder).isDir() ? folder : frame.AppInfo()->DataPath());
    chosen = ShowModal(dialog) == QDialog::Accepted;
    if (chosen)
      files << dialog.SelectedFiles();
    folder = dialog.Directory();
  }
  // The slash is added even after Cancel, so callers can append a file name straight away.
  if (!folder.endsWith(u'/'))
    folder += u'/';
  QCoreApplication::processEvents();
  return chosen;
}

bool SelectStamp(const QString &caption, const QString &stampFolder, QString &stamp)
{
  TfrmSelectStamp picker(TDextrelMain::Instance());
  picker.setWindowTitle(caption);
  picker.SetPath(stampFolder);
  if (ShowModal(picker) != QDialog::Accepted)
    return false;
  stamp = picker.Stamp();
  return true;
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
  // An existing window for this owner is reused, so each frame has at most one quick-start window.
  if (!quickStart) {
    quickStart =
        new TDextrelQuickStart(owner, app, app.AppPath() + app.GetUIDefAppData(QStringLiteral("LogoFile")));
    owner.AddChildWindow(quickStart)
        ->setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    gQuickStart = quickStart;
  }
  // After AddChildWindow the widget's parent is its MDI subwindow. showNormal also restores a
  // subwindow that was minimised.
  auto *sub = qobject_cast<QMdiSubWindow *>(quickStart->parentWidget());
  sub->showNormal();
  owner.MdiArea()->setActiveSubWindow(sub);
}

void HideQuickStartScreen()
{
  // The subwindow is closed rather than the widget, so the whole MDI frame goes away.
  if (gQuickStart)
    gQuickStart->parentWidget()->close();
}

TDextrelQuickStart *QuickStartScreenOf(const TDextrelMain &owner)
{
  // The QPointer turns null once the window is destroyed. The ancestor test keeps another frame's
  // window from being returned.
  return gQuickStart && owner.isAncestorOf(gQuickStart) ? gQuickStart.data() : nullptr;
}

void InstallCommandLayer()
{
  TFormViewForm::SetSelectStampFunction(SelectStamp);
  TFormViewForm::SetFrameCommands(
      [] {
        // The frame is looked up each time a command runs, so no frame pointer is stored; when
        // there is no frame, nothing happens.
        if (TDextrelMain *frame = TDextrelMain::Instance())
          frame->New1Click();
      },
      [] {
        if (TDextrelMain *frame = TDextrelMain::Instance())
          frame->Open1Click();
      });
  TFormViewForm::SetPdfWriter(CreatePDF);
}

void UninstallCommandLayer()
{
  TFormViewForm::SetSelectStampFunction({});
  TFormViewForm::SetFrameCommands({}, {});
  TFormViewForm::SetPdfWriter({});
}
