#pragma once

#include <QDialog>
#include <QString>

class QCheckBox;
class QLineEdit;
class TQVLDextrel;

// A developer aid: the form of a viewer written as a PDF with one PDF text field over each form field,
// named like the form field, as a start for a form's flattened PDF.

// Where the PDF fields go: a form field's edges in thousandths of an inch, divided by the divisors and
// rounded, plus the whole-pixel offsets, give pixels at 96 per inch from the PDF page's top-left corner.
struct TPDFFieldPlacement {
  double WidthAdj = 10.5;
  double HeightAdj = 10.5;
  int TopAdj = 13;
  int LeftAdj = 18;
};

// Writes output: input with a text field added for every field of the viewer's form, page p of the form
// onto PDF page startPage + p - 1; each named like its form field (with pdfNames: by its name in the
// form's PDF, GetPDFFieldName) and, with insertNames, showing that name as its value. A name already in the
// PDF gets no second field. True when a mirror field ("MAP:") was met. Raises Exception naming the file when
// input cannot be read, a page is missing or output cannot be written (output then stays as it was).
bool AddFormFieldsToPDF(const TQVLDextrel &viewer, const QString &input, const QString &output,
                        const TPDFFieldPlacement &placement, int startPage, bool insertNames,
                        bool pdfNames = false);

// Asks for the placement and the output file with TfrmAddPDFFields (the name proposed in the documents
// folder from the title), writes the form through CreatePDF to the output name + "temp", adds the fields,
// opens the result with the desktop's application and removes the temporary file. A failure is shown as
// "Sorry, an exception was raised. " with the message; the temporary file then stays.
void FieldsIntoPDF(TQVLDextrel &viewer, const QString &formTitle);

// The dialog "Add fields to PDF": the placement, kept in [PDFFieldInfo] of "QvlForms.Ini", the start
// page, whether the fields show their names, and the output file.
class TfrmAddPDFFields : public QDialog {
  Q_OBJECT
public:
  explicit TfrmAddPDFFields(QWidget *parent = nullptr);

  // The divisors as decimal numbers ("." is the decimal separator in any locale, as is the locale's
  // own), the offsets and the start page as whole numbers. Raise Exception naming the edit when its
  // text is no such number.
  TPDFFieldPlacement Placement() const;
  int StartPage() const;
  bool InsertNames() const;
  QString FileName() const;
  void SetFileName(const QString &fileName);
  void SetFieldStart(const QString &text);

  // The settings file and its section.
  static QString SettingsFile();

protected:
  void showEvent(QShowEvent *event) override;

private:
  void FormShow();
  void Button4Click();
  void Button3Click();

  QLineEdit *fWidth = nullptr;
  QLineEdit *fHeight = nullptr;
  QLineEdit *fLeft = nullptr;
  QLineEdit *fTop = nullptr;
  QLineEdit *fFieldStart = nullptr;
  QCheckBox *fInsertNames = nullptr;
  QLineEdit *fFileName = nullptr;
};
