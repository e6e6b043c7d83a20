// Typed field access of TCBTable: every read and write ends with the read or write check, which turns
// an error the engine reported into ECBDBError naming the field and the table.
#include "dbf/CBTable.h"

#include "dbf/CBDatabase.h"
#include "dbf/CBLimits.h"
#include "platform/AsciiText.h"

#include <QDate>

#include <cmath>

namespace {

// The picture handed to dxdbf::DateInit and DateFormat; the Qt format "MM/dd/yyyy" used below lays
// dates out the same way, so text written on one side parses on the other.
const QString DatePicture = QStringLiteral("MM/DD/CCYY");
// Day count 0; a count of 1 is 31 December 1899 and 2 is 1 January 1900.
const QDate DayZero(1899, 12, 30);

// Days from 30 December 1899 as a date; the time of day, if any, is dropped.
QDate DateOfDayCount(double date)
{
  // NaN, infinities and counts beyond this bound give an invalid QDate, which SetDateField reports
  // as eWidth.
  constexpr double maxDays = 3'000'000.0;
  if (!std::isfinite(date) || std::fabs(date) > maxDays)
    return {};
  // std::trunc rounds toward zero: 2.75 becomes 2, giving 1 January 1900, and -1.5 becomes -1,
  // giving 29 December 1899.
  return DayZero.addDays(static_cast<qint64>(std::trunc(date)));
}

void NoteEngineFailure(TCBDatabase &store, const dxdbf::DbfError &e)
{
  // A DbfError whose code is not negative is stored as eField, so CheckFieldReadWriteError, which
  // raises only on negative codes, still turns the exception into ECBDBError.
  store.CodeBase().SetErrorCode(e.Code() < 0 ? e.Code() : dxdbf::eField);
}

} // namespace

// Callers must follow with CheckFieldReadWriteError: a missing field is only recorded here as
// eField, and nullptr is returned rather than raised.
dxdbf::Field *TCBTable::FieldForAccess(const QString &fieldName, dxdbf::Field *found) const
{
  CheckFieldNameLimit(fieldName, FName);
  dxdbf::Table &table = Table();
  // Only the error of this access may fail it.
  FOwner.CodeBase().SetErrorCode(dxdbf::eNone);
  // A field pointer the caller already found skips the name search; the name is still checked
  // against the limit and used in messages, so it must name that same field.
  dxdbf::Field *field = found ? found : table.FieldByName(fieldName);
  if (!field)
    FOwner.CodeBase().SetErrorCode(dxdbf::eField);
  return field;
}

template <typename R, typename F>
R TCBTable::ReadField(const QString &fieldName, F read, dxdbf::Field *found) const
{
  // A failure never returns this default, because the check below raises first.
  R value{};
  if (dxdbf::Field *field = FieldForAccess(fieldName, found)) {
    try {
      value = read(*field);
    } catch (const dxdbf::DbfError &e) {
      NoteEngineFailure(FOwner, e);
    }
  }
  // Runs on every path, success included, so each read consumes the code it left.
  CheckFieldReadWriteError(fieldName, true);
  return value;
}

template <typename F> void TCBTable::WriteField(const QString &fieldName, F write)
{
  if (dxdbf::Field *field = FieldForAccess(fieldName)) {
    try {
      write(*field);
    } catch (const dxdbf::DbfError &e) {
      NoteEngineFailure(FOwner, e);
    }
  }
  CheckFieldReadWriteError(fieldName, false);
}

void TCBTable::CheckFieldReadWriteError(const QString &fieldName, bool reading) const
{
  // Reading the code clears it, so it is read once and the same value goes into the message.
  const int code = FOwner.GetErrorCode();
  // Zero and positive codes pass, so only a negative engine code fails an access.
  if (code >= 0)
    return;
  // Example: reading field NAME of table PEOPLE after eField gives "Error reading field NAME in
  // table PEOPLE", a blank line and "Codebase Error Code = -60"; the first arg call fills %1 to %3
  // and the second fills %4.
  throw ECBDBError(QStringLiteral("Error %1 field %2 in table %3\r\n\r\nCodebase Error Code = %4")
                       .arg(reading ? QStringLiteral("reading") : QStringLiteral("writing"), fieldName, FName)
                       .arg(code));
}

QString TCBTable::GetStringField(const QString &fieldName) const
{
  return GetStringField(fieldName, nullptr);
}

QString TCBTable::GetStringField(const QString &fieldName, dxdbf::Field *found) const
{
  const dxdbf::Field *field = FieldForAccess(fieldName, found);
  // Unlike the other reads, a missing field raises its own "not found" message rather than the
  // read error.
  if (!field) {
    // Reading the code here clears the eField that FieldForAccess set, so it is not left for a
    // later check.
    FOwner.GetErrorCode();
    throw ECBDBError(QStringLiteral("Field \"%1\" not found in %2.").arg(fieldName, FName));
  }
  QString text;
  try {
    text = field->Str();
  } catch (const dxdbf::DbfError &e) {
    NoteEngineFailure(FOwner, e);
  }
  CheckFieldReadWriteError(fieldName, true);
  // Without FAutoTrim the text comes back as stored, a character field padded to its width.
  return FAutoTrim ? dxp::SysTrim(text) : text;
}

int TCBTable::GetIntegerField(const QString &fieldName) const
{
  return ReadField<int>(fieldName, [](const dxdbf::Field &f) { return f.Int(); });
}

qint32 TCBTable::GetLongField(const QString &fieldName) const
{
  return GetLongField(fieldName, nullptr);
}

qint32 TCBTable::GetLongField(const QString &fieldName, dxdbf::Field *found) const
{
  // Field::Long gives a long, which is narrowed to qint32 for callers.
  return ReadField<qint32>(
      fieldName, [](const dxdbf::Field &f) { return static_cast<qint32>(f.Long()); }, found);
}

double TCBTable::GetFloatField(const QString &fieldName) const
{
  return GetFloatField(fieldName, nullptr);
}

double TCBTable::GetFloatField(const QString &fieldName, dxdbf::Field *found) const
{
  return ReadField<double>(
      fieldName, [](const dxdbf::Field &f) { return f.Double(); }, found);
}

bool TCBTable::GetBooleanField(const QString &fieldName) const
{
  return GetBooleanField(fieldName, nullptr);
}

bool TCBTable::GetBooleanField(const QString &fieldName, dxdbf::Field *found) const
{
  // Only T, t, Y or y read as true.
  return ReadField<bool>(
      fieldName, [](const dxdbf::Field &f) { return f.True(); }, found);
}

QString TCBTable::GetMemoField(const QString &fieldName) const
{
  CheckFieldNameLimit(fieldName, FName);
  const dxdbf::Field *field = Table().FieldByName(fieldName);
  // An existing memo of length 0 returns empty text at once, with no error reset or check; a
  // missing field falls through to ReadField, which raises the read error. A non-memo field
  // reports Len() as its MemoLen, so one of nonzero width reaches ReadField.
  if (field && field->MemoLen() == 0)
    return {};
  return ReadField<QString>(fieldName, [](const dxdbf::Field &f) { return f.Memo(); });
}

QString TCBTable::GetDateFieldAsString(const QString &fieldName) const
{
  return GetDateFieldAsString(fieldName, nullptr);
}

QString TCBTable::GetDateFieldAsString(const QString &fieldName, dxdbf::Field *found) const
{
  return ReadField<QString>(
      fieldName,
      [](const dxdbf::Field &f) {
        const QByteArray raw = f.Raw();
        // A stored date of all blanks gives empty text.
        if (raw.trimmed().isEmpty())
          return QString();
        // A stored "19000101" is laid out as "01/01/1900".
        return dxdbf::DateFormat(raw, DatePicture);
      },
      found);
}

double TCBTable::GetDateField(const QString &fieldName) const
{
  return GetDateField(fieldName, nullptr);
}

// Every failure, a missing field included, is swallowed and gives 0.0, the same value as a blank
// date, an unreadable text or a stored 30 December 1899.
double TCBTable::GetDateField(const QString &fieldName, dxdbf::Field *found) const
{
  try {
    const QDate date =
        QDate::fromString(GetDateFieldAsString(fieldName, found), QStringLiteral("MM/dd/yyyy"));
    // "01/01/1900" gives daysTo 2, matching DateOfDayCount(2).
    return date.isValid() ? static_cast<double>(DayZero.daysTo(date)) : 0.0;
  } catch (const ECBDBError &) {
    return 0.0;
  }
}

void TCBTable::SetStringField(const QString &value, const QString &fieldName)
{
  // Field::Assign left-justifies and pads a character field and raises eWidth for a value that
  // does not fit, which the check reports as a writing error.
  WriteField(fieldName, [&](dxdbf::Field &f) { f.Assign(QStringView(value)); });
}

void TCBTable::SetIntegerField(int value, const QString &fieldName)
{
  WriteField(fieldName, [&](dxdbf::Field &f) { f.AssignInt(value); });
}

void TCBTable::SetLongField(qint32 value, const QString &fieldName)
{
  WriteField(fieldName, [&](dxdbf::Field &f) { f.AssignLong(value); });
}

void TCBTable::SetFloatField(double value, const QString &fieldName)
{
  WriteField(fieldName, [&](dxdbf::Field &f) { f.AssignDouble(value); });
}

void TCBTable::SetBooleanField(bool value, const QString &fieldName)
{
  // Stored as the letters T and F, which GetBooleanField reads back as true and false.
  WriteField(fieldName, [&](dxdbf::Field &f) { f.AssignChar(value ? 'T' : 'F'); });
}

void TCBTable::SetDateField(double date, const QString &fieldName)
{
  // For example 2.75 becomes 1 January 1900 and is written through SetDateFieldAsString as
  // "01/01/1900".
  const QDate day = DateOfDayCount(date);
  if (!day.isValid()) {
    // A date beyond the calendar is a value the field cannot take.
    FieldForAccess(fieldName);
    FOwner.CodeBase().SetErrorCode(dxdbf::eWidth);
    CheckFieldReadWriteError(fieldName, false);
    return;
  }
  SetDateFieldAsString(day.toString(QStringLiteral("MM/dd/yyyy")), fieldName);
}

void TCBTable::SetDateFieldAsString(const QString &value, const QString &fieldName)
{
  WriteField(fieldName, [&](dxdbf::Field &f) {
    // CCYYMMDD, or 8 blanks for text that is no date.
    const QByteArray raw = dxdbf::DateInit(value, DatePicture);
    // Non-blank text that is no date, such as "abc", is raised as eWidth and reported as a writing
    // error; blank text writes blanks and so empties the date.
    if (!value.trimmed().isEmpty() && raw.trimmed().isEmpty())
      throw dxdbf::DbfError(dxdbf::eWidth, value);
    f.Assign(QByteArrayView(raw));
  });
}

void TCBTable::SetMemoField(const QString &value, const QString &fieldName)
{
  // A memo field gets its memo written; a character field takes the text as SetStringField would.
  WriteField(fieldName, [&](dxdbf::Field &f) { f.MemoAssign(QStringView(value)); });
}

// Field numbers start at 1; an out-of-range number raises a reading error labelled "Field Number
// N", so nullptr is never returned. No name-limit check applies here.
dxdbf::Field *TCBTable::GetFieldByLocation(int location) const
{
  dxdbf::Table &table = Table();
  FOwner.CodeBase().SetErrorCode(dxdbf::eNone);
  dxdbf::Field *field = table.FieldByNumber(location);
  if (!field)
    FOwner.CodeBase().SetErrorCode(dxdbf::eField);
  CheckFieldReadWriteError(QStringLiteral("Field Number %1").arg(location), true);
  return field;
}

int TCBTable::GetIntegerFieldByLocation(int location) const
{
  const dxdbf::Field *field = GetFieldByLocation(location);
  int value = 0;
  try {
    // The field cannot be null here, as GetFieldByLocation raises instead of returning nullptr.
    value = field->Int();
  } catch (const dxdbf::DbfError &e) {
    NoteEngineFailure(FOwner, e);
  }
  CheckFieldReadWriteError(QStringLiteral("Field Number %1").arg(location), true);
  return value;
}

void TCBTable::SetFieldByField(dxdbf::Field *source, dxdbf::Field *target)
{
  if (!source || !target)
    throw ECBDBError(QStringLiteral("Field copy without a field in table %1.").arg(FName));
  // Taken before the copy so an error message can name the target field; only the target's name
  // labels it.
  const QString name = target->Name();
  Table();
  FOwner.CodeBase().SetErrorCode(dxdbf::eNone);
  try {
    // Copies by value; a character target keeps at most its width.
    target->AssignField(*source);
  } catch (const dxdbf::DbfError &e) {
    NoteEngineFailure(FOwner, e);
  }
  CheckFieldReadWriteError(name, false);
}
