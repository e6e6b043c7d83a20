#pragma once

#include "appbase/UserPreferences.h"

#include <QString>

#include <memory>
#include <vector>

class TIniFile;

// A postal address; CityStateZip is the city, ", ", the state, two blanks and the cleaned zip code.
class TqvlAddress {
public:
  virtual ~TqvlAddress() = default;
  virtual void Clear();
  virtual void Assign(const TqvlAddress &source);
  QString CityStateZip() const;

  QString Address1;
  QString Address2;
  QString City;
  QString State;
  QString Zip;
};

// The agency that uses the program: its address, name, phone, fax, e-mail, code and producer id.
class TAgencyInformation : public TqvlAddress {
public:
  void Clear() override;
  // Copies the address, and the agency's own texts when the source is agency information too.
  void Assign(const TqvlAddress &source) override;

  QString Name;
  QString Phone;
  QString Fax;
  QString Email;
  QString AgencyCode;
  QString ProducerID;
};

// The agency information in section [Agency Info] of an ini file (a bare name lies in the user
// configuration folder). A missing file, section or key reads as empty text; a failed save raises
// Exception "Unable to write to <file>".
class TAgencyInformationStorage : public TAppSettings {
public:
  // The folder is kept for callers that pass one; the file name alone says where the file is.
  TAgencyInformationStorage(QString fileName, const QString &folder);

  void LoadAppSettings() override;
  void SaveAppSettings() override;
  // Reads [Agency Info] into a new location entry and makes it the current information.
  virtual void DoLoadAppSettings(const TIniFile &ini);
  virtual void DoSaveAppSettings(TIniFile &ini);

  // True when the name, first address line, city, state, zip code, phone and producer id are all set.
  bool AgencyInfoSet() const;
  // The location entry at an index (one is added by each load), or the first entry for any
  // location identifier. An index outside the list raises EListError.
  TAgencyInformation *GetLocationInfo(int index) const;
  TAgencyInformation *GetLocationInfo(const QString &locationId) const;
  void SetCurrentLocation(const QString &) {}
  QString GetPrimaryLocationID() const { return QString(); }
  QString GetInstallationID() const { return QString(); }
  int LocationCount() const { return static_cast<int>(fLocations.size()); }

  const QString &FileName() const { return fFileName; }
  TAgencyInformation &AgencyInfo() { return fAgencyInfo; }
  const TAgencyInformation &AgencyInfo() const { return fAgencyInfo; }

  QString Name() const { return fAgencyInfo.Name; }
  void SetName(const QString &value) { fAgencyInfo.Name = value; }
  QString Address1() const { return fAgencyInfo.Address1; }
  void SetAddress1(const QString &value) { fAgencyInfo.Address1 = value; }
  QString Address2() const { return fAgencyInfo.Address2; }
  void SetAddress2(const QString &value) { fAgencyInfo.Address2 = value; }
  QString Attn() const { return Address1(); }
  void SetAttn(const QString &value) { SetAddress1(value); }
  QString Street() const { return Address2(); }
  void SetStreet(const QString &value) { SetAddress2(value); }
  QString City() const { return fAgencyInfo.City; }
  void SetCity(const QString &value) { fAgencyInfo.City = value; }
  QString State() const { return fAgencyInfo.State; }
  void SetState(const QString &value) { fAgencyInfo.State = value; }
  QString Zip() const { return fAgencyInfo.Zip; }
  void SetZip(const QString &value) { fAgencyInfo.Zip = value; }
  QString Phone() const { return fAgencyInfo.Phone; }
  void SetPhone(const QString &value) { fAgencyInfo.Phone = value; }
  QString Fax() const { return fAgencyInfo.Fax; }
  void SetFax(const QString &value) { fAgencyInfo.Fax = value; }
  QString Email() const { return fAgencyInfo.Email; }
  void SetEmail(const QString &value) { fAgencyInfo.Email = value; }
  QString ProducerID() const { return fAgencyInfo.ProducerID; }
  void SetProducerID(const QString &value) { fAgencyInfo.ProducerID = value; }
  QString CityStateZip() const { return fAgencyInfo.CityStateZip(); }

private:
  QString fFileName;
  std::vector<std::unique_ptr<TAgencyInformation>> fLocations;
  TAgencyInformation fAgencyInfo;
};
