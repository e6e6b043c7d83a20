/*
 * Implements the viewer's loading, page navigation, lookups, screen mapping, painting, field
 * drawing and plain value file. LoadForm empties the form, then reads every layout kind, the
 * fields and the rules into pages created on demand by PageFor, and finally moves to page 1. Paint
 * maps the canvas with PrepareCanvas and draws the current page through DrawPage, which calls back
 * into DrawFormField for each field. fReportedPaintErrors holds addresses of graphics already
 * reported and is cleared whenever the pages are freed.
 */
#include "forms/QVLDextrel.h"

#include "forms/LayoutGraphics.h"
#include "forms/LayoutKinds.h"

#include "common/Messages.h"
#include "platform/AsciiText.h"
#include "platform/Exception.h"
#include "platform/TextFile.h"

#include <QFileInfo>

#include <cmath>

TQVLDextrel::TQVLDextrel() : fDataPath(QStringLiteral("./")) {}

TQVLDextrel::~TQVLDextrel()
{
  EmptyForm();
}

void TQVLDextrel::SetDataPath(const QString &path)
{
  fDataPath = ForcePath(path);
  // A new reader replaces the old one at every call, so settings are read from the new folder.
  fConfig = std::make_unique<TIniFile>(fDataPath + QStringLiteral("config.ini"));
}

// Loading ----------------------------------------------------------------------------------------

void TQVLDextrel::LoadForm(const QString &name)
{
  // Reloading the same non-empty name leaves the current pages and values untouched; an empty name
  // always falls through and empties the viewer.
  if (name == fName && !name.isEmpty())
    return;
  EmptyForm();
  fName = name;
  if (UseCircleFields()) {
    fCircleFieldFont = dxp::CanvasFont{QStringLiteral("Arial"), 110, 0, 0};
    fUseCircleFieldFont = true;
    fEnforceRequirements = true;
    fReadOnlysReceiveFocus = false;
    fReadOnlysGetFormBackground = true;
  }
  if (!fName.isEmpty()) {
    try {
      LoadKinds();
    } catch (...) {
      fName.clear();
      throw;
    }
    SetPage(1);
  }
  Invalidate();
}

void TQVLDextrel::LoadKinds()
{
  // fPage is 0 here, so SetPage(1) after loading always counts as a change and fires PageShown and
  // OnPageChange.
  fPage = 0;
  for (const TLayoutKindRow &kind : LayoutKinds())
    if (fLoadSeperators || kind.fSection != TLayoutSection::Seperators)
      kind.fLoad(*this, fDataPath);
  TFormField::Load(*this, fDataPath);
  TDextrelLogic::Load(*this, fDataPath);
}

void TQVLDextrel::EmptyForm()
{
  FormEmptying();
  fLogic.clear();
  fPages.clear();
  fPage = 0;
  // The set holds addresses of freed graphics; without clearing it, a new graphic at a reused
  // address would never have its error reported.
  fReportedPaintErrors.clear();
}

TFormPage &TQVLDextrel::GetPages(int n) const
{
  if (n < 1 || n > PageCount())
    throw Exception(QStringLiteral("List index out of bounds (%1)").arg(n - 1));
  return *fPages[size_t(n - 1)];
}

TFormPage &TQVLDextrel::PageFor(int n)
{
  while (PageCount() < n)
    fPages.push_back(std::make_unique<TFormPage>());
  return GetPages(n);
}

void TQVLDextrel::SetPage(int n)
{
  if (fPages.empty()) {
    fPage = 0;
    return;
  }
  // Example: on a 3-page form, 0 goes to 1 and 9 goes to 3. Landing on the current page does
  // nothing, so the scroll position is kept.
  n = std::clamp(n, 1, PageCount());
  if (n == fPage)
    return;
  fPage = n;
  fScrollPos = QPoint(0, 0);
  PageShown();
  DoPageChange();
  Invalidate();
}

void TQVLDextrel::DoPageChange()
{
  if (OnPageChange)
    OnPageChange(fPage);
}

// Queries ----------------------------------------------------------------------------------------

bool TQVLDextrel::FieldUsedInLogic(const TFormField &field) const
{
  for (const auto &rule : fLogic)
    if (rule->LogicType() == flAtLeastOne && rule->Fields().contains(&field))
      return true;
  return false;
}

TFormField *TQVLDextrel::GetFieldByName(const QString &name) const
{
  for (const auto &page : fPages)
    for (TFormField *field : page->Fields())
      if (dxp::AsciiEqualsIgnoreCase(field->Name(), name))
        return field;
  return nullptr;
}

TFormField *TQVLDextrel::GetFieldByKey(int key) const
{
  for (const auto &page : fPages)
    for (TFormField *field : page->Fields())
      if (field->Key() == key)
        return field;
  return nullptr;
}

void TQVLDextrel::GetUserImages(QList<TAcordFormUserImage *> &dest) const
{
  for (const auto &page : fPages)
    for (const auto &graphic : *page)
      if (auto *image = dynamic_cast<TAcordFormUserImage *>(graphic.get()))
        dest.append(image);
}

// Settings ---------------------------------------------------------------------------------------

void TQVLDextrel::SetFieldBkColor(dxp::WinColor value)
{
  fFieldBkColor = value;
  Invalidate();
}

void TQVLDextrel::SetReadOnlysReceiveFocus(bool value)
{
  fReadOnlysReceiveFocus = value;
  Invalidate();
}

void TQVLDextrel::SetReadOnlysGetFormBackground(bool value)
{
  fReadOnlysGetFormBackground = value;
  Invalidate();
}

void TQVLDextrel::SetBoldFields(bool value)
{
  fBoldFields = value;
  for (const auto &page : fPages)
    for (TFormField *field : page->Fields())
      field->SetBold(value);
  Invalidate();
}

void TQVLDextrel::SetFilledCheckboxes(bool value)
{
  fFilledCheckboxes = value;
  for (const auto &page : fPages)
    for (TFormField *field : page->Fields())
      field->SetFilledCheckbox(value);
}

// Screen -----------------------------------------------------------------------------------------

void TQVLDextrel::SetMagnification(int value)
{
  // Example: 10 becomes 100 (not 20), 150 stays, and 3000 becomes 2000.
  fMagnification = value < 20 ? 100 : std::min(value, 2000);
}

void TQVLDextrel::PrepareCanvas(dxp::Canvas &canvas) const
{
  if (fMagnification == 0)
    return;
  canvas.SetMapMode(dxp::MapMode::Isotropic);
  int orgX = fScrollPos.x();
  const int orgY = fScrollPos.y();
  // Window extents are thousandths of an inch: pixels divided by LOGPIXELS gives inches, then
  // times 1000 and times 100 over the magnification. Example: width 960 at 96 pixels per inch and
  // 100 percent gives 10000.
  const int extX =
      int(std::nearbyint(fClientSize.width() / double(canvas.LogPixelsX()) * 100000.0 / fMagnification));
  const int extY =
      int(std::nearbyint(fClientSize.height() / double(canvas.LogPixelsY()) * 100000.0 / fMagnification));
  // A window wider than the 8000-unit form shifts the origin left by half the excess; 10000 wide
  // moves it 1000 left, centring the form.
  if (extX > 8000)
    orgX -= (extX - 8000) / 2;
  canvas.SetWindowOrg(QPoint(orgX, orgY));
  canvas.SetWindowExt(QSize(extX, extY));
  canvas.SetViewportExt(fClientSize);
}

void TQVLDextrel::SetPaintErrorReporter(std::function<void(const QString &)> reporter)
{
  fPaintErrorReporter = std::move(reporter);
}

void TQVLDextrel::Paint(dxp::Canvas &canvas)
{
  if (fMagnification == 0)
    return;
  PrepareCanvas(canvas);
  // The white paper, 8.5 by 11 inches, reaches 250 units beyond the form area on the left and on
  // the right.
  canvas.SetBrush(dxp::CanvasBrush{0xFFFFFF, dxp::BrushStyle::Solid});
  canvas.FillRect(dxp::TRect{-250, 0, 8250, 11000});
  if (!fFormVisible || fPage < 1 || fPage > PageCount())
    return;
  QStringList errors;
  TPageDrawing screen;
  // A graphic that cannot be drawn is left out; its error is reported once, not at every repaint.
  screen.fGraphicFailed = [this, &errors](const TFormGraphic &graphic, const QString &message) {
    // Every failure inserts the graphic, but only its first failure adds the message; later
    // repaints skip it until EmptyForm clears the set.
    if (!fReportedPaintErrors.contains(&graphic))
      errors.append(message);
    fReportedPaintErrors.insert(&graphic);
  };
  DrawPage(*this, canvas, GetPages(fPage), screen);
  ReportPaintErrors(errors);
}

void TQVLDextrel::ReportPaintErrors(const QStringList &messages)
{
  for (const QString &message : messages) {
    if (fPaintErrorReporter)
      fPaintErrorReporter(message);
    else
      ErrorMessage(message);
  }
}

int TQVLDextrel::GetScreenFieldLength(const TFormField &field, const dxp::Canvas &canvas) const
{
  if (field.IsCircleField())
    return int(field.Text().size());
  return GetScreenRectFieldLength(field.BoundsRect(), field.Text(), canvas);
}

int TQVLDextrel::GetScreenRectFieldLength(const dxp::TRect &rect, const QString &text,
                                          const dxp::Canvas &canvas) const
{
  int left = rect.Width();
  int count = 0;
  // Measuring stops at the first character that does not fit, even when later ones are narrower.
  // Example: width 100 with characters 30 wide fits 3 (90 used, 10 left); an empty text gives 0.
  for (const QChar c : text) {
    const int width = canvas.TextWidth(QString(c));
    if (width > left)
      break;
    left -= width;
    ++count;
  }
  return count;
}

// Fields -----------------------------------------------------------------------------------------

void TQVLDextrel::SetupCanvasFontForDraw(const TFormField &field, dxp::Canvas &canvas) const
{
  // Values are drawn in their own colour, never in whatever colour the text before them left.
  dxp::CanvasFont font{QStringLiteral("Courier New"), 138, canvas.Font().Style, 0};
  // A text field's font follows the field's height, so a 120-unit field gets a 123-unit font.
  // Circle fields keep 138 unless the circle field font is on, which supplies name and height
  // only.
  if (!field.IsCircleField()) {
    font.Height = field.BoundsRect().Height() + 3;
  } else if (fUseCircleFieldFont) {
    font.Name = fCircleFieldFont.Name;
    font.Height = fCircleFieldFont.Height;
  }
  canvas.SetFont(font);
}

void TQVLDextrel::DrawFormField(TFormField &field, dxp::Canvas &canvas)
{
  DrawFormField(field, canvas, fPrinting ? TPageOutput::Paper : TPageOutput::Screen);
}

void TQVLDextrel::DrawFormField(TFormField &field, dxp::Canvas &canvas, TPageOutput output)
{
  const bool printing = output != TPageOutput::Screen;
  SetupCanvasFontForDraw(field, canvas);
  if (!printing) {
    // On screen the field gets the count of characters that fit its width before it draws; the
    // count is set back to 0 once the field is drawn.
    field.SetTextLength(GetScreenFieldLength(field, canvas));
    // Circle fields get no background, and neither do read-only fields while read-only fields take
    // the form's background.
    if (!field.IsCircleField() && !(field.ReadOnly() && fReadOnlysGetFormBackground)) {
      const bool highlight = fHighlightRequiredFields && (field.Required() || FieldUsedInLogic(field));
      canvas.SetBrush(dxp::CanvasBrush{highlight ? 0xFFE0FFu : fFieldBkColor, dxp::BrushStyle::Solid});
      const bool option = field.FieldType() == fftCheck || field.FieldType() == fftRadio;
      canvas.FillRect(option ? GetOptionControlRect(field.BoundsRect(), canvas) : field.BoundsRect());
    }
    canvas.SetFontColor(0);
  }
  if (printing && !dxp::SysTrim(fFillTextForFields).isEmpty())
    DrawWithFillText(field, canvas);
  else
    field.Draw(canvas);
  field.SetTextLength(0);
}

// Draws the field as if the fill text were its value, then gives back every value that setting it
// changed: the field's own, its ring's and their mirrors'.
void TQVLDextrel::DrawWithFillText(TFormField &field, dxp::Canvas &canvas)
{
  QList<TFormField *> touched{&field};
  // The ring is formed by following Previous links from the field until they end or return to a
  // field already listed.
  for (TFormField *member = field.Previous(); member && !touched.contains(member);
       member = member->Previous())
    touched.append(member);
  // The ring's size is fixed before mirrors are added, so only the children of ring members are
  // collected, not children of mirrors.
  const qsizetype ring = touched.size();
  for (qsizetype i = 0; i < ring; ++i)
    for (TFormField *mirror : touched[i]->Children())
      if (!touched.contains(mirror))
        touched.append(mirror);
  QStringList saved;
  for (const TFormField *f : touched)
    saved.append(f->Text());
  // In design mode a value is stored as given, so the saved values go back unchanged.
  const auto restore = [&touched, &saved] {
    for (qsizetype i = 0; i < touched.size(); ++i) {
      const bool designing = touched[i]->Designing();
      touched[i]->SetDesigning(true);
      touched[i]->SetText(saved[i]);
      touched[i]->SetDesigning(designing);
    }
  };
  const bool designing = field.Designing();
  // Leaving design mode lets SetText pass the value on to the ring and the mirrors, which is why
  // all of them were saved.
  field.SetDesigning(false);
  field.SetText(fFillTextForFields);
  field.SetDesigning(designing);
  try {
    field.Draw(canvas);
  } catch (...) {
    restore();
    throw;
  }
  restore();
}

// The plain value file ----------------------------------------------------------------------------

bool TQVLDextrel::LoadDataFromFile(const QString &fileName)
{
  if (!QFileInfo::exists(fileName))
    return false;
  for (const QString &line : dxp::ReadTextFile(fileName).lines) {
    // A line without "=" names no field, whatever its text.
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    if (eq < 0)
      continue;
    // Only the first "=" splits the line: "Notes=a=b" gives the field Notes the value "a=b".
    const QString value = line.mid(eq + 1);
    TFormField *field = GetFieldByName(line.left(eq));
    if (!field)
      continue;
    if (field->IsCircleField())
      field->SetCircled(!dxp::SysTrim(value).isEmpty());
    else
      field->SetText(value);
  }
  return true;
}

bool TQVLDextrel::SaveDataToFile(const QString &fileName)
{
  // The file's lines and encoding are kept and the fields' lines follow them, so saving twice
  // lists every field twice; on loading, the last line for a name wins.
  const dxp::TextFileContent content = dxp::ReadTextFile(fileName);
  QStringList lines = content.lines;
  for (const auto &page : fPages)
    for (const TFormField *field : page->Fields())
      lines.append(dxp::SysTrim(field->Name()) + QLatin1Char('=') + dxp::SysTrim(field->Text()));
  dxp::WriteTextFile(fileName, lines, content.encoding);
  return true;
}
