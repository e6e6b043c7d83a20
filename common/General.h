#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

// The save state of a form window.
enum TSaveStatus { ssNewNotSaved, ssNotSaved, ssSaved };

// Numbers and choices -------------------------------------------------------------------------------

// The integer syntax of the system: leading blanks, an optional sign, then decimal digits or a hex
// number after "$", "0x" or "x"; nothing may follow. False when the text is not such a number or does
// not fit in 32 bits (hex may use all 32 bits, so "$FFFFFFFF" is -1).
bool TryStrToInt(const QString &text, int &value);
// The trimmed text as an integer; an empty text gives 0. Raises Exception
// "'<text>' is not a valid integer value" for anything else that is not a whole number.
int StrToInt(const QString &text);
// True when the whole text is a whole number by TryStrToInt; an empty text is not numeric.
bool IsNumeric(const QString &text);

// Whole device units from a measure: halves and fractions from 0.4999 up round away from zero
// (2.5 gives 3, -2.5 gives -3, 0.49995 gives 1, 0.4998 gives 0). Values beyond the 64-bit range are
// held at its ends; not-a-number gives 0.
qint64 RealRound(double value);

inline int BooleanToInt(bool value)
{
  return value ? 1 : 0;
}
inline QString BooleanToYesNo(bool value)
{
  return value ? QStringLiteral("Yes") : QStringLiteral("No");
}
inline QString iif(bool condition, const QString &a, const QString &b)
{
  return condition ? a : b;
}
inline int iifInt(bool condition, int a, int b)
{
  return condition ? a : b;
}

// Frees every entry of a list of owned pointers, then empties it.
template <typename T> void ClearMemoryInList(QList<T *> &list)
{
  for (T *item : list)
    delete item;
  list.clear();
}

// Nothing for a null list; otherwise frees its entries and then the list.
template <typename T> void EmptyAndDestroyList(std::unique_ptr<QList<T *>> &list)
{
  if (!list)
    return;
  ClearMemoryInList(*list);
  list.reset();
}

// Blanks added on the left up to the width; a longer text is never cut.
QString nPad(int width, const QString &text);

// Paths ---------------------------------------------------------------------------------------------

// Folders end with "/" here.
bool HasTrailingBackSlash(const QString &path);
// Appends "/" to a path that is not empty and does not end with it.
void CheckAddTrailingBackSlash(QString &path);
// The folder part and the file name without its extension (from the last "." of the name part only);
// both "/" and a stored "\" end the folder part.
QString RemoveFileExtension(const QString &fileName);

// With a marker: whether the path contains it, ignoring case. With an empty marker: whether it
// contains "%Relative%" or "?Relative?".
bool qvlRelativePathInUse(const QString &path, const QString &marker);
// What follows the marker (or "%Relative%", else "?Relative?") in the upper-cased path; empty when
// the marker does not occur.
QString qvlExtractRelativePath(const QString &path, const QString &marker);
// A path with a relative-path marker becomes the base folder (ending with "/") followed by the upper-cased
// remainder after the marker, its stored "\" turned into "/" and one leading "/" removed; a path without
// the marker comes back unchanged. Example: "%relative%\Forms\a.crd" on "/prog/" gives "/prog/FORMS/A.CRD".
QString CheckForRelativePath(const QString &path, const QString &baseFolder, const QString &marker = {});

// Command line --------------------------------------------------------------------------------------

// True for a command-line parameter that is one of the program's switches after "/" or "-"
// (NOQSM, AUTOMATION, EMBEDDING, REGSERVER, UNREGSERVER), ignoring case.
bool IsProgramSwitch(const QString &param);

// Looks for the switch (compared whole, ignoring case, "/" included) among the parameters (without the
// program itself). When found, value is the following parameters up to the next "/" switch, joined by
// single blanks and trimmed. A parameter beginning with "/" that is not the program's switch is an
// absolute path here and belongs to the value.
bool GetCommandLineArg(const QStringList &params, const QString &aSwitch, QString &value);
// The same over the program's own command line.
bool GetCommandLineArg(const QString &aSwitch, QString &value);
bool CheckCommandLineSwitch(const QString &aSwitch);
