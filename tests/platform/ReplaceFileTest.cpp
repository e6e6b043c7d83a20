/*
 * Tests the save layer, which replaces a file through a temporary beside it. FollowSaveLinks
 * decides where a path leads and refuses links that sit in folders other users can write, and
 * OthersCanWrite decides which folders those are. ReplaceFileWith and PendingReplacement write,
 * lock and rename the temporary, and ReasonOf turns a SaveFailure into message text. Each test
 * builds real files, links, pipes and folders in temporary folders and checks them with lstat,
 * stat and directory listings. HeldByAnotherProcess keeps a file locked from a forked child, so a
 * temporary in use can be told apart from a stale one.
 */
#include "platform/ReplaceFile.h"

#include "FileSizeLimit.h"
#include "TestEnv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using dxp::SaveFailure;
using Cause = dxp::SaveFailure::Cause;

namespace {

// This owner is used only when running as the superuser, since only then can chown give a file to
// another user.
constexpr uid_t kOtherUser = 65534; // nobody

std::string Std(const QString &path)
{
  // encodeName gives the bytes the file system uses for the name, so non-ASCII names round-trip.
  return QFile::encodeName(path).toStdString();
}

QStringList EntriesOf(const std::string &folder)
{
  // The listing is sorted by name and includes hidden entries, so leftover temporaries, whose
  // names start with '.', show up.
  return QDir(QFile::decodeName(QByteArray::fromStdString(folder)))
      .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

QByteArray BytesOf(const std::string &path)
{
  return dxtest::ReadFileBytes(QFile::decodeName(QByteArray::fromStdString(path)));
}

void Write(const std::string &path, const QByteArray &bytes)
{
  dxtest::WriteFileBytes(QFile::decodeName(QByteArray::fromStdString(path)), bytes);
}

mode_t ModeOf(const std::string &path)
{
  struct stat st {};
  // The result holds the permission bits plus setuid, setgid and sticky, or 0 when lstat fails.
  // lstat looks at a link itself rather than at its target.
  return ::lstat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

bool IsLink(const std::string &path)
{
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

// A folder of ours that nobody else can write, and one that everybody can, as a shared data folder is:
// any link in the second may have been planted there.
struct Folders {
  // MakeTempFolder paths end in a separator, since names are appended directly.
  std::string mine = Std(dxtest::MakeTempFolder(QStringLiteral("mine")));
  std::string shared = [] {
    // Opening the folder to every user with 0777 makes OthersCanWrite true for it.
    const std::string folder = Std(dxtest::MakeTempFolder(QStringLiteral("shared")));
    ::chmod(folder.c_str(), 0777);
    return folder;
  }();
};

// The umask the test needs, and the one before it back afterwards.
class Umask {
public:
  // umask returns the mask it replaces, which is kept for the destructor to put back.
  explicit Umask(mode_t mask) : fSaved(::umask(mask)) {}
  ~Umask() { ::umask(fSaved); }
  Umask(const Umask &) = delete;
  Umask &operator=(const Umask &) = delete;

private:
  mode_t fSaved;
};

// A save still running in another process: the process holds the file locked until this is dropped.
class HeldByAnotherProcess {
public:
  explicit HeldByAnotherProcess(const std::string &path)
  {
    // ready carries the child's one-byte report. release is never written to; the child waits for
    // its end-of-file instead.
    int ready[2] = {-1, -1};
    int release[2] = {-1, -1};
    // If a pipe cannot be made, no child is started and Held stays false.
    if (::pipe(ready) != 0 || ::pipe(release) != 0)
      return;
    fChild = ::fork();
    // The child closes its copy of release's write end, so its read sees end-of-file once the
    // parent closes the last copy. It then takes the lock, reports the outcome and waits.
    if (fChild == 0) {
      ::close(release[1]);
      const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
      // The report is 'y' only when the file opened and the exclusive flock succeeded.
      char held = fd >= 0 && ::flock(fd, LOCK_EX) == 0 ? 'y' : 'n';
      [[maybe_unused]] const ssize_t told = ::write(ready[1], &held, 1);
      [[maybe_unused]] const ssize_t released = ::read(release[0], &held, 1); // until the test lets go
      ::_exit(0);
    }
    ::close(ready[1]);
    ::close(release[0]);
    char held = 'n';
    // This read blocks until the child reports, so the lock is already in place when the
    // constructor returns.
    fHeld = fChild > 0 && ::read(ready[0], &held, 1) == 1 && held == 'y';
    ::close(ready[0]);
    fRelease = release[1];
  }
  // Closing release ends the child's wait, and the child exits, dropping its lock. waitpid then
  // reaps it.
  ~HeldByAnotherProcess()
  {
    ::close(fRelease);
    if (fChild > 0)
      ::waitpid(fChild, nullptr, 0);
  }
  HeldByAnotherProcess(const HeldByAnotherProcess &) = delete;
  HeldByAnotherProcess &operator=(const HeldByAnotherProcess &) = delete;

  bool Held() const { return fHeld; }

private:
  pid_t fChild = -1;
  int fRelease = -1;
  bool fHeld = false;
};

} // namespace

// The links a save follows and those it refuses, each looked at where the system meets it.
TEST(ReplaceFile, FollowsTheUsersLinksAndRefusesThosePlantedInSharedFolders)
{
  const Folders f;
  const std::string &mine = f.mine;
  const std::string &shared = f.shared;
  Write(mine + "a.txt", "a");
  ASSERT_EQ(::mkdir((mine + "real").c_str(), 0700), 0);
  const struct {
    const char *link;
    const char *to;
  } links[] = {
      {"rel", "a.txt"},         {"abs", "rel"}, // made absolute below
      {"dangling", "made.txt"}, {"dir", "real"}, {"loop1", "loop2"}, {"loop2", "loop1"},
  };
  for (const auto &link : links) {
    // "abs" gets the folder prefixed, which makes it an absolute link to the link "rel".
    const std::string to = std::string(link.link) == "abs" ? mine + link.to : link.to;
    ASSERT_EQ(::symlink(to.c_str(), (mine + link.link).c_str()), 0) << link.link;
  }
  // Links made in the shared folder count as planted even when they point back into ours. Our own
  // links reach them either directly or through the folder link dirlink.
  ASSERT_EQ(::symlink((mine + "a.txt").c_str(), (shared + "planted").c_str()), 0);
  ASSERT_EQ(::symlink((shared + "planted").c_str(), (mine + "ours").c_str()), 0);
  ASSERT_EQ(::symlink((mine + "real").c_str(), (shared + "dirlink").c_str()), 0);
  ASSERT_EQ(::symlink((shared + "dirlink/x.txt").c_str(), (mine + "through-dirlink").c_str()), 0);
  Write(shared + "real.txt", "theirs, shared with us");
  ASSERT_EQ(::symlink((shared + "real.txt").c_str(), (mine + "toshared").c_str()), 0);

  struct Case {
    const char *name;
    std::string saved;
    std::string file; // where the save goes; empty when refused
    Cause cause;
    int error;
    std::string link; // the link refused
  };
  // Our link may lead into a shared folder to a plain file, and that is followed. Any link met in
  // a shared folder along the way is refused with EPERM, and link names that planted link rather
  // than the path asked for. The two looping links give ELOOP.
  const Case cases[] = {
      {"a plain file", mine + "a.txt", mine + "a.txt", Cause::None, 0, {}},
      {"a file not yet made", mine + "new.txt", mine + "new.txt", Cause::None, 0, {}},
      {"our link, relative to its folder", mine + "rel", mine + "a.txt", Cause::None, 0, {}},
      {"our link to our link", mine + "abs", mine + "a.txt", Cause::None, 0, {}},
      {"our link to nothing yet", mine + "dangling", mine + "made.txt", Cause::None, 0, {}},
      {"our link standing for a folder", mine + "dir/x.txt", mine + "dir/x.txt", Cause::None, 0, {}},
      {"our link into a shared folder", mine + "toshared", shared + "real.txt", Cause::None, 0, {}},
      {"links in a circle", mine + "loop1", {}, Cause::LinkLeadsNowhere, ELOOP, {}},
      {"a link in a shared folder", shared + "planted", {}, Cause::PlantedLink, EPERM, shared + "planted"},
      {"our link to one planted", mine + "ours", {}, Cause::PlantedLink, EPERM, shared + "planted"},
      {"a planted link standing for a folder",
       shared + "dirlink/x.txt",
       {},
       Cause::PlantedLink,
       EPERM,
       shared + "dirlink"},
      {"our link through a planted folder link",
       mine + "through-dirlink",
       {},
       Cause::PlantedLink,
       EPERM,
       shared + "dirlink"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const dxp::SaveTarget target = dxp::FollowSaveLinks(c.saved);
    EXPECT_EQ(target.file, c.file);
    EXPECT_EQ(target.failure.cause, c.cause);
    EXPECT_EQ(target.failure.error, c.error);
    EXPECT_EQ(target.failure.link, c.link);
  }
}

TEST(ReplaceFile, ReasonsAreTheSystemsWordsOrNameTheLink)
{
  const struct {
    SaveFailure failure;
    const char *reason;
  } cases[] = {
      {{Cause::PlantedLink, EPERM, "/shared/out.pdf"},
       "it is a link in a folder that other users can write."},
      {{Cause::PlantedLink, EPERM, "/shared/dirlink"},
       "it leads through /shared/dirlink, a link in a folder that other users can write."},
      {{Cause::NotAFile, EINVAL, {}}, "it is not a file"},
      {{Cause::System, ENOSPC, {}}, "No space left on device"},
      {{Cause::LinkLeadsNowhere, ELOOP, {}}, "Too many levels of symbolic links"},
      {{}, ""},
  };
  // When the refused link is the saved path itself, the text calls the path such a link; otherwise
  // it names the link passed through. System causes give the system's error text, and a default
  // SaveFailure gives an empty text.
  for (const auto &c : cases)
    EXPECT_EQ(dxp::ReasonOf(c.failure, "/shared/out.pdf"), c.reason);
}

TEST(ReplaceFile, AFolderIsSharedWhenOthersCanWriteIt)
{
  const struct {
    const char *name;
    mode_t mode;
    bool shared;
  } cases[] = {
      {"private", 0700, false},
      {"readable by all", 0755, false},
      {"world-writable", 0777, true},
      {"sticky", 01777, true},
  };
  for (const auto &c : cases) {
    const std::string folder = Std(dxtest::MakeTempFolder());
    ASSERT_EQ(::chmod(folder.c_str(), c.mode), 0);
    EXPECT_EQ(dxp::OthersCanWrite(folder), c.shared) << c.name;
    // Dropping the trailing separator must give the same answer for the same folder.
    EXPECT_EQ(dxp::OthersCanWrite(folder.substr(0, folder.size() - 1)), c.shared) << c.name;
  }
  // A folder that does not exist, and a path that is a file, both count as shared.
  EXPECT_TRUE(dxp::OthersCanWrite(Std(dxtest::MakeTempFolder()) + "missing/"));
  const std::string file = Std(dxtest::MakeTempFolder()) + "file";
  Write(file, "x");
  EXPECT_TRUE(dxp::OthersCanWrite(file)) << "not a folder";
}

// A replaced file keeps its permissions (a form's personal data stays the user's alone) and, for the
// superuser, its owner; a new one gets what the umask lets a new file have.
TEST(ReplaceFile, TheNewFileKeepsTheModeAndOwnerOfTheOld)
{
  // Under umask 022 a new file gets 0666 minus 022, that is 0644, as the last case expects.
  const Umask mask(022);
  const std::string folder = Std(dxtest::MakeTempFolder());
  const bool root = ::geteuid() == 0;
  const struct {
    const char *name;
    mode_t mode; // 0: no old file
    uid_t owner;
    mode_t expected;
  } cases[] = {
      {"private", 0600, ::geteuid(), 0600},
      {"group may read", 0640, ::geteuid(), 0640},
      {"others may read and write", 0666, ::geteuid(), 0666},
      {"executable", 0755, ::geteuid(), 0755},
      {"another user's, replaced by the superuser", 0644, root ? kOtherUser : ::geteuid(), 0644},
      {"new", 0, ::geteuid(), 0644},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = folder + c.name;
    if (c.mode != 0) {
      Write(path, "old");
      ASSERT_EQ(::chmod(path.c_str(), c.mode), 0);
      // Unless running as the superuser, this chown is to our own uid and changes nothing.
      ASSERT_EQ(::chown(path.c_str(), c.owner, static_cast<gid_t>(-1)), 0);
    }
    // A SaveFailure tests false when the save succeeded.
    EXPECT_FALSE(dxp::ReplaceFileWith(path, "new"));
    EXPECT_EQ(BytesOf(path), QByteArray("new"));
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, c.expected);
    EXPECT_EQ(st.st_uid, c.owner);
  }
}

TEST(ReplaceFile, WritesThroughTheUsersOwnLink)
{
  const Folders f;
  Write(f.mine + "real.pdf", "old");
  ASSERT_EQ(::chmod((f.mine + "real.pdf").c_str(), 0600), 0);
  ASSERT_EQ(::symlink("real.pdf", (f.mine + "link.pdf").c_str()), 0);
  EXPECT_FALSE(dxp::ReplaceFileWith(f.mine + "link.pdf", "new"));
  // The link stays a link, the real file takes the new bytes and keeps 0600, and no temporary is
  // left in the folder.
  EXPECT_TRUE(IsLink(f.mine + "link.pdf"));
  EXPECT_EQ(BytesOf(f.mine + "real.pdf"), QByteArray("new"));
  EXPECT_EQ(ModeOf(f.mine + "real.pdf"), 0600u);
  EXPECT_EQ(EntriesOf(f.mine), QStringList({"link.pdf", "real.pdf"}));
}

// Whatever refuses or fails a save leaves every file as it was and no temporary behind.
TEST(ReplaceFile, ARefusedOrFailedSaveChangesNothing)
{
  const Folders f;
  const std::string &mine = f.mine;
  const std::string &shared = f.shared;
  Write(mine + "victim.pdf", "old");
  ASSERT_EQ(::mkfifo((mine + "pipe.pdf").c_str(), 0600), 0);
  ASSERT_EQ(::mkdir((mine + "folder.pdf").c_str(), 0700), 0);
  ASSERT_EQ(::symlink((mine + "victim.pdf").c_str(), (shared + "out.pdf").c_str()), 0);
  const struct {
    const char *name;
    std::string path;
    Cause cause;
    int error;
    std::string link;
  } cases[] = {
      {"a pipe", mine + "pipe.pdf", Cause::NotAFile, EINVAL, {}},
      {"a folder", mine + "folder.pdf", Cause::System, EISDIR, {}},
      {"a missing folder", mine + "missing/out.pdf", Cause::System, ENOENT, {}},
      {"a folder's own entry", mine + "folder.pdf/.", Cause::System, EISDIR, {}},
      {"no name", "", Cause::System, EINVAL, {}},
      {"a name with a zero byte", mine + std::string("a\0b", 3), Cause::System, EINVAL, {}},
      {"a planted link", shared + "out.pdf", Cause::PlantedLink, EPERM, shared + "out.pdf"},
  };
  // A pipe is refused as not a file, and a folder or its "." entry gives EISDIR. A missing folder
  // gives ENOENT, an empty name or one with a zero byte gives EINVAL, and the shared link is
  // refused as planted. Afterwards the victim still holds "old", the folder is still empty and the
  // planted link is still a link.
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    const SaveFailure failure = dxp::ReplaceFileWith(c.path, "new");
    EXPECT_EQ(failure.cause, c.cause);
    EXPECT_EQ(failure.error, c.error);
    EXPECT_EQ(failure.link, c.link);
  }
  EXPECT_EQ(BytesOf(mine + "victim.pdf"), QByteArray("old"));
  EXPECT_EQ(EntriesOf(mine), QStringList({"folder.pdf", "pipe.pdf", "victim.pdf"}));
  EXPECT_EQ(EntriesOf(mine + "folder.pdf"), QStringList());
  EXPECT_EQ(EntriesOf(shared), QStringList({"out.pdf"}));
  EXPECT_TRUE(IsLink(shared + "out.pdf"));
}

TEST(ReplaceFile, AFullDiskKeepsTheOldFileAndSaysSoInTheSystemsWords)
{
  const std::string folder = Std(dxtest::MakeTempFolder());
  Write(folder + "out.pdf", "old");
  SaveFailure failure;
  {
    // The limit holds only inside this scope, so reading the file back afterwards is not affected.
    // 100 bytes exceed the 16 allowed, so the write fails with EFBIG.
    const dxtest::FileSizeLimit full(16);
    failure = dxp::ReplaceFileWith(folder + "out.pdf", std::string(100, 'x'));
  }
  EXPECT_EQ(failure.cause, Cause::System);
  EXPECT_EQ(failure.error, EFBIG);
  EXPECT_EQ(dxp::ReasonOf(failure, folder + "out.pdf"), "File too large");
  EXPECT_EQ(BytesOf(folder + "out.pdf"), QByteArray("old"));
  EXPECT_EQ(EntriesOf(folder), QStringList({"out.pdf"}));
}

// A replacement in the making: written in pieces, in place only once committed, locked under its
// temporary name while it lives, and gone when dropped.
TEST(ReplaceFile, APendingReplacementIsLockedAndInPlaceOnlyWhenCommitted)
{
  const std::string folder = Std(dxtest::MakeTempFolder());
  Write(folder + "out.pdf", "old");
  {
    dxp::PendingReplacement dropped(folder + "out.pdf");
    ASSERT_FALSE(dropped.Failure());
    EXPECT_TRUE(dropped.Write("never"));
    // The two entries are the target and the temporary. The temporary sorts first because its name
    // starts with '.'.
    const QStringList entries = EntriesOf(folder);
    ASSERT_EQ(entries.size(), 2);
    const QString temporary = entries.first();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\.out\\.pdf\\.dxtmp-[A-Za-z0-9]{6}$"))
                    .match(temporary)
                    .hasMatch())
        << temporary.toStdString();
    // A second open of the temporary is a separate open file description, so the non-blocking
    // flock must fail while the pending replacement holds its lock.
    const int other = ::open((folder + Std(temporary)).c_str(), O_RDONLY | O_CLOEXEC);
    EXPECT_EQ(::flock(other, LOCK_EX | LOCK_NB), -1) << "not locked";
    ::close(other);
  }
  // Dropping the replacement without Commit removes the temporary and leaves the old bytes in
  // place.
  EXPECT_EQ(BytesOf(folder + "out.pdf"), QByteArray("old"));
  EXPECT_EQ(EntriesOf(folder), QStringList({"out.pdf"}));

  dxp::PendingReplacement written(folder + "out.pdf");
  EXPECT_TRUE(written.Write("one, "));
  EXPECT_TRUE(written.Write("two"));
  EXPECT_TRUE(written.Commit());
  EXPECT_TRUE(written.Commit()) << "once committed, it stays so";
  EXPECT_FALSE(written.Write("more")) << "nothing is added after the commit";
  EXPECT_EQ(BytesOf(folder + "out.pdf"), QByteArray("one, two"));
  EXPECT_EQ(EntriesOf(folder), QStringList({"out.pdf"}));
}

// A save killed midway leaves its temporary, which nobody holds: the next save of the same file removes
// it. A temporary a running save holds, and everything that is not a temporary of that file, stays.
TEST(ReplaceFile, ASaveRemovesTheTemporariesKilledSavesOfTheSameFileLeft)
{
  const std::string folder = Std(dxtest::MakeTempFolder());
  // Stale names are ".out.pdf.dxtmp-" followed by exactly six letters or digits, and no process
  // holds them.
  const QStringList stale = {".out.pdf.dxtmp-a1B2c3", ".out.pdf.dxtmp-zzzzzz"};
  // Kept are: one held by the child, one belonging to another file, one with a seven-character
  // suffix, one without the leading dot, and one in a different naming scheme.
  const QStringList kept = {".out.pdf.dxtmp-held00", ".other.pdf.dxtmp-a1B2c3", ".out.pdf.dxtmp-1234567",
                            "out.pdf.dxtmp-a1B2c3", ".out.pdf.~123-0.tmp"};
  for (const QString &name : stale + kept)
    Write(folder + Std(name), "partial");
  // A folder with a matching name is not a file, so it stays.
  ASSERT_EQ(::mkdir((folder + ".out.pdf.dxtmp-folder").c_str(), 0700), 0);
  const HeldByAnotherProcess running(folder + Std(kept.first()));
  ASSERT_TRUE(running.Held());

  // The cleanup happens as part of this ordinary save, with no separate call.
  EXPECT_FALSE(dxp::ReplaceFileWith(folder + "out.pdf", "new"));
  QStringList expected = kept;
  expected << QStringLiteral(".out.pdf.dxtmp-folder") << QStringLiteral("out.pdf");
  expected.sort();
  EXPECT_EQ(EntriesOf(folder), expected);
  EXPECT_EQ(BytesOf(folder + "out.pdf"), QByteArray("new"));
}
