/*
 * An event filter on the application answers dialogs as they are shown. Message boxes have their
 * text printed on standard output and are then confirmed. The two email dialogs with these object
 * names get the named button clicked, and XiButton1 is clicked if the dialog is still visible
 * afterwards. qvlemail_driver_arm creates the filter as a child of qApp and installs it.
 */
#include "AbiDriver.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>

#include <cstdio>

namespace {

class TDialogDriver : public QObject {
public:
  TDialogDriver(QString button, QObject *parent) : QObject(parent), fButton(std::move(button)) {}

protected:
  bool eventFilter(QObject *watched, QEvent *event) override
  {
    if (event->type() != QEvent::Show)
      return false;
    if (auto *box = qobject_cast<QMessageBox *>(watched)) {
      std::printf("box: %s\n", box->text().toUtf8().constData());
      std::fflush(stdout);
      // The zero-delay timer lets the show event finish before the box is answered. With the box
      // as context, the timer is dropped if the box is destroyed first.
      QTimer::singleShot(0, box, [box] {
        if (QAbstractButton *ok = box->button(QMessageBox::Ok))
          ok->click();
        else
          box->accept();
      });
    } else if (auto *dialog = qobject_cast<QDialog *>(watched);
               dialog && (dialog->objectName() == u"FmQVLEmail" || dialog->objectName() == u"FmBOPEmail")) {
      // The QPointer turns null if the dialog is destroyed before the timer fires.
      QPointer<QDialog> target(dialog);
      QTimer::singleShot(0, dialog, [this, target] { Press(target); });
    }
    // Returning false lets every event, including the show, go on as usual.
    return false;
  }

private:
  void Press(const QPointer<QDialog> &dialog)
  {
    if (auto *button = dialog->findChild<QAbstractButton *>(fButton))
      button->click();
    // Only a dialog that is still open after the first click gets XiButton1 clicked.
    if (dialog && dialog->isVisible())
      if (auto *cancel = dialog->findChild<QAbstractButton *>(QStringLiteral("XiButton1")))
        cancel->click();
  }

  QString fButton;
};

} // namespace

extern "C" void qvlemail_driver_arm(const char *button)
{
  auto *driver = new TDialogDriver(QString::fromUtf8(button), qApp);
  qApp->installEventFilter(driver);
}
