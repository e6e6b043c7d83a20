#include "app/pdfoutput/FormPDF.h"

#include "app/pdfoutput/FillPDFFields.h"
#include "common/Messages.h"
#include "common/ShellHelpers.h"
#include "forms/FormField.h"
#include "forms/LayoutGraphics.h"
#include "forms/OutputDevicePDF.h"
#include "forms/QVLDextrel.h"
#include "platform/AsciiText.h"
#include "platform/CanvasPainter.h"
#include "platform/CanvasPicture.h"
#include "platform/Exception.h"
#include "platform/Folders.h"
#include "platform/PdfForm.h"
#include "platform/StoredPath.h"
#include "platform/TextFile.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QPainter>

namespace {

const QString kBlankFormPDF = QStringLiteral("rmv3.pdf");
const QString kFieldsFileName = QStringLiteral("RMV3Fields.txt");
// Where the authorised name goes on the stamp picture, in its pixels, and its font: "Courier New"
// 8 points on a 96 pixels-per-inch screen is an em of 11 pixels.
constexpr int kStampNameX = 23;
constexpr int kStampNameY = 27;
const dxp::CanvasFont kStampNameFont{QStringLiteral("Courier New"), -11, 0, 0};

QString TempFolder()
{
  return dxp::FolderPath(dxp::Folder::Temp);
}

Exception PdfProblem(const dxp::PdfFormError &error)
{
  return Exception(QString::fromStdString(error.what()));
}

// An existing target can be replaced when it is a file in a folder we may write to.
bool TargetCanBeReplaced(const QString &target)
{
  const QFileInfo info(target);
  if (!info.exists() && !info.isSymLink())
    return true;
  return !info.isDir() && QFileInfo(info.absolutePath()).isWritable();
}

// A PDF of the forms folder, found ignoring case; raises naming the file when it is missing.
QString FormsFolderPDF(const TQVLDextrel &viewer, const QString &fileName)
{
  const QString path = dxp::ResolvePathOrSelf(viewer.FormsPath() + fileName);
  if (!QFileInfo(path).isFile())
    throw Exception(
        QStringLiteral("The PDF file \"%1\" of the form %2 does not exist.").arg(path, viewer.FormName()));
  return path;
}

dxp::PdfForm OpenPDF(const QString &path)
{
  try {
    return dxp::PdfForm::Open(QFile::encodeName(path).toStdString());
  } catch (const dxp::PdfFormError &error) {
    throw PdfProblem(error);
  }
}

void CopyToTarget(const QString &source, const QString &target)
{
  if (!CreateCopyOfFile(source, target))
    throw Exception(QStringLiteral("Unable to write the PDF file \"%1\".").arg(target));
}

bool CopyBlankForm(TQVLDextrel &viewer, const QString &target)
{
  if (!YesNo(QStringLiteral("All the fields are blank.  Continue?")))
    return false;
  const QString blank = FormsFolderPDF(viewer, kBlankFormPDF);
  OpenPDF(blank); // only a real PDF stands for the form
  CopyToTarget(blank, target);
  return true;
}

// The picture of the first user image, read again from its file when the form holds only its name.
QImage StampPicture(const TAcordFormUserImage &image)
{
  if (!image.Picture().isNull())
    return image.Picture();
  const QString name = dxp::SysTrim(image.FileName());
  if (name.isEmpty())
    return QImage();
  const QString path = dxp::ResolvePathOrSelf(name);
  if (!QFileInfo(path).isFile())
    throw Exception(QStringLiteral("The stamp picture \"%1\" does not exist.").arg(path));
  return dxp::LoadPicture(path);
}

// The stamp picture with the authorised name written on it, as RGB rows.
dxp::PdfRgbImage StampWithName(const QImage &picture, const QString &authorisedName)
{
  QImage bitmap = picture.convertToFormat(QImage::Format_RGB32);
  if (!authorisedName.isEmpty()) {
    QPainter painter(&bitmap);
    dxp::CanvasPainter canvas(painter);
    canvas.SetFont(kStampNameFont);
    canvas.SetBkMode(dxp::BkMode::Transparent);
    canvas.TextOut(kStampNameX, kStampNameY, authorisedName);
  }
  const QImage rgb = bitmap.convertToFormat(QImage::Format_RGB888);
  dxp::PdfRgbImage image;
  image.width = rgb.width();
  image.height = rgb.height();
  const qsizetype rowBytes = qsizetype(rgb.width()) * 3;
  image.rgb.reserve(size_t(rowBytes * rgb.height()));
  for (int row = 0; row < rgb.height(); ++row)
    image.rgb.append(reinterpret_cast<const char *>(rgb.constScanLine(row)), size_t(rowBytes));
  return image;
}

// Puts the first user image's picture, with the authorised name on it, where "eStampPosition" says.
// Nothing without a user image or with an empty one.
void ApplyStampToForm(const TQVLDextrel &viewer, dxp::PdfForm &form)
{
  QList<TAcordFormUserImage *> images;
  viewer.GetUserImages(images);
  if (images.isEmpty())
    return;
  const QImage picture = StampPicture(*images.first());
  if (picture.isNull())
    return;
  const QString nameField = viewer.EStampByLineField();
  const TFormField *field = nameField.isEmpty() ? nullptr : viewer.GetFieldByName(nameField);
  const QString authorisedName = field ? dxp::SysTrim(field->Text()) : QString();

  int page = 0, x = 0, y = 0;
  viewer.GetEStampCoordinates(page, x, y);
  if (page < 1 || page > form.PageCount())
    throw Exception(QStringLiteral("config.ini: the stamp position of the form %1 names page %2, but \"%3\" "
                                   "has %4 page(s).")
                        .arg(viewer.FormName())
                        .arg(page)
                        .arg(QString::fromStdString(form.Description()))
                        .arg(form.PageCount()));
  form.StampImage(page, StampWithName(picture, authorisedName), x, y);
}

} // namespace

QStringList PDFFieldLines(const TQVLDextrel &viewer)
{
  QStringList names;
  QStringList values;
  QHash<QString, qsizetype> lineOfName; // by the upper-cased name
  for (int p = 1; p <= viewer.PageCount(); ++p)
    for (const TFormField *field : viewer.GetPages(p).Fields()) {
      const QString name = viewer.GetPDFFieldName(*field);
      QString value = dxp::SysTrim(TQVLDextrel::GetPDFFieldValue(*field));
      if (value.isEmpty())
        value = QStringLiteral(" ");
      const QString key = dxp::AsciiUpper(name);
      if (const auto line = lineOfName.constFind(key); line != lineOfName.constEnd()) {
        values[*line] = value;
        continue;
      }
      lineOfName.insert(key, names.size());
      names << name;
      values << value;
    }
  QStringList lines;
  for (qsizetype i = 0; i < names.size(); ++i)
    lines << names[i] + QLatin1Char('=') + values[i];
  return lines;
}

void StuffPDFFields(TQVLDextrel &viewer, const QString &input, const QString &output)
{
  const QStringList lines = PDFFieldLines(viewer);
  dxp::WriteTextFile(TempFolder() + kFieldsFileName, lines);
  QCoreApplication::processEvents();
  StuffPDFFields2(input.isEmpty() ? output : input, output, lines, false, true, true);
}

bool PrintRMV3byPDF(TQVLDextrel &viewer, const QString &target)
{
  const QString flattened = viewer.FlattenedPDFFileName();
  // The temporary names take the file name alone, whatever folder the setting names.
  const QString baseName = QFileInfo(dxp::StoredPath(flattened)).fileName();
  const QString temp = TempFolder();
  const QString stamped = temp + QStringLiteral("Stamped ") + baseName;
  const QString filled = temp + baseName;
  QFile::remove(stamped);
  QFile::remove(filled);

  dxp::PdfForm form = OpenPDF(FormsFolderPDF(viewer, flattened));
  ApplyStampToForm(viewer, form);
  try {
    form.Save(QFile::encodeName(stamped).toStdString());
  } catch (const dxp::PdfFormError &error) {
    throw PdfProblem(error);
  }
  QCoreApplication::processEvents();
  StuffPDFFields(viewer, stamped, filled);
  if (!QFileInfo(filled).isFile())
    return false;
  CopyToTarget(filled, target);
  QFile::remove(filled);
  QFile::remove(stamped);
  return true;
}

void PrintFormToPDF(TQVLDextrel &viewer, const QString &target)
{
  std::unique_ptr<TQVLOutputPDF_WPDF> device;
  if (viewer.UsesInstructionPDF()) {
    device = std::make_unique<TQVLOutputPDF_WPDF_2>();
    device->SetPrependFile(dxp::ResolvePathOrSelf(viewer.FormsPath() + viewer.InstructionPDFFileName()));
  } else {
    device = std::make_unique<TQVLOutputPDF_WPDF>();
  }
  device->SetFileName(target);
  viewer.SetAlternateOutputCanvas(device.get());
  viewer.Print(0, 0);
}

QString PDFFileTitle(const QString &formTitle)
{
  return QString(formTitle).replace(u'/', u' ');
}

bool CreatePDF(TQVLDextrel &viewer, const QString &target)
{
  if (!TargetCanBeReplaced(target)) {
    InfoMessage(QStringLiteral("The previous file (") + target +
                QStringLiteral(") cannot be deleted.  Please ") +
                QStringLiteral("check to see if it is open and try again"));
    return false;
  }
  if (!viewer.UsesFlattenedPDF()) {
    PrintFormToPDF(viewer, target);
    return true;
  }
  if (viewer.AllFieldsAreBlank())
    return CopyBlankForm(viewer, target);
  return PrintRMV3byPDF(viewer, target);
}
