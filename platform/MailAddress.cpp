/*
 * Checks whether text has the shape of a mail address and turns a ";"-separated recipient list
 * into addresses through an address book built from "Name <address>" lines. The book keeps valid
 * entries in file order, and Lookup returns the first whose name matches ignoring ASCII case.
 * ResolveRecipients passes valid addresses through, looks other entries up in the book, and lists
 * any names it cannot find as unresolved.
 */
#include "platform/MailAddress.h"

#include "platform/AsciiText.h"
#include "platform/Exception.h"
#include "platform/TextFile.h"

namespace dxp {

namespace {

bool IsAtomChar(QChar c, bool domain)
{
  const char16_t u = c.unicode();
  if ((u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '-')
    return true;
  // Only the local part may also use these symbols; a domain allows just letters, digits and "-".
  return !domain && QStringView(u"!#$%&'*+/=?^_`{|}~").contains(c);
}

bool IsDotAtom(QStringView text, bool domain)
{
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

QString TAddressBook::Lookup(QStringView name) const
{
  for (const auto &[entryName, address] : fEntries)
    if (AsciiEqualsIgnoreCase(entryName, name))
      return address;
  return {};
}

TResolvedRecipients ResolveRecipients(const QString &toText, const TAddressBook &book)
{
  QStringList entries;
  for (const QString &part : toText.split(u';')) {
    const QString entry = SysTrim(part);
    // This check runs on every entry before any lookup, so one such entry fails the whole list.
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
    const QString address = book.Lookup(entry);
    if (address.isEmpty())
      result.unresolved << entry;
    else
      result.addresses << address;
  }
  return result;
}

} // namespace dxp
