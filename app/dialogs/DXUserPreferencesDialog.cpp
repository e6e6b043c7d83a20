/*
 * Builds the "User Preferences" dialog around an ini grid pointed at the user preferences settings
 * file and reloads the grid's [Preferences] section each time the dialog is shown. The window
 * placement goes to "QvlForms.Ini" and is saved on every close. ShowDXUserPreferences runs the
 * dialog modally over the active window and destroys it before the application object reloads its
 * preferences.
 */
#include "app/dialogs/DXUserPreferencesDialog.h"

#include "app/appobject/DextrelApp.h"
#include "app/dialogs/IniSettingsGrid.h"
#include "common/DialogSeam.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QVBoxLayout>

TDXUserPrefsForm::TDXUserPrefsForm(QWidget *owner)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      fPlacement(this)
{
  setObjectName(QStringLiteral("DXUserPrefsForm"));
  setWindowTitle(QStringLiteral("User Preferences"));
  auto *layout = new QVBoxLayout(this);
  fFrameData = new TIniDataFrame(this);
  fFrameData->setObjectName(QStringLiteral("frameData"));
  fFrameData->SetIniFileName(TDextrelUserPreferences::SettingsFile());
  layout->addWidget(fFrameData);
  auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
  buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("btnOK"));
  buttons->button(QDialogButtonBox::Ok)->setAutoDefault(false);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  layout->addWidget(buttons);
  resize(440, 300);

  // The placement section is the object name, so this must follow setObjectName. Both the section
  // and the file must be set before RestoreFormPlacement.
  fPlacement.SetIniSection(objectName());
  fPlacement.SetIniFileName(QStringLiteral("QvlForms.Ini"));
  fPlacement.RestoreFormPlacement();
}

void TDXUserPrefsForm::showEvent(QShowEvent *event)
{
  QDialog::showEvent(event);
  // Loading with asCurrent true makes "Preferences" the section that later cell edits are written
  // to. SetIniFileName had left the current section empty.
  fFrameData->LoadSection(QStringLiteral("Preferences"), true);
}

void TDXUserPrefsForm::done(int result)
{
  // accept, reject and the window's close button all end in done, so each of them saves the
  // placement.
  fPlacement.SaveFormPlacement();
  QDialog::done(result);
}

void ShowDXUserPreferences(TQvlDextrelApp *app)
{
  {
    // The inner scope destroys the form before the preferences are reloaded from the file.
    TDXUserPrefsForm form(QApplication::activeWindow());
    ShowModal(form);
  }
  if (app)
    app->LoadUserPreferences();
  QCoreApplication::processEvents();
}
