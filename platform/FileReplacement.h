#pragma once

#include "platform/ReplaceFile.h"

#include <QByteArray>
#include <QIODevice>
#include <QString>

namespace dxp {

// TemporaryBeside (ReplaceFile.h) for a target given as Qt's bytes: ".<name>.dxtmp-XXXXXX" beside target
// (a path SaveTargetOf gave), made in the target's folder held open by handle, locked, with the target's
// permissions (and, for the superuser, its owner); a killed save's temporary of the same target removed
// first. Valid() tells whether it was made; errno then says why not.
class TTemporaryBeside : public TemporaryBeside {
public:
  explicit TTemporaryBeside(const QByteArray &target) : TemporaryBeside(target.toStdString()) {}
};

// A file replaced whole by bytes written in pieces, for writers that stream (a PDF, a copy): the
// project's one replacement (PendingReplacement, ReplaceFile.h) behind a QIODevice. The bytes go to a
// temporary beside the file that SaveTargetOf(path) names; Commit syncs it, renames it over that file
// and syncs the folder. A replacement dropped without a successful Commit removes its temporary and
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

  PendingReplacement fReplacement;
  QByteArray fBuffer;
  int fError = 0;
  bool fCommitted = false;
};

// Raises Exception for a save of path refused for its links (SaveFailure's PlantedLink or
// LinkLeadsNowhere), in the words SaveTargetOf promises: "Unable to write to <path>: it is a link in a
// folder that other users can write." (or "... it leads through <link>, a link in ..."), and "Unable to
// write to <path>" for a link that leads nowhere.
[[noreturn]] void RaiseSaveTargetRefused(const QString &path, const SaveFailure &failure);

} // namespace dxp
