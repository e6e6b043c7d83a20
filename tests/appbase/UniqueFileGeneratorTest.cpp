/*
 * Tests the shared generator that hands out unused file names in a folder. A name comes either
 * from the clock or from a prefix with a three-digit number from 001 to 100. The clock form is
 * month, day, year, hour, minute, second and milliseconds, or the short form of day, hour, minute
 * and second. TScopedClock fixes the time and moves it by a step at each reading, so every
 * expected name can be worked out in advance. The tests cover normalising extensions and folders,
 * skipping names taken on disk or by links, claiming names in a shared folder with an empty file,
 * giving names back, giving up, and requests from many threads.
 */
#include "appbase/UniqueFileGenerator.h"

#include "AppbaseTestSupport.h"
#include "TestEnv.h"
#include "platform/TextFile.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

using namespace dxtest;

namespace {

class UniqueFileGeneratorTest : public ::testing::Test {
protected:
  // The instance is one for the whole process, so its remembered names are cleared on both sides
  // of each test to keep tests from blocking each other's names.
  void SetUp() override { TqvlUniqueFileGenerator::GetInstance().Clear(); }
  void TearDown() override { TqvlUniqueFileGenerator::GetInstance().Clear(); }
  TqvlUniqueFileGenerator &Generator() { return TqvlUniqueFileGenerator::GetInstance(); }
};

struct TimeNameCase {
  const char *ext;
  bool shortOnly;
  const char *expected;
};

TEST_F(UniqueFileGeneratorTest, TimeBasedNamesFollowTheClock)
{
  // A leading dot on the extension is dropped, an empty extension becomes tmp, and a dot inside
  // the extension is removed, so "a.b" gives "ab".
  const TimeNameCase cases[] = {
      {"afd", false, "1212202614305123.afd"}, // month, day, year, hour, minute, second, milliseconds
      {"afd", true, "12143051.afd"},          // day, hour, minute, second
      {".afd", false, "1212202614305123.afd"}, {"", true, "12143051.tmp"}, {"a.b", true, "12143051.ab"},
  };
  for (const TimeNameCase &c : cases) {
    Generator().Clear();
    const QString folder = MakeTempFolder(QStringLiteral("names"));
    // A step of 0 means every reading returns the same moment.
    const TScopedClock clock(LocalMoment(2026, 12, 12, 14, 30, 51, 23), 0);
    EXPECT_EQ(Generator().GetFileName(folder, QString::fromLatin1(c.ext), c.shortOnly),
              folder + QString::fromLatin1(c.expected))
        << c.ext << " short=" << c.shortOnly;
  }
}

TEST_F(UniqueFileGeneratorTest, DateWithoutLeadingZeros)
{
  const QString folder = MakeTempFolder(QStringLiteral("names"));
  const TScopedClock clock(LocalMoment(2026, 3, 5, 7, 8, 9, 4), 0);
  // No field is zero-padded: 3, 5, 2026, 7, 8, 9 and 4 join to give 3520267894.
  EXPECT_EQ(Generator().GetFileName(folder, QStringLiteral("afd"), false),
            folder + QStringLiteral("3520267894.afd"));
}

TEST_F(UniqueFileGeneratorTest, FolderGetsItsSeparator)
{
  const QString folder = MakeTempFolder(QStringLiteral("names"));
  QString bare = folder;
  // The trailing separator is removed here, and the generator puts it back.
  bare.chop(1);
  const TScopedClock clock(LocalMoment(2026, 12, 12, 14, 30, 51, 23), 0);
  EXPECT_EQ(Generator().GetFileName(bare, QStringLiteral("afd"), true),
            folder + QStringLiteral("12143051.afd"));
}

// The second request within the same second waits for the clock to move on.
TEST_F(UniqueFileGeneratorTest, SameSecondNeverRepeatsAName)
{
  const QString folder = MakeTempFolder(QStringLiteral("names"));
  // The first name takes 14:30:51. The second request keeps reading the clock, each reading 100 ms
  // later, until the second moves on to 52.
  const TScopedClock clock(LocalMoment(2026, 12, 12, 14, 30, 51, 0), 100);
  const QString first = Generator().GetFileName(folder, QStringLiteral("afd"), true);
  const QString second = Generator().GetFileName(folder, QStringLiteral("afd"), true);
  EXPECT_EQ(first, folder + QStringLiteral("12143051.afd"));
  EXPECT_EQ(second, folder + QStringLiteral("12143052.afd"));
}

// A link to nothing takes its name as a file does: a save there would write wherever it points.
TEST_F(UniqueFileGeneratorTest, ExistingFileOrLinkIsSkipped)
{
  // This target lies in another folder and never exists, so the planted link points at nothing.
  const QString nowhere = MakeTempFolder(QStringLiteral("nowhere")) + QStringLiteral("made.afd");
  const std::function<void(const QString &)> plants[] = {
      [](const QString &name) { WriteFileBytes(name, "x"); },
      [&](const QString &name) { QFile::link(nowhere, name); },
  };
  for (const auto &plant : plants) {
    Generator().Clear();
    const QString folder = MakeTempFolder(QStringLiteral("names"));
    // The taken name is the one the clock would give first.
    plant(folder + QStringLiteral("12143051.afd"));
    const TScopedClock clock(LocalMoment(2026, 12, 12, 14, 30, 51, 0), 250);
    EXPECT_EQ(Generator().GetFileName(folder, QStringLiteral("afd"), true),
              folder + QStringLiteral("12143052.afd"));
    // In a private temporary folder the generator returns the name without creating any file
    // there.
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("12143052.afd")))
        << "nothing made in a folder of ours";
  }
  // Checking the dangling link never created the file it points to.
  EXPECT_FALSE(QFileInfo::exists(nowhere));
}

// The names follow the clock, so whoever shares the folder can foresee them. There a name handed out
// is ours before the caller saves: a link planted before takes the name, one planted after cannot take
// it, and the save writes nothing through a link.
TEST_F(UniqueFileGeneratorTest, NamesInASharedFolderAreOursBeforeTheSave)
{
  // The test is skipped where the platform cannot make a folder that others can write to.
  DX_SKIP_UNLESS_FOLDERS_CAN_BE_SHARED();
  const QString mine = MakeTempFolder(QStringLiteral("mine"));
  const QString victim = mine + QStringLiteral("victim.afd");
  const QString nowhere = mine + QStringLiteral("made.afd");
  WriteFileBytes(victim, "old");
  struct Case {
    const char *name;
    std::function<QString(const QString &)> request;
    const char *plantedBefore;
    const char *expected;
  };
  const Case cases[] = {
      {"time-based",
       [this](const QString &folder) { return Generator().GetFileName(folder, QStringLiteral("afd"), true); },
       "12143051.afd", "12143052.afd"},
      {"numbered",
       [this](const QString &folder) {
         return Generator().GetFileName(folder, QStringLiteral("Quote"), QStringLiteral("afd"));
       },
       "Quote001.afd", "Quote002.afd"},
  };
  for (const Case &c : cases) {
    Generator().Clear();
    const QString shared = MakeSharedFolder();
    // PlantLink returns 0 on success or an errno value. The link is planted at the name the
    // request would try first.
    ASSERT_EQ(PlantLink(nowhere, shared + QLatin1String(c.plantedBefore)), 0) << c.name;
    const TScopedClock clock(LocalMoment(2026, 12, 12, 14, 30, 51, 0), 1000);
    const QString name = c.request(shared);
    ASSERT_EQ(name, shared + QLatin1String(c.expected)) << c.name;
    const QFileInfo claimed(name);
    // In a shared folder the name comes back already claimed, as an empty regular file and not a
    // link.
    EXPECT_TRUE(claimed.isFile() && !claimed.isSymLink() && claimed.size() == 0) << c.name;
    // A link made after the name is handed out fails with EEXIST because the claimed file is
    // already there.
    EXPECT_EQ(PlantLink(victim, name), EEXIST) << c.name;
    // WriteTextFile ends each line with CR LF and writes into the claimed file itself.
    dxp::WriteTextFile(name, {QStringLiteral("saved")});
    EXPECT_EQ(ReadFileBytes(name), QByteArray("saved\r\n")) << c.name;
    EXPECT_FALSE(QFileInfo(name).isSymLink()) << c.name;
  }
  // Neither the existing file nor the dangling link's target was touched by either case.
  EXPECT_EQ(ReadFileBytes(victim), QByteArray("old"));
  EXPECT_FALSE(QFileInfo::exists(nowhere));
}

// A name whose save failed is given back: only the empty file made for it goes. One that a save filled
// meanwhile stays, and so does a file the generator never made.
TEST_F(UniqueFileGeneratorTest, AGivenBackNameTakesOnlyTheEmptyFileMadeForIt)
{
  const QString shared = MakeSharedFolder();
  ASSERT_FALSE(shared.isEmpty());
  // With a 1000 ms step every reading is a new second, so the two requests get consecutive names.
  const TScopedClock clock(LocalMoment(2026, 12, 12, 14, 30, 51, 0), 1000);
  const QString failed = Generator().GetFileName(shared, QStringLiteral("afd"), true);
  const QString filled = Generator().GetFileName(shared, QStringLiteral("afd"), true);
  ASSERT_TRUE(QFileInfo(failed).isFile() && QFileInfo(filled).isFile());
  WriteFileBytes(filled, "saved");
  const QString theirs = shared + QStringLiteral("theirs.afd");
  WriteFileBytes(theirs, "");
  // ReleaseFileName deletes only a file the generator made that is still empty. The filled file
  // has content, and theirs was never handed out, so both stay.
  for (const QString &name : {failed, filled, theirs})
    Generator().ReleaseFileName(name);
  EXPECT_FALSE(QFileInfo::exists(failed));
  EXPECT_EQ(ReadFileBytes(filled), QByteArray("saved"));
  EXPECT_TRUE(QFileInfo::exists(theirs));
}

// A clock that never moves cannot hang the caller: the request gives up with an empty text.
TEST_F(UniqueFileGeneratorTest, StoppedClockGivesUpInsteadOfHanging)
{
  const QString folder = MakeTempFolder(QStringLiteral("names"));
  WriteFileBytes(folder + QStringLiteral("12143051.afd"), "x");
  // With a step of 0 and the only clock name already on disk, no other second ever comes, so the
  // request stops and returns an empty text.
  const TScopedClock clock(LocalMoment(2026, 12, 12, 14, 30, 51, 0), 0);
  EXPECT_EQ(Generator().GetFileName(folder, QStringLiteral("afd"), true), QString());
}

TEST_F(UniqueFileGeneratorTest, TemporaryFolderName)
{
  const QString temp = MakeTempFolder(QStringLiteral("tmp"));
  // The one-argument form uses the temporary folder, overridden here, and the long clock form.
  const TScopedFolder folder(dxp::Folder::Temp, temp);
  const TScopedClock clock(LocalMoment(2026, 12, 12, 14, 30, 51, 23), 0);
  EXPECT_EQ(Generator().GetFileName(QStringLiteral("pdf")), temp + QStringLiteral("1212202614305123.pdf"));
}

struct NumberedCase {
  const char *name;
  QStringList onDisk;
  int requestsBefore; // names handed out before in this run
  const char *expected;
};

TEST_F(UniqueFileGeneratorTest, NumberedNames)
{
  QStringList all;
  // These are all 100 numbered names, 001 to 100, put on disk for the case that must find none
  // free.
  for (int n = 1; n <= 100; ++n)
    all << QStringLiteral("Quote%1.afd").arg(n, 3, 10, QLatin1Char('0'));
  // The rows check these rules. ':' and '?' are stripped from the prefix. Names handed out earlier
  // count as taken, so with 001 and 002 on disk one earlier request got 003 and this one gets 004.
  // Disk names match without case. Two earlier requests take 001 and 002. A full set on disk gives
  // an empty text.
  const NumberedCase cases[] = {
      {"Quote", {}, 0, "Quote001.afd"},
      {"Qu:o?te", {}, 0, "Quote001.afd"},
      {"Quote", {"Quote001.afd", "Quote002.afd"}, 1, "Quote004.afd"}, // 003 was handed out before
      {"Quote", {"QUOTE001.AFD"}, 0, "Quote002.afd"},
      {"Quote", {}, 2, "Quote003.afd"},
      {"Quote", all, 0, ""},
  };
  for (const NumberedCase &c : cases) {
    Generator().Clear();
    const QString folder = MakeTempFolder(QStringLiteral("numbered"));
    for (const QString &file : c.onDisk)
      WriteFileBytes(folder + file, "x");
    for (int i = 0; i < c.requestsBefore; ++i)
      Generator().GetFileName(folder, QStringLiteral("Quote"), QStringLiteral("afd"));
    const QString expected = *c.expected ? folder + QString::fromLatin1(c.expected) : QString();
    // The extension is given with a leading dot here, and it yields the same .afd names.
    EXPECT_EQ(Generator().GetFileName(folder, QString::fromLatin1(c.name), QStringLiteral(".afd")), expected)
        << c.name << " " << c.expected;
  }
}

// Once every number is taken, every further request says so at once instead of drawing for ever.
TEST_F(UniqueFileGeneratorTest, NumberedNamesRunOut)
{
  // No files are made here, so each of the 100 names is taken only because the generator remembers
  // it. The 101st and later requests return empty until Clear forgets the list and Q001 is free
  // again.
  const QString folder = MakeTempFolder(QStringLiteral("numbered"));
  for (int n = 1; n <= 100; ++n)
    EXPECT_FALSE(Generator().GetFileName(folder, QStringLiteral("Q"), QStringLiteral("afd")).isEmpty());
  EXPECT_EQ(Generator().GetFileName(folder, QStringLiteral("Q"), QStringLiteral("afd")), QString());
  EXPECT_EQ(Generator().GetFileName(folder, QStringLiteral("Q"), QStringLiteral("afd")), QString());
  Generator().Clear();
  EXPECT_EQ(Generator().GetFileName(folder, QStringLiteral("Q"), QStringLiteral("afd")),
            folder + QStringLiteral("Q001.afd"));
}

TEST_F(UniqueFileGeneratorTest, EachFormOfAFolderKeepsItsOwnList)
{
  // The folder with and without its separator keeps separate lists. The bare form hands out
  // Quote001 again, and the first form goes on to Quote002.
  const QString folder = MakeTempFolder(QStringLiteral("numbered"));
  QString bare = folder;
  bare.chop(1);
  const QString expected = folder + QStringLiteral("Quote001.afd");
  EXPECT_EQ(Generator().GetFileName(folder, QStringLiteral("Quote"), QStringLiteral("afd")), expected);
  EXPECT_EQ(Generator().GetFileName(bare, QStringLiteral("Quote"), QStringLiteral("afd")), expected);
  EXPECT_EQ(Generator().GetFileName(folder, QStringLiteral("Quote"), QStringLiteral("afd")),
            folder + QStringLiteral("Quote002.afd"));
}

TEST_F(UniqueFileGeneratorTest, ManyThreadsGetDistinctNamesNotOnDisk)
{
  const QString folder = MakeTempFolder(QStringLiteral("contention"));
  WriteFileBytes(folder + QStringLiteral("other.afd"), "x");
  // The 5 threads make 10 requests each on the real clock, so 50 names are expected, all distinct
  // and all inside the folder. None exists on disk, which also shows the existing other.afd was
  // never handed out.
  constexpr int kThreads = 5;
  constexpr int kPerThread = 10;
  std::mutex resultsLock;
  QStringList results;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < kPerThread; ++i) {
        const QString name =
            TqvlUniqueFileGenerator::GetInstance().GetFileName(folder, QStringLiteral("afd"));
        // The lock guards only the shared result list, not the generator.
        const std::lock_guard lock(resultsLock);
        results << name;
      }
    });
  }
  for (std::thread &thread : threads)
    thread.join();
  ASSERT_EQ(results.size(), kThreads * kPerThread);
  const QSet<QString> distinct(results.begin(), results.end());
  EXPECT_EQ(distinct.size(), kThreads * kPerThread);
  for (const QString &name : results) {
    EXPECT_TRUE(name.startsWith(folder)) << name.toStdString();
    EXPECT_FALSE(QFileInfo::exists(name)) << name.toStdString();
  }
}

} // namespace
