/*
 * Checks that the ASCII text helpers change case, compare, search and trim by ASCII rules alone,
 * leaving every other character as it is. Each test walks a table of cases and checks the helpers
 * against every row, and the streamed text names the row that failed.
 */
#include "platform/AsciiText.h"

#include <gtest/gtest.h>

using namespace dxp;

TEST(AsciiText, CaseChangesOnlyAsciiLetters)
{
  // Each row gives an input and what AsciiUpper and AsciiLower must return; the rows with é, É, ß
  // and dotless ı expect those characters unchanged, because only a to z and A to Z are to move.
  struct Case {
    QString text, upper, lower;
  };
  // The row "[`{@" holds the characters just outside both letter ranges: '@' before A, '[' after
  // Z, '`' before a and '{' after z.
  const Case cases[] = {
      {QStringLiteral("abcXYZ019"), QStringLiteral("ABCXYZ019"), QStringLiteral("abcxyz019")},
      {QStringLiteral("caf\u00e9 \u00c9t\u00e9"), QStringLiteral("CAF\u00e9 \u00c9T\u00e9"),
       QStringLiteral("caf\u00e9 \u00c9t\u00e9")},
      {QStringLiteral("stra\u00dfe \u0131i"), QStringLiteral("STRA\u00dfE \u0131I"),
       QStringLiteral("stra\u00dfe \u0131i")},
      {QStringLiteral("[`{@"), QStringLiteral("[`{@"), QStringLiteral("[`{@")},
      {QString(), QString(), QString()},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(AsciiUpper(c.text), c.upper) << c.text.toStdString();
    EXPECT_EQ(AsciiLower(c.text), c.lower) << c.text.toStdString();
  }
  EXPECT_EQ(AsciiUpperChar(u'q'), QChar(u'Q'));
  // é stays as it is, even though Unicode gives it a capital.
  EXPECT_EQ(AsciiUpperChar(QChar(0x00e9)), QChar(0x00e9));
}

TEST(AsciiText, ComparesIgnoringAsciiCaseOnly)
{
  struct Case {
    QString a, b;
    // The expected sign is -1, 0 or 1. Each result is reduced to its sign before it is checked, so
    // only the order matters and not the size of the number.
    int sign;
  };
  // é against É gives 1 because letters outside ASCII are not folded and compare by code unit, and
  // 0xE9 is above 0xC9. "ab" against "ABC" gives -1 because a prefix sorts first.
  const Case cases[] = {
      {QStringLiteral("Config.INI"), QStringLiteral("config.ini"), 0},
      {QStringLiteral("\u00e9"), QStringLiteral("\u00c9"), 1},
      {QStringLiteral("abc"), QStringLiteral("ABD"), -1},
      {QStringLiteral("ab"), QStringLiteral("ABC"), -1},
      {QStringLiteral("_"), QStringLiteral("a"), 1}, // a folds to A, which sorts before "_"
      {QString(), QString(), 0},
  };
  for (const Case &c : cases) {
    const int result = AsciiCompareIgnoreCase(c.a, c.b);
    // Reduces the result to its sign: a result of 5 gives 1 - 0 = 1, and -3 gives 0 - 1 = -1.
    EXPECT_EQ((result > 0) - (result < 0), c.sign) << c.a.toStdString() << " " << c.b.toStdString();
    EXPECT_EQ(AsciiEqualsIgnoreCase(c.a, c.b), c.sign == 0);
  }
}

TEST(AsciiText, FindsPartsIgnoringCase)
{
  struct Case {
    QString text, part;
    // from is the index where the search starts; index is the expected position, or -1 for no
    // match.
    qsizetype from, index;
  };
  // "aXaxa" searched from 2 skips the match at 1 and finds the one at 3. An empty part, a part
  // longer than the text and a start past the end each give -1.
  const Case cases[] = {
      {QStringLiteral("C:\\Prog\\%relative%\\x"), QStringLiteral("%RELATIVE%"), 0, 8},
      {QStringLiteral("aXa"), QStringLiteral("xA"), 0, 1},
      {QStringLiteral("aXaxa"), QStringLiteral("xA"), 2, 3},
      {QStringLiteral("abc"), QString(), 0, -1},
      {QStringLiteral("abc"), QStringLiteral("abcd"), 0, -1},
      {QStringLiteral("abc"), QStringLiteral("c"), 5, -1},
      {QStringLiteral("\u00e9"), QStringLiteral("\u00c9"), 0, -1},
  };
  for (const Case &c : cases)
    EXPECT_EQ(AsciiIndexOfIgnoreCase(c.text, c.part, c.from), c.index) << c.text.toStdString();
}

TEST(AsciiText, TrimDropsEveryControlAndBlank)
{
  struct Case {
    QString text, both, left, right;
  };
  // NUL, tab, CR, LF, 0x1F and space are all at or below a space, and all of them are to be
  // trimmed. The no-break space row expects that character kept.
  const QString controls = QString(QChar(0)) + QStringLiteral("\t\r\n\x1f ");
  const Case cases[] = {
      {controls + QStringLiteral("a b") + controls, QStringLiteral("a b"), QStringLiteral("a b") + controls,
       controls + QStringLiteral("a b")},
      {QStringLiteral("\u00a0x\u00a0"), QStringLiteral("\u00a0x\u00a0"), QStringLiteral("\u00a0x\u00a0"),
       QStringLiteral("\u00a0x\u00a0")},
      {QStringLiteral("   "), QString(), QString(), QString()},
      {QString(), QString(), QString(), QString()},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(SysTrim(c.text), c.both);
    EXPECT_EQ(SysTrimmedView(c.text), c.both);
    EXPECT_EQ(SysTrimLeft(c.text), c.left);
    EXPECT_EQ(SysTrimRight(c.text), c.right);
  }
}
