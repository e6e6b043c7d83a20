/*
 * Checks the new-form prefill: single rules turned into agency values, the ordered list of agency
 * fields taken from a rules file, and the untitled data files written for the sample forms. The
 * fixture pins the application clock to one fixed morning, so date rules give a known day. Each
 * Agency call rewrites the agency settings, with or without a second address line, and then loads
 * them. UseSampleRules copies the sample rules file kept with the sources into the program folder.
 */
#include "app/appobject/NewFormPrefill.h"

#include "ProgramTestSupport.h"
#include "appbase/AgencyInformation.h"
#include "appbase/AppClock.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

using dxtest::TProgramFolders;

const QDate Today(2026, 3, 7);

class NewFormPrefill : public ::testing::Test {
protected:
  NewFormPrefill()
  {
    // Every date rule below reads this clock, so the expected dates stay fixed.
    SetAppClock([] { return QDateTime(Today, QTime(9, 30)); });
  }
  // Cleared so that later tests use the real clock.
  ~NewFormPrefill() override { SetAppClock({}); }

  TAgencyInformationStorage Agency(bool withStreet)
  {
    // withStreet decides whether the agency has a second address line, which the address-block
    // cases depend on.
    fFolders.WriteAgency(withStreet);
    TAgencyInformationStorage agency(QStringLiteral("qvldextr.ini"), fFolders.program);
    agency.LoadAppSettings();
    return agency;
  }

  void UseSampleRules()
  {
    QFile::copy(dxtest::SourceDir() + QStringLiteral("/data/program/DXRules.Def"),
                fFolders.program + QStringLiteral("DXRules.Def"));
  }

  TProgramFolders fFolders;
};

TEST_F(NewFormPrefill, RulesGiveTheAgencyItems)
{
  struct Case {
    const char *field;
    const char *rule;
    bool withStreet;
    QString value;
  };
  // Rule names match in any case, and an unknown or empty rule gives an empty value. With
  // "Address2 OR CityStateZip" the field's closing digit picks the line: with a second line, field
  // 3 gets it and field 4 gets the city line; without one, field 3 gets the city line and field 4
  // nothing. Field names also match in any case. "Phone OR Fax" is no address block, so it gives
  // nothing.
  const Case cases[] = {
      {"F", "name", true, QStringLiteral("Harbor & Pine Insurance")},
      {"F", "ADDRESS1", true, QStringLiteral("14 Quay Street")},
      {"F", "CityStateZip", true, QStringLiteral("Portsmouth, NH  03801")},
      {"F", "ProducerID", true, QStringLiteral("HP-2231")},
      {"F", "Fax", true, QStringLiteral("(603) 555-0148")},
      {"F", "date", true, QStringLiteral("03/07/2026")},
      {"F", "Street", true, QString()},
      {"F", "", true, QString()},
      {"Producer3", "Address2 OR CityStateZip", true, QStringLiteral("Suite 3\u00e9")},
      {"producer4", "Address2 OR CityStateZip", true, QStringLiteral("Portsmouth, NH  03801")},
      {"Producer3", "Address2 OR CityStateZip", false, QStringLiteral("Portsmouth, NH  03801")},
      {"Producer4", "Address2 OR CityStateZip", false, QString()},
      {"ContactPhone", "Phone OR Fax", true, QString()},
      // Only the upper-case word makes an address-block rule.
      {"Producer3", "Address2 or CityStateZip", true, QString()},
  };
  for (const Case &c : cases) {
    // A fresh agency for each case, since withStreet changes from case to case.
    const TAgencyInformationStorage agency = Agency(c.withStreet);
    EXPECT_EQ(
        dxprefill::ProcessRule(agency, QString::fromLatin1(c.field), QString::fromLatin1(c.rule), Today),
        c.value)
        << c.field << " " << c.rule;
  }
}

TEST_F(NewFormPrefill, FieldListEndsAtTheFirstGapAndFallsBackToStandard)
{
  const QString rules = fFolders.program + QStringLiteral("Rules.Def");
  // The fields are numbered 1, 2 and 4, so the list stops at the missing 3 and the phone never
  // appears. Unruled has no rule and is listed empty. The form's section points at a section that
  // does not exist, so the standard rules apply.
  dxtest::WriteFileBytes(rules, "[AgencyInformationFields]\r\n1=AgencyName\r\n2=Unruled\r\n4=AgencyPhone\r\n"
                                "[Standard]\r\nAgencyName=Name\r\nAgencyPhone=Phone\r\n"
                                "[DX 101]\r\nRules=Missing Section\r\n");
  QStringList lines;
  dxprefill::SetAgencyInfoFields(rules, QStringLiteral("DX 101"), lines, Agency(true), Today);
  EXPECT_EQ(lines,
            (QStringList{QStringLiteral("AgencyName=Harbor & Pine Insurance"), QStringLiteral("Unruled=")}));

  lines.clear();
  dxprefill::SetAgencyInfoFields(fFolders.program + QStringLiteral("None.Def"), QStringLiteral("DX 101"),
                                 lines, Agency(true), Today);
  // A rules file that does not exist gives no lines and no error.
  EXPECT_TRUE(lines.isEmpty());
}

TEST_F(NewFormPrefill, UntitledFilesOfTheSampleFormsByteForByte)
{
  UseSampleRules();
  // The lines every sample form has after its name line.
  const QByteArray common = "AgencyName=Harbor & Pine Insurance\r\nAgencyAddress=14 Quay Street\r\n"
                            "AgencyPhone=(603) 555-0147\r\nAgencyCode=HP-2231\r\n"
                            "ProducerName=Harbor & Pine Insurance\r\nProducerAddr1=14 Quay Street\r\n";
  struct Case {
    QString formName;
    bool withStreet;
    int openWindows;
    QByteArray rest;
  };
  // With a second address line the é is written as the single byte 0xE9, so the file is Latin-1.
  // DX 101's own lines stay empty, while DX 201 fills them.
  const Case cases[] = {
      {QStringLiteral("DX 101"), true, 0, "Producer3=\r\nProducer4=\r\nCertDate=\r\nContactPhone=\r\n"},
      {QStringLiteral("DX 201"), true, 1,
       "Producer3=Suite 3\xE9\r\nProducer4=Portsmouth, NH  03801\r\nCertDate=03/07/2026\r\n"
       "ContactPhone=(603) 555-0147\r\n"},
      {QStringLiteral("DX 201"), false, 1,
       "Producer3=Portsmouth, NH  03801\r\nProducer4=\r\nCertDate=03/07/2026\r\nContactPhone=(603) "
       "555-0147\r\n"},
  };
  for (const Case &c : cases) {
    const QString path = dxprefill::CreateTempFileDefaultNewFormData(c.formName, c.openWindows,
                                                                     fFolders.program, Agency(c.withStreet));
    // The name counts on from the open windows, so one open window gives Untitled2 in the
    // temporary folder.
    EXPECT_EQ(path, dxp::FolderPath(dxp::Folder::Temp) + QStringLiteral("Untitled") +
                        QString::number(c.openWindows + 1));
    // The file is the form name on a line of its own, then the common lines, then the form's own
    // lines, each ending in CR LF.
    EXPECT_EQ(dxtest::ReadFileBytes(path), c.formName.toLatin1() + "\r\n" + common + c.rest)
        << c.formName.toStdString();
  }
}

} // namespace
