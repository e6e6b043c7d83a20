#pragma once

// What the crash driver writes and how a reader tells a whole row or file from a half-written one.
// Every row (and every saved file) is derived from one generation number, so a row whose fields
// disagree with its GEN field was cut off part way.

#include "dbf/engine/DbfEngine.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace dxcrash {

// The table the driver appends to and updates: Crash.dbf with a memo file and a key tag.
QString TableName();
std::vector<dxdbf::FieldInfo> TableFields();
std::vector<dxdbf::TagInfo> TableTags();

// The field texts of a row of generation gen, by field name (memo included).
QString NameOf(long gen);
QString CityOf(long gen);
QString NoteOf(long gen);
double AmountOf(long gen);

// The lines of a saved text or ini file of generation gen (ini: one section of keys).
QStringList TextLinesOf(long gen);

} // namespace dxcrash
