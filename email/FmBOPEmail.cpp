/*
 * Builds the BOP message dialog on TMessageDialog and fills its recipients, subject, body text and
 * an optional attachment. ExecuteBOPEmail then centres it and runs it modally.
 */
#include "email/FmBOPEmail.h"

#include "common/WindowHelpers.h"
#include "platform/AsciiText.h"

#include <QLineEdit>
#include <QPalette>

TFmBOPEmail::TFmBOPEmail(const QString &recipients, const QString &subject, const QString &bodyText,
                         const QString &attachment, QWidget *parent)
    : TMessageDialog(QStringLiteral("FmBOPEmail"), parent)
{
  // Only the To box has the tooltip colour here.
  QPalette plain = EdtSubject->palette();
  // The palette copy keeps the subject's other colours and changes only its base to white.
  plain.setColor(QPalette::Base, Qt::white);
  EdtSubject->setPalette(plain);
  // An attachment is added only when it is not blank after trimming.
  if (!dxp::SysTrim(attachment).isEmpty())
    AddAttachment(attachment);
  EdtTo->setText(recipients);
  EdtSubject->setText(subject);
  SetBodyText(bodyText);
  // Reset last, after the body has been filled, so the filling itself leaves the flag false.
  fBodyChanged = false;
}

bool ExecuteBOPEmail(const QString &recipients, const QString &subject, const QString &bodyText,
                     const QString &attachment, QWidget *parent)
{
  TFmBOPEmail dialog(recipients, subject, bodyText, attachment, parent);
  CenterForm(&dialog);
  return dialog.exec() == QDialog::Accepted;
}
