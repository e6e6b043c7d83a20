#pragma once

#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

namespace dxp {

// True for a plain address "local@domain" in ASCII: no blanks, no display name, no angle brackets, no
// control characters, dot-separated atoms on both sides, at most 254 characters.
bool IsMailAddress(QStringView text);

// An address book: one "Name <address>" entry a line. Blank lines, lines beginning with "#" and lines
// whose address is not a plain address are skipped.
class TAddressBook {
public:
  TAddressBook() = default;
  static TAddressBook FromLines(const QStringList &lines);
  // Raises Exception naming the file when it cannot be read.
  static TAddressBook Load(const QString &path);

  // The entries whose name equals name ignoring case, in book order, one for each address: entries
  // that repeat an address add nothing.
  std::vector<std::pair<QString, QString>> Lookup(QStringView name) const;
  qsizetype Count() const { return qsizetype(fEntries.size()); }

private:
  std::vector<std::pair<QString, QString>> fEntries; // name, address
};

// A name of the To box that entries with different addresses carry: no one of them is chosen for it.
struct TAmbiguousRecipient {
  QString name;           // as written in the To box
  QStringList candidates; // "Name <address>" of each entry, in book order
};

struct TResolvedRecipients {
  QStringList addresses;  // in the order written
  QStringList unresolved; // entries that are neither an address nor a name of the book
  std::vector<TAmbiguousRecipient> ambiguous;
};

// Splits a To text at ";", trims each entry and drops empty ones; an address stands for itself, any
// other entry is looked up in the book. Raises Exception for an entry beginning with "-", before
// anything else happens, since such a word would reach a mail program as an option.
TResolvedRecipients ResolveRecipients(const QString &toText, const TAddressBook &book);

} // namespace dxp
