#pragma once

#include "forms/FieldItems.h"
#include "forms/LogicItems.h"

#include <QImage>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <memory>

// A readable description of one form (tools/dxformc/README.md): the layout lines as they stand in the
// layout file, then fields, rules, renames, the form-map row and small pictures. Reading it checks
// everything the definition files cannot hold and refuses it with a message naming the line.

struct TPictureDescription {
  QString fileName;
  QImage image;
  int line = 0;
};

struct TFormDescription {
  QString path;
  QString base;             // the definition base name: the description's file name without extension
  int version = 4;          // record version of the field definition file
  QStringList layout;       // the lines of the layout file, escapes replaced
  QStringList layoutByLine; // the same lines at their description line index, other lines blank
  std::unique_ptr<TFieldItems> fields;
  std::unique_ptr<TLogicItems> rules;
  bool hasRules = false;
  QList<QPair<QString, QString>> renames;
  QList<QPair<QString, QString>> map; // column name, value, in the order written
  QList<TPictureDescription> pictures;
};

// Reads and checks a description. Raises Exception "<path>, line <n>: <what>" for anything that
// cannot be read or that the definition files cannot hold.
TFormDescription ReadDescription(const QString &path);
// The same from the text of a description (for tests); path names it in messages.
TFormDescription ParseDescription(const QString &path, const QByteArray &bytes);

// Writes the definition files of the form into outDir (created when missing): "<base>.crd", "<base>.crf",
// "<base>.lgc" and "<base>.trn" when the description has rules and renames (a stale one is removed),
// and the pictures. When mapFile is not empty, the form-map row goes there as "[FormMap]" and
// "Column=Value" lines.
void BuildForm(const TFormDescription &form, const QString &outDir, const QString &mapFile);
