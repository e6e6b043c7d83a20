/*
 * Checks TIniFile, which reads and edits INI files in place. By default their text is single-byte
 * cp1252 and their lines end in CRLF. Lookups ignore case in section and key names, trim blanks,
 * strip one pair of matching quotes, use only the first section and key of a name, and parse
 * integers as decimal, 0x hex or $ hex. Writes keep every other line, comment and blank line, add
 * new keys at the end of their section, and keep the encoding the file was read in. A failed write
 * raises an Exception naming the file and leaves the old file untouched. Each test works in a
 * fresh folder made by the fixture.
 */
#include "platform/IniFile.h"

#include "FileSizeLimit.h"
#include "OtherUser.h"
#include "TestEnv.h"
#include "platform/Exception.h"
#include "platform/Folders.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class IniFile : public ::testing::Test {
protected:
  void SetUp() override { folder = dxtest::MakeTempFolder(QStringLiteral("ini")); }

  // Writes bytes under name in the fixture's folder and returns the full path.
  QString Write(const QString &name, const QByteArray &bytes)
  {
    dxtest::WriteFileBytes(folder + name, bytes);
    return folder + name;
  }

  QString folder;
};

// The message names the file, then the system's reason when it gave one.
void ExpectWriteError(const std::function<void()> &write, const QString &file, const QString &reason = {})
{
  // Passes only when write throws Exception and the message is exactly "Unable to write to " plus
  // the file, with ": " and the reason added only when a reason is given. Exceptions of any other
  // type escape to the test runner.
  try {
    write();
    ADD_FAILURE() << "no exception for " << file.toStdString();
  } catch (const Exception &e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Unable to write to ") + file +
                               (reason.isEmpty() ? QString() : QStringLiteral(": ") + reason));
  }
}

// One file serves all read tests. A second section spelt "[s]" repeats S, an indented section
// holds a tab-padded key, and [Numbers] has a row for each integer form.
const QByteArray kReadFixture =
    "; settings\r\n"
    "[S]\r\n"
    "Plain =  value with blanks  \r\n"
    "Quoted=\"  spaced  \"\r\n"
    "Single='x'\r\n"
    "Mismatch=\"abc'\r\n"
    "OnlyQuote=\"\r\n"
    "Empty=\r\n"
    "Path=C:\\Data\\\r\n"
    "List=a, b\r\n"
    "Inner=a \"b\" c\r\n"
    ";Commented=1\r\n"
    "Semi=a ; not a comment\r\n"
    "dup=first\r\n"
    "DUP=second\r\n"
    "no equals sign\r\n"
    "Ansi=Caf\xE9 \x80\r\n"
    "[s]\r\n"
    "Plain=second section\r\n"
    "Late=only in the second\r\n"
    "  [ Indented ]  \r\n"
    "\tKey\t=\tTabbed\t\r\n"
    "[Numbers]\r\n"
    "Hex=0x1F\r\nHexUpper=0X1f\r\nDollar=$10\r\nNeg=-5\r\nPlus=+7\r\nGarbage=12abc\r\n"
    "Spaced= 42 \r\nBig=99999999999\r\nHexBig=0xFFFFFFFF\r\nHexLong=0x123456789\r\n"
    "Bool0=0\r\nBool2=2\r\nWord=yes\r\nEmptyNumber=\r\nMinus=-\r\nQuotedNumber=\"12\"\r\n";

} // namespace

TEST_F(IniFile, ReadsPrivateProfileValues)
{
  const TIniFile ini(Write("read.ini", kReadFixture));
  struct Case {
    const char *section, *key;
    QString value;
  };
  const QString dflt = QStringLiteral("<default>");
  // Quotes that do not match, and a lone quote, are kept. ';' starts a comment only at the start
  // of a line. Of "dup" and "DUP" the first wins. A line without '=' is no key.
  const Case cases[] = {
      {"S", "Plain", "value with blanks"},
      {"s", "PLAIN", "value with blanks"},
      {" S ", " plain ", "value with blanks"},
      {"S", "Quoted", "  spaced  "},
      {"S", "Single", "x"},
      {"S", "Mismatch", "\"abc'"},
      {"S", "OnlyQuote", "\""},
      {"S", "Empty", ""},
      {"S", "Path", "C:\\Data\\"},
      {"S", "List", "a, b"},
      {"S", "Inner", "a \"b\" c"},
      {"S", ";Commented", dflt},
      {"S", "Commented", dflt},
      {"S", "Semi", "a ; not a comment"},
      {"S", "Dup", "first"},
      {"S", "no equals sign", dflt},
      {"S", "Ansi", QStringLiteral("Caf\u00e9 \u20ac")},
      {"S", "Late", dflt}, // the first section of a name wins
      {"Indented", "key", "Tabbed"},
      {"S", "Missing", dflt},
      {"Missing", "Plain", dflt},
  };
  for (const Case &c : cases)
    EXPECT_EQ(ini.ReadString(c.section, c.key, dflt), c.value) << c.section << "/" << c.key;
  // A key that is present with an empty value gives an empty string, not the default.
  EXPECT_TRUE(ini.ReadString("S", "Empty", dflt).isEmpty());
}

TEST_F(IniFile, ReadsNumbersAndSwitches)
{
  const TIniFile ini(Write("numbers.ini", kReadFixture));
  struct Case {
    const char *key;
    int value;
  };
  // "$10" reads as hex 16. "12abc", a bare '-', a word and an empty value give the default.
  // 99999999999 exceeds the int range and gives the default. 0xFFFFFFFF fits 32 bits and gives -1,
  // while a longer hex value gives the default. Blanks and quotes are stripped before parsing, so
  // " 42 " gives 42 and "12" in quotes gives 12.
  const Case cases[] = {
      {"Hex", 31},         {"HexUpper", 31}, {"Dollar", 16},       {"Neg", -5},
      {"Plus", 7},         {"Garbage", -9},  {"Spaced", 42},       {"Big", -9},
      {"HexBig", -1},      {"HexLong", -9},  {"Bool2", 2},         {"Word", -9},
      {"EmptyNumber", -9}, {"Minus", -9},    {"QuotedNumber", 12}, {"Missing", -9},
  };
  for (const Case &c : cases)
    EXPECT_EQ(ini.ReadInteger("Numbers", c.key, -9), c.value) << c.key;
  // ReadBool is false for 0 and true for any other integer, such as 2. For text that is not a
  // number, or a missing key, it gives the default.
  EXPECT_FALSE(ini.ReadBool("Numbers", "Bool0", true));
  EXPECT_TRUE(ini.ReadBool("Numbers", "Bool2", false));
  EXPECT_TRUE(ini.ReadBool("Numbers", "Word", true));
  EXPECT_FALSE(ini.ReadBool("Numbers", "Word", false));
  EXPECT_TRUE(ini.ReadBool("Numbers", "Missing", true));
}

TEST_F(IniFile, ListsSectionsAndKeys)
{
  const TIniFile ini(Write("lists.ini", kReadFixture));
  // Each section name is listed once, in its first spelling. The keys come from the first S
  // section only, in file order and as spelt there. Commented lines, lines without '=' and the
  // second "DUP" are left out.
  EXPECT_EQ(ini.ReadSections(), QStringList({"S", "Indented", "Numbers"}));
  EXPECT_EQ(ini.ReadSection("s"), QStringList({"Plain", "Quoted", "Single", "Mismatch", "OnlyQuote", "Empty",
                                               "Path", "List", "Inner", "Semi", "dup", "Ansi"}));
  // Values come back trimmed of blanks and with their quotes stripped, as in "Quoted=  spaced  ".
  EXPECT_EQ(ini.ReadSectionValues("Indented"), QStringList({"Key=Tabbed"}));
  EXPECT_EQ(ini.ReadSectionValues("S").at(1), QStringLiteral("Quoted=  spaced  "));
  EXPECT_TRUE(ini.SectionExists("numbers"));
  EXPECT_FALSE(ini.SectionExists("Nope"));
  EXPECT_TRUE(ini.ValueExists("S", "EMPTY"));
  // Late exists only in the second S section, so ValueExists does not see it.
  EXPECT_FALSE(ini.ValueExists("S", "Late"));
  EXPECT_TRUE(ini.ReadSection("Nope").isEmpty());
}

TEST_F(IniFile, AWriteKeepsEverythingElse)
{
  // Holds comments, blank lines, a section the program does not use and a line without '=', all of
  // which must come through the writes byte for byte.
  const QString path = Write("keep.ini", "; leading comment\r\n"
                                         "[General]\r\n"
                                         "Name=Caf\xE9\r\n"
                                         "; inside comment\r\n"
                                         "List=a, b\r\n"
                                         "\r\n"
                                         "[Unknown Section]\r\n"
                                         "Whatever = \"quoted\"\r\n"
                                         "junk line without equals\r\n"
                                         "\r\n"
                                         "[Paths]\r\n"
                                         "Data=C:\\Data\\\r\n");
  TIniFile ini(path);
  // Both names match ignoring case, and the key keeps its spelling in the file. The character
  // cp1252 lacks is saved as '?' and reads back as '?'.
  ini.WriteString("general", "NAME", QStringLiteral("Caf\u00e9 \u20ac \u4e2d"));
  // A new key goes after the last key of General, ahead of the blank line that ends it.
  ini.WriteString("General", "New", "x");
  ini.WriteString("Paths", "Other", "y");
  ini.WriteString("Brand New", "k", "v");
  // Rewriting a value that contains a comma, or a value ending in a backslash, leaves it readable
  // as written.
  ini.WriteString("General", "List", "a, b");
  ini.WriteString("Paths", "Data", "C:\\Data\\");
  EXPECT_EQ(dxtest::ReadFileBytes(path), QByteArray("; leading comment\r\n"
                                                    "[General]\r\n"
                                                    "Name=Caf\xE9 \x80 ?\r\n"
                                                    "; inside comment\r\n"
                                                    "List=a, b\r\n"
                                                    "New=x\r\n"
                                                    "\r\n"
                                                    "[Unknown Section]\r\n"
                                                    "Whatever = \"quoted\"\r\n"
                                                    "junk line without equals\r\n"
                                                    "\r\n"
                                                    "[Paths]\r\n"
                                                    "Data=C:\\Data\\\r\n"
                                                    "Other=y\r\n"
                                                    "[Brand New]\r\n"
                                                    "k=v\r\n"));
  const TIniFile again(path);
  EXPECT_EQ(again.ReadString("General", "List", ""), QStringLiteral("a, b"));
  EXPECT_EQ(again.ReadString("Paths", "Data", ""), QStringLiteral("C:\\Data\\"));
  // The quotes around "quoted" are stripped on reading, though the write kept them in the file.
  EXPECT_EQ(again.ReadString("Unknown Section", "Whatever", ""), QStringLiteral("quoted"));
  EXPECT_EQ(again.ReadString("General", "Name", ""), QStringLiteral("Caf\u00e9 \u20ac ?"));
}

TEST_F(IniFile, WritesGoToTheFirstSectionAndKey)
{
  // Two sections that match ignoring case, a key spelt twice, and LF line ends.
  const QString path = Write("dups.ini", "[A]\nk=1\nK=2\n[a]\nk=3\n");
  TIniFile ini(path);
  // Only the first k in the first [A] changes, and the whole file comes out with CRLF line ends.
  ini.WriteInteger("A", "k", 9);
  // "a" matches the first section, [A], so both new keys land there, true written as 1 and false
  // as 0.
  ini.WriteBool("a", "flag", true);
  ini.WriteBool("a", "off", false);
  EXPECT_EQ(dxtest::ReadFileBytes(path),
            QByteArray("[A]\r\nk=9\r\nK=2\r\nflag=1\r\noff=0\r\n[a]\r\nk=3\r\n"));
}

TEST_F(IniFile, WrittenValuesLoseLineBreaksAndReadsAreCut)
{
  const QString path = folder + QStringLiteral("values.ini");
  TIniFile ini(path);
  // Each CR and each LF becomes a space, so a CRLF pair becomes two spaces: "a\r\nb\rc\nd" reads
  // back as "a  b c d".
  ini.WriteString("S", "Breaks", "a\r\nb\rc\nd");
  const QString longValue = QString(2000, u'x') + QString(1000, u'y');
  // The file keeps all 3000 characters, but a read gives only the first 2047.
  ini.WriteString("S", "Long", longValue);
  EXPECT_EQ(ini.ReadString("S", "Breaks", ""), QStringLiteral("a  b c d"));
  EXPECT_EQ(ini.ReadString("S", "Long", ""), longValue.left(2047));
  EXPECT_TRUE(dxtest::ReadFileBytes(path).contains(longValue.toLatin1()));
  // The line breaks did not start a new section.
  EXPECT_EQ(TIniFile(path).ReadSections(), QStringList({"S"}));
}

TEST_F(IniFile, NewKeysGoToTheEndOfTheirSection)
{
  struct Case {
    const char *name;
    QByteArray before, after;
  };
  // Each case gives the file before, and after, writing B=2 into S. The new key goes after the
  // last line of the section, including a trailing comment, but ahead of blank lines. A missing
  // final break is added, and a missing section is added at the end.
  const Case cases[] = {
      {"no final break", "[S]\r\nA=1", "[S]\r\nA=1\r\nB=2\r\n"},
      {"blank lines stay between sections", "[S]\r\nA=1\r\n\r\n\r\n[T]\r\n",
       "[S]\r\nA=1\r\nB=2\r\n\r\n\r\n[T]\r\n"},
      {"after a trailing comment", "[S]\r\nA=1\r\n;note\r\n[T]\r\n", "[S]\r\nA=1\r\n;note\r\nB=2\r\n[T]\r\n"},
      {"empty section", "[S]\r\n\r\n[T]\r\n", "[S]\r\nB=2\r\n\r\n[T]\r\n"},
      {"lf file becomes crlf", "[S]\nA=1\n", "[S]\r\nA=1\r\nB=2\r\n"},
      {"new file", QByteArray(), "[S]\r\nB=2\r\n"},
      {"lines before any section", "x=1\r\n", "x=1\r\n[S]\r\nB=2\r\n"},
  };
  for (const Case &c : cases) {
    const QString path = Write(QStringLiteral("new-%1.ini").arg(c.name), c.before);
    TIniFile(path).WriteString("S", "B", "2");
    EXPECT_EQ(dxtest::ReadFileBytes(path), c.after) << c.name;
  }
}

TEST_F(IniFile, ErasesSectionsAndDeletesKeys)
{
  // Both [Gone] and [gone] are present, with a comment and a blank line inside.
  const QString path =
      Write("erase.ini", "[Keep]\r\na=1\r\n[Gone]\r\n;comment\r\nb=2\r\n\r\n[Keep2]\r\nc=3\r\n"
                         "C=4\r\nd=5\r\n[gone]\r\ne=6\r\n");
  TIniFile ini(path);
  // Every section matching GONE goes, along with its comment and its blank line.
  ini.EraseSection("GONE");
  EXPECT_EQ(dxtest::ReadFileBytes(path), QByteArray("[Keep]\r\na=1\r\n[Keep2]\r\nc=3\r\nC=4\r\nd=5\r\n"));
  EXPECT_FALSE(ini.SectionExists("Gone"));
  // Unlike a write, DeleteKey removes both c=3 and C=4.
  ini.DeleteKey("keep2", "c");
  EXPECT_EQ(dxtest::ReadFileBytes(path), QByteArray("[Keep]\r\na=1\r\n[Keep2]\r\nd=5\r\n"));
  EXPECT_FALSE(ini.ValueExists("Keep2", "c"));
  const QByteArray before = dxtest::ReadFileBytes(path);
  // Deleting or erasing names that are not in the file leaves its bytes as they were.
  ini.DeleteKey("Keep2", "missing");
  ini.DeleteKey("Missing", "a");
  ini.EraseSection("Missing");
  EXPECT_EQ(dxtest::ReadFileBytes(path), before);
  // Once both sections are erased the file is empty.
  ini.EraseSection("Keep");
  ini.EraseSection("Keep2");
  EXPECT_EQ(dxtest::ReadFileBytes(path), QByteArray());
}

TEST_F(IniFile, KeepsTheEncodingItWasReadIn)
{
  struct Case {
    const char *name;
    QByteArray before, after;
  };
  // A UTF-8 file that starts with a byte-order mark keeps the mark and gets é as UTF-8. A UTF-16
  // file keeps its mark and units and gets CRLF line ends.
  const Case cases[] = {
      {"utf8", "\xEF\xBB\xBF[S]\r\nA=\xE4\xB8\xAD\r\n",
       "\xEF\xBB\xBF[S]\r\nA=\xE4\xB8\xAD\r\nB=\xC3\xA9\r\n"},
      {"utf16", QByteArray("\xFF\xFE[\0S\0]\0\n\0", 10),
       QByteArray("\xFF\xFE[\0S\0]\0\r\0\n\0B\0=\0\xE9\0\r\0\n\0", 22)},
  };
  for (const Case &c : cases) {
    const QString path = Write(QStringLiteral("%1.ini").arg(c.name), c.before);
    TIniFile(path).WriteString("S", "B", QStringLiteral("\u00e9"));
    EXPECT_EQ(dxtest::ReadFileBytes(path), c.after) << c.name;
  }
  EXPECT_EQ(TIniFile(folder + "utf8.ini").ReadString("S", "A", ""), QStringLiteral("\u4e2d"));
}

TEST_F(IniFile, MissingOrUnreadableFilesReadAsEmpty)
{
  // A folder named like an INI file, a path through folders that do not exist, and drive-letter
  // and network-share names that do not resolve here all read as an empty file.
  QDir().mkpath(folder + QStringLiteral("folder.ini"));
  const QString names[] = {folder + QStringLiteral("missing.ini"), folder + QStringLiteral("folder.ini"),
                           folder + QStringLiteral("no/such/folder.ini"), QStringLiteral("C:\\x\\a.ini"),
                           QStringLiteral("\\\\server\\share\\a.ini")};
  for (const QString &name : names) {
    const TIniFile ini(name);
    EXPECT_EQ(ini.ReadString("S", "A", "d"), QStringLiteral("d"));
    EXPECT_EQ(ini.ReadInteger("S", "A", 5), 5);
    EXPECT_TRUE(ini.ReadSections().isEmpty());
    EXPECT_FALSE(ini.SectionExists("S"));
  }
}

TEST_F(IniFile, FailedWritesRaiseAndKeepTheOldFile)
{
  ExpectWriteError([&] { TIniFile(folder + "no/such/x.ini").WriteString("S", "A", "1"); },
                   folder + "no/such/x.ini", "No such file or directory");
  // For the drive-letter name the message shows the path with forward slashes and gives no reason.
  ExpectWriteError([&] { TIniFile("C:\\x\\a.ini").WriteString("S", "A", "1"); }, "C:/x/a.ini");
  QDir().mkpath(folder + QStringLiteral("dir.ini"));
  ExpectWriteError([&] { TIniFile(folder + "dir.ini").WriteString("S", "A", "1"); }, folder + "dir.ini",
                   "Is a directory");
  // A named pipe reads as empty rather than blocking, and a write to it is refused as not being a
  // file.
  ASSERT_EQ(::mkfifo(QFile::encodeName(folder + "pipe.ini").constData(), 0600), 0);
  EXPECT_EQ(TIniFile(folder + "pipe.ini").ReadString("S", "A", "d"), QStringLiteral("d"));
  ExpectWriteError([&] { TIniFile(folder + "pipe.ini").WriteString("S", "A", "1"); }, folder + "pipe.ini",
                   "it is not a file");

  // A full disk, as far as this process can tell.
  const QString path = Write("full.ini", "[S]\r\nA=1\r\n");
  {
    // While this limit lives, writing the 100-character value fails with "File too large".
    const dxtest::FileSizeLimit full(32);
    ExpectWriteError([&] { TIniFile(path).WriteString("S", "A", QString(100, u'x')); }, path,
                     "File too large");
  }
  // The failed write left the file as it was, and it still reads back.
  EXPECT_EQ(dxtest::ReadFileBytes(path), QByteArray("[S]\r\nA=1\r\n"));
  EXPECT_EQ(TIniFile(path).ReadString("S", "A", ""), QStringLiteral("1"));
}

// Whoever shares a folder with us may plant a link there, at the file or standing for a folder on the
// way to it, to have our settings written into a file of their choosing: the write is refused, naming
// the link, and nothing is written where it leads.
TEST_F(IniFile, AWriteThroughALinkPlantedInASharedFolderIsRefusedNamingIt)
{
  // Skipped where this test cannot make a folder other users can write.
  DX_SKIP_UNLESS_FOLDERS_CAN_BE_SHARED();
  const QString victim = Write("victim.ini", "[S]\r\nA=1\r\n");
  const QString shared = dxtest::MakeSharedFolder();
  struct Case {
    const char *name;
    QString written;
    QString planted;
    QString pointsAt;
  };
  // One link stands at the file itself; the other stands for a folder on the way to it and points
  // at the fixture's folder.
  const Case cases[] = {
      {"link at the file", shared + "settings.ini", shared + "settings.ini", victim},
      {"link as a folder on the way", shared + "dirlink/victim.ini", shared + "dirlink", folder},
  };
  for (const Case &c : cases) {
    ASSERT_EQ(dxtest::PlantLink(c.pointsAt, c.planted), 0) << c.name;
    try {
      TIniFile(c.written).WriteString("S", "A", "2");
      ADD_FAILURE() << c.name << ": written";
    } catch (const Exception &e) {
      EXPECT_TRUE(e.Message().startsWith("Unable to write to ")) << e.what();
      // Either wording of the refusal is accepted, but both must name the planted link.
      EXPECT_TRUE(e.Message().contains(c.planted + ", a link in a folder that other users can write") ||
                  e.Message().contains(c.planted + ": it is a link in a folder that other users can write"))
          << e.what();
    }
    EXPECT_EQ(dxtest::ReadFileBytes(victim), QByteArray("[S]\r\nA=1\r\n")) << c.name;
  }
  // Only victim.ini is in the fixture's folder, so no file, temporary or otherwise, arrived
  // through the folder link.
  EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList({"victim.ini"}));
}

TEST_F(IniFile, AWriteRemovesTheTemporaryAKilledWriteLeft)
{
  const QString path = Write("crash.ini", "[S]\r\nA=1\r\n");
  // A leftover named "." plus the file's name plus ".dxtmp-" and a suffix, lying beside the file,
  // must be gone after the next write.
  dxtest::WriteFileBytes(folder + ".crash.ini.dxtmp-Ab12Cd", "[S]\r\nA=");
  TIniFile(path).WriteString("S", "A", "2");
  EXPECT_EQ(QDir(folder).entryList({QStringLiteral("*crash*")}, QDir::Files | QDir::Hidden),
            QStringList({"crash.ini"}));
  EXPECT_EQ(TIniFile(path).ReadString("S", "A", ""), QStringLiteral("2"));
}

TEST_F(IniFile, PermissionsAreRespected)
{
  // Permission bits do not stop the superuser, so these checks would not hold for root.
  if (::geteuid() == 0)
    GTEST_SKIP() << "permissions do not bind the superuser";
  const QString locked = dxtest::MakeTempFolder(QStringLiteral("locked"));
  dxtest::WriteFileBytes(locked + "a.ini", "[S]\r\nA=1\r\n");
  // The folder loses its write permission, so the file in it cannot be replaced.
  QFile::setPermissions(locked, QFile::ReadOwner | QFile::ExeOwner);
  ExpectWriteError([&] { TIniFile(locked + "a.ini").WriteString("S", "A", "2"); }, locked + "a.ini",
                   "Permission denied");
  QFile::setPermissions(locked, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  EXPECT_EQ(dxtest::ReadFileBytes(locked + "a.ini"), QByteArray("[S]\r\nA=1\r\n"));

  const QString secret = Write("secret.ini", "[S]\r\nA=1\r\n");
  // A file that can be written but not read reads as empty. A write to it fails with a message
  // that gives no reason.
  QFile::setPermissions(secret, QFile::WriteOwner);
  EXPECT_EQ(TIniFile(secret).ReadString("S", "A", "d"), QStringLiteral("d"));
  ExpectWriteError([&] { TIniFile(secret).WriteString("S", "B", "2"); }, secret);
  QFile::setPermissions(secret, QFile::ReadOwner | QFile::WriteOwner);
  EXPECT_EQ(dxtest::ReadFileBytes(secret), QByteArray("[S]\r\nA=1\r\n"));
}

TEST_F(IniFile, NamesAreResolvedLikeStoredPaths)
{
  // A name with backslashes and a different case finds the stored file "Sub/QvlForms.INI". The
  // write updates that file without making a second spelling.
  Write("Sub/QvlForms.INI", "[S]\r\nA=1\r\n");
  TIniFile ini(folder + QStringLiteral("SUB\\qvlforms.ini"));
  EXPECT_EQ(ini.ReadString("S", "A", ""), QStringLiteral("1"));
  ini.WriteString("S", "B", "2");
  EXPECT_EQ(dxtest::ReadFileBytes(folder + "Sub/QvlForms.INI"), QByteArray("[S]\r\nA=1\r\nB=2\r\n"));
  EXPECT_EQ(QDir(folder + "Sub").entryList(QDir::Files), QStringList({"QvlForms.INI"}));

  // A new file goes into the existing folder under that folder's stored spelling and keeps the
  // case it was given.
  TIniFile created(folder + QStringLiteral("sub\\New.Ini"));
  created.WriteString("S", "A", "1");
  EXPECT_TRUE(QFile::exists(folder + QStringLiteral("Sub/New.Ini")));

  // A bare name resolves into the user config folder, and its case does not matter on later
  // lookups.
  TIniFile bare(QStringLiteral("qvldextr.ini"));
  EXPECT_EQ(bare.FileName(), dxp::FolderPath(dxp::Folder::UserConfig) + QStringLiteral("qvldextr.ini"));
  bare.WriteString("Agency Info", "Name", "Acme");
  EXPECT_EQ(TIniFile(QStringLiteral("QVLDEXTR.INI")).ReadString("agency info", "name", ""),
            QStringLiteral("Acme"));
}

TEST_F(IniFile, SeesChangesMadeByOthers)
{
  // The reader must see each change at its next read: another program's rewrite of the same size,
  // a write through another TIniFile, the file's removal, and writes that follow one another at
  // once.
  const QString path = Write("shared.ini", "[S]\r\nA=1\r\n");
  const TIniFile reader(path);
  EXPECT_EQ(reader.ReadString("S", "A", ""), QStringLiteral("1"));
  dxtest::WriteFileBytes(path, "[S]\r\nA=2\r\n"); // same size, same file, at once
  EXPECT_EQ(reader.ReadString("S", "A", ""), QStringLiteral("2"));
  TIniFile writer(path);
  writer.WriteString("S", "A", "3");
  EXPECT_EQ(reader.ReadString("S", "A", ""), QStringLiteral("3"));
  QFile::remove(path);
  EXPECT_EQ(reader.ReadString("S", "A", "gone"), QStringLiteral("gone"));
  for (int i = 0; i < 20; ++i) {
    writer.WriteInteger("S", "Count", i);
    EXPECT_EQ(reader.ReadInteger("S", "Count", -1), i);
  }
}
