#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace dxp {

// Windows-1252 ("ANSI"). Every one of the 256 bytes decodes (the five holes of the code page decode to
// the C1 control of the same value); a character the code page lacks encodes as "?".
QString DecodeCp1252(QByteArrayView bytes);
QByteArray EncodeCp1252(QStringView text);
char EncodeCp1252Char(QChar c);
QChar DecodeCp1252Char(unsigned char b);
// True when the code page holds the character, so that it encodes as itself and not as "?".
bool InCp1252(QChar c);
// The character's one-character capital or small form, as Unicode gives it, unless that would take a
// character the code page holds out of it: "µ" and "ƒ", whose capitals (Greek Mu, Latin F with hook)
// the code page lacks, stay as they are; "ÿ" becomes "Ÿ"; "ß", which has no one-character capital,
// stays. A character outside the code page changes as Unicode has it.
QChar UpperInCp1252(QChar c);
QChar LowerInCp1252(QChar c);

} // namespace dxp
