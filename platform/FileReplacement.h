#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>

#include <memory>

namespace dxp {

// A new file written beside a save's target and renamed over it, for writers that replace a file
// whole. The target's folder is held open from the moment the temporary is made, opened without
// following a link at its place, and the temporary is made, renamed and removed in that very folder:
// a folder swapped for a link after the save's path was checked (SaveTargetOf) leads nothing of the
// save, nor its temporary, to where the link points.
class TTemporaryBeside {
public:
  // Makes ".<name>.dxtmp-XXXXXX" beside target (a path SaveTargetOf gave), locked (flock) for as long
  // as its descriptor is open, with the permissions (and, for the superuser, the owner) of target.
  // Temporaries of the same target that nobody holds, left by a save that was killed, are removed
  // first. Valid() tells whether it was made; errno then says why not.
  explicit TTemporaryBeside(const QByteArray &target);
  // Removes the temporary unless it was renamed over the target.
  ~TTemporaryBeside();
  TTemporaryBeside(const TTemporaryBeside &) = delete;
  TTemporaryBeside &operator=(const TTemporaryBeside &) = delete;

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
  QByteArray fName;     // the target's name in the folder
  QByteArray fTempName; // the temporary's name in the folder
  bool fRenamed = false;
};

// A file replaced whole by bytes written in pieces, for writers that stream (a PDF, a copy). The bytes
// go to a temporary (TTemporaryBeside) beside the file that SaveTargetOf(path) names; Commit syncs it
// and renames it over that file. A replacement dropped without a successful Commit removes its temporary and
// leaves the old file as it was, so a failure never leaves a half-written file.
class TFileReplacement final : public QIODevice {
public:
  // Follows the links of path as SaveTargetOf does, raising Exception as it does (a link planted in a
  // folder that other users can write is refused, naming it). The device is open for writing when the
  // temporary was made; otherwise errorString() says why.
  explicit TFileReplacement(const QString &path);
  ~TFileReplacement() override;
  TFileReplacement(const TFileReplacement &) = delete;
  TFileReplacement &operator=(const TFileReplacement &) = delete;

  // Puts everything written in place of the file. False when a write, the sync or the rename failed:
  // errorString() then holds the system's reason ("No space left on device") and errno its number.
  bool Commit();

protected:
  qint64 readData(char *data, qint64 maxSize) override;
  qint64 writeData(const char *data, qint64 size) override;

private:
  bool Fail();
  bool FlushBuffer();

  std::unique_ptr<TTemporaryBeside> fTemp;
  QByteArray fBuffer;
  int fError = 0;
  bool fCommitted = false;
};

} // namespace dxp
