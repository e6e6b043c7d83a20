#pragma once

#include "forms/FieldItems.h"
#include "forms/FormGraphic.h"

#include <QList>
#include <QPoint>
#include <QString>

class TQVLDextrel;

enum TCaseType { ctNone, ctUppercase, ctLowercase, ctSentenceCase };
enum TCharMask {
  cmAny,
  cmNumeric,
  cmNumericExtended,
  cNumericPositiveWhole,
  cNumericNegativeWhole,
  cmDate,
  cmAlpha,
  cmAlphaNumericNoExtended
};

// One fillable field of a form: a text field, a check box, a radio button or a circle field (a
// printed choice that is circled when chosen). Values change only through SetText and SetCircled:
// check boxes and radio buttons hold "X" or nothing, selecting a radio button clears the rest of its
// ring, and every change is copied to the field's mirrors ("MAP:" fields). A circle field shows the
// part of its name after the first "_" and keeps its value in Circled.
class TFormField : public TFormGraphic {
public:
  int Key() const { return fKey; }
  void SetKey(int value) { fKey = value; }
  const QString &Name() const { return fName; }
  // Sets the name, then redoes the circle caption.
  void SetName(const QString &value);
  const QString &Text() const { return fText; }
  // The value by the field's type (see the class comment); in design mode stored unchanged.
  void SetText(const QString &value);
  TFormFieldType FieldType() const { return fFieldType; }
  // Sets the type, then redoes the circle caption.
  void SetType(TFormFieldType value);
  bool IsCircleField() const { return fFieldType == fftCircle; }
  // A circle field has a value when circled, any other field when its trimmed text is not empty.
  bool HasValue() const;
  // The other members of the radio ring, following Previous from this field; the walk stops at a
  // missing link, at this field, or at a member met before.
  QList<TFormField *> RingMembers() const;

  QPoint InsertPt() const { return fInsertPt; }
  void SetInsertPt(QPoint value) { fInsertPt = value; }
  int PreviousKey() const { return fPreviousKey; }
  void SetPreviousKey(int value) { fPreviousKey = value; }
  // The next member of the radio ring, or none.
  TFormField *Previous() const { return fPrevious; }
  void SetPrevious(TFormField *value) { fPrevious = value; }

  // True also for a mirror (a name beginning with "MAP:", case-sensitive).
  bool ReadOnly() const;
  void SetReadOnly(bool value) { fReadOnly = value; }
  bool Designing() const { return fDesigning; }
  void SetDesigning(bool value) { fDesigning = value; }
  int TextLength() const { return fTextLength; }
  void SetTextLength(int value) { fTextLength = value; }
  bool Bold() const { return fBold; }
  void SetBold(bool value) { fBold = value; }
  bool Circled() const { return fCircled; }
  // Sets the flag; a circle field passes it on to its mirrors.
  void SetCircled(bool value);
  bool Required() const { return fRequired; }
  void SetRequired(bool value) { fRequired = value; }
  // The trimmed description, or the trimmed name when the description is blank.
  QString Description() const;
  void SetDescription(const QString &value) { fDescription = value; }
  int Page() const { return fPage; }
  void SetPage(int value) { fPage = value; }
  // The mirror fields of this field (not owned).
  const QList<TFormField *> &Children() const { return fChildren; }
  void AddChild(TFormField *mirror) { fChildren.append(mirror); }
  bool AutoTab() const { return fAutoTab; }
  void SetAutoTab(bool value) { fAutoTab = value; }
  int MaxChars() const { return fMaxChars; }
  void SetMaxChars(int value) { fMaxChars = value; }
  TCaseType CaseType() const { return fCaseType; }
  void SetCaseType(TCaseType value) { fCaseType = value; }
  TCharMask CharMask() const { return fCharMask; }
  void SetCharMask(TCharMask value) { fCharMask = value; }
  bool FilledCheckbox() const { return fFilledCheckbox; }
  void SetFilledCheckbox(bool value) { fFilledCheckbox = value; }
  bool NoCircleText() const { return fNoCircleText; }
  void SetNoCircleText(bool value) { fNoCircleText = value; }

  // The character, or the null character when the field's mask does not allow it.
  QChar ProcessCharacter(QChar c) const;

  // Draws the value (or the name in design mode) at InsertPt in the canvas font the viewer set.
  void Draw(dxp::Canvas &canvas) override;
  // Draws a value text at (x, y): circles, the PDF font scale, and characters condensed evenly when
  // the text is wider than the field.
  void DrawText(dxp::Canvas &canvas, int x, const QString &text, int y);

  // Creates the fields of the viewer's form with their rings and mirrors.
  static void Load(TQVLDextrel &viewer, const QString &folder);
  // Adds the fields of another field file of the folder (its name with or without ".crf") to the
  // viewer, each on the page its record names: key, name, rectangle, insert point, type and ring
  // only. Raises Exception when the file exists but cannot be read.
  static void Import(TQVLDextrel &viewer, const QString &fileName, const QString &folder);
  // Numbers the viewer's fields 1, 2, ... in page and field order, then writes them as the form's
  // field file in a record version (0 means the newest) through a temporary file.
  static void Save(TQVLDextrel &viewer, const QString &folder, int version);

private:
  void DoCircleNameParsing();
  void SelectRadio();
  QString TextToDraw() const;

  QPoint fInsertPt;
  QString fName;
  QString fText;
  int fKey = 0;
  int fPreviousKey = 0;
  TFormField *fPrevious = nullptr;
  TFormFieldType fFieldType = fftText;
  bool fReadOnly = false;
  bool fDesigning = false;
  int fTextLength = 0;
  bool fBold = false;
  bool fCircled = false;
  bool fRequired = false;
  QString fDescription;
  int fPage = 0;
  QList<TFormField *> fChildren;
  bool fAutoTab = false;
  int fMaxChars = 0;
  TCaseType fCaseType = ctNone;
  TCharMask fCharMask = cmAny;
  bool fFilledCheckbox = false;
  bool fNoCircleText = false;
};

bool IsNumeric(QChar c);
bool IsAlpha(QChar c);
// The text in a field's case: every letter, accented ones too, upper-cased (ctUppercase) or lower-cased
// (ctLowercase), or lower-cased with the first character upper-cased (ctSentenceCase). Each UTF-16 unit
// maps to one, so the length stays: "ß" has no one-letter capital and stays as it is. A letter of the
// code page never becomes one outside it ("µ" and "ƒ" stay), so the form still saves as cp1252.
QString InFieldCase(const QString &text, TCaseType caseType);
