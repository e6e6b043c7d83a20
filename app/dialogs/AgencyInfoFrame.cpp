#include "app/dialogs/AgencyInfoFrame.h"

#include "appbase/AgencyInformation.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

namespace {

// Qt's mask digits are the reverse of the Windows ones (9 required, 0 optional) and Qt has no "!".
const QString kZipMask = QStringLiteral("99999-0000;_");
const QString kPhoneMask = QStringLiteral("(000) 999 - 9999; ");
const QString kZipRequirement = QStringLiteral("five digits are required");
const QString kPhoneRequirement = QStringLiteral("seven digits are required");

// A Qt input mask as shown: for each character, whether the user fills a place there (false for a
// literal character), and the character shown in an empty place.
struct TMaskLayout {
  QList<bool> places;
  QChar blank = u' ';
};

TMaskLayout ParseMask(const QString &mask)
{
  static const QString placeholders = QStringLiteral("AaNnXx9D0dHhBb#");
  static const QString modifiers = QStringLiteral("<>![]{}");
  TMaskLayout layout;
  const qsizetype end = mask.indexOf(u';');
  const QString pattern = end < 0 ? mask : mask.left(end);
  if (end >= 0 && end + 1 < mask.size())
    layout.blank = mask.at(end + 1);
  for (qsizetype i = 0; i < pattern.size(); ++i) {
    const QChar c = pattern.at(i);
    if (c == u'\\' && i + 1 < pattern.size()) {
      layout.places << false;
      ++i;
    } else if (!modifiers.contains(c)) {
      layout.places << placeholders.contains(c);
    }
  }
  return layout;
}

} // namespace

QString StoredMaskedText(const QLineEdit &box)
{
  if (box.inputMask().isEmpty())
    return box.text();
  // text() drops the empty places; the stored form keeps each as a blank.
  const TMaskLayout layout = ParseMask(box.inputMask());
  QString shown = box.displayText();
  bool anyFilled = false;
  for (qsizetype i = 0; i < shown.size() && i < layout.places.size(); ++i) {
    if (!layout.places.at(i))
      continue;
    if (shown.at(i) == layout.blank)
      shown[i] = u' ';
    else
      anyFilled = true;
  }
  return anyFilled ? shown : QString();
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
