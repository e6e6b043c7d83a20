#pragma once

#include <QString>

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

} // namespace dxtest
