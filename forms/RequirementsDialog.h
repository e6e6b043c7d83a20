#pragma once

#include "forms/Requirements.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QListWidget;
class QPushButton;

// The "Required Fields" dialog: the message, the fields concerned, and "Ignore Requirements".
class TfrmRequirements : public QDialog {
  Q_OBJECT

public:
  explicit TfrmRequirements(QWidget *parent = nullptr);

  // Shows the request modally and tells how the dialog was closed.
  static TRequirementsAnswer Execute(const TRequirementsRequest &request);
  // Makes Execute the handler of every requirements dialog of the process.
  static void Install();

  QLabel *Message() const { return fMessage; }
  QListWidget *Items() const { return fItems; }
  QCheckBox *Ignore() const { return fIgnore; }
  QPushButton *CloseButton() const { return fClose; }

private:
  QLabel *fMessage = nullptr;
  QListWidget *fItems = nullptr;
  QCheckBox *fIgnore = nullptr;
  QPushButton *fClose = nullptr;
};
