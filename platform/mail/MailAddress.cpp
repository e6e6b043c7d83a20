/*
 * Checks plain mail addresses and turns the entries of a To box into addresses through an address
 * book. ResolveRecipients splits and trims the text and rejects entries beginning with a dash. It
 * then sorts each entry into addresses, unresolved names or ambiguous names, using IsMailAddress
 * for direct addresses and Lookup for names.
 */
#include "platform/mail/MailAddress.h"

#include "platform/AsciiText.h"
#include "platform/Exception.h"
#include "platform/TextFile.h"

#include <algorithm>

namespace dxp {

namespace {

// Letters, digits and '-' serve both sides; the other symbols are allowed only in the local part.
bool IsAtomChar(QChar c, bool domain)
{
  const char16_t u = c.unicode();
  if ((u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '-')
    return true;
  return !domain && QStringView(u"!#$%&'*+/=?^_`{|}~").contains(c);
}

bool IsDotAtom(QStringView text, bool domain)
{
  // Dots only separate atoms: an empty text, a leading or trailing dot, or two dots together fail.
  if (text.isEmpty() || text.startsWith(u'.') || text.endsWith(u'.') || text.contains(u".."))
    return false;
  for (const QChar c : text)
    if (c != u'.' && !IsAtomChar(c, domain))
      return false;
  return true;
}

} // namespace

bool IsMailAddress(QStringView text)
{
  // The last '@' splits the text, so an earlier '@' falls in the local part and fails there. The
  // local part must hold 1 to 64 characters.
  const qsizetype at = text.lastIndexOf(u'@');
  if (text.size() > 254 || at <= 0 || at > 64)
    return false;
  return IsDotAtom(text.left(at), false) && IsDotAtom(text.mid(at + 1), true);
}

TAddressBook TAddressBook::FromLines(const QStringList &lines)
{
  TAddressBook book;
  for (const QString &raw : lines) {
    const QString line = SysTrim(raw);
    if (line.isEmpty() || line.startsWith(u'#') || !line.endsWith(u'>'))
      continue;
    const qsizetype open = line.lastIndexOf(u'<');
    if (open < 0)
      continue;
    const QString address = SysTrim(QStringView(line).sliced(open + 1, line.size() - open - 2));
    const QString name = SysTrim(QStringView(line).left(open));
    if (!name.isEmpty() && IsMailAddress(address))
      book.fEntries.emplace_back(name, address);
  }
  return book;
}

TAddressBook TAddressBook::Load(const QString &path)
{
  return FromLines(ReadTextFile(path).lines);
}

std::vector<std::pair<QString, QString>> TAddressBook::Lookup(QStringView name) const
{
  std::vector<std::pair<QString, QString>> found;
  for (const auto &entry : fEntries) {
    // An entry repeating an address already found is skipped even when its name matches.
    const bool newAddress = std::none_of(found.begin(), found.end(),
                                         [&](const auto &earlier) { return earlier.second == entry.second; });
    if (AsciiEqualsIgnoreCase(entry.first, name) && newAddress)
      found.push_back(entry);
  }
  return found;
}

TResolvedRecipients ResolveRecipients(const QString &toText, const TAddressBook &book)
{
  QStringList entries;
  for (const QString &part : toText.split(u';')) {
    const QString entry = SysTrim(part);
    // This check runs over the whole text before any lookup, so one such entry throws and nothing
    // is returned.
    if (entry.startsWith(u'-'))
      throw Exception(
          QStringLiteral("The recipient \"%1\" is not allowed: a recipient cannot begin with \"-\".")
              .arg(entry));
    if (!entry.isEmpty())
      entries << entry;
  }
  TResolvedRecipients result;
  for (const QString &entry : entries) {
    if (IsMailAddress(entry)) {
      result.addresses << entry;
      continue;
    }
    // A name resolves only when exactly one address carries it; more go to ambiguous.
    const auto found = book.Lookup(entry);
    if (found.empty()) {
      result.unresolved << entry;
    } else if (found.size() == 1) {
      result.addresses << found.front().second;
    } else {
      TAmbiguousRecipient ambiguous{entry, {}};
      for (const auto &[name, address] : found)
        ambiguous.candidates << name + QStringLiteral(" <") + address + u'>';
      result.ambiguous.push_back(ambiguous);
    }
  }
  return result;
}

} // namespace dxp
