#pragma once

#include "dbf/DBRecords.h"

#include <QString>

class TCBDatabase;

// One row of the form map "FormMap.dbf": a form's ID as saved forms name it (FormName), an earlier ID
// still accepted when reading (OldName), its title (LongName), its type and edition texts, and the
// base name of its definition files (FileName: the name with the extensions crd, crf, lgc and trn).
// Each property is stored in the table column of its own name. LongName, FormName, OldName and
// FileName are stored with leading and trailing blanks removed; the other texts as given.
class TFormMapRecord : public TDBRecord {
public:
  const QString &LongName() const { return fLongName; }
  void SetLongName(const QString &value);
  const QString &FormType() const { return fFormType; }
  void SetFormType(const QString &value) { fFormType = value; }
  const QString &FormName() const { return fFormName; }
  void SetFormName(const QString &value);
  const QString &OldName() const { return fOldName; }
  void SetOldName(const QString &value);
  const QString &FileName() const { return fFileName; }
  void SetFileName(const QString &value);
  const QString &Edition() const { return fEdition; }
  void SetEdition(const QString &value) { fEdition = value; }
  const QString &Version() const { return fVersion; }
  void SetVersion(const QString &value) { fVersion = value; }
  const QString &Release() const { return fRelease; }
  void SetRelease(const QString &value) { fRelease = value; }

  // Copies the eight texts of the source, not its key.
  void Assign(const TFormMapRecord &source);

  const TDBPropertyList &DeclaredProperties() const override;

private:
  QString fLongName;
  QString fFormName;
  QString fOldName;
  QString fFormType;
  QString fFileName;
  QString fEdition;
  QString fVersion;
  QString fRelease;
};

// The form map's file name in the data folder.
inline const QString kFormMapTable = QStringLiteral("FormMap.dbf");
// Its index tags: the record key, and the form ID ("FormName") that the automation lookup seeks on.
inline const QString kFormMapKeyTag = QStringLiteral("KeyTag");
inline const QString kFormMapFormIDTag = QStringLiteral("FormIDTag");

// Creates an empty "FormMap.dbf" with its index in the data folder (ending in "/"), replacing nothing:
// raises ECBDBError when the table cannot be created.
void CreateFormMapTable(TCBDatabase &store, const QString &dataPath);
