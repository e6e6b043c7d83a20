#pragma once

#include <QString>
#include <QStringView>

namespace dxp {

// Case rules of the system: only the ASCII letters a-z and A-Z change case; every other character stays.
QString AsciiUpper(QStringView text);
QString AsciiLower(QStringView text);
QChar AsciiUpperChar(QChar c);
bool AsciiEqualsIgnoreCase(QStringView a, QStringView b);
// Negative, zero or positive, comparing UTF-16 units after folding a-z to upper case.
int AsciiCompareIgnoreCase(QStringView a, QStringView b);
// Position of the first occurrence of part in text ignoring ASCII case, or -1; an empty part gives -1.
qsizetype AsciiIndexOfIgnoreCase(QStringView text, QStringView part, qsizetype from = 0);

// The system's Trim: drops every character up to U+0020 at both ends (QString::trimmed does not).
QString SysTrim(QStringView text);
// The same without a copy, for readers that trim every line of a file.
QStringView SysTrimmedView(QStringView text);
QString SysTrimLeft(QStringView text);
QString SysTrimRight(QStringView text);

} // namespace dxp
