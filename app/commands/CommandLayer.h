#pragma once

#include <QString>
#include <QStringList>

// The command layer: the free functions through which the frame, the automation objects, the form
// windows and the quick-start window run the program's dialogs. They reach the application object
// through the frame (TDextrelMain::Current()); each dialog is modal and gone when its function returns.

// Runs the form selection. True with the chosen form's definition file name, title and form ID; false,
// with the three left as they were, when the user cancels.
bool QueryUserForForm(QString &fileName, QString &longName, QString &formName);
// Runs the Open Form dialog in the folder (the data folder when it does not exist). True when the user
// chose files: their full paths are appended to files. The folder becomes the one the dialog ended in,
// ending with "/", also after Cancel.
bool QueryForSavedFormsToOpen(QString &folder, QStringList &files);
// Runs the stamp picker with the caption on the stamp folder. True when the user chose: stamp is then the
// chosen picture's full path, or empty for no stamp.
bool SelectStamp(const QString &caption, const QString &stampFolder, QString &stamp);

// The About box, modal.
void ViewAboutBox();
// The agency profile dialog on the application's agency information, without the users; true when the
// user confirmed it.
bool ViewAgencyProfile();
// Saves the preferences, so that the settings file holds them, then runs the preferences dialog, which
// edits that file and reloads them.
void ViewUserPreferences();

// Gives the frame its commands (the dialogs above) and the form windows made from now on theirs: the
// stamp picker and the frame's New and Open. The program does so at start; UninstallCommandLayer
// empties them again.
void InstallCommandLayer();
void UninstallCommandLayer();
