// The table of layout kinds: every section of the layout file is read by one kind, and each kind has
// its own word in listings.
#include "forms/LayoutKinds.h"

#include <QSet>
#include <gtest/gtest.h>

namespace {

TEST(LayoutKinds, EverySectionIsReadByOneKindWithItsOwnWord)
{
  QSet<QString> words;
  QList<TLayoutSection> sections;
  for (const TLayoutKindRow &kind : LayoutKinds()) {
    words.insert(QLatin1String(kind.fWord));
    sections.append(kind.fSection);
  }
  EXPECT_EQ(words.size(), LayoutKinds().size());
  for (int s = int(TLayoutSection::Shading); s <= int(TLayoutSection::UserImages); ++s)
    EXPECT_EQ(sections.count(TLayoutSection(s)), 1) << SectionKeyword(TLayoutSection(s)).data();
}

} // namespace
