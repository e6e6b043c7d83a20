/*
 * Holds the agency details and their ini storage. TqvlAddress and TAgencyInformation are plain
 * value classes whose Assign copies the texts. TAgencyInformationStorage reads section [Agency
 * Info] into a new location entry and also keeps a copy of it as the current information. It saves
 * only that current copy, and its setters edit that copy, never the location entries.
 */
#include "appbase/AgencyInformation.h"

#include "common/SortedList.h"
#include "common/StringSupport.h"
#include "platform/IniFile.h"

namespace {

const QString kAgencyInfo = QStringLiteral("Agency Info");

} // namespace

void TqvlAddress::Clear()
{
  Address1.clear();
  Address2.clear();
  City.clear();
  State.clear();
  Zip.clear();
}

void TqvlAddress::Assign(const TqvlAddress &source)
{
  Address1 = source.Address1;
  Address2 = source.Address2;
  City = source.City;
  State = source.State;
  Zip = source.Zip;
}

QString TqvlAddress::CityStateZip() const
{
  return CleanCityStateZip(City, State, Zip);
}

void TAgencyInformation::Clear()
{
  TqvlAddress::Clear();
  Name.clear();
  Phone.clear();
  Fax.clear();
  Email.clear();
  AgencyCode.clear();
  ProducerID.clear();
}

void TAgencyInformation::Assign(const TqvlAddress &source)
{
  TqvlAddress::Assign(source);
  // A plain TqvlAddress source copies only the address; the agency texts keep their old values.
  const auto *agency = dynamic_cast<const TAgencyInformation *>(&source);
  if (!agency)
    return;
  Name = agency->Name;
  Phone = agency->Phone;
  Fax = agency->Fax;
  Email = agency->Email;
  AgencyCode = agency->AgencyCode;
  ProducerID = agency->ProducerID;
}

TAgencyInformationStorage::TAgencyInformationStorage(QString fileName, const QString &)
    : fFileName(std::move(fileName))
{
}

void TAgencyInformationStorage::LoadAppSettings()
{
  const TIniFile ini(fFileName);
  DoLoadAppSettings(ini);
}

void TAgencyInformationStorage::SaveAppSettings()
{
  TIniFile ini(fFileName);
  DoSaveAppSettings(ini);
}

void TAgencyInformationStorage::DoLoadAppSettings(const TIniFile &ini)
{
  // The ini keys "Attn" and "Street" fill Address1 and Address2. AgencyCode has no key here, so a
  // load leaves it empty in the current information and a save does not write it.
  auto location = std::make_unique<TAgencyInformation>();
  const auto read = [&ini](const char *key) {
    return ini.ReadString(kAgencyInfo, QLatin1String(key), QString());
  };
  location->Name = read("Name");
  location->Address1 = read("Attn");
  location->Address2 = read("Street");
  location->City = read("City");
  location->State = read("State");
  location->Zip = read("Zip");
  location->Phone = read("Phone");
  location->Fax = read("Fax");
  location->Email = read("EMail");
  location->ProducerID = read("ProducerID");
  // The current information is a copy of the entry, so later edits through the setters leave the
  // entry as it was read. Each load appends an entry: loading twice gives LocationCount 2.
  fAgencyInfo.Assign(*location);
  fLocations.push_back(std::move(location));
}

void TAgencyInformationStorage::DoSaveAppSettings(TIniFile &ini)
{
  const auto write = [&ini](const char *key, const QString &value) {
    ini.WriteString(kAgencyInfo, QLatin1String(key), value);
  };
  write("Name", fAgencyInfo.Name);
  write("Attn", fAgencyInfo.Address1);
  write("Street", fAgencyInfo.Address2);
  write("City", fAgencyInfo.City);
  write("State", fAgencyInfo.State);
  write("Zip", fAgencyInfo.Zip);
  write("Phone", fAgencyInfo.Phone);
  write("Fax", fAgencyInfo.Fax);
  write("EMail", fAgencyInfo.Email);
  write("ProducerID", fAgencyInfo.ProducerID);
}

bool TAgencyInformationStorage::AgencyInfoSet() const
{
  const TAgencyInformation &a = fAgencyInfo;
  // Address2, Fax and Email may stay blank; any other of these seven left empty makes the result
  // false.
  return !a.Name.isEmpty() && !a.Address1.isEmpty() && !a.City.isEmpty() && !a.State.isEmpty() &&
         !a.Zip.isEmpty() && !a.Phone.isEmpty() && !a.ProducerID.isEmpty();
}

TAgencyInformation *TAgencyInformationStorage::GetLocationInfo(int index) const
{
  if (index < 0 || index >= LocationCount())
    RaiseListIndexError(index);
  return fLocations[static_cast<size_t>(index)].get();
}

TAgencyInformation *TAgencyInformationStorage::GetLocationInfo(const QString &) const
{
  // Every identifier maps to the first entry.
  return GetLocationInfo(0);
}
