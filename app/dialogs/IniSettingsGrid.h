#pragma once

#include <QString>
#include <QWidget>

#include <memory>

class QTableWidget;
class QTableWidgetItem;
class TIniFile;

// A two-column grid of the keys of one section of an ini file ("Section" and "Value"), in the order
// the file lists them. Only the value column can be edited; each value is written under the current
// section as soon as its cell editor closes (Enter, another cell, leaving the grid), never while the
// editor is open. A write that fails shows "Unable to write to <file>" and the grid keeps the typed
// text.
class TIniDataFrame : public QWidget {
  Q_OBJECT
public:
  explicit TIniDataFrame(QWidget *parent = nullptr);
  ~TIniDataFrame() override;

  QTableWidget &Grid() const { return *fGrid; }

  const QString &IniFileName() const { return fIniFileName; }
  // Drops the open ini file, opens the named one (none when the name is empty) and forgets the
  // current section.
  void SetIniFileName(const QString &fileName);
  const QString &CurrentSection() const { return fCurrentSection; }

  // Shows the section; as current, its edits are written back to it.
  void LoadSection(const QString &section, bool asCurrent);
  // Fills the grid with the keys of the section (the file's first section when the name is empty):
  // one row per key, at least one row; one empty row when the file has no sections or not this one.
  // Nothing when no ini file is open.
  void DoLoadSection(const QString &section);
  // Shows every section in turn, so that the grid ends on the last one.
  void LoadIniData_REWORK();
  // Leaves the grid with its headings only.
  void ClearDisplay();
  void ClearIniFile();
  // Writes the value under the key of the section when an ini file is open; raises Exception
  // "Unable to write to <file>" when the write fails.
  void DoUpdateEditedData(const QString &section, const QString &key, const QString &value);
  bool AllowEdit() const { return fAllowEdit; }
  void SetAllowEdit(bool value);
  void ExpandSection(const QString &) {}

private:
  void CellEdited(QTableWidgetItem *item);
  void SetEmptyRow();
  void SetColumnWidths(int keyWidth);

  QTableWidget *fGrid = nullptr;
  QString fIniFileName;
  QString fCurrentSection;
  std::unique_ptr<TIniFile> fIni;
  bool fAllowEdit = true;
};
