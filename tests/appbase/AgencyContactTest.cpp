/*
 * Checks TAgencyContact: how GetFullName joins the first and last names, and that Assign and Clear
 * change the names but never the key set with SetKey.
 */
#include "appbase/AgencyContact.h"

#include <gtest/gtest.h>

namespace {

struct FullNameCase {
  const char *first;
  const char *last;
  const char *expected;
};

TEST(AgencyContactTest, FullName)
{
  // The cases fix the joining: a leading space on the first name is kept, while the last name's
  // outer spaces are dropped. A blank last name leaves no separator, and an empty first name still
  // leaves one, giving " Lee".
  const FullNameCase cases[] = {
      {"Ann", "Lee", "Ann Lee"},
      {"Ann", "  ", "Ann"},
      {"", "Lee", " Lee"},
      {" Ann", " Lee ", " Ann Lee"},
  };
  for (const FullNameCase &c : cases) {
    TAgencyContact contact;
    contact.FirstName = QString::fromLatin1(c.first);
    contact.LastName = QString::fromLatin1(c.last);
    EXPECT_EQ(contact.GetFullName(), QString::fromLatin1(c.expected)) << c.first << "|" << c.last;
  }
}

TEST(AgencyContactTest, ClearAndAssignLeaveTheKey)
{
  TAgencyContact source;
  source.SetKey(7);
  source.FirstName = QStringLiteral("Ann");
  source.LastName = QStringLiteral("Lee");
  TAgencyContact target;
  target.SetKey(3);
  // Assign copies the names from the contact with key 7, yet the target keeps its own key 3.
  target.Assign(source);
  EXPECT_EQ(target.Key(), 3);
  EXPECT_EQ(target.GetFullName(), QStringLiteral("Ann Lee"));
  // Clear empties the names but leaves the key, so the full name becomes empty while Key() stays
  // 3.
  target.Clear();
  EXPECT_EQ(target.Key(), 3);
  EXPECT_EQ(target.GetFullName(), QString());
}

} // namespace
