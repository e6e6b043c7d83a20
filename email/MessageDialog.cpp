/*
 * Builds the message dialog shared by both message forms and sends what it holds. The constructor
 * reads the mail profile, then builds three stacked parts: a top bar with Send, Cancel and hidden
 * template choices, a fixed address panel, and a splitter holding the body editor over the
 * attachment list. Send runs actSendMessageExecute, which may first ask a subclass through
 * OfferEditedTemplate. It then calls SubmitMessage, which resolves the To box against the
 * profile's address book, builds the mail message and submits it. Any exception is shown in a
 * message box and the dialog stays open; only a completed submission sets Sent and accepts.
 */
#include "email/MessageDialog.h"

#include "email/BodyTemplate.h"
#include "email/GradientButton.h"

#include "common/Messages.h"
#include "common/WindowHelpers.h"
#include "platform/Exception.h"
#include "platform/mail/MailAddress.h"
#include "platform/mail/MailTransport.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSplitter>
#include <QVBoxLayout>

namespace {

// The fixed heights of the top bar and address panel, and the starting attachments height, are
// subtracted from the dialog height in resizeEvent to size the body.
constexpr int kTopBarHeight = 30;
constexpr int kAddressHeight = 71;
constexpr int kAttachmentsHeight = 73;
// The left edge shared by the To and Subject boxes; TAddressPanel::resizeEvent uses it to keep
// them stretched.
constexpr int kEditLeft = 76;

// The picture of the Send button: a small envelope.
QIcon EnvelopeIcon()
{
  // The envelope is a 16 by 12 rectangle with two lines from its top corners meeting at (8, 6),
  // drawing the flap.
  QPixmap pixmap(16, 12);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setPen(QColor(33, 69, 163));
  painter.setBrush(QColor(255, 255, 193));
  painter.drawRect(0, 0, 15, 11);
  painter.drawLine(0, 0, 8, 6);
  painter.drawLine(15, 0, 8, 6);
  return QIcon(pixmap);
}

// A child widget paints no background of its own unless autoFillBackground is on, so the Window
// colour alone would not show.
void PaintBackground(QWidget *widget, const QColor &color)
{
  QPalette palette = widget->palette();
  palette.setColor(QPalette::Window, color);
  widget->setPalette(palette);
  widget->setAutoFillBackground(true);
}

// Only the Base role changes, which edit boxes and lists use for their text area, so the frame
// around them keeps the dialog colour.
void PaintBase(QWidget *widget, const QColor &color)
{
  QPalette palette = widget->palette();
  palette.setColor(QPalette::Base, color);
  widget->setPalette(palette);
}

// The edit boxes stretch with the panel, 4 pixels short of its right edge.
class TAddressPanel : public QWidget {
public:
  using QWidget::QWidget;

protected:
  // Each edit box keeps its position and becomes the panel width less 80, never under 20: a panel
  // 533 wide gives 453, the width the boxes are built with.
  void resizeEvent(QResizeEvent *) override
  {
    for (QLineEdit *edit : findChildren<QLineEdit *>())
      edit->resize(qMax(20, width() - kEditLeft - 4), edit->height());
  }
};

// One text for every entry of the To box that names nobody or more than one person of the book: a
// name of two entries is never taken as either, since the message could reach the wrong person.
QString RecipientProblems(const dxp::TResolvedRecipients &recipients, const QString &bookPath)
{
  // An empty result means nothing is wrong; SubmitMessage relies on that. All unresolved entries
  // share one sentence, while each ambiguous name gets its own line listing its candidates.
  QStringList problems;
  if (!recipients.unresolved.isEmpty())
    problems << QStringLiteral("These recipients could not be found: %1. Write an e-mail address or a name "
                               "of the address book.")
                    .arg(recipients.unresolved.join(QStringLiteral("; ")));
  for (const dxp::TAmbiguousRecipient &ambiguous : recipients.ambiguous)
    problems << QStringLiteral("\"%1\" is the name of more than one entry of the address book %2: %3. Write "
                               "the e-mail address of the one you mean.")
                    .arg(ambiguous.name, bookPath, ambiguous.candidates.join(QStringLiteral("; ")));
  return problems.join(u'\n');
}

// Shows the wait cursor for one scope. The destructor also runs during stack unwinding, so a
// failed send still restores the default cursor before the error box appears.
class TCursorScope {
public:
  TCursorScope() { WaitCursor(); }
  ~TCursorScope() { DefaultCursor(); }
  TCursorScope(const TCursorScope &) = delete;
  TCursorScope &operator=(const TCursorScope &) = delete;
};

} // namespace

// The profile is read in the initializer list, before any widget exists. EffectiveTransport is
// then called with it and its result is discarded.
TMessageDialog::TMessageDialog(const QString &name, QWidget *parent)
    : QDialog(parent), fProfile(dxp::ReadMailProfile(dxp::MailProfilePath()))
{
  dxp::EffectiveTransport(fProfile);
  setObjectName(name);
  setWindowTitle(QStringLiteral("Message"));
  setFont(QFont(QStringLiteral("MS Sans Serif"), 8));
  PaintBackground(this, BackgroundColor());
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  // The Build methods create the widgets the layout adds below, so they must run first.
  BuildTopBar();
  BuildAddressPanel();
  BuildMessageArea();
  layout->addWidget(Panel4);
  layout->addWidget(PnlAddress);
  layout->addWidget(Splitter1, 1);
  // At this size the body starts 355 − 30 − 71 − 3 − 73 = 178 pixels high, the same figure
  // resizeEvent derives.
  resize(533, 355);
  // The template choices are hidden by default; a derived dialog can show them with
  // ShowTemplateChoice(true).
  ShowTemplateChoice(false);
}

TMessageDialog::~TMessageDialog() = default;

void TMessageDialog::BuildTopBar()
{
  Panel4 = new QWidget(this);
  Panel4->setObjectName(QStringLiteral("Panel4"));
  Panel4->setFixedHeight(kTopBarHeight);
  BtnSend = new TGradientButton(QStringLiteral("Send"), Panel4);
  BtnSend->setObjectName(QStringLiteral("BtnSend"));
  BtnSend->setIcon(EnvelopeIcon());
  BtnSend->setIconSize(QSize(16, 12));
  // Send and Cancel are both 62 by 25, at x 8 and 76, inside the 30-pixel bar.
  BtnSend->setGeometry(8, 2, 62, 25);
  XiButton1 = new TGradientButton(QStringLiteral("Cancel"), Panel4);
  XiButton1->setObjectName(QStringLiteral("XiButton1"));
  XiButton1->setGeometry(76, 2, 62, 25);
  LblUseTitle = new QLabel(QStringLiteral("Use Template:    "), Panel4);
  LblUseTitle->setObjectName(QStringLiteral("LblUseTitle"));
  LblUseTitle->move(232, 7);
  // Builds one radio button on the top bar with its object name and caption, at the given x and a
  // fixed y of 6.
  const auto radio = [this](const char *objectName, const char *caption, int x) {
    auto *button = new QRadioButton(QString::fromLatin1(caption), Panel4);
    button->setObjectName(QString::fromLatin1(objectName));
    button->move(x, 6);
    return button;
  };
  rbNew = radio("rbNew", "New", 312);
  rbRenew = radio("rbRenew", "Renew", 372);
  rbCustom = radio("rbCustom", "Custom", 448);
  connect(BtnSend, &QAbstractButton::clicked, this, &TMessageDialog::actSendMessageExecute);
  connect(XiButton1, &QAbstractButton::clicked, this, &TMessageDialog::XiButton1Click);
}

void TMessageDialog::BuildAddressPanel()
{
  PnlAddress = new TAddressPanel(this);
  PnlAddress->setObjectName(QStringLiteral("PnlAddress"));
  PnlAddress->setFixedHeight(kAddressHeight);
  BtnTo = new TGradientButton(QStringLiteral("To.."), PnlAddress);
  BtnTo->setObjectName(QStringLiteral("BtnTo"));
  BtnTo->setGeometry(8, 6, 62, 25);
  // The To.. button is created disabled and nothing here connects it.
  BtnTo->setEnabled(false);
  EdtTo = new QLineEdit(PnlAddress);
  EdtTo->setObjectName(QStringLiteral("EdtTo"));
  EdtTo->setGeometry(kEditLeft, 8, 453, 21);
  PaintBase(EdtTo, EditBoxColor());
  LblSubject = new QLabel(QStringLiteral("Subject"), PnlAddress);
  LblSubject->setObjectName(QStringLiteral("LblSubject"));
  LblSubject->move(12, 44);
  EdtSubject = new QLineEdit(PnlAddress);
  EdtSubject->setObjectName(QStringLiteral("EdtSubject"));
  EdtSubject->setGeometry(kEditLeft, 40, 453, 21);
  PaintBase(EdtSubject, EditBoxColor());
}

void TMessageDialog::BuildMessageArea()
{
  Splitter1 = new QSplitter(Qt::Vertical, this);
  Splitter1->setObjectName(QStringLiteral("Splitter1"));
  Splitter1->setHandleWidth(3);
  // With collapsing off, dragging the handle can never shrink either group to nothing.
  Splitter1->setChildrenCollapsible(false);

  gbMessageText = new QGroupBox(QStringLiteral("Message Text"), Splitter1);
  gbMessageText->setObjectName(QStringLiteral("gbMessageText"));
  MemoMsgText = new QPlainTextEdit(gbMessageText);
  MemoMsgText->setObjectName(QStringLiteral("MemoMsgText"));
  MemoMsgText->setLineWrapMode(QPlainTextEdit::NoWrap);
  MemoMsgText->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  MemoMsgText->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  PaintBase(MemoMsgText, Qt::white);
  auto *messageLayout = new QVBoxLayout(gbMessageText);
  messageLayout->setContentsMargins(2, 2, 2, 2);
  messageLayout->addWidget(MemoMsgText);
  connect(MemoMsgText, &QPlainTextEdit::textChanged, this, &TMessageDialog::MemoMsgTextChange);

  gbAttachments = new QGroupBox(QStringLiteral("Attachments"), Splitter1);
  gbAttachments->setObjectName(QStringLiteral("gbAttachments"));
  lbAttachments = new QListWidget(gbAttachments);
  lbAttachments->setObjectName(QStringLiteral("lbAttachments"));
  lbAttachments->setFrameShape(QFrame::NoFrame);
  // Its own minimum would hold the group above the 73 pixels it starts with.
  lbAttachments->setMinimumHeight(16);
  PaintBase(lbAttachments, BackgroundColor());
  auto *attachmentLayout = new QVBoxLayout(gbAttachments);
  attachmentLayout->setContentsMargins(2, 2, 2, 2);
  attachmentLayout->addWidget(lbAttachments);
  Splitter1->addWidget(gbMessageText);
  Splitter1->addWidget(gbAttachments);
  // When the window grows the body takes the extra height and the attachments group stays the
  // same.
  Splitter1->setStretchFactor(0, 1);
  Splitter1->setStretchFactor(1, 0);
  // The flag should record only a drag by the user; resizeEvent blocks the splitter's signals
  // while it sets the sizes itself.
  connect(Splitter1, &QSplitter::splitterMoved, this, [this] { fSplitterMoved = true; });
}

QStringList TMessageDialog::BodyLines() const
{
  // The header describes the line splitting, which TextLines performs.
  return TextLines(MemoMsgText->toPlainText());
}

void TMessageDialog::SetBodyLines(const QStringList &lines)
{
  MemoMsgText->setPlainText(LinesText(lines));
}

void TMessageDialog::SetBodyText(const QString &text)
{
  QString plain = text;
  // Windows breaks are replaced before lone carriage returns; in the other order "\r\n" would
  // become two line breaks and add a blank line.
  plain.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  plain.replace(u'\r', u'\n');
  MemoMsgText->setPlainText(plain);
}

void TMessageDialog::AddAttachment(const QString &path)
{
  // Each path is one list item, and SubmitMessage attaches them in list order.
  lbAttachments->addItem(path);
}

void TMessageDialog::ShowTemplateChoice(bool visible)
{
  for (QWidget *widget : {static_cast<QWidget *>(LblUseTitle), static_cast<QWidget *>(rbNew),
                          static_cast<QWidget *>(rbRenew), static_cast<QWidget *>(rbCustom)})
    widget->setVisible(visible);
}

void TMessageDialog::resizeEvent(QResizeEvent *event)
{
  QDialog::resizeEvent(event);
  // The attachments stay 73 high and the body takes the rest, until the user moves the splitter.
  if (fSplitterMoved)
    return;
  // The body gets everything the fixed parts leave, floored at 0 so a very small dialog never asks
  // for a negative size.
  const int body = height() - kTopBarHeight - kAddressHeight - Splitter1->handleWidth() - kAttachmentsHeight;
  const QSignalBlocker quiet(Splitter1);
  Splitter1->setSizes({qMax(0, body), kAttachmentsHeight});
}

void TMessageDialog::MemoMsgTextChange()
{
  // textChanged also fires when SetBodyLines or SetBodyText fill the editor, so those calls set
  // this flag too; nothing in this class clears it.
  fBodyChanged = true;
}

void TMessageDialog::XiButton1Click()
{
  // Rejecting leaves fSent false, so Sent reports that nothing went out.
  reject();
}

void TMessageDialog::actSendMessageExecute()
{
  // Nothing may escape into the event loop; a failure keeps the dialog open with the message intact.
  try {
    // Returning here shows no error and keeps the dialog open, letting the subclass's prompt stand
    // as the only feedback.
    if (fTemplateChosen && fBodyChanged && !OfferEditedTemplate())
      return;
    const TCursorScope cursor;
    SubmitMessage();
  } catch (const Exception &error) {
    ErrorMessage(error.Message());
    return;
  } catch (const std::exception &error) {
    ErrorMessage(QString::fromUtf8(error.what()));
    return;
  }
  // Only reached when SubmitMessage returns normally, so a dialog accepted this way always reports
  // Sent.
  fSent = true;
  accept();
}

void TMessageDialog::SubmitMessage()
{
  // Without an address-book path an empty book is used, so only plain e-mail addresses can
  // resolve.
  const dxp::TAddressBook book =
      fProfile.addressBook.isEmpty() ? dxp::TAddressBook() : dxp::TAddressBook::Load(fProfile.addressBook);
  const dxp::TResolvedRecipients recipients = dxp::ResolveRecipients(EdtTo->text(), book);
  // Recipient problems are thrown like any other failure and end up in the error box shown by
  // actSendMessageExecute.
  if (const QString problems = RecipientProblems(recipients, fProfile.addressBook); !problems.isEmpty())
    throw Exception(problems);
  if (recipients.addresses.isEmpty())
    throw Exception(QStringLiteral("Please enter at least one recipient in the To box."));
  dxp::TMailMessage message;
  message.from = dxp::SenderAddress(fProfile);
  message.to = recipients.addresses;
  message.subject = EdtSubject->text();
  message.bodyLines = BodyLines();
  for (int i = 0; i < lbAttachments->count(); ++i)
    message.attachments << lbAttachments->item(i)->text();
  // A warning comes after a submission that went through; it is shown, but the message still
  // counts as sent.
  if (const QString warning = dxp::SubmitMail(fProfile, message); !warning.isEmpty())
    WarningMessage(warning);
}
