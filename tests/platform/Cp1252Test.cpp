#include "platform/Cp1252.h"

#include <gtest/gtest.h>

using namespace dxp;

TEST(Cp1252, EveryByteRoundTrips)
{
  QByteArray all;
  for (int b = 0; b < 256; ++b)
    all.append(static_cast<char>(b));
  const QString text = DecodeCp1252(all);
  ASSERT_EQ(text.size(), 256);
  EXPECT_EQ(EncodeCp1252(text), all);
  for (int b = 0; b < 256; ++b) {
    EXPECT_EQ(DecodeCp1252Char(static_cast<unsigned char>(b)), text[b]) << b;
    EXPECT_EQ(static_cast<unsigned char>(EncodeCp1252Char(text[b])), b) << b;
  }
}

TEST(Cp1252, DecodesTheCodePage)
{
  struct Case {
    unsigned char byte;
    char16_t unit;
  };
  const Case cases[] = {
      {0x41, u'A'},   {0x80, 0x20AC}, {0x85, 0x2026}, {0x8A, 0x0160}, {0x92, 0x2019}, {0x96, 0x2013},
      {0x99, 0x2122}, {0x9F, 0x0178}, {0xA0, 0x00A0}, {0xE9, 0x00E9}, {0xFF, 0x00FF}, {0x81, 0x0081},
      {0x8D, 0x008D}, {0x8F, 0x008F}, {0x90, 0x0090}, {0x9D, 0x009D}, {0x00, 0x0000}, {0x7F, 0x007F},
  };
  for (const Case &c : cases)
    EXPECT_EQ(DecodeCp1252Char(c.byte).unicode(), c.unit) << int(c.byte);
}

TEST(Cp1252, CharactersOutsideTheCodePageBecomeQuestionMarks)
{
  struct Case {
    QString text;
    QByteArray bytes;
  };
  const Case cases[] = {
      {QStringLiteral("Caf\u00e9 \u20ac5"), QByteArray("Caf\xE9 \x80"
                                                       "5")},
      {QStringLiteral("\u4e2d"), QByteArray("?")},
      {QStringLiteral("a\u0100b"), QByteArray("a?b")},
      {QString(QChar(0x0080)), QByteArray("?")}, // a C1 control that the code page maps elsewhere
      {QString(QChar(0x009F)), QByteArray("?")},
      {QStringLiteral("\U0001F600"), QByteArray("??")}, // one per UTF-16 unit
      {QStringLiteral("\u2019\u201c\u201d"), QByteArray("\x92\x93\x94")},
  };
  for (const Case &c : cases)
    EXPECT_EQ(EncodeCp1252(c.text), c.bytes) << c.text.toStdString();
  EXPECT_NE(EncodeCp1252(QStringLiteral("\u4e2d")), QByteArray("\x1A"));
}

// Case changes of typed text keep it in the code page: a letter whose other form cp1252 lacks stays
// as typed, so that a form with it still saves as cp1252.
TEST(Cp1252, CaseChangesStayInTheCodePage)
{
  struct Case {
    const char *small;
    const char *upper; // what UpperInCp1252 gives for small
    const char *lower; // what LowerInCp1252 gives for upper
  };
  const Case cases[] = {
      {"a", "A", "a"}, {"µ", "µ", "µ"}, // its capital is Greek Mu
      {"ƒ", "ƒ", "ƒ"},                  // its capital is a Latin F with hook
      {"ÿ", "Ÿ", "ÿ"},                  // both in the code page
      {"é", "É", "é"}, {"š", "Š", "š"}, {"ž", "Ž", "ž"},
      {"œ", "Œ", "œ"}, {"ß", "ß", "ß"},                  // no one-character capital
      {"€", "€", "€"}, {"1", "1", "1"}, {"α", "Α", "α"}, // outside the code page: as Unicode has it
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.small);
    const QChar small = QString::fromUtf8(c.small).at(0);
    const QChar upper = QString::fromUtf8(c.upper).at(0);
    EXPECT_EQ(UpperInCp1252(small), upper);
    EXPECT_EQ(LowerInCp1252(upper), QString::fromUtf8(c.lower).at(0));
  }
}

TEST(Cp1252, TellsWhatTheCodePageHolds)
{
  for (const char16_t held : {u'?', u'A', u'\u00B5', u'\u0178', u'\u20AC', u'\u0081'})
    EXPECT_TRUE(InCp1252(QChar(held))) << int(held);
  for (const char16_t lacking : {u'\u039C', u'\u0191', u'\u0080', u'\u4E2D'})
    EXPECT_FALSE(InCp1252(QChar(lacking))) << int(lacking);
}
