/*
 * Tests for path handling. StoredPath turns backslashes into slashes, and IsForeignPath spots
 * drive-letter and network paths. ResolvePath, PathExistsIgnoringCase, ResolvePathOrSelf and
 * ResolvePathForWriting find entries on disk by matching each component while ignoring ASCII case.
 * The Resolver fixture builds a small tree before each resolver test. Tests form absolute paths as
 * root plus a relative path, so the exact-match expectations rely on root ending in a separator.
 */
#include "platform/StoredPath.h"

#include "TestEnv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace dxp;

namespace {

// Builds a fixed tree in a fresh temporary folder. It has nested folders and mixed-case names, two
// files whose names differ only by case, and a folder with a non-ASCII letter.
class Resolver : public ::testing::Test {
protected:
  void SetUp() override
  {
    root = dxtest::MakeTempFolder(QStringLiteral("paths"));
    dxtest::WriteFileBytes(root + QStringLiteral("Forms/Sub/File.CRD"), "crd");
    dxtest::WriteFileBytes(root + QStringLiteral("Forms/Acord25.pdf"), "pdf");
    // The two twins match the same case-folded request, so together they show which one wins.
    // Their different contents let a reader tell them apart on disk.
    dxtest::WriteFileBytes(root + QStringLiteral("Twins/a.txt"), "lower");
    dxtest::WriteFileBytes(root + QStringLiteral("Twins/A.txt"), "upper");
    // The é in this folder name lets the case table show that non-ASCII letters are not folded: é
    // matches itself, but É does not match it.
    dxtest::WriteFileBytes(root + QStringLiteral("Caf\u00e9/Menu.txt"), "menu");
  }
  QString root;
};

} // namespace

TEST(StoredPath, TurnsBackslashesIntoSlashes)
{
  struct Case {
    QString stored, path;
  };
  // A leading pair of backslashes becomes a leading pair of slashes. Slashes already present are
  // kept, and an empty string stays empty.
  const Case cases[] = {
      {QStringLiteral("Forms\\Sub\\a.crd"), QStringLiteral("Forms/Sub/a.crd")},
      {QStringLiteral("/abs/x"), QStringLiteral("/abs/x")},
      {QStringLiteral("\\\\server\\share"), QStringLiteral("//server/share")},
      {QStringLiteral("mixed/a\\b"), QStringLiteral("mixed/a/b")},
      {QString(), QString()},
  };
  for (const Case &c : cases)
    EXPECT_EQ(StoredPath(c.stored), c.path);
}

TEST(StoredPath, RecognisesForeignPaths)
{
  struct Case {
    QString path;
    bool foreign;
  };
  const Case cases[] = {
      {QStringLiteral("C:\\Data\\"), true},
      {QStringLiteral("c:relative"), true},
      {QStringLiteral("\\\\server\\share\\x"), true},
      {QStringLiteral("//server/share"), true},
      {QStringLiteral("\\/mixed"), true},
      {QStringLiteral("/var/opt/x"), false},
      {QStringLiteral("Forms\\a.crd"), false},
      {QStringLiteral("1:x"), false},
      {QStringLiteral("C"), false},
      {QString(), false},
  };
  for (const Case &c : cases)
    EXPECT_EQ(IsForeignPath(c.path), c.foreign) << c.path.toStdString();
}

TEST_F(Resolver, FindsFilesIgnoringCase)
{
  struct Case {
    QString asked; // below root
    QString found; // below root; empty: not found
  };
  // Each request is matched component by component. Backslashes count as separators and doubled
  // separators collapse. A trailing separator survives into the result. A request that goes on
  // below a file, as in "acord25.pdf/x", finds nothing.
  const Case cases[] = {
      {QStringLiteral("Forms/Sub/File.CRD"), QStringLiteral("Forms/Sub/File.CRD")},
      {QStringLiteral("FORMS\\SUB\\FILE.CRD"), QStringLiteral("Forms/Sub/File.CRD")},
      {QStringLiteral("forms/sub/file.crd"), QStringLiteral("Forms/Sub/File.CRD")},
      {QStringLiteral("forms//ACORD25.PDF"), QStringLiteral("Forms/Acord25.pdf")},
      {QStringLiteral("forms/sub/"), QStringLiteral("Forms/Sub/")},
      {QStringLiteral("Twins/a.txt"), QStringLiteral("Twins/a.txt")}, // the exact match wins
      {QStringLiteral("Twins/A.txt"), QStringLiteral("Twins/A.txt")},
      {QStringLiteral("TWINS/a.TXT"), QStringLiteral("Twins/A.txt")}, // else the first in byte order
      {QStringLiteral("caf\u00e9/menu.txt"), QStringLiteral("Caf\u00e9/Menu.txt")},
      {QStringLiteral("CAF\u00c9/menu.txt"), QString()}, // only ASCII letters fold
      {QStringLiteral("forms/sub/missing.crd"), QString()},
      {QStringLiteral("nofolder/file.crd"), QString()},
      {QStringLiteral("forms/acord25.pdf/x"), QString()},
  };
  for (const Case &c : cases) {
    // An empty found field means ResolvePath must return an empty string. Otherwise the result
    // must be root plus the spelling on disk.
    const QString expected = c.found.isEmpty() ? QString() : root + c.found;
    EXPECT_EQ(ResolvePath(root + c.asked), expected) << c.asked.toStdString();
    // PathExistsIgnoringCase must agree with ResolvePath on every case, found or not.
    EXPECT_EQ(PathExistsIgnoringCase(root + c.asked), !c.found.isEmpty()) << c.asked.toStdString();
  }
}

TEST_F(Resolver, FollowsDotsThroughRealFolders)
{
  // The ".." is followed through the real Sub folder, so it steps back to Forms before SUB is
  // matched again. The two paths are compared after canonicalisation, so the test does not fix how
  // the dots appear in the result.
  const QString found = ResolvePath(root + QStringLiteral("forms/sub/../SUB/./file.crd"));
  ASSERT_FALSE(found.isEmpty());
  EXPECT_EQ(QFileInfo(found).canonicalFilePath(), QFileInfo(root + "Forms/Sub/File.CRD").canonicalFilePath());
  // A ".." after a folder that does not exist does not cancel that folder. The whole request fails
  // instead.
  EXPECT_TRUE(ResolvePath(root + QStringLiteral("forms/nosuch/../acord25.pdf")).isEmpty());
}

TEST_F(Resolver, ResolvesRelativePathsFromTheCurrentFolder)
{
  // The current folder is shared by the whole process, so it is saved here and restored at the
  // end.
  const QString saved = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(root));
  // A relative request gives a relative result, spelled as on disk.
  EXPECT_EQ(ResolvePath(QStringLiteral("forms\\acord25.PDF")), QStringLiteral("Forms/Acord25.pdf"));
  EXPECT_EQ(ResolvePath(QStringLiteral("FORMS")), QStringLiteral("Forms"));
  QDir::setCurrent(saved);
}

TEST_F(Resolver, ForeignAndUnusablePathsAreNotFound)
{
  // Requests that must not resolve are drive and network paths, an empty path, an embedded NUL, a
  // 5000-character name, a NUL component and a lone high surrogate.
  const QString cases[] = {
      QStringLiteral("C:\\Data\\a.dbf"),
      QStringLiteral("\\\\server\\share\\a.dbf"),
      QStringLiteral("//server/share"),
      QString(),
      root + QStringLiteral("Forms/Acord25.pdf") + QChar(u'\0') + QStringLiteral("x"),
      QString(5000, u'a'),
      QStringLiteral("/\u0000/"),
      QString(QChar(0xD800)) + QStringLiteral("/x"),
  };
  for (const QString &path : cases) {
    EXPECT_TRUE(ResolvePath(path).isEmpty()) << path.toStdString();
    // When nothing is found, ResolvePathOrSelf falls back to the slash-converted form of the
    // request.
    EXPECT_EQ(ResolvePathOrSelf(path), StoredPath(path));
  }
}

TEST_F(Resolver, WritingPathsKeepTheNewNameAsGiven)
{
  struct Case {
    QString asked, target;
  };
  // Folders that exist take their spelling on disk, while a new final name keeps the caller's
  // case. If a folder is missing, the request is only slash-converted, for example
  // "nofolder/New.Ini".
  const Case cases[] = {
      {QStringLiteral("forms/sub/file.crd"), QStringLiteral("Forms/Sub/File.CRD")},
      {QStringLiteral("FORMS\\SUB\\New.Ini"), QStringLiteral("Forms/Sub/New.Ini")},
      {QStringLiteral("nofolder/New.Ini"), QStringLiteral("nofolder/New.Ini")},
  };
  for (const Case &c : cases)
    EXPECT_EQ(ResolvePathForWriting(root + c.asked), root + c.target) << c.asked.toStdString();
  // Foreign paths and bare names are not looked up. They are only slash-converted.
  EXPECT_EQ(ResolvePathForWriting(QStringLiteral("C:\\x\\a.ini")), QStringLiteral("C:/x/a.ini"));
  EXPECT_EQ(ResolvePathForWriting(QStringLiteral("bare.ini")), QStringLiteral("bare.ini"));
}
