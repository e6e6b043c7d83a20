#include "dbf/CBLimits.h"

#include "dbf/CBDBError.h"
#include "platform/Cp1252.h"

namespace {

// Every UTF-16 unit gives at most one byte (a character the code page lacks becomes one "?"), so a
// text no longer than the limit needs no encoding to be known to fit.
qsizetype AnsiLength(const QString &text, qsizetype limit)
{
  return text.size() <= limit ? text.size() : dxp::EncodeCp1252(text).size();
}

} // namespace

void CheckPathLimit(const QString &path)
{
  if (AnsiLength(path, cblimits::MaxPathLength) > cblimits::MaxPathLength)
    throw ECBDBError(
        QStringLiteral("Table path %1 is longer than %2 characters.").arg(path).arg(cblimits::MaxPathLength));
}

void CheckKeyLimit(const QString &key, const QString &table)
{
  if (AnsiLength(key, cblimits::MaxKeyLength) > cblimits::MaxKeyLength)
    throw ECBDBError(QStringLiteral("Key \"%1\" is longer than %2 characters for table %3.")
                         .arg(key)
                         .arg(cblimits::MaxKeyLength)
                         .arg(table));
}

void CheckFieldNameLimit(const QString &fieldName, const QString &table)
{
  if (AnsiLength(fieldName, cblimits::MaxFieldNameLength) > cblimits::MaxFieldNameLength)
    throw ECBDBError(QStringLiteral("Field name \"%1\" is longer than %2 characters in table %3.")
                         .arg(fieldName)
                         .arg(cblimits::MaxFieldNameLength)
                         .arg(table));
}

void CheckTagLimits(const QString &tagName, const QString &table)
{
  if (AnsiLength(tagName, cblimits::MaxTagNameLength) > cblimits::MaxTagNameLength)
    throw ECBDBError(QStringLiteral("Tag name \"%1\" is longer than %2 characters in table %3.")
                         .arg(tagName)
                         .arg(cblimits::MaxTagNameLength)
                         .arg(table));
}
