#include "app/appobject/WidgetPieces.h"

#include "common/Messages.h"

#include <QHash>
#include <QLayout>
#include <QToolButton>

namespace {

// A style builds a standard icon anew each time, decoding every size of its picture; a form window
// asks for ten of them. Each style's icons are kept until the style goes.
QIcon StandardGlyph(const QStyle &style, QStyle::StandardPixmap glyph)
{
  static QHash<const QStyle *, QHash<int, QIcon>> icons;
  if (!icons.contains(&style))
    QObject::connect(&style, &QObject::destroyed, [&style] { icons.remove(&style); });
  QHash<int, QIcon> &ofStyle = icons[&style];
  const auto found = ofStyle.constFind(glyph);
  if (found != ofStyle.constEnd())
    return *found;
  return ofStyle.insert(glyph, style.standardIcon(glyph)).value();
}

} // namespace

QToolButton *MakeGlyphButton(QWidget *parent, const char *name, const QString &hint,
                             QStyle::StandardPixmap glyph, int size)
{
  auto *button = new QToolButton(parent);
  button->setObjectName(QString::fromLatin1(name));
  button->setToolTip(hint);
  button->setAutoRaise(true);
  button->setFixedSize(size, size);
  button->setIcon(StandardGlyph(*parent->style(), glyph));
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
