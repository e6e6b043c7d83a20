// Field values: reading the record buffer and assigning to it, with the conversions of each type.
#include "dbf/engine/Internal.h"

#include "platform/Cp1252.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace dxdbf {

using namespace detail;

namespace {

// Reads and writes one field's slice of the current record buffer, found at the layout's offset
// plus one because the first record byte belongs to no field. Getters start from Raw or Str, and
// the numeric, logical and memo readers build on them. Setters end in Store, which copies bytes
// into the buffer and marks the record changed, leaving the disk write for later. Assign
// dispatches on the field type and may reroute to AssignDouble, AssignChar or MemoAssign; those
// call back into Assign when the field is not of their kind. Memo-type fields ('M', 'B', 'G') hold
// a reference in the record that ReadMemo and WriteMemo resolve.
bool IsMemo(char type)
{
  return type == 'M' || type == 'B' || type == 'G';
}

bool IsNumber(char type)
{
  return type == 'N' || type == 'F';
}

bool ValidRawDate(QByteArrayView value)
{
  return value.size() == 8 && !DateFormat(value, u"CCYYMMDD").isEmpty();
}

} // namespace

Field::Field(std::unique_ptr<Members> members) : m(std::move(members)) {}
Field::~Field() = default;

Table &Field::Owner() const
{
  return *m->owner;
}

const QString &Field::Name() const
{
  return m->table->layout[size_t(m->index)].name;
}

char Field::Type() const
{
  return m->table->layout[size_t(m->index)].type;
}

int Field::Len() const
{
  return m->table->layout[size_t(m->index)].length;
}

int Field::Decimals() const
{
  return m->table->layout[size_t(m->index)].decimals;
}

int Field::Number() const
{
  return m->index + 1;
}

QByteArray Field::Raw() const
{
  m->table->RequireOpen();
  const FieldLayout &field = m->table->layout[size_t(m->index)];
  return m->table->record.mid(1 + field.offset, field.length);
}

QString Field::Str() const
{
  m->table->RequireOpen();
  const FieldLayout &field = m->table->layout[size_t(m->index)];
  return dxp::DecodeCp1252(QByteArrayView(m->table->record.constData() + 1 + field.offset, field.length));
}

long Field::Long() const
{
  // Truncates toward zero, then clamps, so -2.7 gives -2 and 1e30 gives the long maximum; the >=
  // test matters because the long maximum rounds up to an out-of-range double, and casting that
  // would overflow.
  const double value = std::trunc(Double());
  if (value >= double(std::numeric_limits<long>::max())) {
    return std::numeric_limits<long>::max();
  }
  if (value <= double(std::numeric_limits<long>::min())) {
    return std::numeric_limits<long>::min();
  }
  return long(value);
}

int Field::Int() const
{
  // Clamps the long result to int range, so a stored 3000000000 reads as the int maximum.
  const long value = Long();
  if (value > std::numeric_limits<int>::max()) {
    return std::numeric_limits<int>::max();
  }
  if (value < std::numeric_limits<int>::min()) {
    return std::numeric_limits<int>::min();
  }
  return int(value);
}

double Field::Double() const
{
  const QByteArray raw = Raw();
  return ParseNumber(std::string_view(raw.constData(), size_t(raw.size())));
}

bool Field::True() const
{
  const QByteArray raw = Raw();
  // Only the first byte counts: T, t, Y or y read as true, and anything else, blank or an empty
  // field reads as false. The NUL test is needed because strchr also matches the string's
  // terminator.
  return !raw.isEmpty() && std::strchr("TtYy", raw[0]) != nullptr && raw[0] != '\0';
}

long Field::MemoLen() const
{
  return long(MemoRaw().size());
}

QByteArray Field::MemoRaw() const
{
  // Non-memo fields return their raw bytes, so MemoRaw, Memo and MemoLen work on every field;
  // MemoLen of a 'C' field is its width.
  if (!IsMemo(Type())) {
    return Raw();
  }
  return m->table->ReadMemo(MemoBlockOf(Raw()));
}

QString Field::Memo() const
{
  return dxp::DecodeCp1252(MemoRaw());
}

namespace {

// Puts bytes into a field's place in the record buffer; the record is written when it is flushed.
void Store(Table::Members &table, const FieldLayout &field, std::string_view bytes)
{
  // Callers size bytes to the field themselves; Store copies bytes.size() bytes without checking
  // them against the width.
  table.RequireCurrent();
  std::memcpy(table.record.data() + 1 + field.offset, bytes.data(), bytes.size());
  table.recordChanged = true;
}

} // namespace

void Field::Assign(QByteArrayView value)
{
  Table::Members &table = *m->table;
  const FieldLayout &field = table.layout[size_t(m->index)];
  table.RequireCurrent();
  const std::string_view text(value.data(), size_t(value.size()));
  switch (field.type) {
  case 'C':
    // Text wider than the field goes to Fail; shorter text is padded with spaces, so "AB" in a
    // width-5 field stores "AB   ".
    if (int(text.size()) > field.length) {
      table.Fail(eWidth, QStringLiteral("a text of %1 characters does not fit the field %2 (width %3).")
                             .arg(text.size())
                             .arg(field.name)
                             .arg(field.length));
    }
    Store(table, field, std::string(text) + std::string(size_t(field.length) - text.size(), ' '));
    return;
  case 'N':
  case 'F': {
    const std::string_view number = TrimBlanks(text);
    // Blank input stores all spaces, an empty number, rather than zero.
    if (number.empty()) {
      Store(table, field, std::string(size_t(field.length), ' '));
      return;
    }
    if (!IsNumberText(number)) {
      table.Fail(eField, QStringLiteral("\"%1\" is not a number for the field %2.")
                             .arg(QString::fromLatin1(number.data(), qsizetype(number.size())), field.name));
    }
    // Parsed and reformatted through AssignDouble, so the stored text follows the field's width
    // and decimals whatever spacing the input had.
    AssignDouble(ParseNumber(number));
    return;
  }
  case 'D':
    // Blank input is stored as 8 spaces; otherwise the untrimmed value must be exactly 8 bytes
    // that DateFormat accepts with the CCYYMMDD pattern.
    if (!TrimBlanks(text).empty() && !ValidRawDate(value)) {
      table.Fail(eField, QStringLiteral("\"%1\" is not a date (CCYYMMDD) for the field %2.")
                             .arg(QString::fromLatin1(value.data(), value.size()), field.name));
    }
    Store(table, field, TrimBlanks(text).empty() ? std::string(8, ' ') : std::string(text));
    return;
  case 'L':
    // Empty input becomes a blank logical; otherwise only the first character is used, and
    // AssignChar checks it.
    AssignChar(text.empty() ? ' ' : text[0]);
    return;
  default:
    MemoAssign(value);
    return;
  }
}

void Field::Assign(QStringView value)
{
  // Encoded to Windows-1252 first, so width checks count encoded bytes.
  Assign(QByteArrayView(dxp::EncodeCp1252(value)));
}

void Field::AssignChar(char c)
{
  Table::Members &table = *m->table;
  const FieldLayout &field = table.layout[size_t(m->index)];
  if (field.type == 'L') {
    // Accepts T, Y, F, N in either case, '?' and space; NUL is excluded because strchr would match
    // the terminator. Lowercase is stored uppercase, so 'y' is stored as 'Y'.
    if (std::strchr("TtYyFfNn? ", c) == nullptr || c == '\0') {
      table.Fail(eField, QStringLiteral("\"%1\" is not a logical value for the field %2.")
                             .arg(QString(QLatin1Char(c)), field.name));
    }
    const char stored = (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
    Store(table, field, std::string_view(&stored, 1));
    return;
  }
  // Any other field takes the character as one byte of text through Assign.
  Assign(QByteArrayView(&c, 1));
}

void Field::AssignInt(int value)
{
  AssignLong(value);
}

void Field::AssignLong(long value)
{
  AssignDouble(double(value));
}

void Field::AssignDouble(double value)
{
  Table::Members &table = *m->table;
  const FieldLayout &field = table.layout[size_t(m->index)];
  table.RequireCurrent();
  // Only 'N', 'F' and 'C' fields take numbers; a 'C' field gets zero decimals.
  if (!IsNumber(field.type) && field.type != 'C') {
    table.Fail(eField, QStringLiteral("the field %1 of type %2 does not take a number.")
                           .arg(field.name, QString(QLatin1Char(field.type))));
  }
  const std::string text = FormatNumber(value, field.length, IsNumber(field.type) ? field.decimals : 0);
  // An empty string from FormatNumber is taken to mean the value does not fit the width and
  // decimals.
  if (text.empty()) {
    table.Fail(eWidth, QStringLiteral("the number %1 does not fit the field %2 (width %3, %4 decimals).")
                           .arg(value, 0, 'g', 17)
                           .arg(field.name)
                           .arg(field.length)
                           .arg(field.decimals));
  }
  Store(table, field, text);
}

void Field::AssignField(const Field &from)
{
  // A copy between fields converts by value as a structure conversion needs: text is cut to the
  // target's width, and what the target cannot hold as a date or logical value becomes blank.
  const FieldLayout &field = m->table->layout[size_t(m->index)];
  // Memo targets receive the source's MemoRaw, which is the plain raw bytes when the source is not
  // a memo.
  if (IsMemo(field.type)) {
    MemoAssign(QByteArrayView(from.MemoRaw()));
    return;
  }
  if (IsNumber(field.type)) {
    AssignDouble(from.Double());
    return;
  }
  if (field.type == 'C') {
    // Memo sources contribute their content; cutting it to the width keeps Assign from rejecting
    // long text.
    QByteArray text = from.MemoRaw();
    if (text.size() > field.length) {
      text.truncate(field.length);
    }
    Assign(QByteArrayView(text));
    return;
  }
  // Date and logical targets work from the source's raw bytes with blanks trimmed.
  const QByteArray raw = from.Raw();
  const std::string_view trimmed = TrimBlanks(std::string_view(raw.constData(), size_t(raw.size())));
  const QByteArrayView value(trimmed.data(), qsizetype(trimmed.size()));
  if (field.type == 'D') {
    // An invalid date becomes an empty view, which Assign stores as a blank date.
    Assign(ValidRawDate(value) ? value : QByteArrayView());
  } else {
    const char c = trimmed.empty() ? ' ' : trimmed.front();
    // A first character that is not a logical letter or '?' falls back to space, a blank logical.
    AssignChar(std::strchr("TtYyFfNn?", c) != nullptr && c != '\0' ? c : ' ');
  }
}

void Field::MemoAssign(QByteArrayView value)
{
  Table::Members &table = *m->table;
  const FieldLayout &field = table.layout[size_t(m->index)];
  if (!IsMemo(field.type)) {
    Assign(value);
    return;
  }
  table.RequireCurrent();
  // A block of 0 yields a reference of all spaces; any other block is written as a whole number in
  // the field's width.
  const uint32_t block = table.WriteMemo(value);
  const std::string reference =
      block == 0 ? std::string(size_t(field.length), ' ') : FormatNumber(double(block), field.length, 0);
  Store(table, field, reference);
}

void Field::MemoAssign(QStringView value)
{
  MemoAssign(QByteArrayView(dxp::EncodeCp1252(value)));
}

} // namespace dxdbf
