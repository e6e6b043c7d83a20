#pragma once

#include <QString>
#include <QStringList>

// The defaults of the BOP message, read from "bopEmail.def" beside the host program.
class TBopEmailDef {
public:
  QString SendTo;  // recipients, separated by ";"
  QString Subject; // first part of the subject
  QStringList BodyText;
  QString Attachment; // never filled
};

// The name of the defaults file.
inline constexpr const char *kBopEmailDefName = "bopEmail.def";

// Reads the defaults file: [Defaults] SendToAddress and Subject, then as many body lines as [Body]
// Lines says, each from the key that is its 0-based number in decimal (a missing key gives an empty
// line). A missing file or key gives empty values and no body lines; this never fails.
TBopEmailDef ReadBopEmailDef(const QString &path);
