#pragma once

#include <QString>
#include <QStringList>

// The body-template file: one ini section per template ("New", "Renew", "Custom"); "Lines" gives the
// number of lines (5 when missing) and "Line0", "Line1", ... hold them (empty when missing).

// The lines of one template. A missing file reads as empty sections.
QStringList ReadBodyTemplate(const QString &templateFile, const QString &section);

// Writes "Lines" and every line of a template into its section, an empty line as nine blanks, creating
// the file when needed. Raises Exception "Unable to write to <file>" when it cannot be written.
void WriteBodyTemplate(const QString &templateFile, const QString &section, const QStringList &lines);

// The lines of an editor's text, as a list of lines reads it: a final line break ends the last line
// rather than adding an empty one.
QStringList TextLines(const QString &text);
// The editor text of lines: each line followed by a line break, so a final empty line is kept.
QString LinesText(const QStringList &lines);
