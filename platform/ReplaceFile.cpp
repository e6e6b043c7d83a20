#include "platform/ReplaceFile.h"

#include "platform/UniqueFd.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace dxp {

namespace {

constexpr int kMaxLinkHops = 40; // as many as the system follows in one path

// Temporaries of a save lie beside the target as ".<name>.dxtmp-XXXXXX" and are locked while they are
// written: one that nobody holds was left by a save that was killed, and the next save of the same
// target removes it.
constexpr char kTempMarker[] = ".dxtmp-";
constexpr size_t kTempNameRoom = 200; // keeps the temporary's name within NAME_MAX
constexpr size_t kTempRandomLength = 6;
constexpr int kTempNameAttempts = 100;

constexpr char kPlantedLinkTail[] = "a link in a folder that other users can write.";

bool EndsWith(const std::string &text, char c)
{
  return !text.empty() && text.back() == c;
}

// The folder of path with its trailing slash, so that a link at the folder's place is followed there.
std::string FolderOf(const std::string &path)
{
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string("./") : path.substr(0, slash + 1);
}

// The target's folder without a trailing slash: a slash there would make the system follow a link at
// the folder's place even when told not to.
std::string FolderPathOf(const std::string &target)
{
  const size_t slash = target.rfind('/');
  if (slash == std::string::npos)
    return ".";
  std::string folder = target.substr(0, slash);
  while (EndsWith(folder, '/'))
    folder.pop_back();
  return folder.empty() ? std::string("/") : folder;
}

std::string NameOf(const std::string &target)
{
  const size_t slash = target.rfind('/');
  return slash == std::string::npos ? target : target.substr(slash + 1);
}

bool IsLink(const std::string &path)
{
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

// On systems that give every user a group of their own (named like the user, with no other
// members), folders are group-writable by default and still only the user's.
bool IsOurPrivateGroup(gid_t gid)
{
  if (gid != ::getegid())
    return false;
  std::vector<char> buffer(16384);
  passwd user{};
  passwd *userFound = nullptr;
  group grp{};
  group *groupFound = nullptr;
  if (::getpwuid_r(::geteuid(), &user, buffer.data(), buffer.size() / 2, &userFound) != 0 ||
      userFound == nullptr ||
      ::getgrgid_r(gid, &grp, buffer.data() + buffer.size() / 2, buffer.size() / 2, &groupFound) != 0 ||
      groupFound == nullptr || std::strcmp(user.pw_name, grp.gr_name) != 0)
    return false;
  for (char **member = grp.gr_mem; *member != nullptr; ++member)
    if (std::strcmp(*member, user.pw_name) != 0)
      return false;
  return true;
}

// Where the link at path points, taken relative to the link's own folder; empty, with errno set, when it
// cannot be read.
std::string NextHop(const std::string &path)
{
  std::string target(PATH_MAX, '\0');
  const ssize_t length = ::readlink(path.c_str(), target.data(), target.size());
  if (length < 0)
    return {};
  if (length == 0 || static_cast<size_t>(length) >= target.size()) {
    errno = length == 0 ? ENOENT : ENAMETOOLONG;
    return {};
  }
  target.resize(static_cast<size_t>(length));
  return target.front() == '/' ? target : FolderOf(path) + target;
}

SaveFailure Refusal(SaveFailure::Cause cause, int error, std::string link = {})
{
  return SaveFailure{cause, error, std::move(link)};
}

// A link standing for a folder on the way to current ("shared/dirlink/x.ini") leads the save elsewhere
// as surely as one at the file itself. Each folder is looked at as the system reaches it, through the
// links before it, so one that leads into a shared folder is checked there too.
SaveFailure FindFolderLinkPlanted(const std::string &current)
{
  for (size_t slash = current.find('/', 1); slash != std::string::npos;
       slash = current.find('/', slash + 1)) {
    const std::string folder = current.substr(0, slash);
    if (!EndsWith(folder, '/') && IsLink(folder) && OthersCanWrite(FolderOf(folder)))
      return Refusal(SaveFailure::Cause::PlantedLink, EPERM, folder);
  }
  return {};
}

// A folder we may write but not list is held by a handle that only names it: stale temporaries are
// then not looked for, and the folder is not synced.
int OpenFolder(const std::string &folder, int follow)
{
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | follow | O_CLOEXEC);
  if (fd >= 0 || errno != EACCES)
    return fd;
  return ::open(folder.c_str(), O_PATH | O_DIRECTORY | follow | O_CLOEXEC);
}

// A link at the folder's place is followed only where the user keeps it, in a folder no one else can
// write: one in a shared folder may have been swapped in since the save's path was followed.
int OpenFolderNotFollowingAPlantedLink(const std::string &folder)
{
  const int fd = OpenFolder(folder, O_NOFOLLOW);
  if (fd >= 0 || (errno != ELOOP && errno != ENOTDIR) || OthersCanWrite(FolderPathOf(folder)))
    return fd;
  const int error = errno;
  if (!IsLink(folder)) {
    errno = error;
    return -1;
  }
  return OpenFolder(folder, 0);
}

// The name needs only be one that nobody foresees often enough to hold it in our way: the temporary is
// made exclusively, so a name taken is only tried again.
std::string RandomSuffix()
{
  static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  constexpr unsigned kLetterCount = sizeof kLetters - 1;
  unsigned char bytes[kTempRandomLength] = {};
  if (::getrandom(bytes, sizeof bytes, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof bytes)) {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    unsigned long mixed = static_cast<unsigned long>(now.tv_nsec) ^ static_cast<unsigned long>(::getpid());
    for (unsigned char &byte : bytes) {
      byte = static_cast<unsigned char>(mixed);
      mixed = mixed * 6364136223846793005UL + 1442695040888963407UL;
      byte ^= static_cast<unsigned char>(mixed >> 33);
    }
  }
  std::string suffix(kTempRandomLength, '\0');
  for (size_t i = 0; i < kTempRandomLength; ++i)
    suffix[i] = kLetters[bytes[i] % kLetterCount];
  return suffix;
}

bool SameFile(const struct stat &a, const struct stat &b)
{
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Removes the temporary of that name when no save holds it.
void RemoveWhenStale(int folder, const char *name)
{
  const UniqueFd fd(::openat(folder, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (!fd.Valid())
    return;
  struct stat held {};
  struct stat named {};
  if (::fstat(fd.Get(), &held) == 0 && S_ISREG(held.st_mode) && ::flock(fd.Get(), LOCK_EX | LOCK_NB) == 0 &&
      ::fstatat(folder, name, &named, AT_SYMLINK_NOFOLLOW) == 0 && SameFile(held, named))
    ::unlinkat(folder, name, 0);
}

void RemoveStaleTemporaries(int folder, const std::string &prefix)
{
  const int listing = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (listing < 0)
    return;
  DIR *dir = ::fdopendir(listing);
  if (dir == nullptr) {
    ::close(listing);
    return;
  }
  while (const dirent *entry = ::readdir(dir)) {
    const std::string_view name(entry->d_name);
    if (name.size() == prefix.size() + kTempRandomLength && name.substr(0, prefix.size()) == prefix)
      RemoveWhenStale(folder, entry->d_name);
  }
  ::closedir(dir);
}

// The process's umask, read without changing it: a library in a host of many threads must not open a
// moment in which the host's other files are made with every permission.
mode_t CurrentUmask()
{
  const UniqueFd status(::open("/proc/self/status", O_RDONLY | O_CLOEXEC));
  char text[2048] = {};
  const ssize_t length = status.Valid() ? ::read(status.Get(), text, sizeof text - 1) : -1;
  if (length > 0) {
    const char *line = std::strstr(text, "\nUmask:");
    if (line != nullptr)
      return static_cast<mode_t>(std::strtoul(line + 7, nullptr, 8) & 0777);
  }
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return mask;
}

// The new file takes the permissions (and, for the superuser, the owner) of the one it replaces. The
// target's links are followed already: one found there now was planted since, and lends nothing.
void CopyAttributes(int fd, int folder, const std::string &name)
{
  struct stat st {};
  if (::fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode)) {
    ::fchmod(fd, 0666 & ~CurrentUmask());
    return;
  }
  ::fchmod(fd, st.st_mode & 07777);
  if (::geteuid() == 0 && (st.st_uid != 0 || st.st_gid != 0)) [[maybe_unused]]
    const int ignored = ::fchown(fd, st.st_uid, st.st_gid);
}

} // namespace

std::string ReasonOf(const SaveFailure &failure, const std::string &path)
{
  switch (failure.cause) {
  case SaveFailure::Cause::None:
    return {};
  case SaveFailure::Cause::PlantedLink:
    if (failure.link == path)
      return std::string("it is ") + kPlantedLinkTail;
    return "it leads through " + failure.link + ", " + kPlantedLinkTail;
  case SaveFailure::Cause::NotAFile:
    return "it is not a file";
  case SaveFailure::Cause::System:
  case SaveFailure::Cause::LinkLeadsNowhere:
    break;
  }
  return std::strerror(failure.error);
}

bool OthersCanWrite(const std::string &folder)
{
  struct stat st {};
  if (::stat(folder.empty() ? "." : folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
    return true;
  if (st.st_uid != ::geteuid() && st.st_uid != 0)
    return true;
  if ((st.st_mode & S_IWOTH) != 0)
    return true;
  return (st.st_mode & S_IWGRP) != 0 && !IsOurPrivateGroup(st.st_gid);
}

bool IsNeitherFileNorFolder(const std::string &path)
{
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode);
}

SaveTarget FollowSaveLinks(const std::string &path)
{
  std::string current = path;
  if (SaveFailure planted = FindFolderLinkPlanted(current))
    return {{}, std::move(planted)};
  for (int hop = 0; IsLink(current); ++hop) {
    if (OthersCanWrite(FolderOf(current)))
      return {{}, Refusal(SaveFailure::Cause::PlantedLink, EPERM, current)};
    current = NextHop(current);
    if (current.empty())
      return {{}, Refusal(SaveFailure::Cause::LinkLeadsNowhere, errno)};
    if (hop == kMaxLinkHops)
      return {{}, Refusal(SaveFailure::Cause::LinkLeadsNowhere, ELOOP)};
    if (SaveFailure planted = FindFolderLinkPlanted(current))
      return {{}, std::move(planted)};
  }
  return {current, {}};
}

TemporaryBeside::TemporaryBeside(const std::string &target) : fName(NameOf(target))
{
  if (fName.empty() || fName == "." || fName == "..") {
    errno = EISDIR;
    return;
  }
  fFolder = OpenFolderNotFollowingAPlantedLink(FolderPathOf(target));
  if (fFolder < 0)
    return;
  const std::string prefix = '.' + fName.substr(0, kTempNameRoom) + kTempMarker;
  RemoveStaleTemporaries(fFolder, prefix);
  for (int attempt = 0; attempt < kTempNameAttempts; ++attempt) {
    fTempName = prefix + RandomSuffix();
    const int fd =
        ::openat(fFolder, fTempName.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0 && errno == EEXIST)
      continue;
    if (fd < 0)
      return;
    struct stat st {};
    // Another save may have taken it for stale before it was locked: then it is gone, try again.
    if (::flock(fd, LOCK_EX) == 0 && ::fstat(fd, &st) == 0 && st.st_nlink > 0) {
      CopyAttributes(fd, fFolder, fName);
      fFd = fd;
      return;
    }
    ::close(fd);
  }
  errno = EEXIST;
}

TemporaryBeside::~TemporaryBeside()
{
  if (fFd >= 0) {
    if (!fRenamed)
      ::unlinkat(fFolder, fTempName.c_str(), 0);
    ::close(fFd);
  }
  if (fFolder >= 0)
    ::close(fFolder);
}

bool TemporaryBeside::RenameOverTarget()
{
  fRenamed = ::renameat(fFolder, fTempName.c_str(), fFolder, fName.c_str()) == 0;
  return fRenamed;
}

void TemporaryBeside::SyncFolder() const
{
  ::fsync(fFolder); // some file systems cannot sync a folder; the rename is done all the same
}

int TemporaryBeside::ReleaseDescriptor()
{
  return std::exchange(fFd, -1);
}

PendingReplacement::PendingReplacement(const std::string &path)
{
  if (path.empty() || path.find('\0') != std::string::npos) {
    Fail(SaveFailure::Cause::System, EINVAL);
    return;
  }
  SaveTarget target = FollowSaveLinks(path);
  if (target.failure) {
    fFailure = std::move(target.failure);
    errno = fFailure.error;
    return;
  }
  if (IsNeitherFileNorFolder(target.file)) {
    Fail(SaveFailure::Cause::NotAFile, EINVAL);
    return;
  }
  fTemp = std::make_unique<TemporaryBeside>(target.file);
  if (!fTemp->Valid()) {
    Fail(SaveFailure::Cause::System, errno);
    fTemp.reset();
  }
}

PendingReplacement::~PendingReplacement() = default;

bool PendingReplacement::Fail(SaveFailure::Cause cause, int error)
{
  fFailure = Refusal(cause, error);
  errno = error;
  return false;
}

bool PendingReplacement::Write(std::string_view bytes)
{
  if (fFailure || fCommitted) {
    errno = fFailure ? fFailure.error : EBADF;
    return false;
  }
  return WriteAllBytes(fTemp->Descriptor(), bytes) || Fail(SaveFailure::Cause::System, errno);
}

// The data reaches the disk before the rename: a crash after it never leaves an empty or half file
// under the old name. The lock on the temporary is held until the rename is done.
bool PendingReplacement::Commit()
{
  if (fCommitted)
    return true;
  if (fFailure) {
    errno = fFailure.error;
    return false;
  }
  if (::fsync(fTemp->Descriptor()) != 0 || !fTemp->RenameOverTarget())
    return Fail(SaveFailure::Cause::System, errno);
  fTemp->SyncFolder();
  fCommitted = true;
  return true;
}

SaveFailure ReplaceFileWith(const std::string &path, std::string_view bytes)
{
  PendingReplacement replacement(path);
  if (replacement.Write(bytes))
    replacement.Commit();
  return replacement.Failure();
}

} // namespace dxp
