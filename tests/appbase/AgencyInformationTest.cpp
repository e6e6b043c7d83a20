/*
 * Tests TAgencyInformationStorage, which reads and writes the agency's details in the "Agency
 * Info" section of an ini file, and the address types TqvlAddress and TAgencyInformation. Each
 * storage test writes an ini file into a fresh temporary folder, builds a storage on it and calls
 * LoadAppSettings. It then checks the getters, the derived CityStateZip and the AgencyInfoSet
 * test. Saving is checked by reading the section back with TIniFile or with a second storage. The
 * address tests cover CityStateZip formatting and how Assign and Clear act on the object's actual
 * type.
 */
#include "appbase/AgencyInformation.h"
#include "AppbaseTestSupport.h"
#include "TestEnv.h"
#include "common/SortedList.h"
#include "platform/IniFile.h"

#include <gtest/gtest.h>

using namespace dxtest;

namespace {

// Lines end in CR LF, and the zip carries a trailing hyphen: the loaded Zip keeps it, while
// CityStateZip drops it.
const char kFullIni[] =
    "[Agency Info]\r\nName=Harbor Mutual Agency\r\nAttn=Claims Desk\r\nStreet=12 Dock St\r\n"
    "City=Portsmouth\r\nState=NH\r\nZip=03801-\r\nPhone=(603) 555-0100\r\n"
    "Fax=(603) 555-0101\r\nEMail=desk@harbor.example\r\nProducerID=HM-42\r\n";

TEST(AgencyInformationStorageTest, LoadsEveryKey)
{
  const QString file = MakeTempFolder(QStringLiteral("agency")) + QStringLiteral("qvldextr.ini");
  WriteFileBytes(file, kFullIni);
  TAgencyInformationStorage storage(file, QStringLiteral("/unused/"));
  storage.LoadAppSettings();
  EXPECT_EQ(storage.Name(), QStringLiteral("Harbor Mutual Agency"));
  EXPECT_EQ(storage.Attn(), QStringLiteral("Claims Desk"));
  // Attn and Street can each be read under two names, and Address1 and Address2 return the same
  // values.
  EXPECT_EQ(storage.Address1(), QStringLiteral("Claims Desk"));
  EXPECT_EQ(storage.Street(), QStringLiteral("12 Dock St"));
  EXPECT_EQ(storage.Address2(), QStringLiteral("12 Dock St"));
  EXPECT_EQ(storage.City(), QStringLiteral("Portsmouth"));
  EXPECT_EQ(storage.State(), QStringLiteral("NH"));
  EXPECT_EQ(storage.Zip(), QStringLiteral("03801-"));
  EXPECT_EQ(storage.Phone(), QStringLiteral("(603) 555-0100"));
  EXPECT_EQ(storage.Fax(), QStringLiteral("(603) 555-0101"));
  EXPECT_EQ(storage.Email(), QStringLiteral("desk@harbor.example"));
  EXPECT_EQ(storage.ProducerID(), QStringLiteral("HM-42"));
  // Derived as "Portsmouth" + ", " + "NH" + two spaces + "03801", with the zip's trailing hyphen
  // dropped.
  EXPECT_EQ(storage.CityStateZip(), QStringLiteral("Portsmouth, NH  03801"));
  EXPECT_TRUE(storage.AgencyInfoSet());
}

TEST(AgencyInformationStorageTest, MissingOrBrokenFileGivesEmptyItemsAndSavesTenKeys)
{
  // There are four inputs: no file, an empty file, a file with only another section, and bytes
  // that are not valid ini text. Each must load as empty items.
  const char *contents[] = {nullptr, "", "[Other]\r\nName=x\r\n", "\xff\xfe garbage = [ ] \r\n=\r\n"};
  for (const char *content : contents) {
    const QString file = MakeTempFolder(QStringLiteral("agency")) + QStringLiteral("qvldextr.ini");
    if (content)
      WriteFileBytes(file, content);
    TAgencyInformationStorage storage(file, QString());
    storage.LoadAppSettings();
    EXPECT_EQ(storage.Name(), QString());
    EXPECT_EQ(storage.CityStateZip(), QString());
    EXPECT_FALSE(storage.AgencyInfoSet());
    // Saving after an empty load still writes all ten keys, in this order, so the section is
    // complete even when every value is empty.
    storage.SaveAppSettings();
    const TIniFile ini(file);
    EXPECT_EQ(ini.ReadSection(QStringLiteral("Agency Info")),
              (QStringList{"Name", "Attn", "Street", "City", "State", "Zip", "Phone", "Fax", "EMail",
                           "ProducerID"}));
  }
}

TEST(AgencyInformationStorageTest, SaveThenLoadRoundTrips)
{
  const QString config = MakeTempFolder(QStringLiteral("config"));
  // The user configuration folder points at the temporary folder for this scope, which is where
  // the bare name "qvldextr.ini" used by both storages is written and read.
  const TScopedFolder folder(dxp::Folder::UserConfig, config);
  TAgencyInformationStorage storage(QStringLiteral("qvldextr.ini"), QString());
  storage.SetName(QStringLiteral("North & Sons"));
  storage.SetAttn(QStringLiteral("Ann Lee"));
  storage.SetStreet(QStringLiteral("1 Main St"));
  storage.SetCity(QStringLiteral("Keene"));
  storage.SetState(QStringLiteral("NH"));
  storage.SetZip(QStringLiteral("03431"));
  storage.SetPhone(QStringLiteral("(603) 555-0199"));
  // Fax and Email stay unset, and the loaded copy still counts as set, because those two are
  // optional, as the next test shows.
  storage.SetProducerID(QStringLiteral("NS1"));
  storage.SaveAppSettings();
  TAgencyInformationStorage loaded(QStringLiteral("qvldextr.ini"), QString());
  loaded.LoadAppSettings();
  EXPECT_EQ(loaded.Name(), QStringLiteral("North & Sons"));
  EXPECT_EQ(loaded.Address1(), QStringLiteral("Ann Lee"));
  EXPECT_EQ(loaded.Address2(), QStringLiteral("1 Main St"));
  EXPECT_EQ(loaded.CityStateZip(), QStringLiteral("Keene, NH  03431"));
  EXPECT_TRUE(loaded.AgencyInfoSet());
}

TEST(AgencyInformationStorageTest, AgencyInfoSetNeedsSevenItems)
{
  struct Case {
    void (TAgencyInformationStorage::*clear)(const QString &);
    bool expected;
  };
  // Clearing Address2, Fax or Email leaves AgencyInfoSet true. Clearing any of the other seven
  // (Name, Attn, City, State, Zip, Phone, ProducerID) makes it false.
  const Case cases[] = {
      {&TAgencyInformationStorage::SetAddress2, true}, {&TAgencyInformationStorage::SetFax, true},
      {&TAgencyInformationStorage::SetEmail, true},    {&TAgencyInformationStorage::SetName, false},
      {&TAgencyInformationStorage::SetAttn, false},    {&TAgencyInformationStorage::SetCity, false},
      {&TAgencyInformationStorage::SetState, false},   {&TAgencyInformationStorage::SetZip, false},
      {&TAgencyInformationStorage::SetPhone, false},   {&TAgencyInformationStorage::SetProducerID, false},
  };
  const QString file = MakeTempFolder(QStringLiteral("agency")) + QStringLiteral("qvldextr.ini");
  WriteFileBytes(file, kFullIni);
  // Each case gets a new storage, so it starts from the full file with only one item cleared.
  for (const Case &c : cases) {
    TAgencyInformationStorage storage(file, QString());
    storage.LoadAppSettings();
    (storage.*c.clear)(QString());
    EXPECT_EQ(storage.AgencyInfoSet(), c.expected);
  }
}

TEST(AgencyInformationStorageTest, EachLoadAddsALocation)
{
  const QString file = MakeTempFolder(QStringLiteral("agency")) + QStringLiteral("qvldextr.ini");
  WriteFileBytes(file, kFullIni);
  TAgencyInformationStorage storage(file, QString());
  // Before any load the location list is empty, so even a lookup by name throws EListError.
  EXPECT_THROW(storage.GetLocationInfo(QStringLiteral("any")), EListError);
  storage.LoadAppSettings();
  storage.SetName(QStringLiteral("Changed"));
  // A second load appends a second location instead of replacing the first, and it rereads Name
  // from the file.
  storage.LoadAppSettings();
  EXPECT_EQ(storage.LocationCount(), 2);
  // An unknown location name gives the same entry as index 0.
  EXPECT_EQ(storage.GetLocationInfo(QStringLiteral("elsewhere")), storage.GetLocationInfo(0));
  // With two entries, both 2 and -1 are out of range, and the message carries the index exactly as
  // it was passed.
  for (const int outside : {2, -1}) {
    try {
      storage.GetLocationInfo(outside);
      ADD_FAILURE() << "no error for " << outside;
    } catch (const EListError &e) {
      EXPECT_EQ(e.Message(), QStringLiteral("List index out of bounds (%1)").arg(outside));
    }
  }
  // The second load put back the name from the file, undoing SetName.
  EXPECT_EQ(storage.Name(), QStringLiteral("Harbor Mutual Agency"));
  EXPECT_EQ(storage.GetPrimaryLocationID(), QString());
}

TEST(AddressTest, CityStateZip)
{
  struct Case {
    const char *city, *state, *zip, *expected;
  };
  // Each part is trimmed. An empty city drops the ", " but keeps the two spaces before the zip. An
  // empty state gives "Springfield," then three spaces. All parts empty give an empty result.
  const Case cases[] = {
      {"Springfield", "IL", "62701-", "Springfield, IL  62701"},
      {"", "IL", "62701", "IL  62701"},
      {"Springfield", "", "62701", "Springfield,   62701"},
      {" Springfield ", " IL ", " 62701 ", "Springfield, IL  62701"},
      {"", "", "", ""},
  };
  for (const Case &c : cases) {
    TqvlAddress address;
    address.City = QString::fromLatin1(c.city);
    address.State = QString::fromLatin1(c.state);
    address.Zip = QString::fromLatin1(c.zip);
    EXPECT_EQ(address.CityStateZip(), QString::fromLatin1(c.expected)) << c.city << "|" << c.state;
  }
}

TEST(AddressTest, AssignAndClearFollowTheObjectsKind)
{
  TAgencyInformation agency;
  agency.Name = QStringLiteral("A");
  agency.City = QStringLiteral("C");
  agency.AgencyCode = QStringLiteral("K");
  TAgencyInformation copy;
  // Assigning from a TAgencyInformation copies every field, AgencyCode included.
  copy.Assign(agency);
  EXPECT_EQ(copy.Name, QStringLiteral("A"));
  EXPECT_EQ(copy.AgencyCode, QStringLiteral("K"));
  TqvlAddress address;
  address.City = QStringLiteral("Other");
  // Assigning a plain TqvlAddress copies only the address fields: City changes while Name keeps
  // "A".
  copy.Assign(address);
  EXPECT_EQ(copy.City, QStringLiteral("Other"));
  EXPECT_EQ(copy.Name, QStringLiteral("A"));
  TqvlAddress &asAddress = copy;
  // Clear called through a TqvlAddress reference still empties Name, so it acts on the whole
  // TAgencyInformation and not just its address part.
  asAddress.Clear();
  EXPECT_EQ(copy.Name, QString());
  EXPECT_EQ(copy.City, QString());
}

} // namespace
