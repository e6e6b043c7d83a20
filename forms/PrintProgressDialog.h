#pragma once

#include <QDialog>

class QLabel;
class TQVLOutputBase;

// The progress dialog of a printer job: it names the document and the page being printed, and its
// Cancel aborts the job on the device (nothing of it is printed) and hides the dialog.
class TAbortForm : public QDialog {
  Q_OBJECT
public:
  TAbortForm(QWidget *owner, TQVLOutputBase &printer);

  QString DocumentName() const;
  void SetDocName(const QString &name);
  int Pages() const { return fPages; }
  void SetPages(int pages) { fPages = pages; }
  int CurPage() const { return fPage; }
  // The page label becomes "Page <page> of <pages>.".
  void SetPage(int page);

private:
  void Button1Click();

  int fPage = 0;
  int fPages = 0;
  TQVLOutputBase &fPrinter;
  QLabel *fDocName = nullptr;
  QLabel *fPageLabel = nullptr;
};
