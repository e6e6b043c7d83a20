#pragma once

#include <QString>
#include <QStringList>

// Filling the form fields of an existing PDF in the program.
//
// Fields holds lines of a name, "=" and a value. ByName true: a name is a PDF field's full name
// (letters compared with their case); a name the document lacks is skipped. ByName false: a name is a
// field number counted from 1; a number beyond the fields is skipped. A name may end in "_RADIO_" and an
// option position counted from 0 (the marker found ignoring case, the group named by the part before it
// in upper case); without the marker a radio group's position is 1. A line's value is the value of the
// first line of its name compared ignoring case. Text fields and combo boxes take the value; a value
// that is not blank checks a check box or selects the radio option (nothing clears them). Then every
// radio group shows a cross for its selected button and takes the first line named group + "_" + option
// with a value that is not blank (both upper-cased). Flatten turns the fields of every page into page
// content. The file is written to a temporary name beside OutputFile and renamed, so an old OutputFile
// stays whole when anything fails; OpenAfterSave hands the result to the desktop's opener and returns
// at once; when the opener opens nothing, "No program opened the file <path>." comes later through
// ErrorMessage.
//
// Returns true when OutputFile was written. A missing InputFile or a failed save shows its message
// through ErrorMessage and returns false. Raises Exception naming the file or the field for an input
// that is not a readable PDF, a field number or option position that is not a whole number, and an
// option position outside its radio group.
bool StuffPDFFields2(const QString &InputFile, const QString &OutputFile, const QStringList &Fields,
                     bool OpenAfterSave, bool Flatten, bool ByName);
