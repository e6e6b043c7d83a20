// dxemail SUBJECT ATTACHMENT [--to ADDRESS] [--sends N]
// Sends as the form window's E-mail command does: qvlSendEmail with an empty recipient, name, body and
// template, through the e-mail library in this program's own folder; N sends one after another (1).
// Prints "box: <text>" for every message box (answered with OK) and "error: <text>" for an exception,
// carriage returns and line feeds shown as \r and \n. The library's message dialog is answered by
// typing ADDRESS into EdtTo and pressing BtnSend, or without --to by Cancel.
// Ends with 0 when every send was sent, 1 when one was not, 2 on an exception or a wrong command line.
#include "app/emailbind/SendEmail.h"

#include "common/Messages.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>

#include <cstdio>
#include <exception>

namespace {

void Print(const char *kind, QString text)
{
  text.replace(u'\r', QStringLiteral("\\r")).replace(u'\n', QStringLiteral("\\n"));
  std::printf("%s: %s\n", kind, text.toUtf8().constData());
  std::fflush(stdout);
}

// Answers what the library shows, looked for among the top-level widgets by their names.
void AnswerWindows(const QString &address)
{
  for (QWidget *window : QApplication::topLevelWidgets()) {
    if (!window->isVisible())
      continue;
    if (auto *box = qobject_cast<QMessageBox *>(window)) {
      Print("box", box->text());
      box->done(QMessageBox::Ok);
    } else if (window->objectName() == u"FmQVLEmail") {
      if (address.isEmpty()) {
        window->findChild<QAbstractButton *>(QStringLiteral("XiButton1"))->click();
        continue;
      }
      window->findChild<QLineEdit *>(QStringLiteral("EdtTo"))->setText(address);
      window->findChild<QAbstractButton *>(QStringLiteral("BtnSend"))->click();
    }
  }
}

int Usage()
{
  std::fprintf(stderr, "usage: dxemail SUBJECT ATTACHMENT [--to ADDRESS] [--sends N]\n");
  return 2;
}

} // namespace

int main(int argc, char *argv[])
{
  QApplication application(argc, argv);
  QStringList arguments = QApplication::arguments().mid(1);
  if (arguments.size() < 2)
    return Usage();
  const QString subject = arguments.takeFirst();
  const QString attachment = arguments.takeFirst();
  QString address;
  int sends = 1;
  while (arguments.size() >= 2) {
    const QString option = arguments.takeFirst();
    const QString value = arguments.takeFirst();
    if (option == u"--to")
      address = value;
    else if (option == u"--sends")
      sends = value.toInt();
    else
      return Usage();
  }
  if (!arguments.isEmpty() || sends < 1)
    return Usage();

  SetMessageHandler([](const TMessageRequest &request) {
    Print("box", request.text);
    return UnansweredResult(request.buttons);
  });
  QTimer answering;
  QObject::connect(&answering, &QTimer::timeout, [&address] { AnswerWindows(address); });
  answering.start(20);
  try {
    bool sent = true;
    for (int i = 0; i < sends; ++i)
      sent = qvlSendEmail(QString(), QString(), subject, QString(), attachment, QString()) && sent;
    return sent ? 0 : 1;
  } catch (const std::exception &error) {
    Print("error", QString::fromUtf8(error.what()));
    return 2;
  }
}
