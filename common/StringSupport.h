#pragma once

#include <QString>
#include <QStringList>

#include <bitset>
#include <span>
#include <string_view>

// A set of 8-bit character codes; a character above 255 is never a member.
using TCharSet = std::bitset<256>;

// The set of the given Latin-1 characters.
TCharSet MakeCharSet(std::string_view chars);
// "0" to "9".
const TCharSet &DigitChars();
// The nine characters a Windows file name may not hold: " * / : < > ? \ |
const TCharSet &InvalidFileNameChars();

// Padding ------------------------------------------------------------------------------------------

// That many blanks; empty for a count of 0 or less.
QString MakeSpace(int count);
// Fill characters added on the left / right up to the width; a longer text is never cut.
QString qvlPadLeft(const QString &text, int width, QChar fill);
QString qvlPadRight(const QString &text, int width, QChar fill = u' ');

// Character filters --------------------------------------------------------------------------------

// The text unchanged when it or the set is empty; otherwise only the members (KeepValidChars) or only
// the characters that are not members (RemoveInvalidChars), in order.
QString KeepValidChars(const QString &text, const TCharSet &valid);
QString RemoveInvalidChars(const QString &text, const TCharSet &invalid);
QString StripNonNumeric(const QString &text);
QString StripInvalidFileNameChars(const QString &text);
// At least one character, each a digit 0-9, except that the first may be "-" ("-" alone is valid).
bool ValidNumberString(const QString &text);

// Searching and cutting (case-sensitive) -----------------------------------------------------------

// Every occurrence of oldText replaced by newText, left to right, never searching inserted text;
// an empty oldText changes nothing.
QString Substitute(const QString &newText, const QString &oldText, const QString &text);
// False for an empty part.
bool StringContains(const QString &text, const QString &part);
// The characters after / before the first occurrence of the part. When the part is absent or empty:
// the whole text, or an empty text when emptyWhenAbsent is set.
QString DoExtractStrAfterSubStr(const QString &text, const QString &part, bool emptyWhenAbsent);
QString ExtractStrAfterSubStr(const QString &text, const QString &part);
QString ExtractStrAfterSubStr2(const QString &text, const QString &part);
QString DoExtractStrBeforeSubStr(const QString &text, const QString &part, bool emptyWhenAbsent);
QString ExtractStrBeforeSubStr(const QString &text, const QString &part);
QString ExtractStrBeforeSubStr2(const QString &text, const QString &part);

bool HasTrailingChar(const QString &text, QChar c);
bool HasLeadingChar(const QString &text, QChar c);
// Appends the character unless the text already ends with it.
QString AddTrailingChar(const QString &text, QChar c);
// Drops the first character when it is the given one (one only).
QString RemoveLeadingChar(const QString &text, QChar c);
// Lower case, then the first character upper case when it is a letter a-z.
QString SentenceCase(const QString &text);

// Appends to lines the pieces between delimiters, including empty ones and a last piece that may be
// empty ("" gives one empty line, "a;b;" gives a, b and an empty line). An empty delimiter appends the
// whole text. The list is not cleared.
void StringToWords(const QString &text, const QString &delimiter, QStringList &lines);
// Whether the text equals, ignoring case, one of entries 0 to lastIndex.
bool StrInStrArray(const QString &text, std::span<const QString> entries, int lastIndex);
// "YYYYMMDD..." gives "MM/DD/YYYY" (nothing validated, characters from the ninth on ignored); a text
// shorter than 8 characters gives an empty text.
QString DeserializeDate(const QString &text);
// Fills length + 1 bytes of the buffer with blanks, then writes the low 8 bits of each of the first
// length + 1 characters of the text; writes no terminating zero. The buffer must hold length + 1 bytes.
void SetAnsiCharStrFromStr(char *buffer, int length, const QString &text);

// Names and postal lines ---------------------------------------------------------------------------

// "First Last" (firstNameFirst) or "Last, First"; only the last name is trimmed, and an empty last
// name gives the first name alone.
QString MakeFullName(const QString &firstName, const QString &lastName, bool firstNameFirst);
// Trimmed, then one trailing "-" removed.
QString CleanZipCode(const QString &zipCode);
// "City, ST  Zip": ", " only after a city, two blanks only when the line so far is not empty.
QString CleanCityStateZip(const QString &city, const QString &state, const QString &zipCode);
// "(617) 555-1234" from the digits of a phone text, dropping "(", ")", "-" and blanks; empty when the
// text holds "_" (an unfilled mask place) or nothing remains. Shorter numbers give shorter groups.
QString ScrubPhone(const QString &phone);
