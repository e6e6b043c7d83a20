/*
 * Tests recipient handling: which strings count as plain mail addresses, how names and addresses
 * separated by semicolons resolve against an address book loaded from lines, and that a recipient
 * starting with a dash is refused.
 */
#include "platform/mail/MailAddress.h"
#include "platform/Exception.h"

#include <gtest/gtest.h>

using namespace dxp;

// Only a bare local@domain passes: display names, angle brackets, spaces, an empty side, doubled
// dots, an underscore in the domain, embedded CR LF and non-ASCII letters are all rejected.
TEST(MailAddressTest, PlainAddressesOnly)
{
  const struct {
    const char *text;
    bool valid;
  } cases[] = {
      {"ann@example.com", true},
      {"o'brien+quotes@mail.example.org", true},
      {"ops@localhost", true},
      {"John Smith", false},
      {"John Smith <js@example.com>", false},
      {"js@example.com>", false},
      {"a b@example.com", false},
      {"@example.com", false},
      {"ann@", false},
      {"ann..x@example.com", false},
      {"ann@example..com", false},
      {"ann@exa_mple.com", false},
      {"ann@example.com\r\nBcc: x@y.z", false},
      {"ännë@example.com", false},
  };
  for (const auto &c : cases)
    EXPECT_EQ(IsMailAddress(QString::fromUtf8(c.text)), c.valid) << c.text;
}

TEST(MailAddressTest, ResolvesAddressesAndNamesOfTheBookIgnoringCase)
{
  const TAddressBook book = TAddressBook::FromLines({
      "# agency contacts",
      "Ann Archer <ann@example.com>",
      "",
      "Broken Entry <not an address>",
      "  Bob Baker   <  bob@example.com >  ",
      "BOB BAKER <bob@example.com>",
  });
  // The comment, blank and invalid lines are dropped, while both entries of the one Bob address
  // are counted, giving 3.
  EXPECT_EQ(book.Count(), 3);
  // Two entries of one address are one person.
  const TResolvedRecipients resolved =
      ResolveRecipients(" ann ARCHER ; carl@example.com;;bob baker; Nobody Known ;Broken Entry", book);
  // Parts are trimmed and empty ones dropped, names match without regard to case, a bare address
  // passes through, and the result keeps input order with each address once.
  EXPECT_EQ(resolved.addresses, QStringList({"ann@example.com", "carl@example.com", "bob@example.com"}));
  EXPECT_EQ(resolved.unresolved, QStringList({"Nobody Known", "Broken Entry"}));
  EXPECT_TRUE(resolved.ambiguous.empty());
  EXPECT_TRUE(ResolveRecipients(" ; ", book).addresses.isEmpty());
}

TEST(MailAddressTest, ANameOfEntriesWithDifferentAddressesResolvesToNoneOfThem)
{
  const TAddressBook book = TAddressBook::FromLines({
      "Sam Twin <sam@example.com>",
      "Ann Archer <ann@example.com>",
      "sam twin <sam.twin@example.org>",
      "SAM TWIN <sam@example.com>",
  });
  const TResolvedRecipients resolved = ResolveRecipients("ann archer; Sam Twin", book);
  EXPECT_EQ(resolved.addresses, QStringList({"ann@example.com"}));
  EXPECT_TRUE(resolved.unresolved.isEmpty());
  // The name maps to two distinct addresses, so it goes to ambiguous with one candidate line per
  // address in book order; the repeated upper-case entry adds none.
  ASSERT_EQ(resolved.ambiguous.size(), 1u);
  EXPECT_EQ(resolved.ambiguous[0].name, "Sam Twin");
  EXPECT_EQ(resolved.ambiguous[0].candidates,
            QStringList({"Sam Twin <sam@example.com>", "sam twin <sam.twin@example.org>"}));
}

TEST(MailAddressTest, RecipientBeginningWithDashIsRefusedBeforeAnythingElse)
{
  // The leading-space case shows the check runs after trimming, and the second case shows a valid
  // part before the dash does not save the call.
  for (const char *to : {"-oQ/tmp/x", "ann@example.com; -f evil@example.com", "  -t"}) {
    try {
      ResolveRecipients(QString::fromLatin1(to), TAddressBook());
      ADD_FAILURE() << "accepted " << to;
    } catch (const Exception &error) {
      EXPECT_TRUE(error.Message().contains("cannot begin with \"-\"")) << error.Message().toStdString();
    }
  }
}
