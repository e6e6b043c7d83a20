/*
 * Builds the About box in its constructor: logo, version and build, the program file's
 * modification date shown as the compile date, and the install folder as a blue, underlined label.
 * That label's text is shortened with an ellipsis to a fixed width, and the full path is its
 * tooltip. An event filter opens the folder on mouse release. ShowQVLAboutBox runs the box modally
 * on the stack and processes events only after the box is destroyed.
 */
#include "app/dialogs/AboutBox.h"

#include "app/appobject/WidgetPieces.h"

#include "appbase/LoggerObj.h"
#include "appbase/QVLApp.h"
#include "common/DialogSeam.h"
#include "common/ShellLaunch.h"
#include "common/TextEllipsis.h"
#include "common/WindowHelpers.h"

#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFileInfo>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int InstallLabelWidth = 260;

QLabel *AddRow(QFormLayout *form, QWidget *parent, const QString &caption, const char *name,
               const QString &text)
{
  auto *label = new QLabel(text, parent);
  label->setObjectName(QString::fromLatin1(name));
  form->addRow(caption, label);
  return label;
}

} // namespace

TAboutBox::TAboutBox(TQVLApp &appInfo, QWidget *parent) : QDialog(parent), fAppInfo(appInfo)
{
  setObjectName(QStringLiteral("AboutBox"));
  const QString logo = fAppInfo.GetUIDefAppData(QStringLiteral("LogoFile"));
  // A LogoFile entry in the UI definition replaces the default file name; either name is appended
  // to AppPath.
  fImageFile = fAppInfo.AppPath() + (logo.isEmpty() ? QStringLiteral("qvl.bmp") : logo);
  setWindowTitle(QStringLiteral("About Quillmere Software ") + fAppInfo.AppName());
  auto *layout = new QVBoxLayout(this);
  MakeWhiteWindow(this);
  auto *image = new QLabel(this);
  image->setObjectName(QStringLiteral("Image"));
  image->setAlignment(Qt::AlignHCenter);
  // Without the logo file the image label collapses to zero height instead of leaving an empty
  // gap.
  if (QFileInfo(fImageFile).isFile())
    image->setPixmap(QPixmap(fImageFile));
  else
    image->setFixedHeight(0);
  layout->addWidget(image);

  auto *form = new QFormLayout();
  auto *versionCaption = new QLabel(QStringLiteral("Version"), this);
  versionCaption->setObjectName(QStringLiteral("lblVersionCaption"));
  auto *version =
      new QLabel(fAppInfo.VersionNumber() + QStringLiteral("   Build: ") + fAppInfo.BuildNumber(), this);
  version->setObjectName(QStringLiteral("lblVersion"));
  form->addRow(versionCaption, version);
  AddRow(form, this, QStringLiteral("Compile Date:"), "lblCompileDate",
         QFileInfo(ProgramFilePath()).lastModified().date().toString(QStringLiteral("MM/dd/yyyy")));
  fLblInstall = AddRow(form, this, QStringLiteral("Install Location:"), "lblInstall", QString());
  // The label's fixed width and the width passed to CheckNeedForEllipses are the same constant, so
  // the shortened text fits the label.
  fLblInstall->setFixedWidth(InstallLabelWidth);
  QFont underlined = fLblInstall->font();
  underlined.setUnderline(true);
  fLblInstall->setFont(underlined);
  fLblInstall->setStyleSheet(QStringLiteral("color: #0000ff"));
  fLblInstall->setCursor(Qt::PointingHandCursor);
  // The text is set after the font changes, so the ellipsis is measured with the label's final
  // font.
  fLblInstall->setText(
      CheckNeedForEllipses(fLblInstall->fontMetrics(), fAppInfo.AppPath(), InstallLabelWidth));
  fLblInstall->setToolTip(fAppInfo.AppPath());
  fLblInstall->installEventFilter(this);
  layout->addLayout(form);

  auto *buttons = new QDialogButtonBox(this);
  QPushButton *clipboard =
      buttons->addButton(QStringLiteral("Install Loc to Clipboard"), QDialogButtonBox::ActionRole);
  clipboard->setObjectName(QStringLiteral("btnClipboard"));
  clipboard->setToolTip(QStringLiteral("Paste Installation Location to Windows Clipboard"));
  // The button copies the full path, not the possibly shortened text shown.
  connect(clipboard, &QPushButton::clicked, this,
          [this] { QApplication::clipboard()->setText(fAppInfo.AppPath()); });
  QPushButton *ok = buttons->addButton(QDialogButtonBox::Ok);
  ok->setObjectName(QStringLiteral("OKButton"));
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  layout->addWidget(buttons);
}

void TAboutBox::showEvent(QShowEvent *event)
{
  QDialog::showEvent(event);
  // The box is sized to its content after it is shown and then centred, so centring uses the final
  // size.
  adjustSize();
  CenterForm(this);
}

bool TAboutBox::eventFilter(QObject *watched, QEvent *event)
{
  // Releasing the mouse on the path label opens the install folder; the event still goes on to the
  // base filter.
  if (watched == fLblInstall && event->type() == QEvent::MouseButtonRelease)
    OpenDocumentOrReport(fAppInfo.AppPath());
  return QDialog::eventFilter(watched, event);
}

void ShowQVLAboutBox(TQVLApp &appInfo, QWidget *parent)
{
  {
    TAboutBox box(appInfo, parent);
    ShowModal(box);
  }
  QCoreApplication::processEvents();
}
