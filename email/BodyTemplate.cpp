#include "email/BodyTemplate.h"

#include "platform/IniFile.h"

namespace {

const QString kLinesKey = QStringLiteral("Lines");
constexpr int kDefaultLines = 5;
// A damaged count must not make a reader loop for billions of lines.
constexpr int kMaxLines = 10000;
// Writers keep an empty line as nine blanks, so the key is never written empty.
const QString kEmptyLine = QStringLiteral("         ");

QString LineKey(int index)
{
  return QStringLiteral("Line") + QString::number(index);
}

} // namespace

QStringList ReadBodyTemplate(const QString &templateFile, const QString &section)
{
  const TIniFile ini(templateFile);
  const int count = qBound(0, ini.ReadInteger(section, kLinesKey, kDefaultLines), kMaxLines);
  QStringList lines;
  for (int i = 0; i < count; ++i)
    lines << ini.ReadString(section, LineKey(i), QString());
  return lines;
}

void WriteBodyTemplate(const QString &templateFile, const QString &section, const QStringList &lines)
{
  TIniFile ini(templateFile);
  ini.WriteInteger(section, kLinesKey, int(lines.size()));
  for (int i = 0; i < lines.size(); ++i)
    ini.WriteString(section, LineKey(i), lines[i].isEmpty() ? kEmptyLine : lines[i]);
}

QStringList TextLines(const QString &text)
{
  if (text.isEmpty())
    return {};
  QStringList lines = text.split(u'\n');
  if (text.endsWith(u'\n'))
    lines.removeLast();
  return lines;
}

QString LinesText(const QStringList &lines)
{
  QString text;
  for (const QString &line : lines)
    text += line + u'\n';
  return text;
}
