/*
 * The stamp picker's behaviour. The constructor builds a menu bar, the stamp list, a preview label
 * and three buttons. Each time the dialog is shown, showEvent rebuilds the list from the folder
 * given to SetPath. Import, delete and rename each end with RefreshStamps, so the list matches the
 * folder after a command even when the command failed. Stamp reads the selection through
 * SelectedFile, which counts the current row only while it is selected, and fClear overrides it.
 */
#include "app/dialogs/SelectStamp.h"

#include "app/appobject/WidgetPieces.h"
#include "common/DialogSeam.h"
#include "common/General.h"
#include "common/Messages.h"
#include "common/ShellHelpers.h"
#include "common/ShellLaunch.h"
#include "platform/StoredPath.h"

#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QVBoxLayout>

// The picker offers its commands through the menu bar only. A management panel and a group box that
// were never shown carried the same commands, and a clipboard import that only they reached: all three
// are left out.

namespace {

// The page that explains electronic stamps and which carriers accept them.
const QString kStampHelpAddress = QStringLiteral("https://www.quillmere.example/dextrel/estamp-help.html");
// The list is filled with files matching "*" plus this extension, and import and rename always
// write a file with this extension.
const QString kStampExtension = QStringLiteral(".bmp");
// The item text holds only the stamp's name, so SelectedFile joins fPath with the file name stored
// under this role, not with the text.
constexpr int kFileRole = Qt::UserRole;
// ViewStamp scales an image down only when it is larger than the label's current size, which never
// falls below this.
const QSize kPreviewSize(320, 220);

// A stamp's name is its file name without the extension (from the last ".").
QString StampNameOf(const QString &fileName)
{
  // For example, "Smith.old.bmp" gives "Smith.old", and a name without a dot comes back whole.
  const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
  return dot < 0 ? fileName : fileName.left(dot);
}

// A name the user typed may not reach outside the stamp folder, and must leave a name once its
// extension is gone.
bool IsUsableStampName(const QString &name)
{
  // Any "..", even inside a name such as "a..b", refuses the name, as does any forward or back
  // slash.
  return !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) &&
         !name.contains(QLatin1String("..")) && !RemoveFileExtension(name).trimmed().isEmpty();
}

void RefuseStampName(const QString &name)
{
  InfoMessage(QStringLiteral("The name %1 cannot be used for a stamp.").arg(name));
}

} // namespace

TfrmSelectStamp::TfrmSelectStamp(QWidget *parent) : QDialog(parent)
{
  setObjectName(QStringLiteral("frmSelectStamp"));
  setWindowTitle(QStringLiteral("eStamp Selection"));
  // With only the title hint kept, the title bar has no close, minimise or maximise buttons, so
  // the user leaves through the dialog's own buttons.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  setFont(QFont(QStringLiteral("Tahoma")));

  auto *menuBar = new QMenuBar(this);
  QMenu *manage = menuBar->addMenu(QStringLiteral("Stamp Management"));
  manage->addAction(QStringLiteral("Add/Import Stamp"), this,
                    [this] { RunGuarded([this] { ImportStamp(); }); });
  manage->addAction(QStringLiteral("Delete Stamp"), this, [this] { RunGuarded([this] { DeleteStamp(); }); });
  manage->addAction(QStringLiteral("Rename Stamp"), this, [this] { RunGuarded([this] { RenameStamp(); }); });
  // Help is a plain action on the bar, not a menu, so one click opens the page.
  menuBar->addAction(QStringLiteral("Help"), this, [this] { ShowHelp(); });

  fStamps = new QListWidget(this);
  fStamps->setObjectName(QStringLiteral("lstStamps"));
  fStamps->setMinimumWidth(180);
  // The current row changes before the row is selected, so the preview follows the selection: a click
  // or a key that moves it.
  connect(fStamps, &QListWidget::itemSelectionChanged, this, [this] { RunGuarded([this] { ViewStamp(); }); });
  // A double click on a row applies it, just like "Apply to Form".
  connect(fStamps, &QListWidget::itemDoubleClicked, this, [this] { RunGuarded([this] { UseStamp(); }); });

  auto *preview = new QGroupBox(QStringLiteral("Preview"), this);
  fImage = new QLabel(preview);
  fImage->setObjectName(QStringLiteral("imgStamp"));
  fImage->setAlignment(Qt::AlignCenter);
  fImage->setMinimumSize(kPreviewSize);
  // The filter turns a double click on the preview into UseStamp.
  fImage->installEventFilter(this);
  fNoStamps =
      new QLabel(QStringLiteral("No Stamps are Available to Use.  Click the Help link below."), preview);
  fNoStamps->setObjectName(QStringLiteral("lblNoStamps"));
  fNoStamps->setStyleSheet(QStringLiteral("color: maroon;"));
  fNoStamps->setWordWrap(true);
  fNoStamps->setAlignment(Qt::AlignCenter);
  // Stays hidden until RefreshStamps finds no stamps in the folder.
  fNoStamps->hide();
  auto *previewLayout = new QVBoxLayout(preview);
  previewLayout->addWidget(fImage, 1);
  previewLayout->addWidget(fNoStamps);

  auto *use = new QPushButton(QStringLiteral("Apply to Form"), this);
  use->setObjectName(QStringLiteral("btnUse"));
  // As the default button, Enter applies the selected stamp.
  use->setDefault(true);
  connect(use, &QPushButton::clicked, this, [this] { RunGuarded([this] { UseStamp(); }); });
  auto *clear = new QPushButton(QStringLiteral("No Stamp on Form"), this);
  clear->setObjectName(QStringLiteral("btnClear"));
  connect(clear, &QPushButton::clicked, this, [this] {
    // Set before accept, so Stamp returns empty and the caller removes the stamp, even while a row
    // is still selected.
    fClear = true;
    accept();
  });
  auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
  cancel->setObjectName(QStringLiteral("btnCancel"));
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

  fHelp = new QLabel(QStringLiteral("Click for Help and to check Carrier Participation"), this);
  fHelp->setObjectName(QStringLiteral("lblHelp"));
  fHelp->setStyleSheet(QStringLiteral("color: blue; text-decoration: underline;"));
  fHelp->setCursor(Qt::PointingHandCursor);
  // The filter turns a mouse release on this label into ShowHelp, so the label behaves like a
  // link.
  fHelp->installEventFilter(this);

  auto *top = new QHBoxLayout;
  top->addWidget(fStamps);
  top->addWidget(preview, 1);
  auto *buttons = new QHBoxLayout;
  buttons->addWidget(fHelp);
  buttons->addStretch(1);
  buttons->addWidget(use);
  buttons->addWidget(clear);
  buttons->addWidget(cancel);
  auto *layout = new QVBoxLayout(this);
  layout->setMenuBar(menuBar);
  layout->addLayout(top, 1);
  layout->addLayout(buttons);
}

void TfrmSelectStamp::SetPath(const QString &path)
{
  fPath = path;
  // Later code joins fPath directly to file names (fPath + name + ".bmp"), so the path must end in
  // a separator.
  CheckAddTrailingBackSlash(fPath);
}

QString TfrmSelectStamp::Stamp() const
{
  return fClear ? QString() : SelectedFile();
}

QString TfrmSelectStamp::SelectedName() const
{
  const QListWidgetItem *item = fStamps->currentItem();
  // The current item counts only while it is selected, and a list with no rows has no current
  // item, so both cases give an empty name.
  return item && item->isSelected() ? item->text() : QString();
}

QString TfrmSelectStamp::SelectedFile() const
{
  const QListWidgetItem *item = fStamps->currentItem();
  return item && item->isSelected() ? fPath + item->data(kFileRole).toString() : QString();
}

void TfrmSelectStamp::RefreshStamps(const QString &selectName)
{
  {
    // Without the blocker, clear and setCurrentItem would each fire itemSelectionChanged and
    // preview a half-built list. The single ViewStamp after this block previews the final choice.
    const QSignalBlocker blocker(fStamps);
    fStamps->clear();
    fImage->clear();
    // A folder that cannot be listed gives no files, so the "no stamps" label appears instead of
    // an error.
    for (const QString &file :
         GetStringListOfFiles(fPath, QStringLiteral("*") + kStampExtension).value_or(QStringList{})) {
      auto *item = new QListWidgetItem(StampNameOf(file), fStamps);
      item->setData(kFileRole, file);
    }
    if (fStamps->count() > 0) {
      const QList<QListWidgetItem *> found =
          selectName.isEmpty() ? QList<QListWidgetItem *>{}
                               : fStamps->findItems(selectName, Qt::MatchExactly | Qt::MatchCaseSensitive);
      // In the list's default single selection, making the item current also selects it, and
      // SelectedFile needs that.
      fStamps->setCurrentItem(found.isEmpty() ? fStamps->item(0) : found.first());
    }
  }
  fNoStamps->setVisible(fStamps->count() == 0);
  // With an empty list there is no selection, so the preview stays as cleared above.
  ViewStamp();
}

void TfrmSelectStamp::ViewStamp()
{
  const QString file = SelectedFile();
  // With no selected row, the picture already shown is left in place.
  if (file.isEmpty())
    return;
  fImage->clear();
  QImageReader reader(file);
  const QImage image = reader.read();
  // For an unreadable file, the preview stays empty because it was cleared above.
  if (image.isNull()) {
    ErrorMessage(QStringLiteral("The stamp file %1 cannot be shown: %2").arg(file, reader.errorString()));
    return;
  }
  // For example, a 300×200 image in a 320×220 label is shown as it is, while a 640×220 image is
  // scaled to 320×110 to keep its shape.
  const bool fits = image.width() <= fImage->width() && image.height() <= fImage->height();
  fImage->setPixmap(QPixmap::fromImage(
      fits ? image : image.scaled(fImage->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

void TfrmSelectStamp::UseStamp()
{
  // The dialog is accepted only with a selected row. Otherwise the user is told, the first row is
  // selected, which previews it, and the dialog stays open.
  if (!SelectedName().isEmpty()) {
    accept();
    return;
  }
  InfoMessage(QStringLiteral("Please select a stamp to apply to the form"));
  if (fStamps->count() > 0)
    fStamps->setCurrentRow(0);
}

void TfrmSelectStamp::ImportStamp()
{
  TFileDialogRequest request;
  request.kind = TFileDialogKind::Open;
  request.folder = fPath;
  // Whatever file is chosen, its copy is named with the ".bmp" extension, so a ".QXI" file is also
  // stored under a ".bmp" name.
  request.filter = QStringLiteral("Stamp Formats|*.BMP;*.QXI;");
  const QString source = RunFileDialogForOne(request);
  if (source.isEmpty())
    return;
  // For example, "/tmp/Smith.QXI" gives "Smith" and the target "Smith.bmp" in the stamp folder.
  const QString name = RemoveFileExtension(QFileInfo(source).fileName());
  // A file such as ".bmp" leaves no name, so it is refused and the whole file name is shown.
  if (name.trimmed().isEmpty()) {
    RefuseStampName(QFileInfo(source).fileName());
    return;
  }
  const QString target = dxp::ResolvePathForWriting(fPath + name + kStampExtension);
  if (!CreateCopyOfFile(source, target))
    ErrorMessage(QStringLiteral("The stamp %1 could not be copied to %2.").arg(source, target));
  // The row is chosen by the resolved target's file name, which is the file the copy wrote.
  RefreshStamps(StampNameOf(QFileInfo(target).fileName()));
}

void TfrmSelectStamp::DeleteStamp()
{
  // The name is read before the question so that the prompt can show it.
  const QString name = SelectedName();
  if (name.isEmpty()) {
    InfoMessage(QStringLiteral("Please select an item to remove"));
    fStamps->setFocus();
    return;
  }
  if (!YesNo(QStringLiteral("Are you sure you want to remove %1?").arg(name)))
    return;
  const QString file = SelectedFile();
  // A failed removal is reported, and the list is still rebuilt from the folder as it now stands.
  if (!QFile::remove(file))
    ErrorMessage(QStringLiteral("The stamp file %1 could not be removed.").arg(file));
  // An empty name makes RefreshStamps select the first row.
  RefreshStamps(QString());
}

void TfrmSelectStamp::RenameStamp()
{
  const QString oldName = SelectedName();
  if (oldName.isEmpty()) {
    InfoMessage(QStringLiteral("Please select an item to rename"));
    fStamps->setFocus();
    return;
  }
  // The input box starts with the current name.
  QString newName = oldName;
  if (!InputQuery(QStringLiteral("eStamp Rename"), QStringLiteral("Provide a name for the eStamp"), newName))
    return;
  if (!IsUsableStampName(newName)) {
    RefuseStampName(newName);
    return;
  }
  // The extension is removed, so typing "Jones.bmp" gives the stamp Jones.
  RenameStampTo(oldName, RemoveFileExtension(newName));
}

// The old file goes only once its copy exists under the new name; a new name that is the same file
// (Smith for Smith, or Smith.old) keeps the one copy, renamed only when its letters' case changes.
void TfrmSelectStamp::RenameStampTo(const QString &oldName, const QString &newName)
{
  // The selection has not changed since oldName was read, so this is that stamp's file.
  const QString source = SelectedFile();
  const QString wanted = fPath + newName + kStampExtension;
  const QString target = dxp::ResolvePathForWriting(wanted);
  QString kept = oldName;
  if (QFileInfo(target) == QFileInfo(source)) {
    if (newName == oldName)
      kept = newName;
    else if (QFile::rename(source, wanted))
      kept = newName;
    else
      ErrorMessage(QStringLiteral("The stamp file %1 could not be renamed to %2.").arg(source, wanted));
  } else if (!CreateCopyOfFile(source, target) || !QFileInfo::exists(target)) {
    ErrorMessage(QStringLiteral("The stamp %1 could not be copied to %2.").arg(source, target));
  } else {
    // kept becomes the new file's name, so the list selects the renamed stamp.
    kept = StampNameOf(QFileInfo(target).fileName());
    if (!QFile::remove(source))
      ErrorMessage(QStringLiteral("The stamp file %1 could not be removed.").arg(source));
  }
  // After any failure, kept is still oldName, so the original row is selected again.
  RefreshStamps(kept);
}

void TfrmSelectStamp::ShowHelp()
{
  // When the page cannot be opened, the callback shows the address in an error box.
  OpenDocument(kStampHelpAddress,
               [] { ErrorMessage(QStringLiteral("Unable to open %1").arg(kStampHelpAddress)); });
}

void TfrmSelectStamp::showEvent(QShowEvent *event)
{
  QDialog::showEvent(event);
  // The list is filled on each show rather than in the constructor, because the caller sets the
  // folder after constructing the dialog; every showing rereads the folder.
  RunGuarded([this] { RefreshStamps(QString()); });
}

bool TfrmSelectStamp::eventFilter(QObject *watched, QEvent *event)
{
  // The double click is consumed here, so it does not reach the label.
  if (watched == fImage && event->type() == QEvent::MouseButtonDblClick) {
    RunGuarded([this] { UseStamp(); });
    return true;
  }
  // The help link acts on release rather than press, the way a link does, and consumes the event.
  if (watched == fHelp && event->type() == QEvent::MouseButtonRelease) {
    ShowHelp();
    return true;
  }
  // All other events go on to the dialog's normal handling.
  return QDialog::eventFilter(watched, event);
}
