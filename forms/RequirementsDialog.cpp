/*
 * Builds the "Required Fields" dialog from fixed pixel rectangles and fonts. Execute creates a
 * fresh dialog for each request, fills in the message and items, and shows it modally through
 * ShowModal. It then turns the result and the "Ignore Requirements" box into a
 * TRequirementsAnswer. Install registers Execute as the process-wide requirements handler.
 */
#include "forms/RequirementsDialog.h"

#include "forms/DialogLayout.h"

#include "common/DialogSeam.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>

TfrmRequirements::TfrmRequirements(QWidget *parent) : QDialog(parent)
{
  setObjectName(QStringLiteral("frmRequirements"));
  setWindowTitle(QStringLiteral("Required Fields"));
  setFont(DialogPixelFont("MS Sans Serif", 13));
  // A fixed size, because every control is placed at absolute pixel positions inside it.
  setFixedSize(348, 296);
  fMessage = PlaceDialogControl<QLabel>(this, "lblMessage", QRect(12, 7, 309, 42));
  fMessage->setWordWrap(true);
  // Plain text, so a message containing markup is shown as written.
  fMessage->setTextFormat(Qt::PlainText);
  fMessage->setFont(DialogPixelFont("Arial", 13));
  fItems = PlaceDialogControl<QListWidget>(this, "lstItems", QRect(8, 56, 321, 185));
  auto *note = PlaceDialogControl<QLabel>(this, "Label1", QRect(8, 248, 325, 18));
  note->setFont(DialogPixelFont("Arial", 13));
  note->setText(QStringLiteral("Required fields will be highlighted when you click Close"));
  fIgnore = PlaceDialogControl<QCheckBox>(this, "chkIgnore", QRect(8, 270, 233, 17));
  fIgnore->setText(QStringLiteral("Ignore Requirements"));
  fClose = PlaceDialogControl<QPushButton>(this, "Button1", QRect(248, 272, 75, 25));
  fClose->setText(QStringLiteral("&Close"));
  fClose->setDefault(true);
  // Only Close accepts the dialog; the Escape key or the window's close box rejects it, which
  // Execute reports as Dismissed.
  connect(fClose, &QPushButton::clicked, this, &QDialog::accept);
  // Centred on the primary screen's available area; with no screen, the position is left alone.
  if (const QScreen *screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());
}

TRequirementsAnswer TfrmRequirements::Execute(const TRequirementsRequest &request)
{
  TfrmRequirements dialog;
  dialog.fMessage->setText(request.message);
  dialog.fItems->addItems(request.items);
  if (ShowModal(dialog) != QDialog::Accepted)
    return TRequirementsAnswer::Dismissed;
  // After Close, the box decides the answer: ticked gives CloseIgnoring, unticked gives Close.
  return dialog.fIgnore->isChecked() ? TRequirementsAnswer::CloseIgnoring : TRequirementsAnswer::Close;
}

void TfrmRequirements::Install()
{
  SetRequirementsHandler(&TfrmRequirements::Execute);
}
