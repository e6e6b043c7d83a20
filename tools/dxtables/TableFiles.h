#pragma once

#include <QString>

// Makes the data folder when it is missing and removes a table of that name with its index ("<name>.dbf"
// and "<name>.mdx", found ignoring case) so that it can be made anew; returns the folder with a
// trailing separator. Raises Exception naming the folder or file it cannot create or remove.
QString PrepareTableFolder(const QString &dataPath, const QString &tableName);
