#pragma once

#include <QString>

#include <concepts>
#include <functional>

class QFontMetrics;

// The caption unchanged when its drawn width fits the maximum; otherwise it is cut from the end and
// "..." appended until it fits, and an empty text when even a few characters and "..." do not fit.
QString CheckNeedForEllipses(const std::function<int(const QString &)> &textWidth, const QString &caption,
                             int maxWidth);
QString CheckNeedForEllipses(const QFontMetrics &metrics, const QString &caption, int maxWidth);

// The same on a drawing canvas with its font set.
template <typename TCanvas>
requires requires(const TCanvas &canvas, const QString &text)
{
  {
    canvas.TextWidth(text)
    } -> std::convertible_to<int>;
}
QString CheckNeedForEllipses(const TCanvas &canvas, const QString &caption, int maxWidth)
{
  return CheckNeedForEllipses(
      [&canvas](const QString &text) { return static_cast<int>(canvas.TextWidth(text)); }, caption, maxWidth);
}
