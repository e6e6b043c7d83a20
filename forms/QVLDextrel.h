#pragma once

#include "forms/DextrelLogic.h"
#include "forms/FormField.h"
#include "forms/FormPage.h"
#include "forms/PageDrawing.h"

#include "platform/IniFile.h"
#include "platform/canvas/Canvas.h"

#include <QPoint>
#include <QSet>
#include <QSize>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QIODevice;
class TAcordFormUserImage;
class TQVLOutputBase;
class TQVLOutputCanvas;

// The viewer of one form: it owns the pages of the loaded form (numbered from 1) with every graphic
// and field, and the form's field rules; it loads and empties a form, maps its canvas so one logical
// unit is a thousandth of an inch of the 8.5 by 11 inch paper, paints the current page and draws the
// fields with their backgrounds. The window that hosts it gives it its client size and scroll
// position, and hands it the canvas to paint on.
//
// The class is split by topic: QVLDextrel.cpp loads, maps and paints; ViewerSettings.cpp reads the
// per-form settings and sets values by name; ViewerRules.cpp checks a form before output;
// ViewerPrinting.cpp prints onto an output device; ViewerExport.cpp exports HTML and listings. The
// widget that shows it is TQVLDextrelControl (QVLDextrelControl.cpp, its input in ViewerInput.cpp).
class TQVLDextrel {
public:
  TQVLDextrel();
  virtual ~TQVLDextrel();
  TQVLDextrel(const TQVLDextrel &) = delete;
  TQVLDextrel &operator=(const TQVLDextrel &) = delete;

  // The form-definition folder, always ending in a separator; setting it opens the reader of its
  // "config.ini" (which is read only when asked).
  const QString &FormsPath() const { return fDataPath; }
  virtual void SetDataPath(const QString &path);

  // Loads the form whose definition files bear the base name: separators (when LoadSeperators is
  // on), pictures, user pictures, shading, boxes, static text, fields and rules, then page 1. The
  // same non-empty name again does nothing; an empty name leaves the viewer empty. A failure leaves
  // FormName empty and passes on; the graphics placed before it stay until the next load.
  const QString &FormName() const { return fName; }
  virtual void LoadForm(const QString &name);
  // Frees every page with its graphics and fields, and every rule.
  void EmptyForm();

  int PageCount() const { return int(fPages.size()); }
  // Page n, counted from 1. Raises Exception "List index out of bounds (n)" outside 1 to PageCount.
  TFormPage &GetPages(int n) const;
  // Page n, with empty pages appended until it exists (loading).
  TFormPage &PageFor(int n);
  int Page() const { return fPage; }
  // Goes to page n, clamped to 1..PageCount (0 without pages); a change resets the scroll position
  // and fires OnPageChange.
  virtual void SetPage(int n);
  std::function<void(int)> OnPageChange;

  std::vector<std::unique_ptr<TDextrelLogic>> &Logic() { return fLogic; }
  const std::vector<std::unique_ptr<TDextrelLogic>> &Logic() const { return fLogic; }
  // True when the field is one of the fields of an at-least-one rule.
  bool FieldUsedInLogic(const TFormField &field) const;

  // The first field, pages in order and fields in field order, whose name matches ignoring ASCII
  // case, or whose key is the key; none when there is no such field.
  TFormField *GetFieldByName(const QString &name) const;
  TFormField *GetFieldByKey(int key) const;
  // Every user picture of every page, appended to dest in page and paint order.
  void GetUserImages(QList<TAcordFormUserImage *> &dest) const;

  // The form's settings in "config.ini" of the forms folder, read anew at every call; a missing or
  // unreadable file, section or key gives the default (ViewerSettings.cpp).
  bool UseCircleFields() const;
  bool UsesEStamp() const;
  QString FlattenedPDFFileName() const;
  QString InstructionPDFFileName() const;
  QString EStampByLineField() const;
  bool UsesFlattenedPDF() const { return !FlattenedPDFFileName().isEmpty(); }
  bool UsesInstructionPDF() const { return !InstructionPDFFileName().isEmpty(); }
  // The page, X and Y of "eStampPosition": its first three parts separated by commas, each a whole
  // number (blanks around them ignored); parts after the third are not read. Raises Exception
  // naming "config.ini", the form and the value when there are fewer than three or one of the three
  // is not a whole number.
  void GetEStampCoordinates(int &page, int &x, int &y) const;
  // The field's name in the form's PDF: the value under its name (a radio button: the part before the
  // first "_", the rest appended again) in the section "<form>_PDFMap", else the name itself. A field
  // whose own name is no key there is found under the first of its old names (ReadFieldRenames, read
  // once for the loaded form) that is, and named as it was under that name, so that a map written
  // before a rename still maps it.
  QString GetPDFFieldName(const TFormField &field) const;
  // The renames of the form whose definition files bear the base name in the folder: the lines
  // "OldName=NewName" of its ".trn" file, each an earlier name of a field and the name it has now;
  // none when the form has no rename file. Raises Exception naming a rename file that cannot be read.
  static QStringList ReadFieldRenames(const QString &folder, const QString &baseName);
  // The field's value as its PDF field takes it: the text, but a circle field's caption only while
  // it is circled (an uncircled one gives an empty text).
  static QString GetPDFFieldValue(const TFormField &field);

  // Values and flags of the loaded fields by name; unknown names read as empty and are ignored when
  // set. An uncircled circle field counts as blank. GetFieldEditable gives the field's read-only flag
  // (true: read-only; false for an unknown name) and SetFieldEditable sets it, as their callers expect.
  bool AllFieldsAreBlank() const;
  QString GetFieldValue(const QString &name) const;
  void SetFieldValue(const QString &name, const QString &value);
  void ClearFields();
  bool GetFieldEditable(const QString &name) const;
  void SetFieldEditable(const QString &name, bool value);
  // Sets the read-only flag of every field now loaded; fields loaded later are not affected.
  bool ReadOnly() const { return fReadOnly; }
  void SetReadOnly(bool value);

  // Output check (ViewerRules.cpp): required fields page by page, then the field rules. A failure
  // shows the requirements dialog, switches the highlight on, puts the focus on the field concerned
  // and answers false; true when EnforceRequirements is off or everything is complete.
  bool OKToPrint();
  bool CheckLogic();
  void ShowRequiredFieldWarning(const QString &message, const QStringList *items, const QString &single);
  static QStringList CreateDescriptionStringsForField(const QList<TFormField *> &fields);
  // Puts the editor on the field, making its page current and scrolling it into view; the window of
  // the control does it, the model alone has no editor.
  virtual void SetFocusToField(TFormField *field);

  // Screen mapping and painting.
  int Magnification() const { return fMagnification; }
  // The value comes from a user-editable file: below 20 it reads as 100, above 2000 as 2000.
  virtual void SetMagnification(int value);
  QSize ClientSize() const { return fClientSize; }
  void SetClientSize(QSize size) { fClientSize = size; }
  QPoint ScrollPos() const { return fScrollPos; }
  void SetScrollPos(QPoint pos) { fScrollPos = pos; }
  // Sets the isotropic screen mapping: the scroll position at the window's top left, one inch of
  // the form LOGPIXELS pixels at 100 percent, the form area centred in a wider window.
  void PrepareCanvas(dxp::Canvas &canvas) const;
  // Paints the white paper and, when FormVisible, the current page (DrawPage on the screen). An
  // error raised by a graphic skips that graphic; each graphic's error is reported once, through
  // the paint error reporter (ErrorMessage unless replaced), after the page is painted.
  void Paint(dxp::Canvas &canvas);
  void SetPaintErrorReporter(std::function<void(const QString &)> reporter);

  // The number of leading characters of the field's value (a circle field: its whole text), or of a
  // text, that fit the rectangle's width, measured character by character in the canvas font.
  int GetScreenFieldLength(const TFormField &field, const dxp::Canvas &canvas) const;
  int GetScreenRectFieldLength(const dxp::TRect &rect, const QString &text, const dxp::Canvas &canvas) const;

  // The canvas font of a field: "Courier New", black, as high as the field plus 3 units; circle
  // fields 138 units or the circle field font.
  void SetupCanvasFontForDraw(const TFormField &field, dxp::Canvas &canvas) const;
  // Draws a field with its background on the screen, or as a print job wants it (with the fill text
  // in place of every value when one is set). Without an output: a print job while Printing is on.
  void DrawFormField(TFormField &field, dxp::Canvas &canvas);
  void DrawFormField(TFormField &field, dxp::Canvas &canvas, TPageOutput output);

  // A plain value file of "name=value" lines. Loading gives each named field its value (circle
  // fields are circled by a non-blank value; a line without "=" names no field) and tells whether
  // the file existed; saving appends a line per field to the file's lines, which must exist (raises
  // Exception otherwise).
  bool LoadDataFromFile(const QString &fileName);
  bool SaveDataToFile(const QString &fileName);

  // Settings of the control.
  dxp::WinColor FieldBackgroundColor() const { return fFieldBkColor; }
  void SetFieldBkColor(dxp::WinColor value);
  bool ReadOnlysReceiveFocus() const { return fReadOnlysReceiveFocus; }
  void SetReadOnlysReceiveFocus(bool value);
  bool ReadOnlysGetFormBackground() const { return fReadOnlysGetFormBackground; }
  void SetReadOnlysGetFormBackground(bool value);
  bool FormVisible() const { return fFormVisible; }
  void SetFormVisible(bool value) { fFormVisible = value; }
  int MinEditSize() const { return fMinEditSize; }
  void SetMinEditSize(int value) { fMinEditSize = value; }
  // Fields loaded later take these too.
  bool BoldFields() const { return fBoldFields; }
  void SetBoldFields(bool value);
  bool FilledCheckboxes() const { return fFilledCheckboxes; }
  void SetFilledCheckboxes(bool value);
  bool EnforceRequirements() const { return fEnforceRequirements; }
  void SetEnforceRequirements(bool value) { fEnforceRequirements = value; }
  const dxp::CanvasFont &CircleFieldFont() const { return fCircleFieldFont; }
  void SetCircleFieldFont(const dxp::CanvasFont &font) { fCircleFieldFont = font; }
  bool UseCircleFieldFont() const { return fUseCircleFieldFont; }
  void SetUseCircleFieldFont(bool value) { fUseCircleFieldFont = value; }
  bool HighlightRequiredFields() const { return fHighlightRequiredFields; }
  void SetHighlightRequiredFields(bool value) { fHighlightRequiredFields = value; }
  bool PrintFormFieldsOnly() const { return fPrintFormFieldsOnly; }
  void SetPrintFormFieldsOnly(bool value) { fPrintFormFieldsOnly = value; }
  bool LoadSeperators() const { return fLoadSeperators; }
  void SetLoadSeperators(bool value) { fLoadSeperators = value; }
  const QString &FillTextForFields() const { return fFillTextForFields; }
  void SetFillTextForFields(const QString &value) { fFillTextForFields = value; }
  // A print job is drawing; the print loop sets it around the job.
  bool Printing() const { return fPrinting; }
  void SetPrinting(bool value) { fPrinting = value; }
  const QString &Version() const { return fVersion; }
  double PrinterAdjust() const { return fPrinterAdjust; }
  void SetPrinterAdjust(double value) { fPrinterAdjust = value; }
  int PrinterTopOffset() const { return fPrinterTopOffset; }
  void SetPrinterTopOffset(int value) { fPrinterTopOffset = value; }
  int PrinterLeftOffset() const { return fPrinterLeftOffset; }
  void SetPrinterLeftOffset(int value) { fPrinterLeftOffset = value; }

  // Printing (ViewerPrinting.cpp). Print draws pages nStartPage to nEndPage (from 1; 0 or less for
  // the start: the first page; 0 or less or past the last page for the end: the last page) onto the
  // alternate output when one is set, else onto the system printer with the progress dialog. A start
  // page past the last page starts no job; a start of 0 or less always starts one, so a viewer
  // without pages runs a job without pages (a blank page on a PDF device). An error while drawing
  // passes on after the job is cleaned up: offsets restored, alternate output cleared, nothing
  // submitted.
  void Print(int startPage, int endPage);
  void SetupPrinterCoordinates(TQVLOutputBase &device);
  TQVLOutputCanvas *AlternateOutputCanvas() const { return fAlternateOutputCanvas; }
  void SetAlternateOutputCanvas(TQVLOutputCanvas *device) { fAlternateOutputCanvas = device; }
  // Writes the form as HTML text (UTF-16LE, CR LF) with every coordinate divided by adj.
  bool SaveToHTML(QIODevice &stream, int adj);
  // Orders the graphics of every page by their top edge and writes a listing of each page into the
  // temporary folder ("HTMLPage<n>.txt").
  void SortByTop();

protected:
  // Asks the hosting window for a repaint; nothing without one.
  virtual void Invalidate() {}
  void DoPageChange();
  // Called by SetPage after a new page became current (scroll position 0), before OnPageChange.
  virtual void PageShown() {}
  // Called when the pages are about to be freed, so nothing keeps one of their fields.
  virtual void FormEmptying() {}
  // Called after the read-only flag of loaded fields was set from here.
  virtual void ReadOnlyChanged() {}

private:
  void LoadKinds();
  void DrawWithFillText(TFormField &field, dxp::Canvas &canvas);
  void ReportPaintErrors(const QStringList &messages);

  QString fName;
  QString fDataPath;
  int fMagnification = 100;
  dxp::WinColor fFieldBkColor = 0xFFF0F0;
  bool fReadOnlysReceiveFocus = false;
  bool fReadOnlysGetFormBackground = true;
  bool fFormVisible = true;
  int fMinEditSize = 15;
  bool fBoldFields = false;
  bool fFilledCheckboxes = false;
  bool fPrinting = false;
  QString fVersion = QStringLiteral("2.0");
  bool fEnforceRequirements = false;
  dxp::CanvasFont fCircleFieldFont{QStringLiteral("Arial"), 120, 0, 0};
  bool fUseCircleFieldFont = false;
  bool fHighlightRequiredFields = false;
  bool fPrintFormFieldsOnly = false;
  QString fFillTextForFields;
  bool fLoadSeperators = false;
  bool fReadOnly = false;
  std::unique_ptr<TIniFile> fConfig;
  // The renames of the form at FormsPath and FormName, read when the PDF map first needs them.
  struct TRenamesRead {
    QString form;
    QStringList renames;
  };
  mutable std::optional<TRenamesRead> fRenames;
  std::vector<std::unique_ptr<TFormPage>> fPages;
  int fPage = 0;
  double fPrinterAdjust = 1.0;
  int fPrinterTopOffset = 0;
  int fPrinterLeftOffset = 0;
  TQVLOutputCanvas *fAlternateOutputCanvas = nullptr;
  std::vector<std::unique_ptr<TDextrelLogic>> fLogic;

  QSize fClientSize{250, 150};
  QPoint fScrollPos{0, 0};
  std::function<void(const QString &)> fPaintErrorReporter;
  QSet<const TFormGraphic *> fReportedPaintErrors;
};
