/*
 * Paints a button itself in four states: disabled, pressed, hot while the mouse is over it, and
 * normal, in that order of priority. fHot is set and cleared by the enter and leave events, each
 * followed by a repaint. paintEvent takes the state's six colours from ColorsOf and fills a
 * vertical gradient. It then draws light and dark bevel edges and a one-pixel border, centres the
 * optional icon and the text together, and adds a dotted focus rectangle when focused.
 */
#include "email/GradientButton.h"

#include <QLinearGradient>
#include <QPainter>

TGradientButton::TGradientButton(const QString &caption, QWidget *parent) : QAbstractButton(parent)
{
  setText(caption);
  QFont font(QStringLiteral("Arial"));
  font.setPixelSize(12);
  setFont(font);
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_Hover);
}

TGradientButton::TColors TGradientButton::ColorsOf(TState state)
{
  switch (state) {
  case TState::Hot:
    // Each set lists six colours in the member order of TColors.
    return {{255, 255, 193}, {33, 69, 163}, {194, 208, 243}, {194, 208, 243}, {28, 58, 138}, {255, 255, 255}};
  case TState::Pressed:
    return {{149, 172, 234}, {255, 255, 193}, {194, 208, 243}, {36, 78, 185}, {36, 78, 185}, {0, 0, 0}};
  case TState::Disabled:
    return {{238, 238, 238}, {255, 255, 255}, {210, 210, 210},
            {255, 255, 255}, {128, 128, 128}, {128, 128, 128}};
  case TState::Normal:
    break;
  }
  // Normal, and any state the switch does not list, uses this set.
  return {{255, 255, 255}, {179, 196, 240}, {77, 134, 168}, {209, 233, 233}, {137, 177, 201}, {0, 0, 0}};
}

TGradientButton::TState TGradientButton::State() const
{
  // Disabled takes priority over pressed, and pressed over hot.
  if (!isEnabled())
    return TState::Disabled;
  if (isDown())
    return TState::Pressed;
  return fHot ? TState::Hot : TState::Normal;
}

QSize TGradientButton::sizeHint() const
{
  return {62, 25};
}

void TGradientButton::enterEvent(QEnterEvent *event)
{
  fHot = true;
  update();
  QAbstractButton::enterEvent(event);
}

void TGradientButton::leaveEvent(QEvent *event)
{
  fHot = false;
  update();
  QAbstractButton::leaveEvent(event);
}

void TGradientButton::paintEvent(QPaintEvent *)
{
  const TColors colors = ColorsOf(State());
  QPainter painter(this);
  // A one-pixel pen draws a QRect one pixel wider and taller than its size, so the border
  // rectangle is shrunk at the right and bottom to stay inside the widget.
  const QRect outer = rect().adjusted(0, 0, -1, -1);
  const QRect inner = outer.adjusted(1, 1, -1, -1);
  // The face colour fills the first row inside the edges and the gradient colour the last one.
  QLinearGradient gradient(QPointF(0, inner.top() + 1.5), QPointF(0, inner.bottom() - 0.5));
  gradient.setColorAt(0, colors.face);
  gradient.setColorAt(1, colors.gradient);
  // Fills the whole widget; the edges and border are drawn over it afterwards.
  painter.fillRect(rect(), gradient);

  // Light edge top and left, dark edge bottom and right, inside the border.
  painter.setPen(colors.lightEdge);
  painter.drawLine(inner.topLeft(), inner.topRight());
  painter.drawLine(inner.topLeft(), inner.bottomLeft());
  painter.setPen(colors.darkEdge);
  painter.drawLine(inner.bottomLeft(), inner.bottomRight());
  painter.drawLine(inner.topRight(), inner.bottomRight());
  painter.setPen(colors.border);
  painter.drawRect(outer);

  const QPixmap picture = icon().isNull() ? QPixmap() : icon().pixmap(iconSize());
  constexpr int kSpacing = 4;
  const int textWidth = fontMetrics().horizontalAdvance(text());
  const int contentWidth = textWidth + (picture.isNull() ? 0 : picture.width() + kSpacing);
  // The icon, a 4-pixel gap and the text are centred as one block. Example: width 62, text 30 wide
  // and a 16-pixel icon give 50 in all, so the icon starts at 6 and the text at 26.
  int x = (width() - contentWidth) / 2;
  if (!picture.isNull()) {
    painter.drawPixmap(x, (height() - picture.height()) / 2, picture);
    x += picture.width() + kSpacing;
  }
  painter.setPen(colors.text);
  // TextShowMnemonic underlines the letter after '&' instead of showing the ampersand.
  painter.drawText(QRect(x, 0, textWidth + 1, height()),
                   Qt::AlignVCenter | Qt::AlignLeft | Qt::TextShowMnemonic, text());

  if (hasFocus()) {
    QPen focus(FocusColor());
    focus.setStyle(Qt::DotLine);
    painter.setPen(focus);
    // The focus rectangle lies three pixels inside the border.
    painter.drawRect(outer.adjusted(3, 3, -3, -3));
  }
}
