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

} // namespace dxp
