/*
 * Implements the command layer's dialog functions over the frame's application object and hands
 * them to the frame and to the form windows as callbacks. InstallCommandLayer registers the
 * functions and two lambdas; UninstallCommandLayer replaces each registration with an empty value.
 * Every dialog is a stack object shown modally, so it is destroyed before its function returns.
 */
#include "app/commands/CommandLayer.h"

#include "app/appobject/DextrelApp.h"
#include "app/dialogs/AboutBox.h"
#include "app/dialogs/AgencyProfile.h"
#include "app/dialogs/DXUserPreferencesDialog.h"
#include "app/dialogs/OpenForm.h"
#include "app/dialogs/SelectForm.h"
#include "app/dialogs/SelectStamp.h"
#include "app/formwindow/FormViewForm.h"
#include "app/frame/DextrelMain.h"
#include "common/DialogSeam.h"
#include "forms/FormMapRecord.h"

#include <QCoreApplication>
#include <QFileInfo>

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
    // The folder is read after Cancel too, so the caller keeps the folder the user browsed to.
    folder = dialog.Directory();
  }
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

void InstallCommandLayer()
{
  TDextrelMain::SetCommands(
      {QueryUserForForm, QueryForSavedFormsToOpen, ViewAboutBox, ViewAgencyProfile, ViewUserPreferences});
  TFormViewForm::SetSelectStampFunction(SelectStamp);
  TFormViewForm::SetFrameCommands(
      [] {
        // The frame is looked up when the command runs, not when it is installed. A form window
        // that calls it after the frame is gone does nothing.
        if (TDextrelMain *frame = TDextrelMain::Instance())
          frame->New1Click();
      },
      [] {
        if (TDextrelMain *frame = TDextrelMain::Instance())
          frame->Open1Click();
      });
}

void UninstallCommandLayer()
{
  TDextrelMain::SetCommands({});
  TFormViewForm::SetSelectStampFunction({});
  TFormViewForm::SetFrameCommands({}, {});
}
