#pragma once

#include "forms/FormItems.h"

// The field rules file (extension lgc): rules that tie several fields together, by field key.

inline constexpr int kLogicDescriptionMax = 50;

// One rule: its type (0 = at least one of the fields must have a value, 1 = when any has a value all
// must), the keys of its fields and its description. Key, form and page stay 0 and empty.
class TLogicItem : public TFormItem {
public:
  qint32 LogicType() const { return fLogicType; }
  void SetLogicType(qint32 value) { fLogicType = value; }
  QList<qint32> &Fields() { return fFields; }
  const QList<qint32> &Fields() const { return fFields; }
  const QString &Description() const { return fDescription; }
  void SetDescription(const QString &value) { fDescription = value; }

protected:
  qint32 fLogicType = 0;
  QList<qint32> fFields;
  QString fDescription;
};

class TLogicItems : public TFormItems {
public:
  using TFormItems::TFormItems;
  void LoadRecords(const QStringList &) override {}
  // Reads "<folder><form>.lgc" (name resolved ignoring case). A missing file means no rules; a file that
  // exists but cannot be read raises Exception naming it. A count of 0 or less reads nothing; a file
  // shorter than its count promises is read as far as it goes, missing bytes reading as zero.
  void LoadForm(const QString &sFormName) override;
  // The same from the bytes of a field rules file; never touches the disk.
  void LoadFromBytes(QByteArrayView bytes);

  // Writes the list to "<folder><form>.lgc" through a temporary file: descriptions longer than 50
  // characters are cut, type and key count written as 16 bits. Raises Exception when it cannot be written.
  void SaveForm(const QString &sFormName);
  QByteArray ToBytes() const;

  void Add(std::unique_ptr<TLogicItem> item) { Append(std::move(item)); }
  TLogicItem *At(qsizetype i) const { return static_cast<TLogicItem *>(fList.at(size_t(i)).get()); }
};
