// The form map made from the rows the authoring tool writes: columns, key order, the form-ID tag, and
// the rows it refuses.
#include "SavedFormFixtures.h"
#include "TestEnv.h"

#include "forms/FormMapRecord.h"
#include "tools/dxtables/FormMapTable.h"

#include <gtest/gtest.h>

using sfx::MessageOf;

namespace {

TEST(FormMapTable, RowsBecomeTheTableInKeyOrder)
{
  const QString src = dxtest::MakeTempFolder("rows");
  dxtest::WriteFileBytes(src + "b.ini", "[FormMap]\r\nKey=2\r\nFormName=DX 2\r\nLongName=Second Form\r\n"
                                        "FormType=Auto\r\nFileName=B\r\nEdition=2024/01\r\nVersion=1\r\n"
                                        "Release=3\r\n");
  dxtest::WriteFileBytes(src + "c.ini", "[FormMap]\r\nFormName=DX 3\r\nOldName=DX 0\r\nLongName=Third\r\n"
                                        "FileName=C\r\n");
  dxtest::WriteFileBytes(src + "a.ini",
                         "[FormMap]\r\nKey=1\r\nFormName=DX 1\r\nLongName=First\r\nFileName=A\r\n");
  const QString data = dxtest::MakeTempFolder("data");
  WriteFormMapTable(ReadFormMapRows({src + "b.ini", src + "c.ini", src + "a.ini"}), data);
  // Made twice: the second replaces the first.
  WriteFormMapTable(ReadFormMapRows({src + "b.ini", src + "c.ini", src + "a.ini"}), data);

  TCBDatabase store;
  TDBRecords list(store, data, kFormMapTable);
  list.Load<TFormMapRecord>();
  ASSERT_EQ(list.RecordCount(), 3);
  const auto row = [&list](int i) { return static_cast<const TFormMapRecord *>(list.GetItems(i)); };
  EXPECT_EQ(row(0)->FileName(), "A");
  EXPECT_EQ(row(1)->Key(), 2);
  EXPECT_EQ(row(1)->LongName(), "Second Form");
  EXPECT_EQ(row(1)->FormName(), "DX 2");
  // Columns the record does not trim keep the blanks that fill them in the table.
  EXPECT_EQ(row(1)->FormType().trimmed(), "Auto");
  EXPECT_EQ(row(1)->Edition().trimmed(), "2024/01");
  EXPECT_EQ(row(1)->Release().trimmed(), "3");
  EXPECT_EQ(row(2)->Key(), 3);
  EXPECT_EQ(row(2)->OldName(), "DX 0");

  // The automation lookup seeks a short ID padded to six characters on the form-ID tag.
  EXPECT_TRUE(list.DataSource().Seek("DX 3  ", kFormMapFormIDTag));
  TFormMapRecord found;
  list.LoadCurrentDBRecord(found);
  EXPECT_EQ(found.LongName(), "Third");
  TFormMapRecord copy;
  copy.SetKey(9);
  copy.Assign(found);
  EXPECT_EQ(copy.Key(), 9);
  EXPECT_EQ(copy.OldName(), "DX 0");
}

TEST(FormMapTable, BadRowsNameTheirFile)
{
  struct Case {
    const char *content;
    const char *problem;
  };
  const Case cases[] = {
      {"[Other]\r\nKey=1\r\n", ": no [FormMap] section"},
      {"[FormMap]\r\nKey=one\r\nFormName=X\r\n", ": the key \"one\" is not a positive whole number"},
      {"[FormMap]\r\nKey=-4\r\nFormName=X\r\n", ": the key \"-4\" is not a positive whole number"},
      {"[FormMap]\r\nKey=7\r\nFormName=X\r\n", ": the key 7 is given by %1 too"},
  };
  const QString src = dxtest::MakeTempFolder("bad");
  dxtest::WriteFileBytes(src + "first.ini", "[FormMap]\r\nKey=7\r\nFormName=DX 7\r\n");
  for (const Case &c : cases) {
    dxtest::WriteFileBytes(src + "row.ini", c.content);
    EXPECT_EQ(MessageOf([&] {
                ReadFormMapRows({src + "first.ini", src + "row.ini"});
              }),
              src + "row.ini" + QString::fromLatin1(c.problem).replace("%1", src + "first.ini"));
  }
}

} // namespace
