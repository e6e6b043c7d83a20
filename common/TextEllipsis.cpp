/*
 * Shortens a caption to a pixel width through one width-measuring function; the font-metrics
 * overload supplies horizontalAdvance as that function.
 */
#include "common/TextEllipsis.h"

#include <QFontMetrics>

QString CheckNeedForEllipses(const std::function<int(const QString &)> &textWidth, const QString &caption,
                             int maxWidth)
{
  const auto TextTooLong = [&](const QString &text) { return textWidth(text) > maxWidth; };
  if (!TextTooLong(caption))
    return caption;
  QString result = caption + QStringLiteral("...");
  while (TextTooLong(result)) {
    if (result.size() <= 4)
      return {};
    // Each pass cuts the three dots plus one more character and then re-adds the dots. At four
    // characters or fewer the loop gives up with an empty text.
    result = result.left(result.size() - 4) + QStringLiteral("...");
  }
  return result;
}

QString CheckNeedForEllipses(const QFontMetrics &metrics, const QString &caption, int maxWidth)
{
  return CheckNeedForEllipses([&metrics](const QString &text) { return metrics.horizontalAdvance(text); },
                              caption, maxWidth);
}
