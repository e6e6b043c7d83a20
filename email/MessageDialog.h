#pragma once

#include "platform/mail/MailProfile.h"

#include <QDialog>
#include <QStringList>

class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QRadioButton;
class QSplitter;
class TGradientButton;

// What the two message dialogs share: the layout (caption "Message", recipients, subject, body,
// attachments, Send and Cancel), the logon to the mail profile and the submission. Widgets carry their
// component names as objectName. A failed send shows its message and keeps the dialog open with
// everything the user typed; the dialog ends with the result OK only after the message was taken.
class TMessageDialog : public QDialog {
  Q_OBJECT
public:
  // Logs on: reads the mail profile of this user. Raises Exception, with what to configure, when no
  // mail transport can be used.
  TMessageDialog(const QString &name, QWidget *parent);
  ~TMessageDialog() override;

  bool Sent() const { return fSent; }

  static QColor BackgroundColor() { return QColor(217, 225, 249); }
  static QColor EditBoxColor() { return QColor(255, 255, 225); }

protected:
  // The lines of the body editor; a final line break ends the last line rather than adding one.
  QStringList BodyLines() const;
  void SetBodyLines(const QStringList &lines);
  void SetBodyText(const QString &text);
  void AddAttachment(const QString &path);
  void ShowTemplateChoice(bool visible);
  // Called by Send when a template was chosen and the body changed since; false sends nothing.
  virtual bool OfferEditedTemplate() { return true; }
  void resizeEvent(QResizeEvent *event) override;

  QWidget *Panel4;
  QLabel *LblUseTitle;
  QRadioButton *rbNew;
  QRadioButton *rbRenew;
  QRadioButton *rbCustom;
  QWidget *PnlAddress;
  QLabel *LblSubject;
  QLineEdit *EdtTo;
  QLineEdit *EdtSubject;
  QSplitter *Splitter1;
  QGroupBox *gbMessageText;
  QGroupBox *gbAttachments;
  QPlainTextEdit *MemoMsgText;
  QListWidget *lbAttachments;
  TGradientButton *BtnSend;
  TGradientButton *BtnTo;
  TGradientButton *XiButton1;

  bool fBodyChanged = false;
  bool fTemplateChosen = false;

private:
  void BuildTopBar();
  void BuildAddressPanel();
  void BuildMessageArea();
  void actSendMessageExecute();
  void XiButton1Click();
  void MemoMsgTextChange();
  void SubmitMessage();

  dxp::TMailProfile fProfile;
  bool fSent = false;
  bool fSplitterMoved = false;
};
