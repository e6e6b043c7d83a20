#include "app/DXUI.h"

#include "common/Messages.h"

// The form selection dialog is not part of this version yet.
bool QueryUserForForm(QString &, QString &, QString &)
{
  InfoMessage(QStringLiteral("Choosing a form is not available in this version of Dextrel."));
  return false;
}
