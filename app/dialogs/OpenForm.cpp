#include "app/dialogs/OpenForm.h"

#include "app/appobject/DextrelApp.h"
#include "app/appobject/WidgetPieces.h"
#include "common/General.h"
#include "common/Messages.h"
#include "forms/FormDataIO.h"
#include "forms/FormMapRecord.h"

#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QStorageInfo>
#include <QTextDocument>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

const QString kSavedFormSuffix = QStringLiteral(".afd");
const QStringList kApplicantFields = {QStringLiteral("Applicant1"), QStringLiteral("Applicant2"),
                                      QStringLiteral("ApplicantAddress1"),
                                      QStringLiteral("ApplicantAddress2")};
const QStringList kPolicyFields = {QStringLiteral("Company"), QStringLiteral("PolicyNumber"),
                                   QStringLiteral("Effective"), QStringLiteral("Expiration")};
constexpr int kPathRole = Qt::UserRole;
// The lines a preview box shows without scrolling, one for each of its fields.
constexpr int kPreviewLines = 4;

QLabel *BoldLabel(const QString &text, QWidget *parent)
{
  auto *label = new QLabel(text, parent);
  QFont font = label->font();
  font.setBold(true);
  label->setFont(font);
  return label;
}

QPushButton *BoldButton(const QString &text, const char *name, QWidget *parent)
{
  auto *button = new QPushButton(text, parent);
  button->setObjectName(QString::fromLatin1(name));
  QFont font = button->font();
  font.setBold(true);
  button->setFont(font);
  return button;
}

// A read-only memo on the colour of button faces that the Tab key passes by, as high as its lines
// take. The memo counts a line as shown when its bottom, with the document's margin under the last
// line, lies within the viewport less the margin at the top and one pixel: four lines and both margins
// alone leave the fourth line a pixel short, and a scroll bar comes up for lines that fit.
QPlainTextEdit *PreviewMemo(const char *name, QWidget *parent)
{
  auto *memo = new QPlainTextEdit(parent);
  memo->setObjectName(QString::fromLatin1(name));
  memo->setReadOnly(true);
  memo->setFocusPolicy(Qt::ClickFocus);
  const int line = int(std::ceil(QFontMetricsF(memo->font()).lineSpacing()));
  const int margin = int(std::ceil(memo->document()->documentMargin()));
  memo->setFixedHeight(kPreviewLines * line + 2 * margin + 1 + 2 * memo->frameWidth());
  QPalette palette = memo->palette();
  palette.setColor(QPalette::Base, palette.color(QPalette::Button));
  memo->setPalette(palette);
  return memo;
}

// The non-empty values of the fields as the form shows them once loaded, one line each: a file saved
// under the fields' old names shows its values too.
QString PreviewLines(const TFormDataIO &io, const QStringList &renames, const QStringList &fields)
{
  QStringList lines;
  for (const QString &field : fields) {
    const QString value = io.GetLoadedValue(field, renames);
    if (!value.isEmpty())
      lines << value;
  }
  return lines.join(QLatin1Char('\n'));
}

} // namespace

TOpenForm::TOpenForm(TQvlDextrelApp *app, QWidget *parent) : QDialog(parent), fApp(app)
{
  setObjectName(QStringLiteral("OpenForm"));
  setWindowTitle(QStringLiteral("Open Form"));
  setSizeGripEnabled(true);

  auto *splitter = new QSplitter(Qt::Horizontal, this);
  auto *left = new QWidget(splitter);
  fDrives = new QComboBox(left);
  fDrives->setObjectName(QStringLiteral("cboDrive"));
  fFolders = new QListWidget(left);
  fFolders->setObjectName(QStringLiteral("DirectoryListBox"));
  auto *leftLayout = new QVBoxLayout(left);
  leftLayout->setContentsMargins(0, 0, 0, 0);
  leftLayout->addWidget(fDrives);
  leftLayout->addWidget(fFolders, 1);

  auto *right = new QWidget(splitter);
  fFiles = new QListWidget(right);
  fFiles->setObjectName(QStringLiteral("FileListBox"));
  fFiles->setSelectionMode(QAbstractItemView::ExtendedSelection);
  fFiles->setUniformItemSizes(true);
  fFiles->installEventFilter(this);
  // A double click anywhere in the list, also below its last file, is the OK action.
  fFiles->viewport()->installEventFilter(this);
  auto *rightLayout = new QVBoxLayout(right);
  rightLayout->setContentsMargins(0, 0, 0, 0);
  rightLayout->addWidget(BoldLabel(QStringLiteral("Saved Form Files"), right));
  rightLayout->addWidget(fFiles, 1);
  splitter->setStretchFactor(1, 1);

  auto *preview = new QGroupBox(QStringLiteral("Form Preview"), this);
  fForm = BoldLabel(QString(), preview);
  fForm->setObjectName(QStringLiteral("lblForm"));
  fDate = BoldLabel(QString(), preview);
  fDate->setObjectName(QStringLiteral("lblDate"));
  auto *line = new QFrame(preview);
  line->setFrameShape(QFrame::HLine);
  line->setFrameShadow(QFrame::Sunken);
  fApplicant = PreviewMemo("memApplicant", preview);
  fPolicy = PreviewMemo("memPolicy", preview);
  auto *grid = new QGridLayout(preview);
  grid->addWidget(new QLabel(QStringLiteral("Form Type"), preview), 0, 0);
  grid->addWidget(fForm, 0, 1, 1, 3);
  grid->addWidget(new QLabel(QStringLiteral("Last Saved Date"), preview), 1, 0);
  grid->addWidget(fDate, 1, 1, 1, 3);
  grid->addWidget(line, 2, 0, 1, 4);
  grid->addWidget(new QLabel(QStringLiteral("Applicant"), preview), 3, 0, Qt::AlignTop);
  grid->addWidget(fApplicant, 3, 1);
  grid->addWidget(new QLabel(QStringLiteral("Policy"), preview), 3, 2, Qt::AlignTop);
  grid->addWidget(fPolicy, 3, 3);
  grid->setColumnStretch(1, 1);
  grid->setColumnStretch(3, 1);

  auto *ok = BoldButton(QStringLiteral("OK"), "btnOK", this);
  auto *cancel = BoldButton(QStringLiteral("Cancel"), "btnCancel", this);
  ok->setAutoDefault(false);
  cancel->setAutoDefault(false);
  auto *buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(ok);
  buttons->addWidget(cancel);

  auto *layout = new QVBoxLayout(this);
  layout->addWidget(splitter, 1);
  layout->addWidget(preview);
  layout->addLayout(buttons);
  resize(640, 520);

  connect(ok, &QPushButton::clicked, this, [this] { RunGuarded([this] { AcceptWhenChosen(); }); });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(fFiles->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this] { CurrentFileChanged(); });
  connect(fFolders, &QListWidget::itemActivated, this, [this](const QListWidgetItem *item) {
    RunGuarded([this, item] { SetDirectory(item->data(kPathRole).toString()); });
  });
  connect(fDrives, &QComboBox::activated, this, [this](int index) {
    RunGuarded([this, index] { SetDirectory(fDrives->itemData(index).toString()); });
  });

  FillDrives();
  ClearPreview();
}

void TOpenForm::SetDirectory(const QString &directory)
{
  fDirectory = QDir::cleanPath(QDir(directory).absolutePath());
  FillFolders();
  FillFiles();
  // The volume that holds the folder: the longest mount point it lies in.
  int best = -1;
  qsizetype bestLength = -1;
  const QString inside = fDirectory + QLatin1Char('/');
  for (int i = 0; i < fDrives->count(); ++i) {
    QString root = fDrives->itemData(i).toString();
    CheckAddTrailingBackSlash(root);
    if (inside.startsWith(root) && root.size() > bestLength) {
      best = i;
      bestLength = root.size();
    }
  }
  fDrives->setCurrentIndex(best);
}

void TOpenForm::FillDrives()
{
  QList<QStorageInfo> volumes = QStorageInfo::mountedVolumes();
  std::sort(volumes.begin(), volumes.end(),
            [](const QStorageInfo &a, const QStorageInfo &b) { return a.rootPath() < b.rootPath(); });
  for (const QStorageInfo &volume : volumes) {
    if (!volume.isValid() || !volume.isReady())
      continue;
    const QString name = volume.name().isEmpty()
                             ? volume.rootPath()
                             : QStringLiteral("%1 [%2]").arg(volume.rootPath(), volume.name());
    fDrives->addItem(name, volume.rootPath());
  }
  // Every folder lies on the root volume, even where the system lists it as no mount of its own.
  if (fDrives->findData(QStringLiteral("/")) < 0)
    fDrives->insertItem(0, QStringLiteral("/"), QStringLiteral("/"));
}

// The folder's ancestors from the root down, the folder itself, then its subfolders, each indented
// one step below its parent.
void TOpenForm::FillFolders()
{
  fFolders->clear();
  QStringList chain;
  for (QDir dir(fDirectory);;) {
    chain.prepend(dir.absolutePath());
    if (!dir.cdUp())
      break;
  }
  const QString indent = QStringLiteral("  ");
  int depth = 0;
  for (const QString &path : chain) {
    const QString name = path == QLatin1String("/") ? path : QFileInfo(path).fileName();
    auto *item = new QListWidgetItem(indent.repeated(depth++) + name, fFolders);
    item->setData(kPathRole, path);
  }
  fFolders->setCurrentRow(fFolders->count() - 1);
  QStringList subfolders = QDir(fDirectory).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
  std::sort(subfolders.begin(), subfolders.end(),
            [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
  QString base = fDirectory;
  CheckAddTrailingBackSlash(base);
  for (const QString &name : subfolders) {
    auto *item = new QListWidgetItem(indent.repeated(depth) + name, fFolders);
    item->setData(kPathRole, base + name);
  }
}

void TOpenForm::FillFiles()
{
  QStringList names;
  for (QDirIterator it(fDirectory, QDir::Files); it.hasNext();) {
    it.next();
    const QString name = it.fileName();
    if (name.endsWith(kSavedFormSuffix, Qt::CaseInsensitive))
      names << name;
  }
  std::sort(names.begin(), names.end(),
            [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
  fFiles->clear();
  fFiles->addItems(names);
  // The first file is chosen, so that OK or Return takes it, and the preview follows; left as it was, the
  // preview would describe a file of the folder just left. A folder without saved forms has none to follow.
  if (fFiles->count() == 0)
    ClearPreview();
  else
    fFiles->setCurrentRow(0, QItemSelectionModel::ClearAndSelect);
}

void TOpenForm::ClearPreview()
{
  fForm->clear();
  fDate->clear();
  fApplicant->clear();
  fPolicy->clear();
}

// A press makes the file under it the current one, and a drag moves it on: the preview waits until the
// button is let go, so that it describes the file the drag ends on, and a file that cannot be read is
// reported once, not in a box that would take the release.
void TOpenForm::CurrentFileChanged()
{
  fPreviewOnRelease = fPressedOnFiles && QGuiApplication::mouseButtons() != Qt::NoButton;
  if (!fPreviewOnRelease)
    SetPreviewInformation();
}

// The list keeps the press and sees its release wherever it happens, also outside the list.
void TOpenForm::FilesMouseEvent(const QEvent &event)
{
  if (event.type() == QEvent::MouseButtonPress) {
    fPressedOnFiles = true;
    return;
  }
  if (event.type() != QEvent::MouseButtonRelease || QGuiApplication::mouseButtons() != Qt::NoButton)
    return;
  fPressedOnFiles = false;
  if (std::exchange(fPreviewOnRelease, false))
    SetPreviewInformation();
}

void TOpenForm::SetPreviewInformation()
{
  const QListWidgetItem *item = fFiles->currentItem();
  if (!item)
    return;
  ClearPreview();
  QString file = fDirectory;
  CheckAddTrailingBackSlash(file);
  file += item->text();
  try {
    TDBRecords formList(*fApp->DB(), fApp->DataPath(), kFormMapTable);
    formList.SetReadOnly(true);
    const auto io = TFormDataIO::CreateIOStream(file, formList);
    io->Read();
    fForm->setText(io->FormTitleName());
    fDate->setText(QFileInfo(file).lastModified().toString(QStringLiteral("MM/dd/yyyy")));
    const QStringList renames = io->ReadFormRenames(fApp->FormDefFilesDataPath());
    fApplicant->setPlainText(PreviewLines(*io, renames, kApplicantFields));
    fPolicy->setPlainText(PreviewLines(*io, renames, kPolicyFields));
    fApplicant->moveCursor(QTextCursor::Start);
    fPolicy->moveCursor(QTextCursor::Start);
  } catch (const std::exception &error) {
    ClearPreview();
    ExceptionMessage(QStringLiteral("The saved form %1 cannot be previewed.").arg(file), QString(), error);
  }
}

void TOpenForm::SetSelectedFiles()
{
  fSelectedFiles.clear();
  QString folder = fDirectory;
  CheckAddTrailingBackSlash(folder);
  for (int i = 0; i < fFiles->count(); ++i) {
    if (fFiles->item(i)->isSelected())
      fSelectedFiles << folder + fFiles->item(i)->text();
  }
}

bool TOpenForm::DoCheckOkClick()
{
  SetSelectedFiles();
  if (!fSelectedFiles.isEmpty())
    return true;
  InfoMessage(QStringLiteral("No files selected"));
  return false;
}

void TOpenForm::AcceptWhenChosen()
{
  if (DoCheckOkClick())
    accept();
}

void TOpenForm::showEvent(QShowEvent *event)
{
  QDialog::showEvent(event);
  fFolders->setFocus();
}

bool TOpenForm::eventFilter(QObject *watched, QEvent *event)
{
  if (watched == fFiles->viewport() && event->type() == QEvent::MouseButtonDblClick) {
    RunGuarded([this] { AcceptWhenChosen(); });
    return true;
  }
  if (watched == fFiles->viewport())
    FilesMouseEvent(*event);
  if (watched == fFiles && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent *>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      RunGuarded([this] { AcceptWhenChosen(); });
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}
