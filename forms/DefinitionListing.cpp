/*
 * Formats single values as listing words: quoted text, a rectangle and a flag.
 */
#include "forms/DefinitionListing.h"

QString ListingQuote(const QString &text)
{
  QString out = QStringLiteral("\"");
  for (const QChar c : text) {
    if (c == u'"' || c == u'\\')
      out += u'\\' + QString(c);
    else if (c.unicode() < 0x20 || c.unicode() == 0x7F)
      out += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
    else
      out += c;
  }
  return out + u'"';
}

QString ListingRect(const TDefRect &r)
{
  return QStringLiteral("rect=%1,%2,%3,%4").arg(r.Left).arg(r.Top).arg(r.Right).arg(r.Bottom);
}

QString ListingFlag(bool value)
{
  return value ? QStringLiteral("1") : QStringLiteral("0");
}
