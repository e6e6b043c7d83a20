/*
 * Implements the form-map row: setters that trim, copying, the property list that binds each text
 * to its table column, and creation of the empty FormMap table with its nine columns and two index
 * tags.
 */
#include "forms/FormMapRecord.h"

#include "dbf/CBDatabase.h"
#include "platform/AsciiText.h"

void TFormMapRecord::SetLongName(const QString &value)
{
  // Trimmed, so " W2 " is stored as "W2".
  fLongName = dxp::SysTrim(value);
}

void TFormMapRecord::SetFormName(const QString &value)
{
  fFormName = dxp::SysTrim(value);
}

void TFormMapRecord::SetOldName(const QString &value)
{
  fOldName = dxp::SysTrim(value);
}

void TFormMapRecord::SetFileName(const QString &value)
{
  fFileName = dxp::SysTrim(value);
}

void TFormMapRecord::Assign(const TFormMapRecord &source)
{
  // Copies the fields directly rather than through the setters; the source's texts were already
  // trimmed when set.
  fLongName = source.fLongName;
  fFormName = source.fFormName;
  fOldName = source.fOldName;
  fFormType = source.fFormType;
  fFileName = source.fFileName;
  fEdition = source.fEdition;
  fVersion = source.fVersion;
  fRelease = source.fRelease;
}

const TDBPropertyList &TFormMapRecord::DeclaredProperties() const
{
  using R = TFormMapRecord;
  // Built once and shared by every record: the key property first, then each text with the getter
  // and setter that fill its column.
  static const TDBPropertyList list = {
      KeyProperty(),
      TextProperty<R>(QStringLiteral("LongName"), &R::LongName, &R::SetLongName),
      TextProperty<R>(QStringLiteral("FormType"), &R::FormType, &R::SetFormType),
      TextProperty<R>(QStringLiteral("FormName"), &R::FormName, &R::SetFormName),
      TextProperty<R>(QStringLiteral("OldName"), &R::OldName, &R::SetOldName),
      TextProperty<R>(QStringLiteral("FileName"), &R::FileName, &R::SetFileName),
      TextProperty<R>(QStringLiteral("Edition"), &R::Edition, &R::SetEdition),
      TextProperty<R>(QStringLiteral("Version"), &R::Version, &R::SetVersion),
      TextProperty<R>(QStringLiteral("Release"), &R::Release, &R::SetRelease),
  };
  return list;
}

void CreateFormMapTable(TCBDatabase &store, const QString &dataPath)
{
  // The table is described on the holder (folder, name, columns, tags) and then created in a
  // single call.
  TTableHolder holder(store);
  holder.Table().SetPath(dataPath);
  holder.Table().SetName(kFormMapTable);
  holder.AddNumericField(QStringLiteral("Key"), 8, 0);
  holder.AddCharField(QStringLiteral("LongName"), 80);
  holder.AddCharField(QStringLiteral("FormType"), 30);
  holder.AddCharField(QStringLiteral("FormName"), 20);
  holder.AddCharField(QStringLiteral("OldName"), 20);
  holder.AddCharField(QStringLiteral("FileName"), 40);
  holder.AddCharField(QStringLiteral("Edition"), 10);
  holder.AddCharField(QStringLiteral("Version"), 10);
  holder.AddCharField(QStringLiteral("Release"), 10);
  holder.AddTag(kFormMapKeyTag, QStringLiteral("Key"), QString(), false, false);
  holder.AddTag(kFormMapFormIDTag, QStringLiteral("FormName"), QString(), false, false);
  // The message joins dataPath and the table name directly, which is why dataPath must end in a
  // separator.
  if (!store.CreateTableWithoutAdding(holder))
    throw ECBDBError(QStringLiteral("Unable to create table %1").arg(dataPath + kFormMapTable));
}
