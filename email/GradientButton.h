#pragma once

#include <QAbstractButton>
#include <QColor>

// A push button painted with a vertical gradient, in the colours of the message dialogs: one scheme
// for each of the normal, mouse-over, pressed and disabled states. The picture, when set, stands left
// of the caption with 4 pixels between; the caption is Arial, 12 pixels high.
class TGradientButton : public QAbstractButton {
  Q_OBJECT
public:
  enum class TState { Normal, Hot, Pressed, Disabled };
  struct TColors {
    QColor face, gradient, darkEdge, lightEdge, border, text;
  };

  explicit TGradientButton(const QString &caption, QWidget *parent = nullptr);

  static TColors ColorsOf(TState state);
  static QColor FocusColor() { return QColor(77, 134, 168); }
  TState State() const;
  QSize sizeHint() const override;

protected:
  void paintEvent(QPaintEvent *event) override;
  void enterEvent(QEnterEvent *event) override;
  void leaveEvent(QEvent *event) override;

private:
  bool fHot = false;
};
