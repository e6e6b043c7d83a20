// The helpers every definition reader shares: finding the n-th occurrence, cutting a section and
// removing the underline control sequences.
#include "forms/FormItems.h"

#include "DefinitionFixtures.h"

#include <gtest/gtest.h>

namespace {

using fx::Esc;
using fx::Lines;

TEST(FormItems, FindSubStrInstanceCountsOccurrences)
{
  const QString text = QStringLiteral("a,b,,c");
  // Positions count from 1: in "a,b,,c" the commas sit at 2, 4 and 5, so the third is at 5. A
  // missing occurrence or an empty pattern gives 0.
  EXPECT_EQ(FindSubStrInstance(QStringLiteral(","), text, 1), 2);
  EXPECT_EQ(FindSubStrInstance(QStringLiteral(","), text, 3), 5);
  EXPECT_EQ(FindSubStrInstance(QStringLiteral(","), text, 4), 0);
  EXPECT_EQ(FindSubStrInstance(QString(), text, 1), 0);
}

TEST(FormItems, GetStringItemsBetweenIdentifiersCopiesNonBlankLines)
{
  QStringList out = {QStringLiteral("old")};
  // Markers match after trimming, so " START " counts. Blank lines between the markers are
  // dropped, and the old contents of out are replaced.
  GetStringItemsBetweenIdentifiers(Lines("x\n START \na\n\nb\nEND\nc"), out, QStringLiteral("START"),
                                   QStringLiteral("END"));
  EXPECT_EQ(out, QStringList({QStringLiteral("a"), QStringLiteral("b")}));
  // When the end marker never appears, copying runs to the last line; when the start marker is
  // missing, out ends up empty.
  GetStringItemsBetweenIdentifiers(Lines("START\na\nEND\nc"), out, QStringLiteral("START"),
                                   QStringLiteral("|END|"));
  EXPECT_EQ(out, QStringList({QStringLiteral("a"), QStringLiteral("END"), QStringLiteral("c")}));
  GetStringItemsBetweenIdentifiers(Lines("a\nb"), out, QStringLiteral("START"), QStringLiteral("|END|"));
  EXPECT_TRUE(out.isEmpty());
}

TEST(FormItems, StripUnderlinesKeepsStylesInStepWithTheText)
{
  QString out;
  TStringFontStyles styles;
  StripUnderlines(QStringLiteral("a") + Esc("\x15\x1c") + QStringLiteral("b") + Esc(""), out, styles);
  EXPECT_EQ(out, QStringLiteral("ab"));
  ASSERT_EQ(styles.size(), 2);
  // One style per output character: 'a' is plain, and 'b' is underlined by the sequence before it.
  EXPECT_EQ(styles[0], 0);
  EXPECT_EQ(styles[1], csUnderline);
}

} // namespace
