/*
 * Checks three things. IsMailAddress accepts only a bare address. ResolveRecipients turns a
 * semicolon-separated list into addresses, using an address book whose names match regardless of
 * case. Any recipient that begins with a dash is refused with an Exception.
 */
#include "platform/MailAddress.h"
#include "platform/Exception.h"

#include <gtest/gtest.h>

using namespace dxp;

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
      "ann archer <second@example.com>",
  });
  EXPECT_EQ(book.Count(), 3);
  // Each piece is trimmed, and the empty piece between ";;" is dropped. "ann ARCHER" takes the
  // first "Ann Archer" line's address, and a plain address passes through as it is. Names with no
  // usable address stay in unresolved, trimmed and in the order given.
  const TResolvedRecipients resolved =
      ResolveRecipients(" ann ARCHER ; carl@example.com;;bob baker; Nobody Known ;Broken Entry", book);
  EXPECT_EQ(resolved.addresses, QStringList({"ann@example.com", "carl@example.com", "bob@example.com"}));
  EXPECT_EQ(resolved.unresolved, QStringList({"Nobody Known", "Broken Entry"}));
  EXPECT_TRUE(ResolveRecipients(" ; ", book).addresses.isEmpty());
}

TEST(MailAddressTest, RecipientBeginningWithDashIsRefusedBeforeAnythingElse)
{
  // The dash is caught when the recipient comes first, after a ';' or after leading spaces, and
  // even with an empty book.
  for (const char *to : {"-oQ/tmp/x", "ann@example.com; -f evil@example.com", "  -t"}) {
    try {
      ResolveRecipients(QString::fromLatin1(to), TAddressBook());
      ADD_FAILURE() << "accepted " << to;
    } catch (const Exception &error) {
      EXPECT_TRUE(error.Message().contains("cannot begin with \"-\"")) << error.Message().toStdString();
    }
  }
}
