#pragma once

#include "email/MessageDialog.h"

// The BOP message dialog: recipients, subject, a body given as a whole and one attachment; no templates.
class TFmBOPEmail : public TMessageDialog {
  Q_OBJECT
public:
  // Logs on (see TMessageDialog) and fills the dialog.
  TFmBOPEmail(const QString &recipients, const QString &subject, const QString &bodyText,
              const QString &attachment, QWidget *parent);
};

// Shows the dialog modally, centred on the desktop; true when it ended after the message was taken.
bool ExecuteBOPEmail(const QString &recipients, const QString &subject, const QString &bodyText,
                     const QString &attachment, QWidget *parent);
