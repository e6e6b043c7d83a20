/*
 * Tests for the text-file layer. DecodeTextBytes picks an encoding from a byte-order mark, falling
 * back to Cp1252, and splits lines on CR, LF or CRLF. EncodeTextLines does the reverse, writing
 * CRLF after every line. WriteTextFile, WriteFileAtomically and TFileReplacement put new content
 * in place through a temporary beside the target, which only replaces the file on commit. The
 * later tests use a second user id, kOtherUser, and child processes. They check that saves refuse
 * links planted where others can write, follow the user's own links, keep permissions and remove
 * stale temporaries.
 */
#include "platform/TextFile.h"

#include "FileSizeLimit.h"
#include "OtherUser.h"
#include "TestEnv.h"
#include "platform/Exception.h"
#include "platform/FileReplacement.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <grp.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace dxp;

namespace {

// Takes an explicit size, so literals with embedded NUL bytes, as UTF-16 needs, keep every byte.
QByteArray Bytes(const char *text, qsizetype size)
{
  return QByteArray(text, size);
}

using dxtest::FileSizeLimit;
using dxtest::InAnotherProcess;
using dxtest::kOtherUser;
using dxtest::PlantLink;

// Describes a folder kind: the mode it is given, and whether ownership is handed to kOtherUser.
struct SharedFolderKind {
  const char *name;
  mode_t mode;
  bool theirs; // given to the other user
};

// The three ways a folder can be open to someone else. It can be writable by all (0777), writable
// by all with the sticky bit (01777), or owned by the other user (0755).
const SharedFolderKind kSharedFolders[] = {
    {"world-writable", 0777, false},
    {"sticky", 01777, false},
    {"another user's", 0755, true},
};

// Returns an empty string if no folder could be made or it could not be handed to the other user.
// Changing ownership usually needs privilege. Callers treat an empty result as nothing to test.
QString MakeSharedFolder(const SharedFolderKind &kind)
{
  const QString folder = dxtest::MakeFolderToShare();
  const QByteArray encoded = QFile::encodeName(folder);
  if (folder.isEmpty() || (kind.theirs && ::chown(encoded.constData(), kOtherUser, kOtherUser) != 0))
    return {};
  ::chmod(encoded.constData(), kind.mode);
  return folder;
}

} // namespace

TEST(TextFile, SplitsLinesAndSelectsTheEncoding)
{
  struct Case {
    const char *name;
    QByteArray bytes;
    QStringList lines;
    TextEncoding encoding;
    bool endsWithLineBreak;
  };
  // These cases show the rules. A final break sets endsWithLineBreak but adds no empty line. LF
  // followed by CR counts as two breaks. Only the first UTF-8 mark is stripped, so a second one
  // stays as U+FEFF. UTF-8 without a mark, or with half a mark, decodes byte by byte as Cp1252.
  const Case cases[] = {
      {"empty", QByteArray(), {}, TextEncoding::Cp1252, false},
      {"crlf", "a\r\nb\r\n", {"a", "b"}, TextEncoding::Cp1252, true},
      {"lf", "a\nb", {"a", "b"}, TextEncoding::Cp1252, false},
      {"cr", "a\rb\r", {"a", "b"}, TextEncoding::Cp1252, true},
      {"mixed", "a\r\n\nb\r\rc", {"a", "", "b", "", "c"}, TextEncoding::Cp1252, false},
      {"lf cr is two", "a\n\rb", {"a", "", "b"}, TextEncoding::Cp1252, false},
      {"only break", "\r\n", {""}, TextEncoding::Cp1252, true},
      {"cp1252", "Caf\xE9 \x80", {QStringLiteral("Caf\u00e9 \u20ac")}, TextEncoding::Cp1252, false},
      {"utf8 bom",
       "\xEF\xBB\xBF"
       "Caf\xC3\xA9\r\n",
       {QStringLiteral("Caf\u00e9")},
       TextEncoding::Utf8Bom,
       true},
      {"utf8 bom alone", "\xEF\xBB\xBF", {}, TextEncoding::Utf8Bom, false},
      {"second utf8 bom is text",
       "\xEF\xBB\xBF\xEF\xBB\xBF[S]",
       {QStringLiteral("\ufeff[S]")},
       TextEncoding::Utf8Bom,
       false},
      {"utf16le",
       Bytes("\xFF\xFE"
             "a\0\r\0\n\0\xe9\0",
             10),
       {"a", QStringLiteral("\u00e9")},
       TextEncoding::Utf16LeBom,
       false},
      {"utf16be",
       Bytes("\xFE\xFF\0a\0\n\x20\xAC", 8),
       {"a", QStringLiteral("\u20ac")},
       TextEncoding::Utf16BeBom,
       false},
      {"utf8 without bom is cp1252",
       "\xC3\xA9",
       {QStringLiteral("\u00c3\u00a9")},
       TextEncoding::Cp1252,
       false},
      {"half a bom", "\xEF\xBB", {QStringLiteral("\u00ef\u00bb")}, TextEncoding::Cp1252, false},
  };
  for (const Case &c : cases) {
    // Worked example: "a\r\n\nb\r\rc" splits at CRLF, LF, CR and CR. That gives a, "", b, "" and
    // c, five lines with no trailing break.
    const TextFileContent content = DecodeTextBytes(c.bytes);
    EXPECT_EQ(content.lines, c.lines) << c.name;
    EXPECT_EQ(content.encoding, c.encoding) << c.name;
    EXPECT_EQ(content.endsWithLineBreak, c.endsWithLineBreak) << c.name;
  }
}

TEST(TextFile, MalformedUnicodeStillDecodes)
{
  // Malformed input must still decode without throwing, and no decoded line may keep a CR or LF.
  const QByteArray cases[] = {
      QByteArray("\xEF\xBB\xBF\xFF\xFE\xC3"), // invalid and cut UTF-8
      QByteArray("\xFF\xFE"
                 "a\0b",
                 5),                             // odd length UTF-16
      QByteArray("\xFE\xFF\xD8\x00\x00\x0A", 6), // lone surrogate
  };
  for (const QByteArray &bytes : cases) {
    const TextFileContent content = DecodeTextBytes(bytes);
    for (const QString &line : content.lines)
      EXPECT_FALSE(line.contains(u'\r') || line.contains(u'\n'));
  }
}

TEST(TextFile, EncodesLinesWithCrLfAndTheByteOrderMark)
{
  // The empty middle line still gets its own CRLF, and so does the last line, as the expected
  // bytes show.
  const QStringList lines = {QStringLiteral("Caf\u00e9"), QString(), QStringLiteral("\u20ac")};
  struct Case {
    TextEncoding encoding;
    QByteArray bytes;
  };
  // In Cp1252, é is the single byte E9 and € is 80. "Café", "" and "€" make 11 UTF-16 units with
  // their CRLFs. That is 22 bytes, plus a 2-byte mark, for 24.
  const Case cases[] = {
      {TextEncoding::Cp1252, "Caf\xE9\r\n\r\n\x80\r\n"},
      {TextEncoding::Utf8Bom, "\xEF\xBB\xBF"
                              "Caf\xC3\xA9\r\n\r\n\xE2\x82\xAC\r\n"},
      {TextEncoding::Utf16LeBom, Bytes("\xFF\xFE"
                                       "C\0a\0f\0\xE9\0\r\0\n\0\r\0\n\0\xAC\x20\r\0\n\0",
                                       24)},
      {TextEncoding::Utf16BeBom, Bytes("\xFE\xFF\0C\0a\0f\0\xE9\0\r\0\n\0\r\0\n\x20\xAC\0\r\0\n", 24)},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(EncodeTextLines(lines, c.encoding), c.bytes) << int(c.encoding);
    // Decoding the encoded bytes must give back the same lines and encoding.
    const TextFileContent back = DecodeTextBytes(c.bytes);
    EXPECT_EQ(back.lines, lines);
    EXPECT_EQ(back.encoding, c.encoding);
  }
}

TEST(TextFile, WritesAndReadsAFile)
{
  const QString path = dxtest::MakeTempFolder() + QStringLiteral("notes.txt");
  // No encoding is passed. The expected bytes show Cp1252 with CRLF endings.
  WriteTextFile(path, {QStringLiteral("one"), QStringLiteral("t\u00e9")});
  EXPECT_EQ(dxtest::ReadFileBytes(path), QByteArray("one\r\nt\xE9\r\n"));
  const TextFileContent content = ReadTextFile(path);
  EXPECT_EQ(content.lines, QStringList({"one", QStringLiteral("t\u00e9")}));
  EXPECT_TRUE(content.endsWithLineBreak);
}

TEST(TextFile, ReadingAMissingFileNamesIt)
{
  const QString path = dxtest::MakeTempFolder() + QStringLiteral("missing.txt");
  try {
    ReadTextFile(path);
    FAIL() << "no exception";
  } catch (const Exception &e) {
    // The exception message must name the path that could not be read.
    EXPECT_TRUE(e.Message().contains(path)) << e.what();
  }
}

TEST(TextFile, AFailedWriteKeepsTheOldFile)
{
  const QString folder = dxtest::MakeTempFolder();
  const QString path = folder + QStringLiteral("keep.txt");
  dxtest::WriteFileBytes(path, "old\r\n");
  {
    // While the limit lasts, the 100-character line cannot be written. The message is expected to
    // end with the system's wording for EFBIG.
    const FileSizeLimit limit(16);
    try {
      WriteTextFile(path, {QString(100, u'x')});
      FAIL() << "no exception";
    } catch (const Exception &e) {
      EXPECT_EQ(e.Message(), QStringLiteral("Unable to write to %1: File too large").arg(path));
    }
  }
  EXPECT_EQ(dxtest::ReadFileBytes(path), QByteArray("old\r\n"));
  // The failed save must leave no temporary behind. Hidden files are listed too.
  EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList({"keep.txt"}));
}

// A replacement written in pieces, as a PDF or a copy is: in place only once committed, and a failure
// says why in the system's words.
TEST(TextFile, AReplacementWrittenInPiecesIsPutInPlaceWhole)
{
  const QString folder = dxtest::MakeTempFolder();
  const QString path = folder + QStringLiteral("out.pdf");
  const QByteArray piece(5000, 'x');
  dxtest::WriteFileBytes(path, "old");
  {
    // Destroyed without Commit: the write went to a temporary, so the old content stays.
    TFileReplacement dropped(path);
    ASSERT_TRUE(dropped.isOpen()) << dropped.errorString().toStdString();
    EXPECT_EQ(dropped.write(piece), piece.size());
  }
  EXPECT_EQ(dxtest::ReadFileBytes(path), QByteArray("old")) << "dropped without a commit";
  {
    TFileReplacement failed(path);
    // The limit is set after the replacement is opened. Forty writes of 5000 bytes pass 4096. The
    // individual writes are not checked: Commit reports the failure and leaves errno and
    // errorString set.
    const FileSizeLimit limit(4096);
    for (int i = 0; i < 40; ++i)
      failed.write(piece);
    EXPECT_FALSE(failed.Commit());
    EXPECT_EQ(errno, EFBIG);
    EXPECT_EQ(failed.errorString(), QStringLiteral("File too large"));
  }
  EXPECT_EQ(dxtest::ReadFileBytes(path), QByteArray("old"));
  {
    TFileReplacement written(path);
    for (int i = 0; i < 40; ++i)
      written.write(piece);
    written.write("end");
    EXPECT_TRUE(written.Commit()) << written.errorString().toStdString();
  }
  // 40 pieces of 5000 bytes plus "end" make 200003 bytes, put in place in one step.
  EXPECT_EQ(dxtest::ReadFileBytes(path), piece.repeated(40) + "end");
  EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList({"out.pdf"}));
}

TEST(TextFile, WritesThatCannotSucceedRaise)
{
  const QString folder = dxtest::MakeTempFolder();
  QDir().mkpath(folder + QStringLiteral("dir.txt"));
  // Each path must throw and create nothing. The paths are missing parent folders, an existing
  // folder, an empty path and an embedded NUL.
  const QString paths[] = {folder + QStringLiteral("no/such/file.txt"), folder + QStringLiteral("dir.txt"),
                           QString(), folder + QStringLiteral("a") + QChar(u'\0') + QStringLiteral("b")};
  for (const QString &path : paths)
    EXPECT_THROW(WriteFileAtomically(path, "x"), Exception) << path.toStdString();
  EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            QStringList({"dir.txt"}));
  // Reading a folder is refused as well.
  EXPECT_THROW(ReadTextFile(folder + QStringLiteral("dir.txt")), Exception);
}

TEST(TextFile, PipesAreNeitherReadNorReplaced)
{
  const QString pipe = dxtest::MakeTempFolder() + QStringLiteral("pipe.txt");
  ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
  EXPECT_THROW(ReadTextFile(pipe), Exception); // and does not wait for a writer
  EXPECT_THROW(WriteFileAtomically(pipe, "x"), Exception);
  // The pipe must still be a pipe, not replaced by a regular file.
  EXPECT_FALSE(QFileInfo(pipe).isFile());
}

TEST(TextFile, ReplacingALinkChangesTheFileItPointsAt)
{
  const QString folder = dxtest::MakeTempFolder();
  dxtest::WriteFileBytes(folder + QStringLiteral("real.txt"), "old");
  ASSERT_TRUE(QFile::link(folder + QStringLiteral("real.txt"), folder + QStringLiteral("link.txt")));
  // A link in a folder only the user writes is followed. The link stays a link, and its target
  // gets the new bytes.
  WriteFileAtomically(folder + QStringLiteral("link.txt"), "new");
  EXPECT_TRUE(QFileInfo(folder + QStringLiteral("link.txt")).isSymLink());
  EXPECT_EQ(dxtest::ReadFileBytes(folder + QStringLiteral("real.txt")), QByteArray("new"));
}

// Whoever can write a folder can plant a link there to make our save write into a file of their
// choosing: no save follows one, and the file the link points at stays as it was.
TEST(TextFile, ALinkPlantedInAFolderOthersCanWriteIsRefusedNamingIt)
{
  DX_SKIP_UNLESS_FOLDERS_CAN_BE_SHARED();
  const QString mine = dxtest::MakeTempFolder(QStringLiteral("mine"));
  const QString victim = mine + QStringLiteral("victim.txt");
  const QString wouldBeMade = mine + QStringLiteral("made.txt");
  dxtest::WriteFileBytes(victim, "old");
  // The same cases are repeated for each kind of shared folder. Kinds whose folder cannot be set
  // up are skipped.
  for (const SharedFolderKind &kind : kSharedFolders) {
    const QString shared = MakeSharedFolder(kind);
    if (shared.isEmpty())
      continue; // not allowed to give it away: nothing to test
    struct Case {
      const char *name;
      QString saved;
      QString planted; // a link planted by the other user
      QString pointsAt;
      QString oursTo; // where a link of ours at saved points; empty: none
    };
    // The mode makes the name distinct per folder kind, so links of ours from an earlier kind do
    // not collide.
    const QString ours = mine + QStringLiteral("ours-%1").arg(kind.mode);
    // The cases cover a planted link to a file and a planted link to nothing. They also cover a
    // link of ours that leads to a planted link, and a planted link used as a folder on the way.
    // The last combines our link with a folder link.
    const Case cases[] = {
        {"link to a file",
         shared + QStringLiteral("form.afd"),
         shared + QStringLiteral("form.afd"),
         victim,
         {}},
        {"link to nothing",
         shared + QStringLiteral("new.afd"),
         shared + QStringLiteral("new.afd"),
         wouldBeMade,
         {}},
        {"through a link of ours", ours + QStringLiteral(".afd"), shared + QStringLiteral("theirs.afd"),
         victim, shared + QStringLiteral("theirs.afd")},
        {"link as a folder on the way",
         shared + QStringLiteral("dirlink/made.txt"),
         shared + QStringLiteral("dirlink"),
         mine,
         {}},
        {"through a link of ours to a folder link", ours + QStringLiteral(".txt"),
         shared + QStringLiteral("dirlink2"), mine, shared + QStringLiteral("dirlink2/victim.txt")},
    };
    for (const Case &c : cases) {
      // PlantLink returns 0 when the other user's link is made.
      ASSERT_EQ(PlantLink(c.pointsAt, c.planted), 0) << kind.name << ", " << c.name;
      if (!c.oursTo.isEmpty()) {
        ASSERT_TRUE(QFile::link(c.oursTo, c.saved));
      }
      try {
        WriteFileAtomically(c.saved, "new");
        ADD_FAILURE() << kind.name << ", " << c.name << ": written";
      } catch (const Exception &e) {
        // The message must start with the saved path, name the planted link and give the reason.
        EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Unable to write to ") + c.saved)) << e.what();
        EXPECT_TRUE(e.Message().contains(c.planted) &&
                    e.Message().contains(QLatin1String("a link in a folder that other users can write")))
            << e.what();
      }
      // After every refusal, the planted link is untouched, victim keeps "old" and nothing appears
      // where the dangling link points.
      EXPECT_TRUE(QFileInfo(c.planted).isSymLink()) << kind.name << ", " << c.name;
      EXPECT_EQ(dxtest::ReadFileBytes(victim), QByteArray("old")) << kind.name << ", " << c.name;
      EXPECT_FALSE(QFileInfo::exists(wouldBeMade)) << kind.name << ", " << c.name;
    }
    // Only the planted links remain in the shared folder, so no refused save left a temporary
    // there.
    EXPECT_EQ(QDir(shared).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
              QStringList({"dirlink", "dirlink2", "form.afd", "new.afd", "theirs.afd"}))
        << kind.name << ": no temporaries left";
  }
}

// Whoever can write the folder above a save's folder can swap that folder for a link while the save
// is being written. The temporary is made, renamed and removed in the folder whose path was checked:
// nothing of the save reaches the folder the link leads to, and no temporary is left behind.
TEST(TextFile, AFolderSwappedForALinkDuringASaveLeadsNothingElsewhere)
{
  DX_SKIP_UNLESS_FOLDERS_CAN_BE_SHARED();
  const QString shared = dxtest::MakeSharedFolder();
  const QByteArray folder = QFile::encodeName(shared + QStringLiteral("forms"));
  const QByteArray moved = QFile::encodeName(shared + QStringLiteral("forms-moved"));
  const QByteArray elsewhere = QFile::encodeName(shared + QStringLiteral("elsewhere"));
  // Another process creates both folders. chmod follows each mkdir because the umask may narrow
  // the mode that mkdir applies. The lambda returns 0 on success, or errno.
  ASSERT_EQ(InAnotherProcess([&] {
              return ::mkdir(folder.constData(), 0777) == 0 && ::chmod(folder.constData(), 0777) == 0 &&
                             ::mkdir(elsewhere.constData(), 0777) == 0 &&
                             ::chmod(elsewhere.constData(), 0777) == 0
                         ? 0
                         : errno;
            }),
            0);
  const QString path = QFile::decodeName(folder) + QStringLiteral("/form.afd");
  {
    // The replacement is opened before the swap, so its temporary is made in the real forms
    // folder.
    TFileReplacement replacement(path);
    ASSERT_TRUE(replacement.isOpen()) << replacement.errorString().toStdString();
    replacement.write("the user's data");
    // While the save is open, the folder is renamed and a link to elsewhere takes its old name.
    ASSERT_EQ(InAnotherProcess([&] {
                return ::rename(folder.constData(), moved.constData()) == 0 &&
                               ::symlink(elsewhere.constData(), folder.constData()) == 0
                           ? 0
                           : errno;
              }),
              0);
    // Commit must still succeed and rename within the folder it started in, now forms-moved.
    EXPECT_TRUE(replacement.Commit()) << replacement.errorString().toStdString();
  }
  const auto entries = [](const QByteArray &in) {
    return QDir(QFile::decodeName(in))
        .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
  };
  EXPECT_EQ(entries(elsewhere), QStringList()) << "the save went where the link leads";
  // The moved folder must hold only the saved file, with no temporary left.
  EXPECT_EQ(entries(moved), QStringList({"form.afd"})) << "a temporary was left behind";
  EXPECT_EQ(dxtest::ReadFileBytes(QFile::decodeName(moved) + QStringLiteral("/form.afd")),
            QByteArray("the user's data"));
}

// A link the user keeps in a folder of their own, standing for the folder a file is saved in, is
// followed: the file is saved in the folder it leads to, and no temporary is left behind.
TEST(TextFile, AFolderLinkOfOursIsFollowed)
{
  const QString mine = dxtest::MakeTempFolder(QStringLiteral("mine"));
  ASSERT_TRUE(QDir(mine).mkdir(QStringLiteral("real")));
  ASSERT_TRUE(QFile::link(mine + QStringLiteral("real"), mine + QStringLiteral("linked")));
  // The path passes through the user's own folder link. The file must land in real with no
  // temporary beside it.
  WriteFileAtomically(mine + QStringLiteral("linked/saved.txt"), "new");
  EXPECT_EQ(dxtest::ReadFileBytes(mine + QStringLiteral("real/saved.txt")), QByteArray("new"));
  EXPECT_EQ(QDir(mine + QStringLiteral("real")).entryList(QDir::Files | QDir::Hidden),
            QStringList({"saved.txt"}));
}

// A link the user made in a folder of their own keeps working, wherever it leads.
TEST(TextFile, ALinkOfOursMayLeadIntoASharedFolder)
{
  // Entry 1 is the sticky, writable-by-all kind that stays the user's own.
  const QString shared = MakeSharedFolder(kSharedFolders[1]);
  const QString mine = dxtest::MakeTempFolder(QStringLiteral("mine"));
  dxtest::WriteFileBytes(shared + QStringLiteral("real.txt"), "old");
  ASSERT_TRUE(QFile::link(shared + QStringLiteral("real.txt"), mine + QStringLiteral("link.txt")));
  WriteFileAtomically(mine + QStringLiteral("link.txt"), "new");
  EXPECT_TRUE(QFileInfo(mine + QStringLiteral("link.txt")).isSymLink());
  EXPECT_EQ(dxtest::ReadFileBytes(shared + QStringLiteral("real.txt")), QByteArray("new"));
}

// A link found at the target of a replacement was planted after its links were followed: the new
// file takes neither the owner nor the permissions of the file it points at.
TEST(TextFile, ATemporaryTakesNothingFromALinkAtItsTarget)
{
  const QString folder = dxtest::MakeTempFolder();
  const QByteArray theirs = QFile::encodeName(folder + QStringLiteral("theirs.txt"));
  dxtest::WriteFileBytes(folder + QStringLiteral("theirs.txt"), "x");
  ASSERT_EQ(::chmod(theirs.constData(), 0646), 0);
  // The ownership change needs privilege and may fail. The test still checks that the temporary is
  // neither the other user's nor 0646.
  [[maybe_unused]] const int given = ::chown(theirs.constData(), kOtherUser, kOtherUser);
  ASSERT_TRUE(QFile::link(folder + QStringLiteral("theirs.txt"), folder + QStringLiteral("target.txt")));
  // The target named here is a link to theirs.txt. The temporary must not copy that file's owner
  // or mode.
  const TTemporaryBeside temp(QFile::encodeName(folder + QStringLiteral("target.txt")));
  ASSERT_TRUE(temp.Valid());
  struct stat st {};
  ASSERT_EQ(::fstat(temp.Descriptor(), &st), 0);
  EXPECT_EQ(st.st_uid, ::geteuid());
  // Masks to the permission, setuid, setgid and sticky bits before comparing.
  EXPECT_NE(st.st_mode & 07777, 0646u);
}

TEST(TextFile, ReplacingAFileKeepsItsPermissions)
{
  const QString path = dxtest::MakeTempFolder() + QStringLiteral("private.txt");
  dxtest::WriteFileBytes(path, "a");
  QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
  WriteFileAtomically(path, "b");
  EXPECT_EQ(dxtest::ReadFileBytes(path), QByteArray("b"));
  const QFile::Permissions permissions = QFile::permissions(path);
  EXPECT_TRUE(permissions.testFlags(QFile::ReadOwner | QFile::WriteOwner));
  // The new file must carry over the owner-only mode of the file it replaced.
  EXPECT_FALSE(permissions & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther));
}

TEST(TextFile, ASaveRemovesTheTemporariesKilledSavesOfTheSameFileLeft)
{
  const QString folder = dxtest::MakeTempFolder();
  // Only hidden names of the form ".saved.txt.dxtmp-" plus six characters count as left by this
  // file's saves. A longer suffix, a different file, no leading dot, another tag and a .bak file
  // are all kept.
  const QStringList stale = {".saved.txt.dxtmp-a1B2c3", ".saved.txt.dxtmp-zzzzzz"};
  const QStringList kept = {".saved.txt.dxtmp-held00", ".other.txt.dxtmp-a1B2c3", ".saved.txt.dxtmp-1234567",
                            "saved.txt.dxtmp-a1B2c3",  "saved.txt.bak",           ".saved.txt.tmp-a1B2c3"};
  for (const QString &name : stale + kept)
    dxtest::WriteFileBytes(folder + name, "partial");
  // A save still running in another process holds its temporary locked.
  const int held = ::open(QFile::encodeName(folder + kept.first()).constData(), O_RDONLY | O_CLOEXEC);
  // The save must skip a temporary that another descriptor holds an exclusive flock on. The lock
  // is released only after the save.
  ASSERT_EQ(::flock(held, LOCK_EX), 0);

  WriteTextFile(folder + QStringLiteral("saved.txt"), {QStringLiteral("new")});
  ::close(held);
  QStringList expected = kept;
  expected.append(QStringLiteral("saved.txt"));
  expected.sort();
  // Sorted by name: the kept files and saved.txt remain, and both stale temporaries are gone.
  EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name), expected);
  EXPECT_EQ(dxtest::ReadFileBytes(folder + QStringLiteral("saved.txt")), QByteArray("new\r\n"));
}
