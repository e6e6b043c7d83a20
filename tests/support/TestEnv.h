#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QMap>
#include <QString>

class QWidget;

namespace dxtest {

// The fresh folder that this test run uses as HOME; XDG_CONFIG_HOME, XDG_DATA_HOME and TMPDIR
// are folders inside it. Every run of a test program gets its own, removed when it ends.
QString TestHome();

// A new empty folder below the test home, with a trailing "/".
QString MakeTempFolder(const QString &hint = QStringLiteral("t"));

// Writes bytes to a file, creating missing folders; fails the current test on error.
void WriteFileBytes(const QString &path, const QByteArray &bytes);
QByteArray ReadFileBytes(const QString &path);

// The source tree and the build tree, for tests that read committed or generated files.
QString SourceDir();
QString BinaryDir();

// renders/<name> in the build tree, its folder made: pictures of windows and pages for a person to look at.
QString RenderPath(const QString &name);
// Saves a picture of the window as renders/<name>; fails the current test when it cannot.
void SaveRendering(QWidget &window, const QString &name);

// A file's bytes and time of last change, to show that something left it alone.
struct TFileState {
  bool exists = false;
  QByteArray bytes;
  QDateTime modified;

  static TFileState Of(const QString &path);
  bool operator==(const TFileState &) const = default;
};
// The state of every file below a folder, by path.
QMap<QString, TFileState> FolderState(const QString &folder);

} // namespace dxtest
