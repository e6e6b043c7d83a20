#pragma once

#include "forms/FormMapRecord.h"

#include <QStringList>

#include <memory>
#include <vector>

// The form-map rows that "dxformc build --map" writes, one file per form: a "[FormMap]" section of
// "Column=Value" lines (Key, LongName, FormType, FormName, OldName, FileName, Edition, Version,
// Release). Rows come back in key order; a row without a key gets one when it is added. Raises
// Exception naming the file for a file without the section, a key that is not a positive whole
// number, or a key that two files give.
std::vector<std::unique_ptr<TFormMapRecord>> ReadFormMapRows(const QStringList &rowFiles);

// Makes "FormMap.dbf" (with its index) in the data folder from the rows, through the program's own
// table layer, replacing a table that is there.
void WriteFormMapTable(std::vector<std::unique_ptr<TFormMapRecord>> rows, const QString &dataPath);
