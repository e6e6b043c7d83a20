#pragma once

#include <QList>
#include <QString>
#include <QWidget>

class QGridLayout;
class QLineEdit;
class TAgencyInformation;

// A masked box whose required places are only partly filled, and the message that names it.
struct TIncompleteBox {
  QLineEdit *box = nullptr;
  QString message;
};

// The edit boxes of one agency-information record: name, two address lines, city, state, zip code,
// phone, fax, e-mail and the agency code, which is the record's ProducerID (its AgencyCode is not
// shown). Zip code, phone and fax are masked boxes; their text is stored as StoredMaskedText gives
// it ("(   ) 555 - 1234", "02134", "02134-1234").
class TAgencyInfoFrame : public QWidget {
  Q_OBJECT
public:
  explicit TAgencyInfoFrame(QWidget *parent = nullptr);

  // Copies the record's ten fields into the boxes.
  void PopulateControls(const TAgencyInformation &info);
  // Copies the boxes back into the same ten fields of the record.
  void UpdateData(TAgencyInformation &info) const;

  // The first of zip code, phone and fax whose required places are only partly filled ("five digits
  // required", "seven digits required"); box is null when each is complete or empty.
  TIncompleteBox FirstIncompleteBox() const;

  // Puts the focus in the Name box with its text selected, as a dialog opens on its first box.
  void FocusFirstBox();

  bool ReadOnly() const { return fReadOnly; }
  // Makes all ten boxes read-only or editable.
  void SetReadOnly(bool value);

private:
  QLineEdit *AddBox(QGridLayout &grid, int row, int column, const QString &label, const char *name,
                    int span = 1);
  QLineEdit *AddMaskedBox(QGridLayout &grid, int row, int column, const QString &label, const char *name,
                          const QString &mask, const QString &requirement);

  struct TMaskedBox {
    QLineEdit *box;
    QString label;
    QString requirement;
  };

  bool fReadOnly = false;
  QLineEdit *fName = nullptr;
  QLineEdit *fAddress1 = nullptr;
  QLineEdit *fAddress2 = nullptr;
  QLineEdit *fCity = nullptr;
  QLineEdit *fState = nullptr;
  QLineEdit *fZip = nullptr;
  QLineEdit *fPhone = nullptr;
  QLineEdit *fFax = nullptr;
  QLineEdit *fEmail = nullptr;
  QLineEdit *fCode = nullptr;
  QList<TMaskedBox> fMaskedBoxes;
};

// The text of a masked box as stored: its shown text with a blank in each empty place, or empty text
// when no place is filled. An optional part at the end of the mask ends the text where its filled
// places end: left empty it is dropped with the literal characters before it ("02134-____" is
// "02134"), partly filled it keeps what was typed ("02134-12__" is "02134-12"). Empty places before
// the end stay blanks ("(   ) 555 - 1234"). A box without a mask gives its text.
QString StoredMaskedText(const QLineEdit &box);
