/*
 * Tests the launcher that reads its application list from an INI-style definition file. In that
 * file an [Apps] section maps consecutive ids to section names, and each named section holds
 * Description, ExeName, Parameters and Static. The tests load hand-written files and check which
 * entries survive loading. They then drive Add, UpdateAppParams and Remove and read the file back
 * through TIniFile, to see that the list in memory and the file agree after every change.
 */
#include "appbase/QvlAppLauncher.h"

#include "AppbaseTestSupport.h"
#include "TestEnv.h"
#include "platform/Exception.h"
#include "platform/IniFile.h"

#include <gtest/gtest.h>

using namespace dxtest;

namespace {

// Ids 1, 2, 3 and 5 are listed. Rater (1) is kept. Empty (2) has no ExeName and is skipped. Notes
// (3) is kept. Id 4 is missing, so loading stops there and Far (5) is never read. That leaves a
// Count of 2, with ids 1 and 3 at indexes 0 and 1.
TEST(QvlAppLauncherTest, LoadStopsAtTheFirstGapAndSkipsEntriesWithoutProgram)
{
  const QString folder = MakeTempFolder(QStringLiteral("launch"));
  WriteFileBytes(folder + QStringLiteral("AppLch.Def"),
                 "[Apps]\r\n1=Rater\r\n2=Empty\r\n3=Notes\r\n5=Far\r\n"
                 "[Rater]\r\nDescription=Rating Suite\r\nExeName=%Relative%\\Tools\\rater\r\n"
                 "Parameters=-q\r\nStatic=1\r\n"
                 "[Empty]\r\nDescription=No Program\r\n"
                 "[Notes]\r\nDescription=Notes\r\nExeName=/usr/share/doc/notes.txt\r\n"
                 "[Far]\r\nDescription=Far\r\nExeName=/x\r\n");
  const auto launcher = LoadLauncher(folder + QStringLiteral("AppLch.Def"), folder);
  ASSERT_EQ(launcher->Count(), 2);
  EXPECT_EQ(launcher->GetAppByIndex(0).Id, 1);
  EXPECT_EQ(launcher->GetAppByIndex(0).Description, QStringLiteral("Rating Suite"));
  EXPECT_EQ(launcher->GetAppByIndex(0).Parameters, QStringLiteral("-q"));
  EXPECT_TRUE(launcher->GetAppByIndex(0).Static);
  EXPECT_EQ(launcher->GetAppByIndex(1).Id, 3);
  EXPECT_FALSE(launcher->GetAppByIndex(1).Static);
  EXPECT_EQ(launcher->GetAppByID(2), nullptr);
  EXPECT_EQ(launcher->GetAppByID(5), nullptr);
  // The description lookup ignores case and returns the address of the stored entry, so it equals
  // the reference from GetAppByIndex.
  EXPECT_EQ(launcher->GetAppByDesc(QStringLiteral("rating SUITE")), &launcher->GetAppByIndex(0));
  int index = -1;
  // ExeName matching ignores case and finds the file name at the end of the path, and it writes
  // the matching index on success.
  EXPECT_TRUE(launcher->ExeNameExistsInList(QStringLiteral("NOTES.TXT"), index));
  EXPECT_EQ(index, 1);
  index = -7;
  // A folder name inside a path does not count as a match, and on a miss the index is left as it
  // was, so -7 survives.
  EXPECT_FALSE(launcher->ExeNameExistsInList(QStringLiteral("tools"), index));
  EXPECT_EQ(index, -7);
}

TEST(QvlAppLauncherTest, MissingEmptyOrBrokenFileGivesAnEmptyList)
{
  // The cases are no file at all, an empty file, an [Apps] list whose first value is empty and
  // whose second names a section that does not exist, and bytes that hold no usable section.
  const char *contents[] = {nullptr, "", "[Apps]\r\n1=\r\n2=X\r\n", "\x01\x02[[[\r\n=="};
  for (const char *content : contents) {
    const QString file = MakeTempFolder(QStringLiteral("launch")) + QStringLiteral("AppLch.Def");
    if (content)
      WriteFileBytes(file, content);
    EXPECT_EQ(LoadLauncher(file, QString())->Count(), 0);
  }
}

TEST(QvlAppLauncherTest, AddUpdateAndRemoveKeepTheFileInStep)
{
  const QString file = MakeTempFolder(QStringLiteral("launch")) + QStringLiteral("AppLch.Def");
  const auto launcher = LoadLauncher(file, QString());
  launcher->Add(QStringLiteral("One"), QStringLiteral("/bin/one"), QString(), false);
  launcher->Add(QStringLiteral("Two"), QStringLiteral("/bin/two"), QStringLiteral("-t"), true);
  launcher->Add(QStringLiteral("Three"), QStringLiteral("/bin/three"), QString(), false);
  // Add matches descriptions without case, so "two" replaces "Two". The old entry leaves and the
  // new one is appended with the next id, which is why [Apps] reads 1=One, 2=Three, 3=two.
  launcher->Add(QStringLiteral("two"), QStringLiteral("/bin/two2"), QString(), false); // replaces Two
  EXPECT_EQ(launcher->Count(), 3);
  {
    const TIniFile ini(file);
    EXPECT_EQ(ini.ReadSectionValues(QStringLiteral("Apps")), (QStringList{"1=One", "2=Three", "3=two"}));
    EXPECT_EQ(ini.ReadString(QStringLiteral("two"), QStringLiteral("ExeName"), QString()),
              QStringLiteral("/bin/two2"));
  }
  launcher->UpdateAppParams(QStringLiteral("Three"), QStringLiteral("--fast"));
  // An unknown description is ignored without an error.
  launcher->UpdateAppParams(QStringLiteral("Unknown"), QStringLiteral("--x"));
  EXPECT_EQ(TIniFile(file).ReadString(QStringLiteral("Three"), QStringLiteral("Parameters"), QString()),
            QStringLiteral("--fast"));

  // Remove also ignores case. It deletes the entry's section and renumbers the rest from 1, so
  // Three goes from id 2 to 1 and two goes from id 3 to 2.
  launcher->Remove(QStringLiteral("ONE"));
  ASSERT_EQ(launcher->Count(), 2);
  EXPECT_EQ(launcher->GetAppByIndex(0).Description, QStringLiteral("Three"));
  EXPECT_EQ(launcher->GetAppByIndex(0).Id, 1);
  EXPECT_EQ(launcher->GetAppByIndex(1).Id, 2);
  const TIniFile ini(file);
  EXPECT_EQ(ini.ReadSectionValues(QStringLiteral("Apps")), (QStringList{"1=Three", "2=two"}));
  EXPECT_FALSE(ini.SectionExists(QStringLiteral("One")));

  const auto reloaded = LoadLauncher(file, QString());
  ASSERT_EQ(reloaded->Count(), 2);
  EXPECT_EQ(reloaded->GetAppByID(2)->ExeName, QStringLiteral("/bin/two2"));
  // After the reload the next free id is 3, the one after the two ids in use.
  EXPECT_EQ(reloaded->GetNewAppId(), 3);
}

TEST(QvlAppLauncherTest, UpdateOfAnEntryTheFileDoesNotKnowFails)
{
  const QString file = MakeTempFolder(QStringLiteral("launch")) + QStringLiteral("AppLch.Def");
  const auto launcher = LoadLauncher(file, QString());
  // AddToList puts an entry with id 4 into memory only, so the file has no section for it and the
  // update throws with this message.
  TAppContainer &app =
      launcher->AddToList(QStringLiteral("Loose"), QStringLiteral("/bin/x"), QString(), false, 4);
  try {
    launcher->UpdateAppToLaunch(QStringLiteral("Loose"), app);
    ADD_FAILURE() << "no error";
  } catch (const Exception &e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Application tool not found for update."));
  }
}

} // namespace
