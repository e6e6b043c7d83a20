#pragma once

#include <QString>

// The command layer: the free functions through which the frame, the automation objects, the form
// windows and the quick-start window open form windows and dialogs.

// Runs the form selection. True with the chosen form's definition file name, title and form ID; false,
// with the three left as they were, when the user cancels.
bool QueryUserForForm(QString &fileName, QString &longName, QString &formName);
