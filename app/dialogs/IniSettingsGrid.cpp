/*
 * Keeps a two-column QTableWidget in step with one section of an ini file opened through an owned
 * TIniFile. DoLoadSection fills the key and value rows with the grid's signals blocked. Afterwards
 * the itemChanged connection passes each edit in the value column to DoUpdateEditedData, under the
 * current section. SetIniFileName replaces the file and clears the current section, so LoadSection
 * with asCurrent true decides where edits go.
 */
#include "app/dialogs/IniSettingsGrid.h"

#include "common/Messages.h"
#include "platform/IniFile.h"

#include <QHeaderView>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int kKeyColumn = 0;
constexpr int kValueColumn = 1;
// AnyKeyPressed lets typing start an edit. SetAllowEdit switches between these triggers and none.
constexpr QAbstractItemView::EditTriggers kEditTriggers =
    QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed;

QTableWidgetItem *KeyItem(const QString &key)
{
  auto *item = new QTableWidgetItem(key);
  // Leaving out ItemIsEditable makes the cell read-only. SetEmptyRow uses these items for both of
  // its cells.
  item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
  return item;
}

} // namespace

TIniDataFrame::TIniDataFrame(QWidget *parent) : QWidget(parent)
{
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  fGrid = new QTableWidget(1, 2, this);
  fGrid->setObjectName(QStringLiteral("Grid"));
  fGrid->setHorizontalHeaderLabels({QStringLiteral("Section"), QStringLiteral("Value")});
  fGrid->verticalHeader()->hide();
  fGrid->setSelectionMode(QAbstractItemView::ContiguousSelection);
  fGrid->setEditTriggers(kEditTriggers);
  layout->addWidget(fGrid);
  SetEmptyRow();
  connect(fGrid, &QTableWidget::itemChanged, this, &TIniDataFrame::CellEdited);
}

TIniDataFrame::~TIniDataFrame() = default;

void TIniDataFrame::SetIniFileName(const QString &fileName)
{
  fIni.reset();
  fIniFileName = fileName;
  if (!fileName.isEmpty())
    fIni = std::make_unique<TIniFile>(fileName);
  fCurrentSection.clear();
}

void TIniDataFrame::LoadSection(const QString &section, bool asCurrent)
{
  if (asCurrent)
    fCurrentSection = section;
  DoLoadSection(section);
}

void TIniDataFrame::DoLoadSection(const QString &section)
{
  if (!fIni)
    return;
  // The blocker keeps the setItem calls below from reaching CellEdited, so loading never writes
  // back to the file.
  const QSignalBlocker loading(fGrid);
  const QStringList sections = fIni->ReadSections();
  // An empty name shows the file's first section: with [A] and [B], "" shows A.
  const QString shown = section.isEmpty() && !sections.isEmpty() ? sections.first() : section;
  if (sections.isEmpty() || !fIni->SectionExists(shown)) {
    SetEmptyRow();
    return;
  }
  const QStringList keys = fIni->ReadSection(shown);
  if (keys.isEmpty()) {
    SetEmptyRow();
    return;
  }
  fGrid->setRowCount(static_cast<int>(keys.size()));
  int keyWidth = 0;
  for (int row = 0; row < keys.size(); ++row) {
    const QString &key = keys.at(row);
    fGrid->setItem(row, kKeyColumn, KeyItem(key));
    fGrid->setItem(row, kValueColumn, new QTableWidgetItem(fIni->ReadString(shown, key, QString())));
    // The widest key, measured in the grid's font, sets the key column's width.
    keyWidth = std::max(keyWidth, fGrid->fontMetrics().horizontalAdvance(key));
  }
  SetColumnWidths(keyWidth);
  // Puts the cursor on the first value, so typing edits that value straight away.
  fGrid->setCurrentCell(0, kValueColumn);
}

void TIniDataFrame::LoadIniData_REWORK()
{
  if (!fIni)
    return;
  // Each call replaces the grid's rows, so only the last section stays visible.
  for (const QString &section : fIni->ReadSections())
    DoLoadSection(section);
}

void TIniDataFrame::ClearDisplay()
{
  // Setting the row count to zero removes the rows but keeps the header labels.
  fGrid->setRowCount(0);
}

void TIniDataFrame::ClearIniFile()
{
  fIni.reset();
}

void TIniDataFrame::DoUpdateEditedData(const QString &section, const QString &key, const QString &value)
{
  if (fIni)
    fIni->WriteString(section, key, value);
}

void TIniDataFrame::SetAllowEdit(bool value)
{
  fAllowEdit = value;
  fGrid->setEditTriggers(value ? kEditTriggers : QAbstractItemView::NoEditTriggers);
}

// The grid reports a cell's text only when its editor has closed, so each report is one committed edit.
void TIniDataFrame::CellEdited(QTableWidgetItem *item)
{
  // Rows without a key, such as the empty row, are skipped because there is no key to write under.
  if (item->column() != kValueColumn)
    return;
  const QTableWidgetItem *keyItem = fGrid->item(item->row(), kKeyColumn);
  if (!keyItem || keyItem->text().isEmpty())
    return;
  // On failure the message is shown and the cell keeps the text that was typed.
  try {
    DoUpdateEditedData(fCurrentSection, keyItem->text(), item->text());
  } catch (const std::exception &error) {
    ErrorMessage(QString::fromUtf8(error.what()));
  }
}

// A row with no key: nothing typed there could be written, so neither cell can be edited.
void TIniDataFrame::SetEmptyRow()
{
  const QSignalBlocker loading(fGrid);
  fGrid->setRowCount(1);
  fGrid->setItem(0, kKeyColumn, KeyItem(QString()));
  fGrid->setItem(0, kValueColumn, KeyItem(QString()));
}

void TIniDataFrame::SetColumnWidths(int keyWidth)
{
  // A 60-pixel key gives a 76-pixel key column. In a 400-pixel grid the value column gets 400 - 24
  // - 76 = 300. max(0, …) keeps a narrow grid from getting a negative width.
  const int keyColumn = keyWidth + 16;
  fGrid->setColumnWidth(kKeyColumn, keyColumn);
  fGrid->setColumnWidth(kValueColumn, std::max(0, fGrid->width() - 24 - keyColumn));
}
