/*
 * Maps the users table to TAgencyContact items. The three overrides give TDBItems its item type
 * and move one record's fields to and from an item. CreateAgencyUsersTable builds the table these
 * field names expect.
 */
#include "appbase/AgencyContacts.h"

#include "platform/AsciiText.h"

namespace {

const QString kUsersTable = QStringLiteral("Users.dbf");
const QString kKey = QStringLiteral("Key");
const QString kFirstName = QStringLiteral("FName");
const QString kLastName = QStringLiteral("LName");

} // namespace

TAgencyContacts::TAgencyContacts(TCBDatabase &store, const QString &dataPath)
    : TDBItems(store, dataPath, kUsersTable)
{
}

TAgencyContact *TAgencyContacts::GetByIndex(int index) const
{
  // Items come from CreateItemObject, which makes only TAgencyContact objects, so the cast holds.
  return static_cast<TAgencyContact *>(Items().GetByIndex(index));
}

QString TAgencyContacts::GetNameByKey(int key) const
{
  const auto *contact = static_cast<const TAgencyContact *>(Items().GetByKey(key));
  return contact ? contact->GetFullName() : QString();
}

void TAgencyContacts::GetRecord(TKeyItem &item)
{
  auto &contact = static_cast<TAgencyContact &>(item);
  contact.SetKey(DataSource().GetLongField(kKey));
  // Names are trimmed as read, since character fields may come back padded to their width of 20.
  contact.FirstName = dxp::SysTrim(DataSource().GetStringField(kFirstName));
  contact.LastName = dxp::SysTrim(DataSource().GetStringField(kLastName));
}

void TAgencyContacts::SetRecord(TKeyItem &item)
{
  const auto &contact = static_cast<const TAgencyContact &>(item);
  // The setters take the value first and the field name second, the reverse order of the getters.
  DataSource().SetLongField(contact.Key(), kKey);
  DataSource().SetStringField(contact.FirstName, kFirstName);
  DataSource().SetStringField(contact.LastName, kLastName);
}

std::unique_ptr<TKeyItem> TAgencyContacts::CreateItemObject()
{
  return std::make_unique<TAgencyContact>();
}

void CreateAgencyUsersTable(TCBDatabase &store, const QString &dataPath)
{
  TTableHolder holder(store);
  holder.Table().SetPath(dataPath);
  holder.Table().SetName(kUsersTable);
  // Key holds up to 8 digits with no decimals; each name holds up to 20 characters.
  holder.AddNumericField(kKey, 8, 0);
  holder.AddCharField(kFirstName, 20);
  holder.AddCharField(kLastName, 20);
  holder.AddTag(QStringLiteral("KeyTag"), kKey, QString(), false, false);
  // The message joins the folder and table name directly, so dataPath must end in "/":
  // "/srv/data/" gives "/srv/data/Users.dbf".
  if (!store.CreateTableWithoutAdding(holder))
    throw ECBDBError(QStringLiteral("Unable to create table %1").arg(dataPath + kUsersTable));
}
