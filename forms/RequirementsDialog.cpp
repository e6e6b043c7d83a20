#include "forms/RequirementsDialog.h"

#include "platform/CanvasFonts.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>

namespace {

QFont PixelFont(const char *windowsName, int pixels)
{
  QFont font(dxp::CanvasFonts::MapFamily(QLatin1String(windowsName)));
  font.setPixelSize(pixels);
  return font;
}

template <typename T> T *Place(QWidget *parent, const char *name, QRect geometry)
{
  auto *widget = new T(parent);
  widget->setObjectName(QLatin1String(name));
  widget->setGeometry(geometry);
  return widget;
}

} // namespace

TfrmRequirements::TfrmRequirements(QWidget *parent) : QDialog(parent)
{
  setObjectName(QStringLiteral("frmRequirements"));
  setWindowTitle(QStringLiteral("Required Fields"));
  setFont(PixelFont("MS Sans Serif", 13));
  setFixedSize(348, 296);
  fMessage = Place<QLabel>(this, "lblMessage", QRect(12, 7, 309, 42));
  fMessage->setWordWrap(true);
  fMessage->setTextFormat(Qt::PlainText);
  fMessage->setFont(PixelFont("Arial", 13));
  fItems = Place<QListWidget>(this, "lstItems", QRect(8, 56, 321, 185));
  auto *note = Place<QLabel>(this, "Label1", QRect(8, 248, 325, 18));
  note->setFont(PixelFont("Arial", 13));
  note->setText(QStringLiteral("Required fields will be highlighted when you click Close"));
  fIgnore = Place<QCheckBox>(this, "chkIgnore", QRect(8, 270, 233, 17));
  fIgnore->setText(QStringLiteral("Ignore Requirements"));
  fClose = Place<QPushButton>(this, "Button1", QRect(248, 272, 75, 25));
  fClose->setText(QStringLiteral("&Close"));
  fClose->setDefault(true);
  connect(fClose, &QPushButton::clicked, this, &QDialog::accept);
  if (const QScreen *screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());
}

TRequirementsAnswer TfrmRequirements::Execute(const TRequirementsRequest &request)
{
  TfrmRequirements dialog;
  dialog.fMessage->setText(request.message);
  dialog.fItems->addItems(request.items);
  if (dialog.exec() != QDialog::Accepted)
    return TRequirementsAnswer::Dismissed;
  return dialog.fIgnore->isChecked() ? TRequirementsAnswer::CloseIgnoring : TRequirementsAnswer::Close;
}

void TfrmRequirements::Install()
{
  SetRequirementsHandler(&TfrmRequirements::Execute);
}
