#include "app/dialogs/AgencyInfoFrame.h"

#include "appbase/AgencyInformation.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

#include <algorithm>

namespace {

// Qt's mask digits are the reverse of the Windows ones (9 required, 0 optional) and Qt has no "!".
const QString kZipMask = QStringLiteral("99999-0000;_");
const QString kPhoneMask = QStringLiteral("(000) 999 - 9999; ");
const QString kZipRequirement = QStringLiteral("five digits are required");
const QString kPhoneRequirement = QStringLiteral("seven digits are required");

// What one character of a Qt input mask is: a literal character, or a place the user fills, which
// the mask requires or leaves optional (Qt's lower-case letters, "0" and "#").
enum class TMaskChar { Literal, Required, Optional };

// A Qt input mask as shown: what each character shown is, and the character shown in an empty place.
struct TMaskLayout {
  QList<TMaskChar> chars;
  QChar blank = u' ';
};

TMaskChar KindOfMaskChar(QChar c)
{
  static const QString required = QStringLiteral("ANX9DHB");
  static const QString optional = QStringLiteral("anx0dhb#");
  if (required.contains(c))
    return TMaskChar::Required;
  if (optional.contains(c))
    return TMaskChar::Optional;
  return TMaskChar::Literal;
}

TMaskLayout ParseMask(const QString &mask)
{
  static const QString modifiers = QStringLiteral("<>![]{}");
  TMaskLayout layout;
  const qsizetype end = mask.indexOf(u';');
  const QString pattern = end < 0 ? mask : mask.left(end);
  if (end >= 0 && end + 1 < mask.size())
    layout.blank = mask.at(end + 1);
  for (qsizetype i = 0; i < pattern.size(); ++i) {
    const QChar c = pattern.at(i);
    if (c == u'\\' && i + 1 < pattern.size()) {
      layout.chars << TMaskChar::Literal;
      ++i;
    } else if (!modifiers.contains(c)) {
      layout.chars << KindOfMaskChar(c);
    }
  }
  return layout;
}

// Where the stored text ends: an optional part at the end of the mask that the user left empty, or
// its empty end, goes with the literal characters before it ("03801-____" is "03801", "03801-12__"
// is "03801-12"); the text ends after the last place that is filled or required.
qsizetype StoredLength(const QString &shown, const TMaskLayout &layout)
{
  const qsizetype size = std::min(shown.size(), layout.chars.size());
  bool optionalTail = false;
  for (qsizetype i = size - 1; i >= 0; --i) {
    const TMaskChar kind = layout.chars.at(i);
    if (kind == TMaskChar::Required || (kind == TMaskChar::Optional && shown.at(i) != layout.blank))
      return optionalTail ? i + 1 : shown.size();
    optionalTail = optionalTail || kind == TMaskChar::Optional;
  }
  return shown.size();
}

} // namespace

QString StoredMaskedText(const QLineEdit &box)
{
  if (box.inputMask().isEmpty())
    return box.text();
  // text() drops the empty places; the stored form keeps each as a blank, up to its end.
  const TMaskLayout layout = ParseMask(box.inputMask());
  const QString shown = box.displayText();
  QString stored = shown.left(StoredLength(shown, layout));
  bool anyFilled = false;
  for (qsizetype i = 0; i < stored.size() && i < layout.chars.size(); ++i) {
    if (layout.chars.at(i) == TMaskChar::Literal)
      continue;
    if (stored.at(i) == layout.blank)
      stored[i] = u' ';
    else
      anyFilled = true;
  }
  return anyFilled ? stored : QString();
}

TAgencyInfoFrame::TAgencyInfoFrame(QWidget *parent) : QWidget(parent)
{
  setObjectName(QStringLiteral("AgencyInfoFrame"));
  auto *grid = new QGridLayout(this);
  fName = AddBox(*grid, 0, 0, QStringLiteral("Name"), "txtName", 5);
  fAddress1 = AddBox(*grid, 1, 0, QStringLiteral("Address 1"), "editAddress1", 5);
  fAddress2 = AddBox(*grid, 2, 0, QStringLiteral("Address 2"), "editAddress2", 5);
  fCity = AddBox(*grid, 3, 0, QStringLiteral("City"), "txtCity");
  fState = AddBox(*grid, 3, 2, QStringLiteral("State"), "txtState");
  fZip = AddMaskedBox(*grid, 3, 4, QStringLiteral("Zip"), "editZip", kZipMask, kZipRequirement);
  fPhone = AddMaskedBox(*grid, 4, 0, QStringLiteral("Phone"), "txtPhone", kPhoneMask, kPhoneRequirement);
  fFax = AddMaskedBox(*grid, 4, 2, QStringLiteral("Fax"), "txtFax", kPhoneMask, kPhoneRequirement);
  fEmail = AddBox(*grid, 5, 0, QStringLiteral("E-Mail"), "txtEmail", 5);
  fCode = AddBox(*grid, 6, 0, QStringLiteral("Agency Code"), "editCode", 1);
  fState->setMaximumWidth(fontMetrics().horizontalAdvance(QStringLiteral("MMMM")) + 12);
  grid->setColumnStretch(1, 3);
  grid->setColumnStretch(5, 1);
}

QLineEdit *TAgencyInfoFrame::AddBox(QGridLayout &grid, int row, int column, const QString &label,
                                    const char *name, int span)
{
  auto *box = new QLineEdit(this);
  box->setObjectName(QLatin1String(name));
  auto *caption = new QLabel(label, this);
  caption->setBuddy(box);
  grid.addWidget(caption, row, column);
  grid.addWidget(box, row, column + 1, 1, span);
  return box;
}

QLineEdit *TAgencyInfoFrame::AddMaskedBox(QGridLayout &grid, int row, int column, const QString &label,
                                          const char *name, const QString &mask, const QString &requirement)
{
  QLineEdit *box = AddBox(grid, row, column, label, name);
  box->setInputMask(mask);
  box->setMinimumWidth(box->fontMetrics().horizontalAdvance(box->displayText()) + 24);
  fMaskedBoxes.append({box, label, requirement});
  return box;
}

TIncompleteBox TAgencyInfoFrame::FirstIncompleteBox() const
{
  for (const TMaskedBox &masked : fMaskedBoxes) {
    // An empty box is allowed: it is stored as empty text.
    if (!masked.box->hasAcceptableInput() && !StoredMaskedText(*masked.box).isEmpty())
      return {masked.box, QStringLiteral("%1 is not complete: %2, or leave the box empty.")
                              .arg(masked.label, masked.requirement)};
  }
  return {};
}

void TAgencyInfoFrame::PopulateControls(const TAgencyInformation &info)
{
  fName->setText(info.Name);
  fAddress1->setText(info.Address1);
  fAddress2->setText(info.Address2);
  fCity->setText(info.City);
  fState->setText(info.State);
  fZip->setText(info.Zip);
  fPhone->setText(info.Phone);
  fFax->setText(info.Fax);
  fEmail->setText(info.Email);
  fCode->setText(info.ProducerID);
}

void TAgencyInfoFrame::UpdateData(TAgencyInformation &info) const
{
  info.Name = fName->text();
  info.Address1 = fAddress1->text();
  info.Address2 = fAddress2->text();
  info.City = fCity->text();
  info.State = fState->text();
  info.Zip = StoredMaskedText(*fZip);
  info.Phone = StoredMaskedText(*fPhone);
  info.Fax = StoredMaskedText(*fFax);
  info.Email = fEmail->text();
  info.ProducerID = fCode->text();
}

void TAgencyInfoFrame::FocusFirstBox()
{
  fName->setFocus();
  fName->selectAll();
}

void TAgencyInfoFrame::SetReadOnly(bool value)
{
  fReadOnly = value;
  for (QLineEdit *box : {fName, fAddress1, fAddress2, fCity, fState, fZip, fPhone, fFax, fEmail, fCode})
    box->setReadOnly(value);
}
