#pragma once

#include <QString>

class QWidget;
class TDextrelMain;
class TDextrelQuickStart;
class TQVLDextrel;
class TQvlDextrelApp;

// The command layer: the free functions through which the frame, the automation objects, the form
// windows and the quick-start window open form windows and dialogs. They reach the application object
// through the frame (TDextrelMain::Instance()).

// Loads a saved-form data file into a viewer through the form map of the data folder: the form the file
// names, filled with its values; title becomes the form's title. The reader's failures (EDextrelIOError,
// EFormIDNotFoundInDB, Exception) reach the caller.
void DoLoadFormDocData(TQVLDextrel &viewer, const QString &dataFile, QString &title);

// True when the window is the quick-start window.
bool UIFormIsQuickStartForm(const QWidget *window);

// Runs the form selection. True with the chosen form's definition file name, title and form ID; false,
// with the three left as they were, when the user cancels.
bool QueryUserForForm(QString &fileName, QString &longName, QString &formName);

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
