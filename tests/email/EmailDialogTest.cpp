/*
 * Runs the two e-mail dialogs, the template editor and the gradient button inside this process,
 * against a mail profile that each test writes. SetUp puts a sendmail program and a profile that
 * points to it into place, along with a body file, a three-section templates file, a binary
 * attachment and an address book. Each test builds a dialog, which Qvl also shows and settles,
 * then presses buttons found by object name. What was sent is read back from the maildir beside
 * the sendmail program. TScopedMessageHandler captures message boxes, and OnModal drives a modal
 * editor, so OnModal has to be armed before the click that opens that editor.
 */
#include "email/BodyTemplate.h"
#include "email/FmBOPEmail.h"
#include "email/FmQVLEmail.h"
#include "email/FrmTemplate.h"
#include "email/GradientButton.h"

#include "common/Messages.h"
#include "platform/Exception.h"

#include "MailSink.h"
#include "TestEnv.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// Looks up a descendant by object name and type. When none is found it records a non-fatal failure
// naming the child and returns null instead of stopping the test.
template <typename T> T *Child(QWidget *parent, const char *name)
{
  T *child = parent->findChild<T *>(QString::fromLatin1(name));
  if (!child)
    ADD_FAILURE() << "no " << name;
  return child;
}

QStringList Lines(QPlainTextEdit *edit)
{
  // Splitting text that ends in a newline leaves one empty piece at the end, and only that piece
  // is dropped. For example, "a\nb\n" gives {"a","b"}, "a\n\n" gives {"a",""} and "" gives {}.
  QStringList lines = edit->toPlainText().split(u'\n');
  if (lines.last().isEmpty())
    lines.removeLast();
  return lines;
}

// Runs action on the modal window that the next call opens.
void OnModal(std::function<void(QWidget *)> action)
{
  // A zero-delay timer fires only once an event loop runs, which here is the loop of the modal
  // window opened by the next call. This is why OnModal must come before that call. The action is
  // captured by value because the queued lambda outlives this function.
  QTimer::singleShot(0, [action] {
    // This is null when nothing modal is open at the moment the timer fires, for example when the
    // next call did not open a window.
    QWidget *modal = QApplication::activeModalWidget();
    if (!modal) {
      ADD_FAILURE() << "no modal window";
      return;
    }
    action(modal);
  });
}

// Shows a window and returns once what a test reads of it is there: the window exposed and active
// (so its active colours apply), every posted layout and update request delivered and every list laid
// out, which Qt otherwise leaves to a timer. The waits end on their condition; their limit only keeps
// a broken platform from hanging the run.
void ShowSettled(QWidget &window)
{
  window.show();
  EXPECT_TRUE(QTest::qWaitForWindowExposed(&window, 60000)) << window.objectName().toStdString();
  EXPECT_TRUE(QTest::qWaitForWindowActive(&window, 60000)) << window.objectName().toStdString();
  // Delivers pending layout requests first, so that sizes are final before the item views lay
  // themselves out.
  QCoreApplication::sendPostedEvents();
  // doItemsLayout forces the layout that a view would otherwise schedule on a timer, so item
  // geometry such as indexAt is ready when it is read.
  for (QAbstractItemView *view : window.findChildren<QAbstractItemView *>())
    view->doItemsLayout();
  // Delivers the update requests that the forced layouts posted.
  QCoreApplication::sendPostedEvents();
}

// The colour of the empty part of the attachment list: inside its viewport, so that no scroll bar is
// read, and below its items.
QColor ListBackground(const QImage &image, QWidget &dialog)
{
  const auto *list = Child<QListWidget>(&dialog, "lbAttachments");
  const QWidget *viewport = list->viewport();
  // The point is 4 pixels in from the viewport's bottom-right corner. It is mapped into dialog
  // coordinates because the image is a grab of the whole dialog.
  const QPoint at(viewport->width() - 4, viewport->height() - 4);
  EXPECT_FALSE(list->indexAt(at).isValid()) << "an item covers the point read";
  return image.pixelColor(viewport->mapTo(&dialog, at));
}

// The colour inside an edit box, right of any text it holds.
QColor EditBoxColour(const QImage &image, QWidget &dialog, const char *name)
{
  const auto *edit = Child<QLineEdit>(&dialog, name);
  // Reads 6 pixels in from the right edge at half height, also mapped into dialog coordinates.
  return image.pixelColor(edit->mapTo(&dialog, QPoint(edit->width() - 6, edit->height() / 2)));
}

QString RenderPath(const char *name)
{
  return dxtest::RenderPath(QString::fromLatin1(name));
}

QColor Pixel(const QImage &image, QPoint at)
{
  return image.pixelColor(at);
}

// Within rounding of a colour: a gradient's end rows may differ from its end colours by a step.
bool Near(const QColor &got, const QColor &want, int tolerance = 2)
{
  // Compares each colour channel separately and ignores alpha. With the default tolerance of 2,
  // (100,100,100) against (102,99,100) counts as near, while (103,100,100) does not.
  return qAbs(got.red() - want.red()) <= tolerance && qAbs(got.green() - want.green()) <= tolerance &&
         qAbs(got.blue() - want.blue()) <= tolerance;
}

class EmailDialogTest : public ::testing::Test {
protected:
  void SetUp() override
  {
    // The sendmail program is made first because the profile names its path. The From line becomes
    // the "-f" sender that the args file records.
    fSendmail = dxtest::MakeSendmailStandIn();
    dxtest::WriteMailProfile({"SendmailPath=" + fSendmail, "From=agent@example.com"});
    fFolder = dxtest::MakeTempFolder(QStringLiteral("files"));
    fBodyFile = fFolder + "body.txt";
    // CRLF line ends; the dialogs are expected to show and send these as plain lines ending in
    // "\n".
    dxtest::WriteFileBytes(fBodyFile,
                           "Your policy documents are attached.\r\nCall us with any question.\r\n");
    fTemplates = fFolder + "templates.ini";
    // Three sections with explicit Lines counts: New has one line, Renew two and Custom one.
    dxtest::WriteFileBytes(
        fTemplates, "[New]\r\nLines=1\r\nLine0=Welcome aboard.\r\n"
                    "[Renew]\r\nLines=2\r\nLine0=Thank you for renewing.\r\nLine1=Premium unchanged.\r\n"
                    "[Custom]\r\nLines=1\r\nLine0=Custom text.\r\n");
    fAttachment = fFolder + "Quote 17.pdf";
    // The explicit length of 16 keeps the embedded NUL and the byte after it, which the
    // char-pointer constructor would cut off at the NUL.
    dxtest::WriteFileBytes(fAttachment, QByteArray("%PDF-1.4 quote\x00\x01", 16));
    fAddressBook = fFolder + "contacts.txt";
    // Holds two entries whose names differ only in case, so that the name is ambiguous in the
    // failed-send cases.
    dxtest::WriteFileBytes(fAddressBook, "Sam Twin <sam@example.com>\nAnn Archer <ann@example.com>\n"
                                         "sam twin <sam.twin@example.org>\n");
  }

  QJsonArray Sent() const
  {
    // The maildir is the "mail" folder beside the sendmail program: everything up to and including
    // the last '/' plus "mail", so "/t/x/sendmail" gives "/t/x/mail".
    return dxtest::ReadMaildir(fSendmail.left(fSendmail.lastIndexOf(u'/') + 1) + "mail");
  }

  // Uses a fixed subject and no parent. The constructor can throw before the dialog is shown, as
  // the logon test relies on. The unique_ptr destroys the dialog at the end of the test.
  std::unique_ptr<TFmQVLEmail> Qvl(const QString &to, const QString &name, const QString &attachment,
                                   const QString &templates)
  {
    auto dialog = std::make_unique<TFmQVLEmail>(to, name, QStringLiteral("Quote for Archer Freight"),
                                                fBodyFile, attachment, templates, nullptr);
    ShowSettled(*dialog);
    return dialog;
  }

  QString fSendmail, fFolder, fBodyFile, fTemplates, fAttachment, fAddressBook;
};

} // namespace

TEST_F(EmailDialogTest, QvlDialogComposesSalutationBodyFileAndSendsToBothRecipients)
{
  const auto dialog = Qvl("ann@example.com; bob@example.org", "Ann Archer", fAttachment, fTemplates);
  EXPECT_EQ(dialog->windowTitle(), "Message");
  // A name adds "Dear <name>" and then a line holding one blank, before the body file's lines.
  EXPECT_EQ(Lines(Child<QPlainTextEdit>(dialog.get(), "MemoMsgText")),
            QStringList({"Dear Ann Archer", " ", "Your policy documents are attached.",
                         "Call us with any question."}));
  // When a templates file is given, all three choices are shown and none of them starts checked.
  for (const char *radio : {"rbNew", "rbRenew", "rbCustom"}) {
    EXPECT_TRUE(Child<QRadioButton>(dialog.get(), radio)->isVisible()) << radio;
    EXPECT_FALSE(Child<QRadioButton>(dialog.get(), radio)->isChecked()) << radio;
  }
  auto *attachments = Child<QListWidget>(dialog.get(), "lbAttachments");
  ASSERT_EQ(attachments->count(), 1);
  EXPECT_EQ(attachments->item(0)->text(), fAttachment);

  const TScopedMessageHandler boxes;
  Child<TGradientButton>(dialog.get(), "BtnSend")->click();
  // A successful send shows no message box at all.
  EXPECT_TRUE(boxes.Texts().isEmpty()) << boxes.Texts().join("|").toStdString();
  EXPECT_EQ(dialog->result(), QDialog::Accepted);
  EXPECT_TRUE(dialog->Sent());
  const QJsonArray sent = Sent();
  ASSERT_EQ(sent.size(), 1);
  const QJsonObject message = sent[0].toObject();
  EXPECT_EQ(message["subject"].toString(), "Quote for Archer Freight");
  EXPECT_EQ(message["body"].toString(),
            "Dear Ann Archer\n \nYour policy documents are attached.\nCall us with any question.\n");
  ASSERT_EQ(message["attachments"].toArray().size(), 1);
  EXPECT_EQ(message["attachments"].toArray()[0].toObject()["name"].toString(), "Quote 17.pdf");
  // The args file lists the sendmail arguments one per line. The recipients come after "--", split
  // at ';' with their blanks trimmed.
  EXPECT_EQ(dxtest::ReadFileBytes(fSendmail.left(fSendmail.lastIndexOf(u'/') + 1) + "args"),
            "-i\n-f\nagent@example.com\n--\nann@example.com\nbob@example.org\n");
}

TEST_F(EmailDialogTest, WithoutTemplateFileOrAttachmentTheChoiceAndListStayEmpty)
{
  // An attachment made only of blanks adds no list entry, and an empty name adds no salutation.
  const auto dialog = Qvl("ann@example.com", "", "   ", "");
  for (const char *name : {"LblUseTitle", "rbNew", "rbRenew", "rbCustom"})
    EXPECT_FALSE(Child<QWidget>(dialog.get(), name)->isVisible()) << name;
  EXPECT_EQ(Child<QListWidget>(dialog.get(), "lbAttachments")->count(), 0);
  EXPECT_EQ(Lines(Child<QPlainTextEdit>(dialog.get(), "MemoMsgText")),
            QStringList({"Your policy documents are attached.", "Call us with any question."}));
}

TEST_F(EmailDialogTest, EditedTemplateIsOfferedAndSavedIntoTheSectionTheEditorShows)
{
  const auto dialog = Qvl("ann@example.com", "Ann", "", fTemplates);
  auto *memo = Child<QPlainTextEdit>(dialog.get(), "MemoMsgText");
  // Choosing Renew puts its two lines between the salutation and the body file's lines.
  Child<QRadioButton>(dialog.get(), "rbRenew")->click();
  EXPECT_EQ(Lines(memo), QStringList({"Dear Ann", " ", "Thank you for renewing.", "Premium unchanged.",
                                      "Your policy documents are attached.", "Call us with any question."}));
  // Only the template part changes here, "Premium unchanged." becoming "Premium lowered.", so Send
  // sees the template as edited.
  memo->setPlainText("Dear Ann\n \nThank you for renewing.\nPremium lowered.\nYour policy documents are "
                     "attached.\nCall us with any question.\n");

  // The editor opens on "Renewal" with the edited part; switching to Custom asks to keep it (Yes), and
  // Save then writes the text shown under Custom.
  TScopedMessageHandler boxes({mrYes});
  QStringList editorLines;
  bool renewalChecked = false;
  // Armed before Send, because Send opens the editor when the template part was changed.
  OnModal([&](QWidget *modal) {
    auto *editor = qobject_cast<TfrmTemplate *>(modal);
    ASSERT_NE(editor, nullptr);
    renewalChecked = Child<QRadioButton>(editor, "rbRenewTemplate")->isChecked();
    editorLines = Lines(Child<QPlainTextEdit>(editor, "memBody"));
    Child<QRadioButton>(editor, "rbCustomTemplate")->click();
    // "Custom edited.\n\n" gives the lines {"Custom edited.", ""}, and the empty one is stored as
    // nine blanks, as the next checks read back.
    Child<QPlainTextEdit>(editor, "memBody")->setPlainText("Custom edited.\n\n");
    Child<QPushButton>(editor, "btnSave")->click();
  });
  Child<TGradientButton>(dialog.get(), "BtnSend")->click();

  EXPECT_TRUE(renewalChecked);
  EXPECT_EQ(editorLines, QStringList({"Thank you for renewing.", "Premium lowered."}));
  EXPECT_EQ(boxes.Texts(), QStringList({"Template changed?  Save these changes?"}));
  // The Yes answer saved the edited Renew text before the switch to Custom.
  EXPECT_EQ(ReadBodyTemplate(fTemplates, "Renew"),
            QStringList({"Thank you for renewing.", "Premium lowered."}));
  EXPECT_EQ(ReadBodyTemplate(fTemplates, "Custom"), QStringList({"Custom edited.", ""}));
  EXPECT_TRUE(dxtest::ReadFileBytes(fTemplates).contains("Line1=         \r\n"));
  // After Save the editor closes and the dialog goes on to send the edited message.
  EXPECT_EQ(dialog->result(), QDialog::Accepted);
  ASSERT_EQ(Sent().size(), 1);
  EXPECT_TRUE(Sent()[0].toObject()["body"].toString().contains("Premium lowered."));
}

TEST_F(EmailDialogTest, CancellingTheEditorReturnsToTheDialogWithNothingSent)
{
  const auto dialog = Qvl("ann@example.com", "", "", fTemplates);
  // Choosing New and then changing the memo makes Send open the editor, where the test presses
  // Cancel.
  Child<QRadioButton>(dialog.get(), "rbNew")->click();
  auto *memo = Child<QPlainTextEdit>(dialog.get(), "MemoMsgText");
  memo->setPlainText("Welcome aboard, changed.\n");
  const QByteArray before = dxtest::ReadFileBytes(fTemplates);
  OnModal([](QWidget *modal) { Child<QPushButton>(modal, "btnCancel")->click(); });
  Child<TGradientButton>(dialog.get(), "BtnSend")->click();
  // Cancelling leaves the dialog open with the memo and the templates file byte-for-byte as they
  // were.
  EXPECT_TRUE(dialog->isVisible());
  EXPECT_NE(dialog->result(), QDialog::Accepted);
  EXPECT_EQ(memo->toPlainText(), "Welcome aboard, changed.\n");
  EXPECT_EQ(dxtest::ReadFileBytes(fTemplates), before);
  EXPECT_TRUE(Sent().isEmpty());
}

TEST_F(EmailDialogTest, FailedSendShowsWhyAndKeepsTheDialogAndTheMessage)
{
  // A mail server that asks for a login and offers no STARTTLS.
  QProcessEnvironment login;
  // The login that the sink's process requires. The profile's PasswordCommand prints either the
  // matching password or a wrong one.
  login.insert("SINK_USER", "agent");
  login.insert("SINK_PASSWORD", "s3cret-Pw");
  const dxtest::TMailSink server(dxtest::TMailSink::TMode::Login, login);
  // The host and port in the form the error messages name the server.
  const QString serverName = QStringLiteral("127.0.0.1:%1").arg(server.Port());
  // Shared by both SMTP cases. TimeoutSeconds keeps a stalled exchange from holding up the test.
  const QStringList account{"SmtpUrl=" + server.Url(), "SmtpUser=agent", "TimeoutSeconds=10"};
  // The cases, in order: recipients that are all blanks, a name not in the address book, a
  // recipient starting with a dash, a sendmail exit code of 75, a name shared by two address book
  // entries, a server without STARTTLS, and a wrong password. Each one must end in a single error
  // box.
  const struct {
    const char *to;
    int sendmailExit;
    QStringList expected;
    QStringList smtp; // the profile's lines for a send by SMTP; none for the sendmail stand-in
  } cases[] = {
      {"  ;  ", 0, {"Please enter at least one recipient in the To box."}, {}},
      {"ann@example.com; Nobody Known", 0, {"These recipients could not be found: Nobody Known."}, {}},
      {"ann@example.com; -oQ/tmp/evil", 0, {"The recipient \"-oQ/tmp/evil\" is not allowed"}, {}},
      {"ann@example.com", 75, {"failed with exit code 75. refused"}, {}},
      // A name of two people of the address book is sent to neither.
      {"ann archer; Sam Twin",
       0,
       {"\"Sam Twin\" is the name of more than one entry of the address book " + fAddressBook,
        ": Sam Twin <sam@example.com>; sam twin <sam.twin@example.org>. Write the e-mail address"},
       {}},
      {"ann@example.com",
       0,
       {serverName + " offers no TLS", "set TLS=off in the [Mail] section of"},
       account + QStringList{"PasswordCommand=/usr/bin/printf s3cret-Pw"}},
      {"ann@example.com",
       0,
       {"mail server " + serverName},
       account + QStringList{"TLS=off", "PasswordCommand=/usr/bin/printf wrong-Pw"}},
  };
  for (const auto &c : cases) {
    // Each case gets its own sendmail program with its own exit code, so an args file exists only
    // where that program actually ran.
    const QString sendmail = dxtest::MakeSendmailStandIn(c.sendmailExit);
    dxtest::WriteMailProfile(
        QStringList{"SendmailPath=" + sendmail, "From=agent@example.com", "AddressBook=" + fAddressBook} +
        c.smtp);
    // No templates file is given, so only the salutation and the body file make up the memo.
    const auto dialog = Qvl(QString::fromLatin1(c.to), "Ann", fAttachment, "");
    const QString typed = Child<QPlainTextEdit>(dialog.get(), "MemoMsgText")->toPlainText();
    const TScopedMessageHandler boxes;
    Child<TGradientButton>(dialog.get(), "BtnSend")->click();
    ASSERT_EQ(boxes.Requests().size(), 1) << c.to;
    EXPECT_EQ(boxes.Requests()[0].kind, TMsgDlgType::mtError);
    for (const QString &part : c.expected)
      EXPECT_TRUE(boxes.Texts()[0].contains(part)) << boxes.Texts()[0].toStdString();
    // Only the mail program's own refusal comes after it was started.
    EXPECT_EQ(QFileInfo::exists(sendmail.left(sendmail.lastIndexOf(u'/') + 1) + "args"), c.sendmailExit != 0)
        << c.to;
    EXPECT_TRUE(dialog->isVisible()) << c.to;
    EXPECT_FALSE(dialog->Sent());
    // After the failure the To box still holds exactly what was typed, and the memo likewise.
    EXPECT_EQ(Child<QLineEdit>(dialog.get(), "EdtTo")->text(), QString::fromLatin1(c.to));
    EXPECT_EQ(Child<QPlainTextEdit>(dialog.get(), "MemoMsgText")->toPlainText(), typed);
    // The close box ends it with Cancel.
    dialog->close();
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
  }
}

TEST_F(EmailDialogTest, LogonAndBodyFileFailuresAreReportedBeforeTheDialogShows)
{
  // The profile's sendmail path does not exist and it has no SmtpUrl, so the constructor itself
  // throws, and its message asks for SmtpUrl.
  dxtest::WriteMailProfile({"SendmailPath=/nonexistent/sendmail"});
  try {
    TFmBOPEmail dialog("a@example.com", "s", "b", "", nullptr);
    ADD_FAILURE() << "logon did not fail";
  } catch (const Exception &error) {
    EXPECT_TRUE(error.Message().contains("Set SmtpUrl")) << error.Message().toStdString();
  }
  // The working sendmail is restored so that the second failure can only come from the missing
  // body file.
  dxtest::WriteMailProfile({"SendmailPath=" + fSendmail});
  const QString missing = fFolder + "missing body.txt";
  try {
    TFmQVLEmail dialog("a@example.com", "", "", missing, "", "", nullptr);
    ADD_FAILURE() << "body file did not fail";
  } catch (const Exception &error) {
    EXPECT_TRUE(error.Message().contains(missing)) << error.Message().toStdString();
  }
}

TEST_F(EmailDialogTest, BopDialogTakesBodyAsWholeAndAttachmentAsGiven)
{
  // The name ends in two blanks and is used exactly as given, unlike the QVL dialog, which treats
  // a name of blanks alone as no attachment.
  const QString attachment = fAttachment + "  ";
  dxtest::WriteFileBytes(attachment, "blank-ended name");
  TFmBOPEmail dialog("bop@example.com", "BOP - Archer Freight", "Line one\r\n\r\nLine three\r\n", attachment,
                     nullptr);
  dialog.show();
  EXPECT_EQ(dialog.objectName(), "FmBOPEmail");
  EXPECT_FALSE(Child<QRadioButton>(&dialog, "rbNew")->isVisible());
  EXPECT_EQ(Child<QListWidget>(&dialog, "lbAttachments")->item(0)->text(), attachment);
  const TScopedMessageHandler boxes;
  Child<TGradientButton>(&dialog, "BtnSend")->click();
  EXPECT_TRUE(dialog.Sent());
  const QJsonArray sent = Sent();
  ASSERT_EQ(sent.size(), 1);
  // The body is taken whole, including its empty line, with CRLF sent as "\n" and no salutation
  // added.
  EXPECT_EQ(sent[0].toObject()["body"].toString(), "Line one\n\nLine three\n");
  EXPECT_EQ(sent[0].toObject()["subject"].toString(), "BOP - Archer Freight");
  // The hash shows that the file sent is the blank-ended one and not fAttachment.
  EXPECT_EQ(sent[0].toObject()["attachments"].toArray()[0].toObject()["sha256"].toString(),
            dxtest::Sha256("blank-ended name"));
}

TEST_F(EmailDialogTest, RendersDialogsEditorAndButtonStatesInTheirColours)
{
  const QColor background(217, 225, 249), editBox(255, 255, 225);
  // How long an attachment's path is depends on the temporary folder; one wider than the list brings
  // a scroll bar, which must not change the colour the list is read to have.
  const QString longAttachment = dxtest::MakeTempFolder(QString(120, u'q')) + "Quote 17.pdf";
  dxtest::WriteFileBytes(longAttachment, "quote");
  for (const QString &attachment : {fAttachment, longAttachment}) {
    // Images are saved only on the short-path pass, so each file name is written once.
    const bool saved = attachment == fAttachment;
    {
      const auto dialog = Qvl("ann@example.com", "Ann", attachment, fTemplates);
      const QImage image = dialog->grab().toImage();
      EXPECT_EQ(Child<QWidget>(dialog.get(), "gbAttachments")->height(), 73);
      EXPECT_TRUE(!saved || image.save(RenderPath("qvl_email_templates.png")));
      // (200,15) falls on the dialog's own background in this layout.
      EXPECT_EQ(Pixel(image, {200, 15}), background);
      EXPECT_EQ(EditBoxColour(image, *dialog, "EdtTo"), editBox);
      // The QVL list is white, while the BOP list takes the dialog background and its subject box
      // is white.
      EXPECT_EQ(ListBackground(image, *dialog), QColor(Qt::white)) << attachment.toStdString();
    }
    {
      TFmBOPEmail dialog("bop@example.com", "BOP - Archer Freight", "Line one\r\n", attachment, nullptr);
      ShowSettled(dialog);
      const QImage image = dialog.grab().toImage();
      EXPECT_TRUE(!saved || image.save(RenderPath("bop_email.png")));
      EXPECT_EQ(EditBoxColour(image, dialog, "EdtSubject"), QColor(Qt::white));
      EXPECT_EQ(ListBackground(image, dialog), background) << attachment.toStdString();
    }
  }
  {
    const auto dialog = Qvl("ann@example.com", "", "", "");
    EXPECT_TRUE(dialog->grab().save(RenderPath("qvl_email_plain.png")));
  }
  {
    TfrmTemplate editor(fTemplates, nullptr);
    // The template is selected before showing, so the editor renders with Renew's lines.
    editor.SelectTemplate("Renew");
    ShowSettled(editor);
    EXPECT_EQ(editor.windowTitle(), "Email Body Template");
    EXPECT_EQ(Child<QLabel>(&editor, "Label1")->text(), "Template Changed.  Save Changes?");
    EXPECT_TRUE(editor.grab().save(RenderPath("template_editor.png")));
  }

  // The four states of a gradient button: border, light edge at the top, dark edge at the bottom, the
  // face colour running into the gradient colour between them.
  QWidget strip;
  strip.resize(4 * 70, 30);
  std::vector<TGradientButton *> buttons;
  for (int i = 0; i < 4; ++i) {
    auto *button = new TGradientButton(QStringLiteral("Send"), &strip);
    // The buttons are 62×25, start 70 pixels apart and sit 2 pixels from the top, so button i's
    // top-left corner is at (4 + 70·i, 2).
    button->setGeometry(4 + i * 70, 2, 62, 25);
    buttons.push_back(button);
  }
  ShowSettled(strip);
  // The test sets where the mouse is: the platform may have put its cursor over any button.
  for (TGradientButton *button : buttons) {
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(button, &leave);
  }
  // Only button 1 gets an enter event, which makes it Hot. Button 2 is held down and button 3
  // disabled, while button 0 stays Normal.
  QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
  QApplication::sendEvent(buttons[1], &enter);
  buttons[2]->setDown(true);
  buttons[3]->setEnabled(false);
  const QImage image = strip.grab().toImage();
  EXPECT_TRUE(image.save(RenderPath("gradient_buttons.png")));
  const TGradientButton::TState states[] = {TGradientButton::TState::Normal, TGradientButton::TState::Hot,
                                            TGradientButton::TState::Pressed,
                                            TGradientButton::TState::Disabled};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(buttons[size_t(i)]->State(), states[i]);
    const TGradientButton::TColors colors = TGradientButton::ColorsOf(states[i]);
    const int left = 4 + i * 70;
    // The rows are read relative to the top at y = 2: the border on row 0, the light edge on row
    // 1, the face on row 2, the gradient on row 21 and the dark edge on row 22. The last two
    // colour checks allow a tolerance.
    EXPECT_EQ(Pixel(image, {left, 2}), colors.border) << i;
    EXPECT_EQ(Pixel(image, {left + 3, 2 + 1}), colors.lightEdge) << i;
    EXPECT_EQ(Pixel(image, {left + 3, 2 + 22}), colors.darkEdge) << i;
    EXPECT_TRUE(Near(Pixel(image, {left + 3, 2 + 2}), colors.face)) << i;
    EXPECT_TRUE(Near(Pixel(image, {left + 3, 2 + 21}), colors.gradient)) << i;
  }
}
