/*
 * Installs the real handlers in one fixed order, the message boxes first and the command layer
 * last.
 */
#include "app/startup/ProgramHandlers.h"

#include "app/commands/CommandLayer.h"
#include "app/formwindow/FormViewForm.h"
#include "common/DialogSeam.h"
#include "common/WindowHelpers.h"
#include "forms/RequirementsDialog.h"

void InstallProgramHandlers()
{
  InstallMessageBoxes();
  InstallDialogHandlers();
  TfrmRequirements::Install();
  TFormViewForm::InstallHandlers();
  InstallCommandLayer();
}
