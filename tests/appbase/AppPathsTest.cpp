/*
 * Tests TAppPaths, which keeps named folders and expands path markers against them. SetPath adds,
 * replaces or, with an empty value, removes a folder, and GetPath finds it by name.
 * CheckRelativePathing swaps a leading marker for the folder it names and returns other paths
 * unchanged.
 */
#include "appbase/AppPaths.h"

#include <gtest/gtest.h>

namespace {

struct RelativeCase {
  const char *path;
  const char *expected;
};

TEST(AppPathsTest, ResolvesMarkersAgainstNamedFolders)
{
  TAppPaths paths;
  paths.SetPath(QStringLiteral("AppPath"), QStringLiteral("/prog/"));
  paths.SetPath(QStringLiteral("DataPath"), QStringLiteral("/prog/Data/"));
  paths.SetPath(QStringLiteral("AttachedFilesPath"), QStringLiteral("/files/"));
  // After a marker, backslashes become slashes and the rest is upper-cased, so "Tools\\x.exe"
  // under "/prog/" becomes "/prog/TOOLS/X.EXE". ?Relative? acts as %Relative%, while a plain or
  // empty path comes back as given.
  const RelativeCase cases[] = {
      {"%RelativeData%Forms\\", "/prog/Data/FORMS/"},
      {"%Relative%\\Tools\\x.exe", "/prog/TOOLS/X.EXE"},
      {"?Relative?logs", "/prog/LOGS"},
      {"%RelativeAttachedFiles%a.pdf", "/files/A.PDF"},
      {"/plain/Path.txt", "/plain/Path.txt"},
      {"", ""},
  };
  for (const RelativeCase &c : cases)
    EXPECT_EQ(paths.CheckRelativePathing(QString::fromLatin1(c.path)), QString::fromLatin1(c.expected))
        << c.path;
}

TEST(AppPathsTest, SetReplacesAndEmptyRemoves)
{
  TAppPaths paths;
  paths.SetPath(QStringLiteral("DataPath"), QStringLiteral("/a/"));
  paths.SetPath(QStringLiteral("DataPath"), QStringLiteral("/b/"));
  EXPECT_EQ(paths.DataPath(), QStringLiteral("/b/"));
  // The name lookup ignores case.
  EXPECT_EQ(paths.GetPath(QStringLiteral("datapath")), QStringLiteral("/b/"));
  paths.SetPath(QStringLiteral("DataPath"), QString());
  EXPECT_EQ(paths.DataPath(), QString());
  // An unknown name and a name never set both give an empty path.
  EXPECT_EQ(paths.GetPath(QStringLiteral("Unknown")), QString());
  EXPECT_EQ(paths.AppPath(), QString());
}

} // namespace
