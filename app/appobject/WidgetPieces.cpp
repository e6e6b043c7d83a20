#include "app/appobject/WidgetPieces.h"

#include "common/Messages.h"

#include <QLayout>
#include <QToolButton>

QToolButton *MakeGlyphButton(QWidget *parent, const char *name, const QString &hint,
                             QStyle::StandardPixmap glyph, int size)
{
  auto *button = new QToolButton(parent);
  button->setObjectName(QString::fromLatin1(name));
  button->setToolTip(hint);
  button->setAutoRaise(true);
  button->setFixedSize(size, size);
  button->setIcon(parent->style()->standardIcon(glyph));
  return button;
}

void MakeWhiteWindow(QWidget *window)
{
  window->setAutoFillBackground(true);
  QPalette white = window->palette();
  white.setColor(QPalette::Window, Qt::white);
  window->setPalette(white);
  if (window->layout())
    window->layout()->setContentsMargins(10, 10, 10, 10);
}

void RunGuarded(const std::function<void()> &action)
{
  try {
    action();
  } catch (const std::exception &error) {
    ErrorMessage(QString::fromUtf8(error.what()));
  }
}
