/*
 * Builds the general message dialog, whose body is laid out in three parts. First come two
 * salutation lines when a name is given, then the lines of the chosen template section, then the
 * lines of the body file when one was given. The body file is read once into fBodyFileLines.
 * ChooseTemplate rebuilds the whole body in that order whenever a template radio button is
 * clicked. OfferEditedTemplate cuts the template part back out by the same counts and hands it to
 * a TfrmTemplate editor, which writes it when accepted. ExecuteQVLEmail runs the dialog modally.
 */
#include "email/FmQVLEmail.h"

#include "email/BodyTemplate.h"
#include "email/FrmTemplate.h"

#include "platform/AsciiText.h"
#include "platform/StoredPath.h"
#include "platform/TextFile.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>

TFmQVLEmail::TFmQVLEmail(const QString &sRecipients, const QString &sName, const QString &sSubject,
                         const QString &sBodyFile, const QString &sAttachmentFile,
                         const QString &sTemplateFile, QWidget *parent)
    : TMessageDialog(QStringLiteral("FmQVLEmail"), parent), fTemplateFile(sTemplateFile)
{
  // The attachment list is recoloured only when an attachment is given.
  if (!dxp::SysTrim(sAttachmentFile).isEmpty()) {
    QPalette palette = lbAttachments->palette();
    palette.setColor(QPalette::Base, MemoMsgText->palette().color(QPalette::Base));
    lbAttachments->setPalette(palette);
    AddAttachment(sAttachmentFile);
  }
  EdtTo->setText(sRecipients);
  EdtSubject->setText(sSubject);
  if (!sName.isEmpty()) {
    fName = sName;
    AddSalutation(fName);
  }
  if (!sBodyFile.isEmpty()) {
    // Kept so that ChooseTemplate can append the same lines again after swapping the template.
    fBodyFileLines = dxp::ReadTextFile(dxp::ResolvePathOrSelf(sBodyFile)).lines;
    AddBody();
    fBodyFileAppended = true;
  }
  fBodyChanged = false;
  // The template choice is offered only when a template file is named.
  ShowTemplateChoice(!sTemplateFile.isEmpty());
  connect(rbNew, &QRadioButton::clicked, this, [this] { ChooseTemplate(QStringLiteral("New")); });
  connect(rbRenew, &QRadioButton::clicked, this, [this] { ChooseTemplate(QStringLiteral("Renew")); });
  connect(rbCustom, &QRadioButton::clicked, this, [this] { ChooseTemplate(QStringLiteral("Custom")); });
}

void TFmQVLEmail::AddSalutation(const QString &name)
{
  // Replaces the whole body with exactly two lines; OfferEditedTemplate relies on that count when
  // it skips the salutation.
  SetBodyLines({QStringLiteral("Dear ") + name, QStringLiteral(" ")});
}

void TFmQVLEmail::AddBody()
{
  SetBodyLines(BodyLines() + fBodyFileLines);
}

void TFmQVLEmail::ChooseTemplate(const QString &section)
{
  // Clears the body first, so a later choice fully replaces an earlier template rather than adding
  // to it.
  SetBodyLines({});
  fTemplateType = section;
  if (!fName.isEmpty())
    AddSalutation(fName);
  SetBodyLines(BodyLines() + ReadBodyTemplate(fTemplateFile, section));
  if (fBodyFileAppended)
    AddBody();
  fBodyChanged = false;
  fTemplateChosen = true;
}

bool TFmQVLEmail::OfferEditedTemplate()
{
  // The template part lies between the salutation and the appended body file.
  const QStringList lines = BodyLines();
  const qsizetype first = fName.isEmpty() ? 0 : 2;
  const qsizetype end = lines.size() - (fBodyFileAppended ? fBodyFileLines.size() : 0);
  const QStringList edited = lines.mid(first, qMax<qsizetype>(0, end - first));

  TfrmTemplate editor(fTemplateFile, this);
  // Loads the stored section first, and EditedTemplate then replaces that text with the edited
  // lines.
  editor.SelectTemplate(fTemplateType);
  editor.EditedTemplate(edited, fTemplateType);
  if (editor.exec() != QDialog::Accepted)
    return false;
  // The editor writes into its current section, which the user may have switched. An Exception
  // from the write is not caught here.
  editor.SaveTemplate();
  return true;
}

bool ExecuteQVLEmail(const QString &sRecipients, const QString &sName, const QString &sSubject,
                     const QString &sBodyFile, const QString &sAttachmentFile, const QString &sTemplateFile,
                     QWidget *parent)
{
  TFmQVLEmail dialog(sRecipients, sName, sSubject, sBodyFile, sAttachmentFile, sTemplateFile, parent);
  return dialog.exec() == QDialog::Accepted;
}
