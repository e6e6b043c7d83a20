#pragma once

#include "forms/FormItems.h"

// The field definition file (extension crf): one binary record per fillable field, in one of four record
// versions that the size of the first record selects. All numbers are little-endian; strings are a length
// byte and cp1252 characters in a field of fixed width.

enum TFormFieldType : quint8 { fftText = 0, fftCheck = 1, fftRadio = 2, fftCircle = 3 };

// Record sizes of versions 1 to 4.
inline constexpr int kFieldRecordSizes[] = {56, 158, 166, 198};
// Longest strings a record holds.
inline constexpr int kFieldNameMax = 21;
inline constexpr int kFieldDescriptionMax = 100;
inline constexpr int kFieldCodedValueMax = 31;

class TFieldItem : public TFormItem {
public:
  const QString &Name() const { return fName; }
  void SetName(const QString &value) { fName = value; }
  // Left, top, right, bottom: X in thousandths of an inch, Y in hundredths of a line of a sixth of an inch.
  const TDefRect &BoundsRect() const { return fBoundsRect; }
  void SetBoundsRect(const TDefRect &value) { fBoundsRect = value; }
  const TDefPoint &InsertPt() const { return fInsertPt; }
  void SetInsertPt(const TDefPoint &value) { fInsertPt = value; }
  // The low byte of the stored type; a value above fftCircle is kept as read.
  TFormFieldType FieldType() const { return fFieldType; }
  void SetFieldType(TFormFieldType value) { fFieldType = value; }
  // The key of the next radio record of the ring, 0 when none.
  qint32 NextRadio() const { return fNextRadio; }
  void SetNextRadio(qint32 value) { fNextRadio = value; }
  // Left empty by the reader; the field model keeps the field it made from the record here.
  TFormGraphic *MyData() const { return fMyData; }
  void SetMyData(TFormGraphic *value) { fMyData = value; }
  bool Required() const { return fRequired; }
  void SetRequired(bool value) { fRequired = value; }
  const QString &Description() const { return fDescription; }
  void SetDescription(const QString &value) { fDescription = value; }
  qint32 MaxChars() const { return fMaxChars; } // 0 = no limit
  void SetMaxChars(qint32 value) { fMaxChars = value; }
  bool AutoTab() const { return fAutoTab; }
  void SetAutoTab(bool value) { fAutoTab = value; }
  qint32 CaseType() const { return fCaseType; } // 0 none, 1 upper, 2 lower, 3 sentence
  void SetCaseType(qint32 value) { fCaseType = value; }
  qint32 CharMask() const { return fCharMask; } // the ordinal of the field's character mask
  void SetCharMask(qint32 value) { fCharMask = value; }
  const QString &CodedValue() const { return fCodedValue; }
  void SetCodedValue(const QString &value) { fCodedValue = value; }

protected:
  QString fName;
  TDefRect fBoundsRect;
  TDefPoint fInsertPt;
  TFormFieldType fFieldType = fftText;
  qint32 fNextRadio = 0;
  TFormGraphic *fMyData = nullptr;
  bool fRequired = false;
  QString fDescription;
  qint32 fMaxChars = 0;
  bool fAutoTab = false;
  qint32 fCaseType = 0;
  qint32 fCharMask = 0;
  QString fCodedValue;
};

class TFieldItems : public TFormItems {
public:
  using TFormItems::TFormItems;
  void LoadRecords(const QStringList &) override {}
  // Reads "<folder><form>.crf" (name resolved ignoring case). A missing file means no fields; a file that
  // exists but cannot be read raises Exception naming it. A file shorter than its count promises is read
  // as far as it goes, missing bytes reading as zero; records with a page below 1 are skipped.
  void LoadForm(const QString &sFormName) override;
  // The same from the bytes of a field definition file; never touches the disk.
  void LoadFromBytes(QByteArrayView bytes, const QString &sFormName);
  // The record version (1 to 4) of the last file read, 0 before any.
  int Version() const { return fVersion; }

  // Writes the list to "<folder><form>.crf" in a record version (0 means 4), through a temporary file.
  // Strings longer than their field are cut; numbers are written in their field's width. Raises Exception
  // for a version outside 0 to 4 or when the file cannot be written.
  void SaveForm(const QString &sFormName, int version);
  QByteArray ToBytes(int version) const;

  void Add(std::unique_ptr<TFieldItem> item) { Append(std::move(item)); }
  TFieldItem *At(qsizetype i) const { return static_cast<TFieldItem *>(fList.at(size_t(i)).get()); }

private:
  int fVersion = 0;
};
