/*
 * Checks TFormPlacement, which saves a form's geometry to an ini file in a section named after the
 * form's object name. A bare file name is placed in the maker folder; paths in Windows or POSIX
 * form are kept as given. Saving must leave the lines of other sections intact, and restoring from
 * a section with no saved entry fails.
 */
#include "common/FormPlacement.h"

#include "TestEnv.h"
#include "common/ShellHelpers.h"

#include <QWidget>
#include <gtest/gtest.h>

namespace {

TEST(FormPlacement, BareNamesLieInTheMakerFolder)
{
  QWidget form;
  form.setObjectName("TFormViewForm");
  TFormPlacement placement(&form);
  struct Case {
    QString name;
    QString stored;
  };
  // Only a name without any folder gets the prefix; "C:\\x\\Main.ini" is kept as written.
  const Case cases[] = {
      {"Main.ini", GetLocalAppDataQVL() + "Main.ini"},
      {"C:\\x\\Main.ini", "C:\\x\\Main.ini"},
      {"/etc/x/Main.ini", "/etc/x/Main.ini"},
  };
  for (const Case &c : cases) {
    placement.SetIniFileName(c.name);
    EXPECT_EQ(placement.IniFileName(), c.stored);
  }
  EXPECT_EQ(placement.IniSection(), u"TFormViewForm");
}

TEST(FormPlacement, SavesAndRestoresTheGeometry)
{
  const QString ini = dxtest::MakeTempFolder() + "QvlForms.Ini";
  // A comment line and CRLF endings in a foreign section must survive, byte for byte, ahead of the
  // new section.
  dxtest::WriteFileBytes(ini, "; kept\r\n[Other]\r\nA=1\r\n");
  {
    QWidget form;
    form.setObjectName("TFormSelectionForm");
    form.setGeometry(40, 50, 320, 240);
    TFormPlacement placement(&form);
    placement.SetIniFileName(ini);
    EXPECT_TRUE(placement.SaveFormPlacement());
  }
  QWidget again;
  again.setObjectName("TFormSelectionForm");
  TFormPlacement placement(&again);
  placement.SetIniFileName(ini);
  EXPECT_TRUE(placement.RestoreFormPlacement());
  EXPECT_EQ(again.size(), QSize(320, 240));
  const QByteArray text = dxtest::ReadFileBytes(ini);
  EXPECT_TRUE(text.startsWith("; kept\r\n[Other]\r\nA=1\r\n"));
  EXPECT_TRUE(text.contains("[TFormSelectionForm]"));

  // Nothing was saved under this section, so restoring reports false.
  placement.SetIniSection("DXUserPrefsForm");
  EXPECT_FALSE(placement.RestoreFormPlacement());
}

} // namespace
