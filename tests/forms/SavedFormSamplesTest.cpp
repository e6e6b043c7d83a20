// The sample data folder's saved forms, form map and definition files, as the build makes them: every
// sample opens with its values on the right fields and saves back byte for byte; a saved form of an
// earlier edition (old form ID, old field names) opens as the current form.
#include "SavedFormFixtures.h"
#include "TestEnv.h"

#include "forms/DextrelLogic.h"
#include "forms/FormDataIO.h"
#include "forms/FormMapRecord.h"
#include "forms/FormPage.h"
#include "forms/Requirements.h"
#include "platform/TextFile.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <functional>

namespace {

const QString kData = QStringLiteral(DX_BINARY_DIR "/bin/Data/");

struct SampleData {
  TCBDatabase store;
  TDBRecords formList{store, kData, kFormMapTable};
  TQVLDextrel viewer;

  SampleData()
  {
    formList.SetReadOnly(true);
    viewer.SetDataPath(kData + "DefFiles");
  }
};

QStringList SampleFiles()
{
  return QDir(kData + "Saved Forms").entryList({"*.afd"}, QDir::Files, QDir::Name);
}

TEST(SavedFormSamples, EachOpensWithItsValuesAndSavesBackUnchanged)
{
  SampleData sample;
  sample.formList.Load<TFormMapRecord>();
  ASSERT_EQ(SampleFiles().size(), sample.formList.RecordCount()) << "one saved form per sample form";
  QStringList formsSeen;
  for (const QString &name : SampleFiles()) {
    SCOPED_TRACE(name.toStdString());
    const QString path = kData + "Saved Forms/" + name;
    const auto io = TFormDataIO::CreateIOStream(path, sample.formList);
    io->LoadData(sample.viewer);
    formsSeen << io->FormNumber();
    EXPECT_FALSE(io->FormTitleName().isEmpty());
    const QStringList lines = dxp::ReadTextFile(path).lines;
    QSet<TFormFieldType> kinds;
    for (const QString &line : lines.mid(1)) {
      const TFormField *field = sample.viewer.GetFieldByName(GetFieldName(nullptr, line));
      ASSERT_NE(field, nullptr) << line.toStdString();
      const QString value = GetFieldValue(line);
      if (field->IsCircleField())
        EXPECT_EQ(field->Circled(), value == "X") << line.toStdString();
      else
        EXPECT_EQ(field->Text(), value) << line.toStdString();
      if (!value.isEmpty())
        kinds.insert(field->FieldType());
    }
    EXPECT_EQ(kinds.size(), 4) << "every field kind holds a value";
    const QString copy = dxtest::MakeTempFolder("saved") + name;
    TFormDataIO::CreateIOStream(copy, sample.formList)->SaveData(sample.viewer);
    EXPECT_EQ(dxtest::ReadFileBytes(copy), dxtest::ReadFileBytes(path));
  }
  formsSeen.sort();
  EXPECT_EQ(formsSeen, (QStringList{"DX 101", "DX 201", "DX 310"}));
}

// The Open Form dialog previews a saved form by the values of fixed field names: who the form is for
// (Applicant1, Applicant2, ApplicantAddress1, ApplicantAddress2) and the policy (Company, PolicyNumber,
// Effective, Expiration). Each sample saved form fills them, so its preview names the applicant with an
// address, and the policy with its company and dates.
TEST(SavedFormSamples, EachPreviewsAnApplicantAndAPolicyWithItsCompanyAndDates)
{
  SampleData sample;
  for (const QString &name : SampleFiles()) {
    SCOPED_TRACE(name.toStdString());
    const auto io = TFormDataIO::CreateIOStream(kData + "Saved Forms/" + name, sample.formList);
    io->Read();
    for (const char *filled : {"Applicant1", "ApplicantAddress1", "Company", "PolicyNumber"})
      EXPECT_FALSE(io->GetDataByFieldName(filled).isEmpty()) << filled;
    for (const char *date : {"Effective", "Expiration"})
      EXPECT_TRUE(QDate::fromString(io->GetDataByFieldName(date), "MM/dd/yyyy").isValid()) << date;
  }
}

// Runs the check on each sample form, loaded in a viewer of its own.
void ForEachSampleForm(const std::function<void(const TQVLDextrel &viewer)> &check)
{
  SampleData sample;
  sample.formList.Load<TFormMapRecord>();
  ASSERT_GT(sample.formList.RecordCount(), 0);
  for (int i = 0; i < sample.formList.RecordCount(); ++i) {
    const auto &record = static_cast<const TFormMapRecord &>(*sample.formList.GetItems(i));
    SCOPED_TRACE(record.FormName().toStdString());
    TQVLDextrel viewer;
    viewer.SetDataPath(kData + "DefFiles");
    viewer.LoadForm(record.FileName());
    check(viewer);
  }
}

QList<const TFormField *> RequiredFields(const TQVLDextrel &viewer)
{
  QList<const TFormField *> required;
  for (int page = 1; page <= viewer.PageCount(); ++page)
    for (const TFormField *field : viewer.GetPages(page).Fields())
      if (field->Required())
        required << field;
  return required;
}

// The "Required Fields" dialog names a field by its description, else by its bare name: every field a
// sample form's rules or requirements can name carries a description written for a person.
TEST(SavedFormSamples, EveryFieldTheRequiredFieldsDialogNamesIsDescribed)
{
  int rulesSeen = 0;
  ForEachSampleForm([&rulesSeen](const TQVLDextrel &viewer) {
    QList<const TFormField *> named = RequiredFields(viewer);
    for (const auto &rule : viewer.Logic()) {
      ++rulesSeen;
      for (const TFormField *field : rule->Fields())
        named << field;
    }
    for (const TFormField *field : named)
      EXPECT_NE(field->Description().compare(field->Name().trimmed(), Qt::CaseInsensitive), 0)
          << field->Name().toStdString() << " has no description";
  });
  EXPECT_GT(rulesSeen, 0) << "the sample forms' rules were read";
}

// A form's rules and required fields are only checked when "config.ini" switches the check on for it:
// every sample form that has any must have it switched on, or its rules never run.
TEST(SavedFormSamples, EveryFormWithRulesOrRequiredFieldsHasThemChecked)
{
  ForEachSampleForm([](const TQVLDextrel &viewer) {
    const bool checks = !viewer.Logic().empty() || !RequiredFields(viewer).isEmpty();
    EXPECT_TRUE(!checks || viewer.EnforceRequirements()) << "config.ini leaves the check off";
  });
}

// Each sample saved form goes out as it is; with the fields of one of its rules emptied, the output
// stops at the "Required Fields" dialog, which names those fields as a person reads them.
TEST(SavedFormSamples, EachRuleOfASampleStopsItsOutputWithReadableNames)
{
  const QString atLeastOne = QStringLiteral("At least one of the following fields must have a value:");
  const QString ifAnyThenAll = QStringLiteral(
      "If any of the following fields have a value you must complete the other fields in the list:");
  const struct {
    const char *saved;
    QStringList emptied;
    QString message;
    QStringList named;
  } cases[] = {
      {"Blue Heron Certificate.afd",
       {"CovGL", "CovAL", "CovUM", "CovWC"},
       atLeastOne,
       {"Commercial general liability", "Automobile liability", "Umbrella liability",
        "Workers compensation"}},
      {"Blue Heron Certificate.afd",
       {"PolicyNumber"},
       ifAnyThenAll,
       {"General liability insurer letter", "General liability policy number",
        "General liability policy effective date", "General liability policy expiration date"}},
      {"Castellano Policy Change.afd",
       {"ChgAddress", "ChgMortgagee", "ChgCoverage", "ChgDeductible", "ChgOther"},
       atLeastOne,
       {"Change of mailing address", "Add or change mortgagee", "Change dwelling limit (Coverage A)",
        "Change all-peril deductible", "Other change"}},
      {"Castellano Policy Change.afd",
       {"MortgageeName"},
       ifAnyThenAll,
       {"Add or change mortgagee", "Mortgagee name and loan number"}},
      {"Okonkwo Auto Application.afd",
       {"HomePhone", "WorkPhone", "Email"},
       atLeastOne,
       {"Home phone", "Work phone", "E-mail address"}},
      {"Okonkwo Auto Application.afd",
       {"PriorPolicy"},
       ifAnyThenAll,
       {"Prior carrier", "Prior policy number", "Prior expiration date"}},
      {"Okonkwo Auto Application.afd",
       {"Pay_Full", "Pay_Quarterly", "Pay_Monthly"},
       atLeastOne,
       {"Payment plan: paid in full", "Payment plan: quarterly", "Payment plan: monthly"}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.saved + (" without " + c.emptied.join(u' ').toStdString()));
    SampleData sample;
    TFormDataIO::CreateIOStream(kData + "Saved Forms/" + c.saved, sample.formList)->LoadData(sample.viewer);
    TScopedRequirementsHandler dialog({TRequirementsAnswer::Close});
    EXPECT_TRUE(sample.viewer.OKToPrint()) << "the sample itself goes out";
    ASSERT_TRUE(dialog.Requests().isEmpty());
    for (const QString &name : c.emptied)
      sample.viewer.SetFieldValue(name, QString());
    EXPECT_FALSE(sample.viewer.OKToPrint());
    ASSERT_EQ(dialog.Requests().size(), 1);
    EXPECT_EQ(dialog.Requests()[0].message, c.message);
    EXPECT_EQ(dialog.Requests()[0].items, c.named);
  }
}

// The folders that forms are saved into come with the sample data folder, so that no dialog starts
// elsewhere for want of them.
TEST(SavedFormSamples, TheDataFolderHoldsTheFoldersFormsAreSavedInto)
{
  for (const char *folder : {"Saved Forms", "Rating", "User"})
    EXPECT_TRUE(QFileInfo(kData + QLatin1String(folder)).isDir()) << folder;
}

TEST(SavedFormSamples, AnEarlierEditionOpensAsTheCurrentForm)
{
  SampleData sample;
  const QString file = dxtest::MakeTempFolder("old") + "old edition.afd";
  dxtest::WriteFileBytes(file,
                         "dx 300\r\nOWNERNAME=PAT HOLLIS\r\ncoveragea=325000\r\nRemarks=Moved in May\r\n"
                         "Occ_Tenant=X\r\n");
  const auto io = TFormDataIO::CreateIOStream(file, sample.formList);
  io->LoadData(sample.viewer);
  EXPECT_EQ(io->FormNumber(), "DX 310");
  EXPECT_EQ(io->FormTitleName(), "Homeowners Policy Change Request");
  EXPECT_EQ(sample.viewer.FormName(), "DX310");
  EXPECT_EQ(sample.viewer.GetFieldByName("InsuredName")->Text(), "PAT HOLLIS");
  EXPECT_EQ(sample.viewer.GetFieldByName("MAP:InsuredName")->Text(), "PAT HOLLIS");
  EXPECT_EQ(sample.viewer.GetFieldByName("NewCovA")->Text(), "325000");
  EXPECT_EQ(sample.viewer.GetFieldByName("Remarks1")->Text(), "Moved in May");
  EXPECT_TRUE(sample.viewer.GetFieldByName("Occ_Tenant")->Circled());
  io->SaveData(sample.viewer);
  const QStringList saved = dxp::ReadTextFile(file).lines;
  ASSERT_FALSE(saved.isEmpty());
  EXPECT_EQ(saved.first(), "DX 310");
  EXPECT_TRUE(saved.contains("InsuredName=PAT HOLLIS"));
}

// Forms saved while the sample fields had their former names open with every value in its field.
TEST(SavedFormSamples, FormsSavedUnderFormerFieldNamesOpenWithTheirValues)
{
  const struct {
    const char *saved;
    QList<std::pair<const char *, const char *>> values; // field, value
  } cases[] = {
      {"DX 101\r\nApplicantName=JANE WALKER\r\nApplicantAddress=1 Elm Street\r\nInsurerName=ACME\r\n"
       "EffectiveDate=01/02/2026\r\nExpirationDate=01/02/2027\r\n",
       {{"Applicant1", "JANE WALKER"},
        {"MAP:Applicant1", "JANE WALKER"},
        {"ApplicantAddress1", "1 Elm Street"},
        {"Company", "ACME"},
        {"Effective", "01/02/2026"},
        {"Expiration", "01/02/2027"}}},
      {"DX 201\r\nInsuredName=ELM LLC\r\nInsuredAddr1=1 Elm Street\r\nInsuredAddr2=Dover, NH 03820\r\n"
       "InsurerA=ACME\r\nPolicyGL=GL1\r\nEffGL=01/02/2026\r\nExpGL=01/02/2027\r\n",
       {{"Applicant1", "ELM LLC"},
        {"ApplicantAddress1", "1 Elm Street"},
        {"ApplicantAddress2", "Dover, NH 03820"},
        {"Company", "ACME"},
        {"PolicyNumber", "GL1"},
        {"Effective", "01/02/2026"},
        {"Expiration", "01/02/2027"}}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.saved);
    SampleData sample;
    const QString file = dxtest::MakeTempFolder("former") + "former names.afd";
    dxtest::WriteFileBytes(file, c.saved);
    TFormDataIO::CreateIOStream(file, sample.formList)->LoadData(sample.viewer);
    for (const auto &[field, value] : c.values) {
      const TFormField *target = sample.viewer.GetFieldByName(field);
      ASSERT_NE(target, nullptr) << field;
      EXPECT_EQ(target->Text(), value) << field;
    }
  }
}

} // namespace
