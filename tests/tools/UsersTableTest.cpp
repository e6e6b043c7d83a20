/*
 * Tests ReadUsersSource and WriteUsersTable. Each malformed source must raise an Exception whose
 * message is the file path, a comma and a numbered problem line. A good source with a comment, a
 * blank line and padded fields must give two users, and after two writes the table loads back
 * through TAgencyContacts with both names.
 */
#include "tools/dxtables/UsersTable.h"

#include "TestEnv.h"
#include "appbase/AgencyContacts.h"
#include "platform/Exception.h"

#include <gtest/gtest.h>

using namespace dxtest;

namespace {

TEST(UsersSourceTest, BadLinesNameTheFileAndLine)
{
  struct Case {
    const char *content;
    const char *problem;
  };
  const Case cases[] = {
      {"# users\r\n1|Ann\r\n", "line 2: expected key|first name|last name"},
      {"x|Ann|Lee\n", "line 1: the key \"x\" is not a positive whole number"},
      {"0|Ann|Lee\n", "line 1: the key \"0\" is not a positive whole number"},
      {"1|Ann|Lee\n\n1|Bo|Fry\n", "line 3: the key 1 comes twice"},
      {"1|A|B|C\n", "line 1: expected key|first name|last name"},
  };
  for (const Case &c : cases) {
    const QString file = MakeTempFolder(QStringLiteral("src")) + QStringLiteral("Users.txt");
    WriteFileBytes(file, c.content);
    try {
      ReadUsersSource(file);
      ADD_FAILURE() << "no error for " << c.content;
    } catch (const Exception &e) {
      // The whole message is compared, so it must be the exact file path followed by ", " and the
      // problem text.
      EXPECT_EQ(e.Message(), file + QStringLiteral(", ") + QString::fromLatin1(c.problem));
    }
  }
}

TEST(UsersSourceTest, TableHoldsTheUsersOfTheSource)
{
  const QString folder = MakeTempFolder(QStringLiteral("src"));
  // Both lines are padded and one has an empty last name. The expected names show that the padding
  // is trimmed and that an empty last name leaves only the first name.
  WriteFileBytes(folder + QStringLiteral("Users.txt"), "# comment\n\n 3 | Zo\xeb | Quinn \n1|Ann|\n");
  const std::vector<TAgencyContact> users = ReadUsersSource(folder + QStringLiteral("Users.txt"));
  ASSERT_EQ(users.size(), 2u);
  const QString data = folder + QStringLiteral("Data");
  WriteUsersTable(users, data);
  WriteUsersTable(users, data); // a second run replaces the table
  TCBDatabase store;
  TAgencyContacts table(store, data + QStringLiteral("/"));
  table.Load();
  // Exactly two items after two writes shows that the second write replaced the rows instead of
  // adding to them.
  ASSERT_EQ(table.Items().Count(), 2);
  EXPECT_EQ(table.GetNameByKey(3), QStringLiteral("Zo\u00eb Quinn"));
  EXPECT_EQ(table.GetNameByKey(1), QStringLiteral("Ann"));
}

} // namespace
