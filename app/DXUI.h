#pragma once

#include <QString>
#include <QStringList>

class QWidget;
class TDextrelMain;
class TDextrelQuickStart;
class TQVLDextrel;
class TQvlDextrelApp;

// The command layer: the free functions through which the frame, the automation objects, the form
// windows and the quick-start window open form windows and dialogs. They reach the application object
// through the frame (TDextrelMain::Current()); each dialog is modal and gone when its function returns.

// Opens a form window in the owner: the viewer on the folder of the definition path, with the form its
// file part names (a folder alone: the data file names the form), then the data file's values when the
// file exists. A new form is marked new and modified and takes the data file's bare name; that file is
// deleted once its values are in the window. A data file that cannot be loaded (EDextrelIOError) gets the
// error box and no window, and stays; any other failure releases the window and reaches the caller.
void ViewForm(TDextrelMain &owner, const QString &definitionPath, const QString &title, bool openingNew,
              const QString &dataFile);
// Loads a saved-form data file into a viewer through the form map of the data folder: the form the file
// names, filled with its values; title becomes the form's title. The reader's failures (EDextrelIOError,
// EFormIDNotFoundInDB, Exception) reach the caller.
void DoLoadFormDocData(TQVLDextrel &viewer, const QString &dataFile, QString &title);

// True when the window is a form window, or the quick-start window.
bool UIFormIsFormViewForm(const QWidget *window);
bool UIFormIsQuickStartForm(const QWidget *window);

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

// Brings back the owner's quick-start window, or opens one (with the logo "UI.Def" names).
void ShowQuickStartScreen(TDextrelMain &owner, TQvlDextrelApp &app);
// Closes the quick-start window when one is open; it frees itself.
void HideQuickStartScreen();
// The open quick-start window of the owner, or null.
TDextrelQuickStart *QuickStartScreenOf(const TDextrelMain &owner);

// Gives the form windows made from now on their commands: the stamp picker, the frame's New and Open,
// and the PDF of a form. The program does so at start; UninstallCommandLayer empties them again.
void InstallCommandLayer();
void UninstallCommandLayer();
