#pragma once

#include <QString>
#include <QStringList>

struct TFormDescription;

// One line per item of a form's definition files, as the readers parse them: the header font, shading,
// boxes, separators, pictures, user pictures, texts, fields, rules and renames, each with its key,
// page, rectangle and every field. Raises Exception when a file cannot be read.
QStringList DumpFolder(const QString &folder, const QString &base);
// The same lines for a description, from the items it would write: equal to DumpFolder of what
// BuildForm wrote, when nothing was lost on the way.
QStringList DumpDescription(const TFormDescription &form);
