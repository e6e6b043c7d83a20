/*
 * Table-driven tests for free string helpers. They cover padding, character-set filters, number
 * validation, substitution, splitting and extraction around a substring, and leading or trailing
 * characters. They also cover sentence case, array lookup, fixed-width byte buffers, and name,
 * address and phone formatting. Each case pins one edge: empty input, an absent or empty pattern,
 * case sensitivity, truncation, or characters outside Latin-1.
 */
#include "common/StringSupport.h"

#include <gtest/gtest.h>

#include <array>

namespace {

struct TextCase {
  QString in;
  QString out;
};

TEST(StringSupport, Padding)
{
  EXPECT_EQ(MakeSpace(3), u"   ");
  EXPECT_EQ(MakeSpace(0), u"");
  // A negative count gives an empty string, and the Pad functions never shorten text that is
  // already longer than the width.
  EXPECT_EQ(MakeSpace(-2), u"");
  EXPECT_EQ(qvlPadLeft("abcdef", 3, u'0'), u"abcdef");
  EXPECT_EQ(qvlPadLeft("7", 3, u'0'), u"007");
  EXPECT_EQ(qvlPadRight("7", 3), u"7  ");
  EXPECT_EQ(qvlPadRight("abcd", 3, u'x'), u"abcd");
}

TEST(StringSupport, CharacterFilters)
{
  const TCharSet none;
  const QString wide = QStringLiteral("a\u20ACb1");
  // An empty char set means no filtering at all: both functions return the input unchanged.
  EXPECT_EQ(KeepValidChars("abc", none), u"abc");
  EXPECT_EQ(RemoveInvalidChars("abc", none), u"abc");
  EXPECT_EQ(KeepValidChars(wide, MakeCharSet("ab")), u"ab");
  // The euro sign and the digit are not in the set, so RemoveInvalidChars keeps them and
  // KeepValidChars drops them.
  EXPECT_EQ(RemoveInvalidChars(wide, MakeCharSet("ab")), QStringLiteral("\u20AC1"));
  // U+0131 shares its low byte with "1" and must not count as a member.
  EXPECT_EQ(StripNonNumeric(QStringLiteral("(6\u01317) 5-5")), u"6755");
  EXPECT_EQ(StripNonNumeric(""), u"");
  // The quote, asterisk, slash, colon, angle brackets, question mark, backslash and pipe are
  // removed, and the dot is kept.
  EXPECT_EQ(StripInvalidFileNameChars("a\"b*c/d:e<f>g?h\\i|j.k"), u"abcdefghij.k");
  // A byte in the set given to MakeCharSet matches the character with the same Latin-1 code point.
  EXPECT_EQ(KeepValidChars(QStringLiteral("\u00e9x"), MakeCharSet("\xe9")), QStringLiteral("\u00e9"));
}

TEST(StringSupport, ValidNumberString)
{
  struct Case {
    QString text;
    bool valid;
  };
  // A lone minus is accepted, and a minus is only allowed once, at the start. A plus sign, a space
  // or an empty string is rejected, and leading zeros are fine.
  const Case cases[] = {{"-", true},   {"", false},   {"+1", false}, {"1-2", false},
                        {"007", true}, {"-12", true}, {" 1", false}, {"--1", false}};
  for (const Case &c : cases)
    EXPECT_EQ(ValidNumberString(c.text), c.valid) << c.text.toStdString();
}

TEST(StringSupport, Substitute)
{
  struct Case {
    QString newText, oldText, text, expected;
  };
  // Order is new, old, text. An empty old text changes nothing. Matches are taken left to right
  // without overlap, so "aaa" gives "ba", and inserted text is not searched again, so "aba" gives
  // "aabaa". Matching is case-sensitive.
  const Case cases[] = {
      {"x", "", "abc", "abc"}, {"aa", "a", "aba", "aabaa"}, {" ", "/", "01/02/2024", "01 02 2024"},
      {"", "ab", "abab", ""},  {"b", "aa", "aaa", "ba"},    {"X", "q", "abc", "abc"},
      {"Ab", "a", "", ""},     {"a", "A", "aA", "aa"},
  };
  for (const Case &c : cases)
    EXPECT_EQ(Substitute(c.newText, c.oldText, c.text), c.expected) << c.text.toStdString();
}

TEST(StringSupport, ExtractionAroundAPart)
{
  struct Case {
    QString text, part;
    QString after, after2, before, before2;
  };
  // Both split at the first match. When the part is absent or empty, the plain versions return the
  // whole text and the "2" versions return an empty string. Matching is case-sensitive.
  const Case cases[] = {
      {"abc", "x", "abc", "", "abc", ""}, {"a=b=c", "=", "b=c", "b=c", "a", "a"},
      {"abc", "", "abc", "", "abc", ""},  {"key:", ":", "", "", "key", "key"},
      {"Abc", "a", "Abc", "", "Abc", ""},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(ExtractStrAfterSubStr(c.text, c.part), c.after) << c.text.toStdString();
    EXPECT_EQ(ExtractStrAfterSubStr2(c.text, c.part), c.after2) << c.text.toStdString();
    EXPECT_EQ(ExtractStrBeforeSubStr(c.text, c.part), c.before) << c.text.toStdString();
    EXPECT_EQ(ExtractStrBeforeSubStr2(c.text, c.part), c.before2) << c.text.toStdString();
  }
  // An empty part is reported as not contained.
  EXPECT_FALSE(StringContains("abc", ""));
  EXPECT_TRUE(StringContains("abc", "bc"));
  EXPECT_FALSE(StringContains("abc", "B"));
}

TEST(StringSupport, LeadingAndTrailingCharacters)
{
  EXPECT_FALSE(HasTrailingChar("", u'\\'));
  EXPECT_FALSE(HasLeadingChar("", u'\\'));
  EXPECT_TRUE(HasLeadingChar("/a", u'/'));
  EXPECT_EQ(AddTrailingChar("", u'\\'), u"\\");
  // AddTrailingChar does not double a character that is already there, and RemoveLeadingChar
  // removes only one leading copy.
  EXPECT_EQ(AddTrailingChar("a\\", u'\\'), u"a\\");
  EXPECT_EQ(AddTrailingChar("a", u'\\'), u"a\\");
  EXPECT_EQ(RemoveLeadingChar("//a", u'/'), u"/a");
  EXPECT_EQ(RemoveLeadingChar("a/", u'/'), u"a/");
  EXPECT_EQ(RemoveLeadingChar("", u'/'), u"");
}

TEST(StringSupport, SentenceCase)
{
  // The first character is uppercased and the rest lowercased, including accented letters. A
  // leading digit stays as it is while the rest is still lowercased.
  const TextCase cases[] = {{"hELLO World", "Hello world"},
                            {"", ""},
                            {"1ABC", "1abc"},
                            {QStringLiteral("\u00c9COLE"), QStringLiteral("\u00c9cole")}};
  for (const TextCase &c : cases)
    EXPECT_EQ(SentenceCase(c.in), c.out) << c.in.toStdString();
}

TEST(StringSupport, StringToWordsAppendsEveryPiece)
{
  struct Case {
    QString text, delimiter;
    QStringList pieces;
  };
  // Every delimiter splits, so empty text, a trailing delimiter or adjacent delimiters give empty
  // pieces. An empty delimiter gives the whole text as one piece.
  const Case cases[] = {
      {"", ";", {""}},
      {"a;b;", ";", {"a", "b", ""}},
      {"a;;b", ";", {"a", "", "b"}},
      {"a, b", ", ", {"a", "b"}},
      {"abc", "", {"abc"}},
      {";", ";", {"", ""}},
  };
  for (const Case &c : cases) {
    // "kept" is there to show that pieces are appended and the list is not cleared first.
    QStringList lines{"kept"};
    StringToWords(c.text, c.delimiter, lines);
    EXPECT_EQ(lines, QStringList{"kept"} + c.pieces) << c.text.toStdString();
  }
}

TEST(StringSupport, StrInStrArrayLooksUpToTheLastIndex)
{
  const std::array<QString, 3> entries{"AFD", "qxi", "Pdf"};
  // The match ignores case, and the index given is the last one searched, inclusive, so index 1
  // covers entries 0 and 1.
  EXPECT_TRUE(StrInStrArray("afd", entries, 2));
  EXPECT_TRUE(StrInStrArray("QXI", entries, 1));
  EXPECT_FALSE(StrInStrArray("pdf", entries, 1));
  EXPECT_TRUE(StrInStrArray("pdf", entries, 9)); // a too-large index stops at the end
  EXPECT_FALSE(StrInStrArray("afd", entries, -1));
}

TEST(StringSupport, DeserializeDate)
{
  // The first eight characters are read as year, month and day and written as month/day/year. The
  // characters are not checked, anything after the eighth is ignored, and fewer than eight give an
  // empty string.
  const TextCase cases[] = {{"20240315", "03/15/2024"},
                            {"20240315T1200", "03/15/2024"},
                            {"2024031", ""},
                            {"", ""},
                            {"abcdefgh", "ef/gh/abcd"}};
  for (const TextCase &c : cases)
    EXPECT_EQ(DeserializeDate(c.in), c.out) << c.in.toStdString();
}

TEST(StringSupport, SetAnsiCharStrFromStrFillsLengthPlusOne)
{
  struct Case {
    QString text;
    int length;
    QByteArray expected;
  };
  // Exactly length + 1 bytes are written. The text is cut to that size or padded with spaces, so
  // "abcdefgh" with length 3 gives four bytes, "abcd". A character above Latin-1 keeps only its
  // low byte.
  const Case cases[] = {
      {"ab", 4, "ab   "},
      {"abcdefgh", 3, "abcd"},
      {"", 2, "   "},
      {QStringLiteral("\u00e9\u0141"), 1, QByteArray("\xe9\x41", 2)},
  };
  for (const Case &c : cases) {
    // Two extra '#' bytes past length + 1 catch any write beyond the field.
    QByteArray buffer(c.length + 3, '#');
    SetAnsiCharStrFromStr(buffer.data(), c.length, c.text);
    EXPECT_EQ(buffer.left(c.length + 1), c.expected) << c.text.toStdString();
    EXPECT_EQ(buffer.mid(c.length + 1), "##") << "wrote past length + 1";
  }
}

TEST(StringSupport, MakeFullName)
{
  struct Case {
    QString first, last;
    bool firstNameFirst;
    QString expected;
  };
  // The last name is trimmed, and one blank or empty gives the first name alone, untrimmed. An
  // empty first name still leaves the separating space before the last name. With firstNameFirst
  // false the order is "last, first".
  const Case cases[] = {
      {"Ann", " ", true, "Ann"},         {"", "Lee", true, " Lee"},   {"Ann", "Lee", false, "Lee, Ann"},
      {"Ann", " Lee ", true, "Ann Lee"}, {" Ann", "", false, " Ann"}, {"", "", true, ""},
  };
  for (const Case &c : cases)
    EXPECT_EQ(MakeFullName(c.first, c.last, c.firstNameFirst), c.expected);
}

TEST(StringSupport, PostalLines)
{
  // The zip is trimmed and loses one trailing hyphen only, so "1--" becomes "1-".
  EXPECT_EQ(CleanZipCode(" 12345- "), u"12345");
  EXPECT_EQ(CleanZipCode("12345-6789"), u"12345-6789");
  EXPECT_EQ(CleanZipCode("1--"), u"1-");
  struct Case {
    QString city, state, zip, expected;
  };
  // The result is "city, state" followed by two spaces and the zip, with city and state trimmed.
  // An empty state keeps the comma, an empty city drops the "city, " part, and with both empty
  // only the zip is left.
  const Case cases[] = {
      {"Springfield", "IL", "62701", "Springfield, IL  62701"},
      {"Springfield", "", "62701", "Springfield,   62701"},
      {"", "IL", "62701-", "IL  62701"},
      {"", "", "62701", "62701"},
      {" Boston ", " MA ", "", "Boston, MA  "},
  };
  for (const Case &c : cases)
    EXPECT_EQ(CleanCityStateZip(c.city, c.state, c.zip), c.expected) << c.city.toStdString();
}

TEST(StringSupport, ScrubPhone)
{
  // Separators are dropped and the remaining characters fill the (xxx) xxx-xxxx slots in order.
  // Extra characters are cut off, short input leaves the slots partly filled, and dots are not
  // separators, so they land in slots. Input with only separators, or still holding underscores,
  // gives an empty string.
  const TextCase cases[] = {
      {"617-555-1234", "(617) 555-1234"},
      {"(617) 555-____", ""},
      {"6175551234", "(617) 555-1234"},
      {"617555123499", "(617) 555-1234"},
      {"5551234", "(555) 123-4"},
      {"617.555.1234", "(617) .55-5.12"},
      {" ( ) - ", ""},
      {"", ""},
      {"12", "(12) -"},
  };
  for (const TextCase &c : cases)
    EXPECT_EQ(ScrubPhone(c.in), c.out) << c.in.toStdString();
}

} // namespace
