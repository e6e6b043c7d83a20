/*
 * Lists the form map's records whose definition files are both present in a given folder and lets
 * the user pick one. The list's sort column, sort direction and column widths are kept in the user
 * preferences settings file, along with the window placement. The constructor loads the map
 * read-only, fills the rows, restores the settings and then selects the first row. Each row stores
 * its record's index in the map, and SelectedRecord uses that index to look the record up. done
 * saves the settings on every close. SelectFormDialog copies the chosen record into the caller's
 * record only after an accepted close with a row selected.
 */
#include "app/dialogs/SelectForm.h"

#include "app/appobject/DextrelApp.h"
#include "app/appobject/WidgetPieces.h"
#include "common/DialogSeam.h"
#include "common/FormPlacement.h"
#include "common/Messages.h"
#include "forms/FormMapRecord.h"
#include "platform/AsciiText.h"
#include "platform/IniFile.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QHeaderView>
#include <QPushButton>
#include <QSet>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

const QString kSettingsSection = QStringLiteral("Form Selection Dialog");
const QString kPlacementSection = QStringLiteral("TFormSelectionForm");
constexpr int kRecordRole = Qt::UserRole;

struct TColumn {
  const char *caption;
  int width;
};
// The order gives the column indexes used by FillList's row texts and by the width keys Col0Width
// to Col4Width.
constexpr TColumn kColumns[] = {
    {"Name", 75}, {"Description", 300}, {"Edition", 75}, {"Version", 75}, {"Release Date", 100}};

// Rows sort by the text of the sort column ignoring case.
class TFormRow : public QTreeWidgetItem {
public:
  using QTreeWidgetItem::QTreeWidgetItem;

  // "abc" sorts before "ABD" because case is ignored. Outside a tree the comparison uses column 0.
  bool operator<(const QTreeWidgetItem &other) const override
  {
    const int column = treeWidget() ? treeWidget()->sortColumn() : 0;
    return text(column).compare(other.text(column), Qt::CaseInsensitive) < 0;
  }
};

QString SettingKey(const QTreeWidget &list, const QString &name)
{
  // Keys are prefixed with the list's object name, such as "lstForms SortedColumn", so that
  // several lists can share one section.
  return list.objectName() + QLatin1Char(' ') + name;
}

QString WidthKey(const QTreeWidget &list, int column)
{
  // Column 2 of lstForms gives the key "lstForms Col2Width".
  return SettingKey(list, QStringLiteral("Col%1Width").arg(column));
}

// The names of the folder's files, folded to lower case: one listing for every row of the map.
QSet<QString> FolderListing(const QString &folder)
{
  QSet<QString> names;
  // Names are folded with AsciiLower, so the ".crd" and ".crf" checks ignore ASCII case. Hidden
  // files count as well.
  for (const QString &name : QDir(folder).entryList(QDir::Files | QDir::Hidden))
    names.insert(dxp::AsciiLower(name));
  return names;
}

} // namespace

void LoadPZListSettings(QTreeWidget &list, const QString &iniFileName, const QString &section)
{
  const TIniFile ini(iniFileName);
  int column = ini.ReadInteger(section, SettingKey(list, QStringLiteral("SortedColumn")), 0);
  // A stored column outside the range, such as 7 with five columns, falls back to the first
  // column.
  if (column < 0 || column >= list.columnCount())
    column = 0;
  // Only a stored 1 means descending. Any other value, or a missing key, means ascending.
  const bool descending =
      ini.ReadInteger(section, SettingKey(list, QStringLiteral("SortedDirection")), 0) == 1;
  // Setting the indicator first makes switching sorting on the one sort of the rows.
  list.header()->setSortIndicator(column, descending ? Qt::DescendingOrder : Qt::AscendingOrder);
  list.setSortingEnabled(true);
  for (int i = 0; i < list.columnCount(); ++i) {
    // The current width is the default, so a missing key keeps that width. Stored widths of zero
    // or less are ignored.
    const int width = ini.ReadInteger(section, WidthKey(list, i), list.columnWidth(i));
    if (width > 0)
      list.setColumnWidth(i, width);
  }
}

void SavePZListSettings(const QTreeWidget &list, const QString &iniFileName, const QString &section)
{
  TIniFile ini(iniFileName);
  const QHeaderView &header = *list.header();
  // These are written under the same keys that LoadPZListSettings reads.
  ini.WriteInteger(section, SettingKey(list, QStringLiteral("SortedColumn")), header.sortIndicatorSection());
  ini.WriteInteger(section, SettingKey(list, QStringLiteral("SortedDirection")),
                   header.sortIndicatorOrder() == Qt::DescendingOrder ? 1 : 0);
  for (int i = 0; i < list.columnCount(); ++i)
    ini.WriteInteger(section, WidthKey(list, i), list.columnWidth(i));
}

TFormSelectionForm::TFormSelectionForm(TQvlDextrelApp &app, const QString &formDefFolder, QWidget *parent)
    : QDialog(parent), fFormList(std::make_unique<TDBRecords>(*app.DB(), app.DataPath(), kFormMapTable)),
      fSettingsFile(TDextrelUserPreferences::SettingsFile())
{
  setObjectName(QStringLiteral("FormSelectionForm"));
  setWindowTitle(QStringLiteral("Forms List"));
  setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                 Qt::WindowCloseButtonHint);

  fList = new QTreeWidget(this);
  fList->setObjectName(QStringLiteral("lstForms"));
  fList->setRootIsDecorated(false);
  fList->setUniformRowHeights(true);
  fList->setAllColumnsShowFocus(true);
  fList->setSelectionMode(QAbstractItemView::SingleSelection);
  QStringList captions;
  for (const TColumn &column : kColumns)
    captions << QString::fromLatin1(column.caption);
  fList->setHeaderLabels(captions);
  fList->header()->setStretchLastSection(false);
  for (int i = 0; i < fList->columnCount(); ++i)
    fList->setColumnWidth(i, kColumns[i].width);
  connect(fList, &QTreeWidget::itemDoubleClicked, this, [this] { RunGuarded([this] { SelectForm(); }); });

  auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("btnOK"));
  buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("btnCancel"));
  connect(buttons, &QDialogButtonBox::accepted, this, [this] { RunGuarded([this] { SelectForm(); }); });
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  auto *layout = new QVBoxLayout(this);
  layout->addWidget(fList, 1);
  layout->addWidget(buttons);
  resize(680, 420);

  fFormList->SetReadOnly(true);
  // FillList reads the loaded records, so the load must come first.
  fFormList->Load<TFormMapRecord>();
  FillList(formDefFolder);
  LoadFormSettings();
  SelectFirstRow();
  // Connected after the list's own sorting, so that it runs on the sorted rows.
  connect(fList->header(), &QHeaderView::sortIndicatorChanged, this, [this] { SelectFirstRow(); });
}

TFormSelectionForm::~TFormSelectionForm() = default;

void TFormSelectionForm::FillList(const QString &formDefFolder)
{
  const QSet<QString> files = FolderListing(formDefFolder);
  QList<QTreeWidgetItem *> rows;
  rows.reserve(fFormList->RecordCount());
  for (int i = 0; i < fFormList->RecordCount(); ++i) {
    const auto &record = static_cast<const TFormMapRecord &>(*fFormList->GetItems(i));
    const QString base = dxp::AsciiLower(record.FileName());
    // A record is listed only when both files are present. For FileName "Ab", the folder needs
    // "ab.crd" and "ab.crf" in any ASCII case.
    if (!files.contains(base + QStringLiteral(".crd")) || !files.contains(base + QStringLiteral(".crf")))
      continue;
    auto *row = new TFormRow(QStringList{dxp::SysTrim(record.FormName()), dxp::SysTrim(record.LongName()),
                                         dxp::SysTrim(record.Edition()), dxp::SysTrim(record.Version()),
                                         dxp::SysTrim(record.Release())});
    // The map index stays with the row through every sort, unlike the row's position in the list.
    row->setData(0, kRecordRole, i);
    rows << row;
  }
  // Rows go in unsorted. LoadPZListSettings sorts them once, when it switches sorting back on.
  fList->setSortingEnabled(false);
  fList->addTopLevelItems(rows);
}

void TFormSelectionForm::LoadFormSettings()
{
  // SaveFormSettings dereferences fPlacement, so this must run before the dialog can close.
  fPlacement = std::make_unique<TFormPlacement>(this);
  fPlacement->SetIniFileName(fSettingsFile);
  fPlacement->SetIniSection(kPlacementSection);
  fPlacement->RestoreFormPlacement();
  LoadPZListSettings(*fList, fSettingsFile, kSettingsSection);
}

void TFormSelectionForm::SaveFormSettings()
{
  fPlacement->SaveFormPlacement();
  SavePZListSettings(*fList, fSettingsFile, kSettingsSection);
}

// The list opens, and comes back from each sort, with its first row chosen: OK or Return takes it, and
// Down goes to the second row.
void TFormSelectionForm::SelectFirstRow()
{
  QTreeWidgetItem *first = fList->topLevelItem(0);
  // In an empty list nothing is chosen, and OK then shows the message from SelectForm.
  if (!first)
    return;
  fList->setCurrentItem(first);
  fList->scrollToItem(first);
}

const TFormMapRecord *TFormSelectionForm::SelectedRecord() const
{
  // The list allows single selection only, so at most one item comes back.
  const QList<QTreeWidgetItem *> selected = fList->selectedItems();
  if (selected.isEmpty())
    return nullptr;
  return static_cast<const TFormMapRecord *>(
      fFormList->GetItems(selected.first()->data(0, kRecordRole).toInt()));
}

void TFormSelectionForm::SelectForm()
{
  // Only a selected row accepts the dialog. Otherwise the dialog stays open and shows the message.
  if (SelectedRecord()) {
    accept();
    return;
  }
  InfoMessage(QStringLiteral("You need to select a form in the list or press Cancel"));
}

void TFormSelectionForm::done(int result)
{
  // OK, Cancel and the window's close button all pass through done, so each close saves the
  // placement and the list settings.
  RunGuarded([this] { SaveFormSettings(); });
  QDialog::done(result);
}

void TFormSelectionForm::showEvent(QShowEvent *event)
{
  QDialog::showEvent(event);
  // With focus on the list, arrow keys and Return act on the rows at once.
  fList->setFocus();
}

bool SelectFormDialog(TQvlDextrelApp *app, const QString &formDefFolder, TFormMapRecord &record)
{
  bool chosen = false;
  {
    // app is dereferenced here, so it must not be null. The scope destroys the dialog before
    // pending events are processed.
    TFormSelectionForm dialog(*app, formDefFolder);
    if (ShowModal(dialog) == QDialog::Accepted) {
      if (const TFormMapRecord *selected = dialog.SelectedRecord()) {
        // The record is copied out of the dialog's form list before that list is destroyed with
        // the dialog.
        record.Assign(*selected);
        chosen = true;
      }
    }
  }
  QCoreApplication::processEvents();
  return chosen;
}
