#pragma once

// The project's one way of replacing a file whole, in plain POSIX and without Qt, for every writer: the
// text, ini, log and table files and the PDFs of the program (through TFileReplacement and
// TTemporaryBeside, FileReplacement.h) and the PDF files that Fieldpress fills (PdfForm::Save).
//
// A save of a path goes to the file its links lead to, as long as the user keeps them in folders of
// their own; the new bytes are written to a temporary beside that file, with its permissions, synced and
// renamed over it, so a failure never leaves a half-written file and a crash never an empty one. Paths
// are the system's bytes (as QFile::encodeName gives them).

#include <memory>
#include <string>
#include <string_view>

namespace dxp {

// Why a save cannot be done. Errors are values here, so that each side raises its own kind of exception
// with its own words around the reason.
struct SaveFailure {
  enum class Cause {
    None,
    System,           // a call of the system failed; error says why
    PlantedLink,      // a link in a folder that other users can write, named by link
    LinkLeadsNowhere, // a link that cannot be read or leads on through too many others
    NotAFile,         // a pipe, socket or device, which a replacement would remove
  };
  Cause cause = Cause::None;
  // The system's error number: the one that failed, or for a refusal the nearest (EPERM for a planted
  // link, ELOOP or readlink's for a link that leads nowhere, EINVAL for a target that is not a file).
  int error = 0;
  std::string link; // the refused link, as the system reached it

  explicit operator bool() const { return cause != Cause::None; }
};

// The words that say why, fit to follow "Unable to write to <path>: " where path is the save's path as
// given: "it is a link in a folder that other users can write." (the link is path itself), "it leads
// through <link>, a link in a folder that other users can write.", "it is not a file", or the system's
// text for error ("No space left on device").
std::string ReasonOf(const SaveFailure &failure, const std::string &path);

// Whether anyone but us and the superuser may add or replace names in folder ("" is the current folder):
// it belongs to another user, or others may write it, or a group may that is not our own private group
// (a group named as we are, with no other member). A folder that cannot be examined counts as shared.
bool OthersCanWrite(const std::string &folder);

// A pipe, socket or device (its links followed): reading it may never end and replacing it would remove
// it. False for a regular file, a folder and a name that does not exist.
bool IsNeitherFileNorFolder(const std::string &path);

// The file a save of path replaces, or why none may be.
struct SaveTarget {
  std::string file; // path itself or where its links lead; empty on failure
  SaveFailure failure;
};

// Follows the links of path, at the file and standing for folders on the way to it ("dirlink/x.ini"),
// each looked at as the system reaches it. A link the user keeps in a folder of their own is followed;
// one in a folder that others can write (OthersCanWrite) may have been planted there to make the save
// write elsewhere, and is refused (PlantedLink, naming it). A link that cannot be read, or leads on past
// as many links as the system follows in a path, is refused (LinkLeadsNowhere).
SaveTarget FollowSaveLinks(const std::string &path);

// A new file written beside a save's target and renamed over it. The target's folder is held open from
// the moment the temporary is made, opened without following a link at its place unless the user keeps
// that link in a folder of their own, and the temporary is made, renamed and removed in that very folder:
// a folder swapped for a link after the save's path was followed leads nothing of the save, nor its
// temporary, to where the link points.
class TemporaryBeside {
public:
  // Makes ".<name>.dxtmp-XXXXXX" beside target (a file FollowSaveLinks gave), locked (flock) for as long
  // as its descriptor is open, with the permissions (and, for the superuser, the owner) of target, or
  // those a new file gets when there is none. Temporaries of the same target that nobody holds, left by
  // a save that was killed, are removed first. Valid() tells whether it was made; errno then says why not.
  explicit TemporaryBeside(const std::string &target);
  // Removes the temporary unless it was renamed over the target.
  ~TemporaryBeside();
  TemporaryBeside(const TemporaryBeside &) = delete;
  TemporaryBeside &operator=(const TemporaryBeside &) = delete;

  bool Valid() const { return fFd >= 0; }
  int Descriptor() const { return fFd; }
  // Puts the temporary in the target's place; false with errno set when the rename failed.
  bool RenameOverTarget();
  // Forces the rename to disk, where the file system can (a crash then keeps the new name).
  void SyncFolder() const;
  // Hands the descriptor of the renamed file over to the caller, who then closes it.
  int ReleaseDescriptor();

private:
  int fFolder = -1;
  int fFd = -1;
  std::string fName;     // the target's name in the folder
  std::string fTempName; // the temporary's name in the folder
  bool fRenamed = false;
};

// A file being replaced whole: made for path (its links followed as FollowSaveLinks does, a target that
// is not a file refused, the temporary made), written, then committed. Dropped without a successful
// Commit, it removes its temporary and leaves the old file as it was.
class PendingReplacement {
public:
  explicit PendingReplacement(const std::string &path);
  ~PendingReplacement();
  PendingReplacement(const PendingReplacement &) = delete;
  PendingReplacement &operator=(const PendingReplacement &) = delete;

  // Why the replacement cannot go on; empty while it can.
  const SaveFailure &Failure() const { return fFailure; }
  // Adds bytes to the new file (WriteAllBytes). False with errno set, and Failure() saying why, when
  // they were not all written or the replacement had failed before.
  bool Write(std::string_view bytes);
  // Syncs the new file, renames it over the target and syncs the folder. False with errno set, and
  // Failure() saying why, when the sync or the rename failed or the replacement had failed before.
  bool Commit();

private:
  bool Fail(SaveFailure::Cause cause, int error);

  std::unique_ptr<TemporaryBeside> fTemp;
  SaveFailure fFailure;
  bool fCommitted = false;
};

// Puts bytes in place of the file at path, as PendingReplacement does in one go. The failure, empty
// when the file was replaced.
SaveFailure ReplaceFileWith(const std::string &path, std::string_view bytes);

} // namespace dxp
