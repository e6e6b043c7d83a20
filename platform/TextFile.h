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
// long raises "Unable to write to <file>". The links are followed by FollowSaveLinks (ReplaceFile.h), as
// for every writer, with or without Qt.
QByteArray SaveTargetOf(const QString &path);

// A pipe, socket or device: reading it may never end and replacing it would remove it.
bool IsSpecialFile(const QByteArray &path);

// WriteAllBytes (UniqueFd.h) for Qt's bytes: all of them to fd, going on after a short write; false with
// errno set when it stops.
bool WriteAll(int fd, QByteArrayView bytes);

// Opens an existing file to add to its end, its links followed as SaveTargetOf does (and raising as
// it does, and as RefuseFileNotOursAlone does). Returns the descriptor, or -1 (errno tells why).
int OpenToAppend(const QString &path);

// For writers that change an existing file where it lies: the file open at fd, which path's links led
// to target (as SaveTargetOf gives it), is refused when it lies in a folder that other users can write
// (OthersCanWriteFolder) and is not ours alone. One with more than one link may be a hard link planted
// there to a file of ours elsewhere; one of another owner in a sticky folder (where others cannot replace
// our files, so a file of theirs there was planted) is not ours to write. Raises Exception
// "Unable to write to <path>: it is a hard link in a folder that other users can write." (or "... a
// file that belongs to another user, ..."), naming target too when it differs from path. The open
// file itself is judged, never a name that may lead elsewhere by now.
void RefuseFileNotOursAlone(int fd, const QString &path, const QByteArray &target);

} // namespace dxp
