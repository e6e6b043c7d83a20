/*
 * Table-driven checks of the general helpers: rounding, integer parsing, small conversions,
 * freeing lists of pointers, padding, path trimming, resolving relative-path markers and reading
 * command-line switches. Most loops stream the input into each expectation, so a failing row names
 * itself.
 */
#include "common/General.h"

#include "platform/Exception.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

TEST(RealRound, FractionsFrom04999RoundAwayFromZero)
{
  struct Case {
    double value;
    qint64 expected;
  };
  // The cut-off is 0.4999, not 0.5: 0.4999 rounds to 1 but 0.4998 rounds to 0. Halves round away
  // from zero, so -2.5 gives -3, and 1e12 + 0.5 still rounds up exactly.
  const Case cases[] = {
      {2.5, 3},     {3.5, 4},       {4.5, 5},        {-2.5, -3},
      {-4.5, -5},   {0.49995, 1},   {0.4999, 1},     {0.4998, 0},
      {-0.4998, 0}, {-0.49995, -1}, {0.0, 0},        {-0.0, 0},
      {1.4, 1},     {-1.6, -2},     {199.9999, 200}, {1e12 + 0.5, 1000000000001LL},
  };
  for (const Case &c : cases)
    EXPECT_EQ(RealRound(c.value), c.expected) << c.value;
}

TEST(RealRound, OutOfRangeValuesAreHeldAtTheEnds)
{
  // Values out of range are clamped. Note that the low end is -max, not min, and NaN gives 0.
  EXPECT_EQ(RealRound(1e30), std::numeric_limits<qint64>::max());
  EXPECT_EQ(RealRound(-1e30), -std::numeric_limits<qint64>::max());
  EXPECT_EQ(RealRound(std::numeric_limits<double>::quiet_NaN()), 0);
}

TEST(StrToInt, ConvertsWholeNumbersAndRaisesOnOthers)
{
  struct Case {
    const char16_t *text;
    int expected;
  };
  // Blank text gives 0, and surrounding blanks are allowed. "$" and "0x" mark hex, and a sign may
  // come before "$". "$FFFFFFFF" is read as a 32-bit pattern, so it gives -1.
  const Case good[] = {{u"", 0},
                       {u"  ", 0},
                       {u" 42 ", 42},
                       {u"-17", -17},
                       {u"+5", 5},
                       {u"$1F", 31},
                       {u"0x10", 16},
                       {u"-$10", -16},
                       {u"2147483647", 2147483647},
                       {u"-2147483648", std::numeric_limits<int>::min()},
                       {u"$FFFFFFFF", -1}};
  for (const Case &c : good)
    EXPECT_EQ(StrToInt(QString::fromUtf16(c.text)), c.expected) << QString::fromUtf16(c.text).toStdString();

  // Each of these must throw Exception with the quoted message; "2147483648" fails because it is
  // one past int's maximum.
  for (const char16_t *bad : {u"abc", u"1.5", u"2147483648", u"1 2", u"-", u"$", u"12x"}) {
    try {
      StrToInt(QString::fromUtf16(bad));
      // This line is reached only when nothing was thrown.
      ADD_FAILURE() << "no error for " << QString::fromUtf16(bad).toStdString();
    } catch (const Exception &e) {
      EXPECT_EQ(e.Message(),
                QStringLiteral("'%1' is not a valid integer value").arg(QString::fromUtf16(bad)));
    }
  }
}

TEST(IsNumeric, NeedsAWholeNumberAndNoTrailingBlank)
{
  struct Case {
    const char16_t *text;
    bool expected;
  };
  // Stricter than StrToInt: a trailing blank or empty text fails. An out-of-range value such as
  // "99999999999" yields false instead of an exception.
  const Case cases[] = {{u"", false},  {u"12", true},   {u" 12", true}, {u"12 ", false},
                        {u"-3", true}, {u"1e3", false}, {u"$A", true},  {u"99999999999", false}};
  for (const Case &c : cases)
    EXPECT_EQ(IsNumeric(QString::fromUtf16(c.text)), c.expected) << QString::fromUtf16(c.text).toStdString();
}

TEST(Choices, SmallConversions)
{
  EXPECT_EQ(BooleanToInt(true), 1);
  EXPECT_EQ(BooleanToInt(false), 0);
  EXPECT_EQ(BooleanToYesNo(true), u"Yes");
  EXPECT_EQ(BooleanToYesNo(false), u"No");
  EXPECT_EQ(iif(true, "a", "b"), u"a");
  EXPECT_EQ(iif(false, "a", "b"), u"b");
  EXPECT_EQ(iifInt(false, 1, 2), 2);
}

// Counts live instances through a shared counter, so the checks can see that each entry was
// deleted.
struct Counted {
  explicit Counted(int &alive) : fAlive(alive) { ++fAlive; }
  ~Counted() { --fAlive; }
  int &fAlive;
};

TEST(PlainLists, ClearMemoryFreesEntriesAndSkipsNulls)
{
  int alive = 0;
  auto list = std::make_unique<QList<Counted *>>();
  list->append(new Counted(alive));
  // A null entry sits between real ones and must be skipped, not deleted.
  list->append(nullptr);
  list->append(new Counted(alive));
  ClearMemoryInList(*list);
  EXPECT_EQ(alive, 0);
  EXPECT_TRUE(list->isEmpty());

  list->append(new Counted(alive));
  // Takes the owning pointer by reference, frees the entries and the list, and leaves the pointer
  // null.
  EmptyAndDestroyList(list);
  EXPECT_EQ(alive, 0);
  EXPECT_EQ(list, nullptr);
  EmptyAndDestroyList(list); // a null list is fine
}

TEST(Padding, NeverCuts)
{
  // Pads on the left up to the width; longer text comes back whole.
  EXPECT_EQ(nPad(5, "abcdef"), u"abcdef");
  EXPECT_EQ(nPad(5, "ab"), u"   ab");
  EXPECT_EQ(nPad(0, ""), u"");
}

TEST(Paths, TrailingSeparator)
{
  EXPECT_FALSE(HasTrailingBackSlash(""));
  EXPECT_TRUE(HasTrailingBackSlash("/a/"));
  EXPECT_FALSE(HasTrailingBackSlash("/a"));
  struct Case {
    QString in, out;
  };
  // The separator added is '/'; empty text stays empty instead of becoming "/".
  const Case cases[] = {{"", ""}, {"/a", "/a/"}, {"/a/", "/a/"}, {"x", "x/"}};
  for (const Case &c : cases) {
    QString path = c.in;
    CheckAddTrailingBackSlash(path);
    EXPECT_EQ(path, c.out) << c.in.toStdString();
  }
}

TEST(Paths, RemoveFileExtensionLooksInTheNameOnly)
{
  struct Case {
    QString in, out;
  };
  // Only the part after the last '/' or '\\' is searched. A name that starts with a dot is removed
  // whole, as in "/x/.hidden" giving "/x/", and a bare trailing dot is dropped.
  const Case cases[] = {
      {"/x/f.tar.gz", "/x/f.tar"},
      {"/a.b/file", "/a.b/file"},
      {"C:\\a.b\\file", "C:\\a.b\\file"},
      {"file.txt", "file"},
      {"file", "file"},
      {"/x/.hidden", "/x/"},
      {"", ""},
      {"name.", "name"},
  };
  for (const Case &c : cases)
    EXPECT_EQ(RemoveFileExtension(c.in), c.out) << c.in.toStdString();
}

TEST(Paths, RelativeMarkers)
{
  // Markers are "%relative%" or "?relative?" in any case, and the second argument replaces the
  // default marker. "%RelativeX" lacks the closing sign.
  EXPECT_TRUE(qvlRelativePathInUse("%relative%\\x", ""));
  EXPECT_TRUE(qvlRelativePathInUse("?RELATIVE?x", ""));
  EXPECT_FALSE(qvlRelativePathInUse("%RelativeX", ""));
  EXPECT_TRUE(qvlRelativePathInUse("%relativedata%\\a", "%RelativeData%"));
  EXPECT_FALSE(qvlRelativePathInUse("%relative%\\a", "%RelativeData%"));

  // Extraction returns what follows the marker, upper-cased, or empty when there is no marker.
  EXPECT_EQ(qvlExtractRelativePath("%Relative%\\Forms\\a.crd", ""), u"\\FORMS\\A.CRD");
  EXPECT_EQ(qvlExtractRelativePath("x?relative?logs", ""), u"LOGS");
  EXPECT_EQ(qvlExtractRelativePath("no marker", ""), u"");
}

TEST(Paths, CheckForRelativePath)
{
  struct Case {
    QString path, base, marker, expected;
  };
  // The marker and everything before it are dropped. The rest has '\\' turned to '/', is
  // upper-cased and is appended to the base: "C:\\Data\\x%Relative%/Sub/f" gives "/app/SUB/F". A
  // path whose marker does not match is returned unchanged.
  const Case cases[] = {
      {"%relative%\\Forms\\a.crd", "/prog/", "", "/prog/FORMS/A.CRD"},
      {"?RELATIVE?Logs", "/app/", "", "/app/LOGS"},
      {"/data/Plain.txt", "/app/", "", "/data/Plain.txt"},
      {"C:\\Data\\x%Relative%/Sub/f", "/app/", "", "/app/SUB/F"},
      {"%RelativeData%\\DefFiles\\", "/data/", "%RelativeData%", "/data/DEFFILES/"},
      {"%Relative%\\a", "/data/", "%RelativeData%", "%Relative%\\a"},
      {"%relative%", "/app/", "", "/app/"},
  };
  for (const Case &c : cases)
    EXPECT_EQ(CheckForRelativePath(c.path, c.base, c.marker), c.expected) << c.path.toStdString();
}

TEST(CommandLine, GetCommandLineArg)
{
  struct Case {
    QStringList params;
    QString aSwitch;
    bool found;
    QString value;
  };
  // The value is the following parameters joined by spaces, up to the next program switch, with
  // blanks trimmed. A switch that is not found gives false and clears the stale value.
  const Case cases[] = {
      {{"/data", "C:\\a", "b", "/NOQSM"}, "/DATA", true, "C:\\a b"},
      {{"/data", "C:\\a", "b", "/NOQSM"}, "/noqsm", true, ""},
      {{"x.afd", "/NOQSM"}, "/NOQSM", true, ""},
      {{"x.afd"}, "/NOQSM", false, ""},
      {{}, "/NOQSM", false, ""},
      {{"NOQSM"}, "/NOQSM", false, ""},
      {{"/NOQSMX"}, "/NOQSM", false, ""},
      {{"/data", "-x", "y"}, "/DATA", true, "-x y"},
      // An absolute path is part of the value; only the program's switches end it.
      {{"/data", "/home/u/a b.afd", "/Embedding"}, "/DATA", true, "/home/u/a b.afd"},
      {{"/data", " a ", ""}, "/DATA", true, "a"},
  };
  for (const Case &c : cases) {
    QString value = "stale";
    EXPECT_EQ(GetCommandLineArg(c.params, c.aSwitch, value), c.found) << c.params.join(' ').toStdString();
    EXPECT_EQ(value, c.value) << c.params.join(' ').toStdString();
  }
}

TEST(CommandLine, ProgramSwitches)
{
  // A program switch starts with a single '/' or '-' and matches in any case; "--noqsm" and
  // "/data" are not switches.
  for (const char *param : {"/NOQSM", "-noqsm", "/Automation", "-Embedding", "/REGSERVER", "/unregserver"})
    EXPECT_TRUE(IsProgramSwitch(param)) << param;
  for (const char *param : {"NOQSM", "/home", "/data", "--noqsm", ""})
    EXPECT_FALSE(IsProgramSwitch(param)) << param;
}

TEST(CommandLine, OwnCommandLineHasNoSwitch)
{
  // Reads the test process's own command line, which carries no such switch.
  EXPECT_FALSE(CheckCommandLineSwitch("/NOQSM"));
}

} // namespace
