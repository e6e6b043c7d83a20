#pragma once

#include <QString>

class QWidget;
class TDextrelMain;
class TQVLDextrel;

// Loading saved forms into form windows of the frame.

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
