#pragma once

#include "forms/FormItems.h"
#include "forms/LayoutPages.h"

// The readers of the graphics of a form layout file: shading, lines and boxes, separators, pictures and
// user pictures (the places for a stamp). Each list reads the whole file and takes its own section out of
// every page; keys run 1, 2, 3 ... over all pages. Positions are the file's numbers times 100, rounded
// half to even (tenths of an inch become thousandths, lines of a sixth of an inch become hundredths).

// A line or box: its rectangle and line thickness as written.
class TBoxItem : public TFormItem {
public:
  const TDefRect &FormRect() const { return fRect; }
  void SetFormRect(const TDefRect &value) { fRect = value; }
  qint32 Thickness() const { return fThickness; }
  void SetThickness(qint32 value) { fThickness = value; }
  // The values as the authoring tool lists them: "name=value" words.
  QString Describe() const;

protected:
  TDefRect fRect;
  qint32 fThickness = 0;
};

// A separator: a box whose thickness stays 0.
class TSeperatorItem : public TBoxItem {
public:
  QString Describe() const;
};

// A shaded rectangle; Density is the file's percentage divided by 100 (1.0 = solid black).
class TShadeItem : public TFormItem {
public:
  const TDefRect &FormRect() const { return fRect; }
  void SetFormRect(const TDefRect &value) { fRect = value; }
  float Density() const { return fDensity; }
  void SetDensity(float value) { fDensity = value; }
  QString Describe() const;

protected:
  TDefRect fRect;
  float fDensity = 0;
};

// A picture; FileName is as written in the file, relative to the folder of the layout file.
class TImageItem : public TFormItem {
public:
  const TDefRect &FormRect() const { return fRect; }
  void SetFormRect(const TDefRect &value) { fRect = value; }
  const QString &FileName() const { return fFileName; }
  void SetFileName(const QString &value) { fFileName = value; }
  QString Describe() const;

protected:
  TDefRect fRect;
  QString fFileName;
};

// A place where the user may put a picture of his own (a stamp).
class TUserImageItem : public TFormItem {
public:
  const TDefRect &FormRect() const { return fRect; }
  void SetFormRect(const TDefRect &value) { fRect = value; }
  qint32 EditButtonLocation() const { return fEditButtonLocation; }
  void SetEditButtonLocation(qint32 value) { fEditButtonLocation = value; }
  bool CanEdit() const { return fCanEdit; }
  void SetCanEdit(bool value) { fCanEdit = value; }
  const QString &Title() const { return fTitle; }
  void SetTitle(const QString &value) { fTitle = value; }
  const QString &SaveFolder() const { return fSaveFolder; }
  void SetSaveFolder(const QString &value) { fSaveFolder = value; }
  QString Describe() const;

protected:
  TDefRect fRect;
  qint32 fEditButtonLocation = 0;
  bool fCanEdit = false;
  QString fTitle;
  QString fSaveFolder;
};

class TBoxItems : public TFormItems {
public:
  using TFormItems::TFormItems;
  using Item = TBoxItem;
  static constexpr TLayoutSection kSection = TLayoutSection::Boxes;
  void LoadRecords(const QStringList &lines) override;
  TBoxItem *At(qsizetype i) const { return static_cast<TBoxItem *>(fList.at(size_t(i)).get()); }
};

class TSeperatorItems : public TFormItems {
public:
  using TFormItems::TFormItems;
  using Item = TSeperatorItem;
  static constexpr TLayoutSection kSection = TLayoutSection::Seperators;
  void LoadRecords(const QStringList &lines) override;
  TSeperatorItem *At(qsizetype i) const { return static_cast<TSeperatorItem *>(fList.at(size_t(i)).get()); }
};

class TShadeItems : public TFormItems {
public:
  using TFormItems::TFormItems;
  using Item = TShadeItem;
  static constexpr TLayoutSection kSection = TLayoutSection::Shading;
  void LoadRecords(const QStringList &lines) override;
  TShadeItem *At(qsizetype i) const { return static_cast<TShadeItem *>(fList.at(size_t(i)).get()); }
};

// Reads pictures page by page, and stops at the first page that holds no IMAGES line.
class TImageItems : public TFormItems {
public:
  using TFormItems::TFormItems;
  using Item = TImageItem;
  static constexpr TLayoutSection kSection = TLayoutSection::Images;
  void LoadRecords(const QStringList &lines) override;
  TImageItem *At(qsizetype i) const { return static_cast<TImageItem *>(fList.at(size_t(i)).get()); }
};

// Reads user pictures page by page, and stops at the first page that holds no USERIMAGES line.
class TUserImageItems : public TFormItems {
public:
  using TFormItems::TFormItems;
  using Item = TUserImageItem;
  static constexpr TLayoutSection kSection = TLayoutSection::UserImages;
  void LoadRecords(const QStringList &lines) override;
  TUserImageItem *At(qsizetype i) const { return static_cast<TUserImageItem *>(fList.at(size_t(i)).get()); }
};

// Field getters of a layout line. Each takes the whole line; a field that is missing, empty or not a
// number raises Exception saying which field and why (the readers add the file and the line).
// Field k is the text after comma k-1 up to comma k or the end of the line.
qint32 GetTop(const QString &line);
qint32 GetLeft(const QString &line);
qint32 GetBottom(const QString &line);
qint32 GetRight(const QString &line);
qint32 GetThickness(const QString &line);              // whole number after comma 4
float GetDensity(const QString &line);                 // whole number after comma 4, divided by 100
QString GetFileName(const QString &line);              // text after comma 4, trimmed (may hold commas)
QString GetUserImageTitle(const QString &line);        // field 5, trimmed
QString GetUserImageFolder(const QString &line);       // field 6, trimmed
qint32 GetUserImageEditButtonLoc(const QString &line); // field 7 as a whole number
bool GetUserImageCanEdit(const QString &line);         // whole number after comma 7, not 0

// The rectangle of a layout line: left = field 2, top = field 1, right = field 4, bottom = field 3.
TDefRect GetFormRect(const QString &line);

// A decimal number of the layout (trimmed, "." as the decimal separator) times 100, halves to even.
// Raises Exception for an empty text, a text that is not a number or a result outside 32 bits.
qint32 DecimalTimes100(const QString &text);
// A whole number of the layout (trimmed); raises Exception for an empty text or one that is not a number.
qint32 WholeNumber(const QString &text);
