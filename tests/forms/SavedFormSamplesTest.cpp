// The sample data folder's saved forms, form map and definition files, as the build makes them: every
// sample opens with its values on the right fields and saves back byte for byte; a saved form of an
// earlier edition (old form ID, old field names) opens as the current form.
#include "SavedFormFixtures.h"
#include "TestEnv.h"

#include "forms/FormDataIO.h"
#include "forms/FormMapRecord.h"
#include "platform/TextFile.h"

#include <QDir>
#include <gtest/gtest.h>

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

} // namespace
