/*
 * Parses the lines of a layout file's graphic sections into item lists. The field helpers cut a
 * line at its commas and turn a field into a number, raising Exception with the field's label.
 * Each LoadRecords hands ForEachSectionLine, through ReadLayoutItems, a fill function that sets an
 * item's values from one line, and ForEachSectionLine adds the file and line number to any error
 * from it. Describe gives each item's values for listings.
 */
#include "forms/LayoutItems.h"

#include "common/General.h"
#include "forms/DefinitionListing.h"
#include "platform/AsciiText.h"
#include "platform/Exception.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <optional>

namespace {

// Index 0 is unused so field numbers from 1 index directly; only fields 1 to 4 have names.
const char *const kFieldNames[] = {"", "top", "left", "bottom", "right", "", "", ""};

QString FieldLabel(int k)
{
  // Field 3 gives "field 3 (bottom)"; field 7 gives just "field 7".
  const QString name = k < 5 ? QString::fromLatin1(kFieldNames[k]) : QString();
  return name.isEmpty() ? QStringLiteral("field %1").arg(k)
                        : QStringLiteral("field %1 (%2)").arg(k).arg(name);
}

// Field k (from 1): the text after comma k-1 up to comma k or the end of the line.
QString Field(const QString &line, int k)
{
  qsizetype begin = 0;
  if (k > 1) {
    // The result is used as the start index, and 0 means fewer than k-1 commas. Example: in "1, 2
    // ,3" field 2 is " 2 ", untrimmed; the number readers trim it.
    begin = FindSubStrInstance(QStringLiteral(","), line, k - 1);
    if (begin == 0)
      throw Exception(QStringLiteral("%1 is missing (too few commas)").arg(FieldLabel(k)));
  }
  // With no further comma the field runs to the end of the line.
  qsizetype end = line.indexOf(u',', begin);
  if (end < 0)
    end = line.size();
  return line.mid(begin, end - begin);
}

// Everything after comma k.
QString AfterComma(const QString &line, int k)
{
  const qsizetype at = FindSubStrInstance(QStringLiteral(","), line, k);
  if (at == 0)
    throw Exception(QStringLiteral("%1 is missing (too few commas)").arg(FieldLabel(k + 1)));
  // Later commas stay in the result, so a file name may hold commas.
  return line.mid(at);
}

qint32 DecimalField(const QString &line, int k)
{
  const QString text = Field(line, k);
  try {
    return DecimalTimes100(text);
  } catch (const Exception &e) {
    // The field label goes in front of the reason, as in: field 3 (bottom): "x" is not a number.
    throw Exception(QStringLiteral("%1: %2").arg(FieldLabel(k), e.Message()));
  }
}

qint32 WholeAfterComma(const QString &line, int k)
{
  const QString text = AfterComma(line, k);
  try {
    return WholeNumber(text);
  } catch (const Exception &e) {
    throw Exception(QStringLiteral("%1: %2").arg(FieldLabel(k + 1), e.Message()));
  }
}

std::optional<long double> ParseDecimal(QStringView text)
{
  QByteArray bytes = text.toLatin1();
  const char *begin = bytes.constData();
  const char *const end = begin + bytes.size();
  // from_chars accepts no leading plus, so one is dropped here.
  if (begin != end && *begin == '+')
    ++begin;
  const char *digits = begin != end && *begin == '-' ? begin + 1 : begin;
  if (digits == end || !(*digits == '.' || (*digits >= '0' && *digits <= '9')))
    return std::nullopt; // no "inf", "nan" or doubled signs
  long double value = 0;
  // chars_format::general takes both fixed and exponent forms, so "1e2" is read as 100.
  const auto [ptr, ec] = std::from_chars(begin, end, value, std::chars_format::general);
  // Trailing text is refused: "1.5x" stops before the x and gives no value.
  if (ec != std::errc() || ptr != end)
    return std::nullopt;
  return value;
}

} // namespace

qint32 DecimalTimes100(const QString &text)
{
  const QString trimmed = dxp::SysTrim(text);
  if (trimmed.isEmpty())
    throw Exception(QStringLiteral("the number is empty"));
  const std::optional<long double> value = ParseDecimal(trimmed);
  if (!value)
    throw Exception(QStringLiteral("\"%1\" is not a number").arg(trimmed));
  // nearbyint in the default rounding mode rounds halves to even: "0.125" gives 12.5 and then 12.
  const long double scaled = std::nearbyint(*value * 100.0L);
  // The negated test refuses any value that fails either bound; "30000000" gives 3e9, above the
  // 32-bit maximum.
  if (!(scaled >= std::numeric_limits<qint32>::min() && scaled <= std::numeric_limits<qint32>::max()))
    throw Exception(QStringLiteral("\"%1\" is out of range").arg(trimmed));
  return qint32(scaled);
}

qint32 WholeNumber(const QString &text)
{
  const QString trimmed = dxp::SysTrim(text);
  if (trimmed.isEmpty())
    throw Exception(QStringLiteral("the number is empty"));
  int value = 0;
  if (!TryStrToInt(trimmed, value))
    throw Exception(QStringLiteral("\"%1\" is not a whole number").arg(trimmed));
  return value;
}

qint32 GetTop(const QString &line)
{
  return DecimalField(line, 1);
}
qint32 GetLeft(const QString &line)
{
  return DecimalField(line, 2);
}
qint32 GetBottom(const QString &line)
{
  return DecimalField(line, 3);
}
qint32 GetRight(const QString &line)
{
  return DecimalField(line, 4);
}

TDefRect GetFormRect(const QString &line)
{
  TDefRect rect;
  // Fields are read top, left, bottom, right, so a line with several bad fields reports the first
  // of these.
  rect.Top = GetTop(line);
  rect.Left = GetLeft(line);
  rect.Bottom = GetBottom(line);
  rect.Right = GetRight(line);
  return rect;
}

qint32 GetThickness(const QString &line)
{
  // Everything after comma 4 counts, so "1,2,3,4,5" gives 5 but "1,2,3,4,5,6" fails as not a whole
  // number.
  return WholeAfterComma(line, 4);
}

float GetDensity(const QString &line)
{
  // Divided in long double, then narrowed: 10 gives 0.1f.
  return static_cast<float>(static_cast<long double>(WholeAfterComma(line, 4)) / 100.0L);
}

QString GetFileName(const QString &line)
{
  return dxp::SysTrim(AfterComma(line, 4));
}

QString GetUserImageTitle(const QString &line)
{
  // Field 5 stops at the next comma, so a title never holds a comma.
  return dxp::SysTrim(Field(line, 5));
}

QString GetUserImageFolder(const QString &line)
{
  return dxp::SysTrim(Field(line, 6));
}

qint32 GetUserImageEditButtonLoc(const QString &line)
{
  const QString text = Field(line, 7);
  try {
    return WholeNumber(text);
  } catch (const Exception &e) {
    throw Exception(QStringLiteral("%1: %2").arg(FieldLabel(7), e.Message()));
  }
}

bool GetUserImageCanEdit(const QString &line)
{
  // Everything after comma 7 must be one whole number; 0 gives false and any other value, such as
  // 1 or -1, gives true.
  return WholeAfterComma(line, 7) != 0;
}

namespace {

// Keys run from 1 in file order over all pages; a key is spent only once its item is in the list.
template <class Item, class Fill>
void ReadLayoutItems(const QString &source, const QStringList &lines, TLayoutSection section, Fill fill,
                     const std::function<void(std::unique_ptr<TFormItem>)> &append)
{
  // The key lives outside the per-line callback, so numbering continues across pages.
  qint32 key = 1;
  ForEachSectionLine(source, lines, section, [&](qsizetype index, int page) {
    auto item = std::make_unique<Item>();
    item->SetKey(key);
    item->SetPage(page);
    // Stored from 1, one more than the zero-based index.
    item->SetSourceLine(qint32(index + 1));
    // If fill throws, the item is freed and the key is not advanced; the exception goes on to
    // ForEachSectionLine, which adds the file and line.
    fill(*item, lines.at(index));
    append(std::move(item));
    ++key;
  });
}

} // namespace

void TBoxItems::LoadRecords(const QStringList &lines)
{
  ReadLayoutItems<TBoxItem>(
      SourceName(), lines, kSection,
      [](TBoxItem &item, const QString &line) {
        // Rectangle before thickness, so a line bad in both reports the rectangle.
        item.SetFormRect(GetFormRect(line));
        item.SetThickness(GetThickness(line));
      },
      [this](std::unique_ptr<TFormItem> item) { Append(std::move(item)); });
}

void TSeperatorItems::LoadRecords(const QStringList &lines)
{
  ReadLayoutItems<TSeperatorItem>(
      SourceName(), lines, kSection,
      [](TSeperatorItem &item, const QString &line) { item.SetFormRect(GetFormRect(line)); },
      [this](std::unique_ptr<TFormItem> item) { Append(std::move(item)); });
}

void TShadeItems::LoadRecords(const QStringList &lines)
{
  ReadLayoutItems<TShadeItem>(
      SourceName(), lines, kSection,
      [](TShadeItem &item, const QString &line) {
        item.SetFormRect(GetFormRect(line));
        item.SetDensity(GetDensity(line));
      },
      [this](std::unique_ptr<TFormItem> item) { Append(std::move(item)); });
}

void TImageItems::LoadRecords(const QStringList &lines)
{
  ReadLayoutItems<TImageItem>(
      SourceName(), lines, kSection,
      [](TImageItem &item, const QString &line) {
        item.SetFormRect(GetFormRect(line));
        item.SetFileName(GetFileName(line));
      },
      [this](std::unique_ptr<TFormItem> item) { Append(std::move(item)); });
}

void TUserImageItems::LoadRecords(const QStringList &lines)
{
  ReadLayoutItems<TUserImageItem>(
      SourceName(), lines, kSection,
      [](TUserImageItem &item, const QString &line) {
        item.SetFormRect(GetFormRect(line));
        // Title, folder, edit button place, then can-edit: the first getter that fails in this
        // order names the field in the error.
        item.SetTitle(GetUserImageTitle(line));
        item.SetSaveFolder(GetUserImageFolder(line));
        item.SetEditButtonLocation(GetUserImageEditButtonLoc(line));
        item.SetCanEdit(GetUserImageCanEdit(line));
      },
      [this](std::unique_ptr<TFormItem> item) { Append(std::move(item)); });
}

QString TBoxItem::Describe() const
{
  return QStringLiteral("%1 thickness=%2").arg(ListingRect(fRect)).arg(fThickness);
}

QString TSeperatorItem::Describe() const
{
  return ListingRect(fRect);
}

QString TShadeItem::Describe() const
{
  // Nine significant digits show the stored float, so a density of 0.1 is listed as 0.100000001.
  return QStringLiteral("%1 density=%2").arg(ListingRect(fRect)).arg(double(fDensity), 0, 'g', 9);
}

QString TImageItem::Describe() const
{
  return QStringLiteral("%1 file=%2").arg(ListingRect(fRect), ListingQuote(fFileName));
}

QString TUserImageItem::Describe() const
{
  return QStringLiteral("%1 title=%2 folder=%3 editbutton=%4 canedit=%5")
      .arg(ListingRect(fRect), ListingQuote(fTitle), ListingQuote(fSaveFolder),
           QString::number(fEditButtonLocation), ListingFlag(fCanEdit));
}
