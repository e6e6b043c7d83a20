#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringList>

namespace dxp {

// How a text file's bytes were (or are to be) encoded. A byte-order mark selects UTF-8 or UTF-16;
// without one a file is cp1252.
enum class TextEncoding { Cp1252, Utf8Bom, Utf16LeBom, Utf16BeBom };

struct TextFileContent {
  QStringList lines; // split on CR LF, LF or CR; no line holds a line break
  TextEncoding encoding = TextEncoding::Cp1252;
  bool endsWithLineBreak = false; // whether the last line was terminated
};

// Decodes the bytes of a text file; never fails.
TextFileContent DecodeTextBytes(QByteArrayView bytes);

// Reads a whole text file. Raises Exception naming the file when it cannot be opened or read.
TextFileContent ReadTextFile(const QString &path);

// The bytes of lines in an encoding, each line ended by CR LF, with the encoding's byte-order mark.
QByteArray EncodeTextLines(const QStringList &lines, TextEncoding encoding = TextEncoding::Cp1252);

// Writes lines to a temporary file beside the target and renames it over the target, so a failure
// never leaves a half-written file. Raises Exception "Unable to write to <file>: <the reason>" on
// failure, the reason in the system's words ("No space left on device"), or naming the link when
// SaveTargetOf refuses one.
// The temporary is named ".<name>.dxtmp-XXXXXX"; one that a killed save left behind is removed by the
// next save of the same target.
void WriteTextFile(const QString &path, const QStringList &lines,
                   TextEncoding encoding = TextEncoding::Cp1252);

// Writes bytes to a temporary file beside the target and renames it over the target, as WriteTextFile.
// Raises Exception "Unable to write to <file>: <the reason>" on failure (errno then tells why), or
// naming the link SaveTargetOf refuses. TFileReplacement does the same for bytes written in pieces.
void WriteFileAtomically(const QString &path, QByteArrayView bytes);

// The file a save of path replaces: path itself, or where its links lead. A link the user keeps in
// a folder of their own is followed; one in a folder that other users can write (OthersCanWriteFolder)
// may have been planted there to make the save write elsewhere, and raises Exception naming it, be it
// at the file or standing for a folder on the way to it. A link that cannot be read or leads on too
// long raises "Unable to write to <file>".
QByteArray SaveTargetOf(const QString &path);

// Opens an existing file to add to its end, its links followed as SaveTargetOf does (and raising as
// it does). Returns the descriptor, or -1 (errno tells why).
int OpenToAppend(const QString &path);

// A new temporary file beside target, named ".<name>.dxtmp-XXXXXX", locked (flock) for as long as the
// descriptor is open, with the permissions (and, for the superuser, the owner) of target. Temporaries
// of the same target that nobody holds, left by a process that was killed, are removed first. Returns
// the descriptor, or -1 (errno tells why). For callers that write their own replacement and rename it
// over target.
int CreateLockedTemporaryBeside(const QByteArray &target, QByteArray &tempPath);

} // namespace dxp
