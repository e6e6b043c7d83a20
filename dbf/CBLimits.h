#pragma once

#include <QString>

// The fixed limits of the table layer. A name, key or path beyond them is refused with ECBDBError
// naming the table, never cut to fit.
namespace cblimits {

constexpr int MaxFieldNameLength = 10;
constexpr int MaxTagNameLength = 10;
constexpr int MaxKeyLength = 255;
constexpr int MaxPathLength = 256;
constexpr int MaxCreateFields = 256;
constexpr int MaxCreateTags = 9;
constexpr int MaxConvertTags = 20;

} // namespace cblimits

// Each raises when the text, in the 8-bit code page, is longer than its limit.
void CheckPathLimit(const QString &path);
void CheckKeyLimit(const QString &key, const QString &table);
void CheckFieldNameLimit(const QString &fieldName, const QString &table);
void CheckTagLimits(const QString &tagName, const QString &table);
