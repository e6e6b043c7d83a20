#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>

namespace dxp {

// A file replaced whole by bytes written in pieces, for writers that stream (a PDF, a copy). The bytes
// go to a locked temporary beside the file that SaveTargetOf(path) names; Commit syncs it and renames
// it over that file. A replacement dropped without a successful Commit removes its temporary and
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

  QByteArray fTarget;
  QByteArray fTemp;
  QByteArray fBuffer;
  int fFd = -1;
  int fError = 0;
  bool fCommitted = false;
};

} // namespace dxp
