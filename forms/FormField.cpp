/*
 * Creates, edits, draws and saves the fields of a form. Load and Import read the folder's field
 * records through TFieldItems, make one TFormField per record and hand it to its viewer page, then
 * a second pass turns each stored ring key into a Previous pointer, since a ring may point to a
 * field created later. Load also attaches every "MAP:" field as a mirror of the field named by the
 * rest of its name. SetText and SetCircled keep mirrors and radio rings in step, DrawText renders
 * values, and Save renumbers the keys before writing the records back.
 */
#include "forms/FormField.h"

#include "forms/FormPage.h"
#include "forms/QVLDextrel.h"

#include "common/General.h"
#include "platform/AsciiText.h"
#include "platform/Cp1252.h"

#include <QHash>
#include <QSet>

#include <cmath>

namespace {

// Load compares this prefix with upper-cased names, ReadOnly with the name as it is.
const QString kMirrorPrefix = QStringLiteral("MAP:");

// A field with what every field record gives: key, name, place in logical units, ring and kind.
std::unique_ptr<TFormField> FieldOfItem(const TFieldItem &item)
{
  auto field = std::make_unique<TFormField>();
  field->SetKey(item.Key());
  field->SetName(item.Name());
  const TDefRect &r = item.BoundsRect();
  field->SetBoundsRect(dxp::TRect{ClampCoordinate(r.Left), FileYToLogical(r.Top), ClampCoordinate(r.Right),
                                  FileYToLogical(r.Bottom)});
  field->SetInsertPt(QPoint(ClampCoordinate(item.InsertPt().X), FileYToLogical(item.InsertPt().Y)));
  // The record's NextRadio is kept as a key only; it becomes a pointer once all fields exist.
  field->SetPreviousKey(item.NextRadio());
  field->SetType(item.FieldType());
  field->SetPage(item.Page());
  return field;
}

// Puts a new field on its page and notes it for the ring walk; the first field of a key wins.
TFormField *PlaceOnPage(TQVLDextrel &viewer, TFieldItem &item, std::unique_ptr<TFormField> field,
                        QList<TFormField *> &created, QHash<int, TFormField *> &byKey)
{
  // The record is linked to the field before the page takes ownership of it.
  item.SetMyData(field.get());
  TFormPage &page = viewer.PageFor(item.Page());
  TFormField *placed = page.Add(std::move(field));
  // This list's order is the field order Save walks and numbers.
  page.Fields().append(placed);
  created.append(placed);
  // With duplicate keys a ring link reaches the earliest field of that key.
  if (!byKey.contains(placed->Key()))
    byKey.insert(placed->Key(), placed);
  return placed;
}

} // namespace

bool IsNumeric(QChar c)
{
  return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

bool IsAlpha(QChar c)
{
  return (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('a') && c <= QLatin1Char('z'));
}

QString InFieldCase(const QString &text, TCaseType caseType)
{
  QString result = text;
  switch (caseType) {
  case ctUppercase:
    for (QChar &c : result)
      c = dxp::UpperInCp1252(c);
    break;
  case ctLowercase:
  case ctSentenceCase:
    for (QChar &c : result)
      c = dxp::LowerInCp1252(c);
    // Sentence case lowers everything first, so "hELLO World" becomes "Hello world".
    if (caseType == ctSentenceCase && !result.isEmpty())
      result[0] = dxp::UpperInCp1252(result.at(0));
    break;
  case ctNone:
    break;
  }
  return result;
}

void TFormField::SetName(const QString &value)
{
  fName = value;
  DoCircleNameParsing();
}

void TFormField::SetType(TFormFieldType value)
{
  fFieldType = value;
  DoCircleNameParsing();
}

void TFormField::DoCircleNameParsing()
{
  // "Q1_Yes" gets the caption "Yes"; a name with no "_" leaves the text as it was.
  if (!IsCircleField() || dxp::SysTrim(fName).isEmpty())
    return;
  const qsizetype underscore = fName.indexOf(QLatin1Char('_'));
  if (underscore >= 0)
    fText = fName.mid(underscore + 1);
}

bool TFormField::ReadOnly() const
{
  return fReadOnly || fName.startsWith(kMirrorPrefix);
}

QString TFormField::Description() const
{
  const QString description = dxp::SysTrim(fDescription);
  return description.isEmpty() ? dxp::SysTrim(fName) : description;
}

void TFormField::SetText(const QString &value)
{
  if (fDesigning) {
    fText = value;
    return;
  }
  switch (fFieldType) {
  case fftCheck:
    fText = value.isEmpty() ? QString() : QStringLiteral("X");
    break;
  case fftRadio:
    if (value.isEmpty())
      fText.clear();
    else
      SelectRadio();
    break;
  // A circle field ignores text; its value changes only through SetCircled.
  case fftCircle:
    break;
  default: // text fields, and kinds this version does not know
    fText = value;
    break;
  }
  // Mirrors take the text directly, bypassing their own type rules and rings.
  for (TFormField *mirror : fChildren)
    mirror->fText = fText;
}

// Clears the other members of the ring, then selects this button. The ring is walked with a record of
// the members visited, so a ring that is not closed or loops past this button still ends.
void TFormField::SelectRadio()
{
  // Only an unselected button clears the ring; each member is cleared through SetText with an
  // empty value, which does not walk further rings. The walk also stops at one of this button's
  // mirrors.
  if (fText.isEmpty()) {
    QSet<const TFormField *> visited{this};
    for (TFormField *member = fPrevious; member && !visited.contains(member) && !fChildren.contains(member);
         member = member->fPrevious) {
      visited.insert(member);
      member->SetText(QString());
    }
  }
  fText = QStringLiteral("X");
}

bool TFormField::HasValue() const
{
  return IsCircleField() ? fCircled : !dxp::SysTrim(fText).isEmpty();
}

QList<TFormField *> TFormField::RingMembers() const
{
  QList<TFormField *> members;
  // For a ring A, B, C linked back to A, the walk from A returns B and C.
  for (TFormField *member = fPrevious; member && member != this && !members.contains(member);
       member = member->fPrevious)
    members.append(member);
  return members;
}

void TFormField::SetCircled(bool value)
{
  // The flag is stored for any field type, but only a circle field passes it to its mirrors;
  // skipping this field guards against it being its own mirror.
  fCircled = value;
  if (!IsCircleField())
    return;
  for (TFormField *mirror : fChildren)
    if (mirror != this)
      mirror->SetCircled(value);
}

QChar TFormField::ProcessCharacter(QChar c) const
{
  const auto oneOf = [c](const char *chars) {
    for (const char *p = chars; *p; ++p)
      if (c == QLatin1Char(*p))
        return true;
    return false;
  };
  bool allowed = true;
  switch (fCharMask) {
  case cmAny:
    break;
  case cmNumeric:
    allowed = IsNumeric(c);
    break;
  case cmNumericExtended:
    allowed = IsNumeric(c) || oneOf("+,-.");
    break;
  case cNumericPositiveWhole:
    allowed = IsNumeric(c) || oneOf(",");
    break;
  case cNumericNegativeWhole:
    allowed = IsNumeric(c) || oneOf(",-");
    break;
  case cmDate:
    allowed = IsNumeric(c) || oneOf("-/");
    break;
  case cmAlpha:
    allowed = IsAlpha(c);
    break;
  case cmAlphaNumericNoExtended:
    allowed = IsAlpha(c) || IsNumeric(c);
    break;
  }
  // The null character tells callers the character is refused.
  return allowed ? c : QChar(0);
}

// Drawing ----------------------------------------------------------------------------------------

QString TFormField::TextToDraw() const
{
  if (fDesigning)
    return fName;
  if (fFieldType == fftCheck || fFieldType == fftRadio)
    return fText.isEmpty() ? QString() : QStringLiteral("X");
  // A TextLength of 5 draws "abcdefgh" as "abcde"; zero draws all of it.
  return fTextLength > 0 ? fText.left(fTextLength) : fText;
}

void TFormField::Draw(dxp::Canvas &canvas)
{
  canvas.SetFontStyle(fBold && !IsCircleField() ? dxp::fsBold : 0u);
  if (fDesigning) {
    canvas.SetBkMode(dxp::BkMode::Opaque);
    static constexpr dxp::WinColor typeColours[] = {0xD0FFFF, 0xFFE0FF, 0xD0FFD0, 0xA0AAFC};
    // Types beyond the circle type take the circle's colour, keeping the index inside the array.
    canvas.SetBrush(
        dxp::CanvasBrush{typeColours[std::min<int>(fFieldType, fftCircle)], dxp::BrushStyle::Solid});
  } else {
    canvas.SetBrush(dxp::CanvasBrush{0xFFFFFF, dxp::BrushStyle::Solid});
    canvas.SetBkMode(dxp::BkMode::Transparent);
  }
  DrawText(canvas, fInsertPt.x(), TextToDraw(), fInsertPt.y());
}

void TFormField::DrawText(dxp::Canvas &canvas, int x, const QString &value, int y)
{
  QString text = value;
  int w = canvas.TextWidth(text);
  const dxp::CanvasFont saved = canvas.Font();
  if (IsCircleField()) {
    if (!fPaperOutputIntended && !ReadOnly())
      canvas.SetFontColor(0xFF0000);
    text = dxp::SysTrim(text);
    if (fCircled || !fPaperOutputIntended) {
      const dxp::CanvasPen pen = canvas.Pen();
      // An uncircled field on screen is drawn with a white pen; the ellipse extends 16 units left
      // and above, 24 right, and 16 below the height of "W".
      canvas.SetPen(dxp::CanvasPen{fCircled ? 0u : 0xFFFFFFu, 8, dxp::PenStyle::Solid});
      canvas.Ellipse(
          dxp::TRect{x - 16, y - 16, x + w + 24, y + canvas.TextExtent(QStringLiteral("W")).height() + 16});
      canvas.SetPen(pen);
    }
    // On paper with NoCircleText only the circle is drawn, and a width of zero makes the text
    // count as fitting.
    if (fPaperOutputIntended && fNoCircleText) {
      text.clear();
      w = 0;
    }
  }
  if (fUsePDFAdjustments)
    canvas.SetFontHeight(-int(RealRound(canvas.Font().Height * 0.85)));
  if (fBoundsRect.Width() >= w) {
    canvas.TextOut(x, y, text);
  } else if (!text.isEmpty()) {
    // Too wide: the characters are drawn overlapping evenly so the text ends within the field.
    const qint64 d = qint64(std::ceil(double(qint64(w) - fBoundsRect.Width()) / double(text.size())));
    qint64 at = x;
    for (const QChar c : text) {
      canvas.TextOut(ClampCoordinate(at), y, QString(c));
      at += canvas.TextWidth(QString(c)) - d;
    }
  }
  canvas.SetFont(saved);
  // The PDF scaling lasts for this one draw; the caller must set it again before each.
  fUsePDFAdjustments = false;
}

// Loading ----------------------------------------------------------------------------------------

void TFormField::Load(TQVLDextrel &viewer, const QString &folder)
{
  TFieldItems items(folder);
  items.LoadForm(viewer.FormName());
  QList<TFormField *> created;
  QHash<int, TFormField *> byKey;
  QHash<QString, QList<TFormField *>> mirrorsByName; // upper-cased name after "MAP:"
  for (qsizetype i = 0; i < items.Count(); ++i) {
    TFieldItem *item = items.At(i);
    auto field = FieldOfItem(*item);
    field->SetRequired(item->Required());
    field->SetDescription(item->Description());
    field->SetMaxChars(item->MaxChars());
    field->SetAutoTab(item->AutoTab());
    // Out-of-range values in the record are clamped into the enumeration.
    field->SetCaseType(TCaseType(std::clamp(item->CaseType(), 0, int(ctSentenceCase))));
    field->SetCharMask(TCharMask(std::clamp(item->CharMask(), 0, int(cmAlphaNumericNoExtended))));
    field->SetBold(viewer.BoldFields());
    field->SetFilledCheckbox(viewer.FilledCheckboxes());
    TFormField *placed = PlaceOnPage(viewer, *item, std::move(field), created, byKey);
    const QString upper = dxp::AsciiUpper(placed->Name());
    if (upper.startsWith(kMirrorPrefix))
      mirrorsByName[upper.mid(kMirrorPrefix.size())].append(placed);
  }
  for (TFormField *field : created) {
    // A key that names no field leaves the link empty, ending the ring there.
    field->SetPrevious(byKey.value(field->PreviousKey(), nullptr));
    const QString upper = dxp::AsciiUpper(field->Name());
    // A mirror gets no mirrors of its own.
    if (upper.startsWith(kMirrorPrefix))
      continue;
    // Every non-mirror field with the same upper-cased name receives all of these mirrors.
    for (TFormField *mirror : mirrorsByName.value(upper)) {
      field->AddChild(mirror);
      mirror->SetReadOnly(true);
    }
  }
}

void TFormField::Import(TQVLDextrel &viewer, const QString &fileName, const QString &folder)
{
  QString name = fileName;
  if (name.endsWith(QLatin1String(".crf"), Qt::CaseInsensitive))
    name.chop(4);
  TFieldItems items(folder);
  items.LoadForm(name);
  QList<TFormField *> created;
  QHash<int, TFormField *> byKey;
  for (qsizetype i = 0; i < items.Count(); ++i) {
    TFieldItem *item = items.At(i);
    // Key lookups are local to this call, so imported ring links reach only fields of the same
    // imported file.
    PlaceOnPage(viewer, *item, FieldOfItem(*item), created, byKey);
  }
  for (TFormField *field : created)
    field->SetPrevious(byKey.value(field->PreviousKey(), nullptr));
}

void TFormField::Save(TQVLDextrel &viewer, const QString &folder, int version)
{
  int key = 0;
  // All keys are assigned in a pass of their own first, because a ring link may point to a field
  // numbered later.
  for (int p = 1; p <= viewer.PageCount(); ++p)
    for (TFormField *field : viewer.GetPages(p).Fields())
      field->SetKey(++key);
  TFieldItems items(folder);
  for (int p = 1; p <= viewer.PageCount(); ++p)
    for (const TFormField *field : viewer.GetPages(p).Fields()) {
      auto item = std::make_unique<TFieldItem>();
      item->SetKey(field->Key());
      item->SetForm(viewer.FormName());
      item->SetPage(p);
      item->SetName(field->Name());
      const dxp::TRect &r = field->BoundsRect();
      item->SetBoundsRect(
          TDefRect{r.Left, int(qint64(r.Top) * 6 / 10), r.Right, int(qint64(r.Bottom) * 6 / 10)});
      item->SetInsertPt(TDefPoint{field->InsertPt().x(), int(qint64(field->InsertPt().y()) * 6 / 10)});
      item->SetFieldType(field->FieldType());
      // Only a radio button with a ring link writes a key; every other field writes 0.
      item->SetNextRadio(field->FieldType() == fftRadio && field->Previous() ? field->Previous()->Key() : 0);
      item->SetRequired(field->Required());
      item->SetDescription(field->Description());
      item->SetMaxChars(field->MaxChars());
      item->SetAutoTab(field->AutoTab());
      item->SetCaseType(field->CaseType());
      item->SetCharMask(field->CharMask());
      items.Add(std::move(item));
    }
  // The records are written only after every page has been added, as one form file in the
  // requested version.
  items.SaveForm(viewer.FormName(), version);
}
