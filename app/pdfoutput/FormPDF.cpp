#include "app/pdfoutput/FormPDF.h"

#include "app/pdfoutput/FillPDFFields.h"
#include "common/General.h"
#include "common/Messages.h"
#include "common/ShellHelpers.h"
#include "forms/FormField.h"
#include "forms/LayoutGraphics.h"
#include "forms/OutputDevicePDF.h"
#include "forms/QVLDextrel.h"
#include "platform/AsciiText.h"
#include "platform/Exception.h"
#include "platform/Folders.h"
#include "platform/StoredPath.h"
#include "platform/TextFile.h"
#include "platform/canvas/CanvasPainter.h"
#include "platform/canvas/CanvasPicture.h"
#include "platform/pdfform/PdfForm.h"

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
  QString whyNot;
  if (!CreateCopyOfFile(source, target, &whyNot))
    throw Exception(QStringLiteral("Unable to write the PDF file \"%1\". %2").arg(target, whyNot));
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

// A picture too large for the PDF work, named by its file when it has one, with its size.
Exception PictureTooLarge(const TAcordFormUserImage &image, const QImage &picture, const dxp::PdfForm &form,
                          const dxp::PdfPictureTooLarge &tooLarge)
{
  const QString name = dxp::SysTrim(image.FileName());
  const QString picturePart = name.isEmpty()
                                  ? QStringLiteral("The stamp picture")
                                  : QStringLiteral("The picture \"%1\"").arg(dxp::ResolvePathOrSelf(name));
  // One arg for all: a marker in a file's name is not filled in.
  return Exception(QStringLiteral("%1 (%2 × %3 pixels) is too large to stamp on the PDF file \"%4\": a stamp "
                                  "may have at most %5 pixels.")
                       .arg(picturePart, QString::number(picture.width()), QString::number(picture.height()),
                            QString::fromStdString(form.Description()),
                            QString::number(tooLarge.MostPixels())));
}

// The stamp picture with the authorised name written on it, as RGB rows, with its opacity when it has
// one (a transparent part shows the page beneath, and the name drawn there shows too).
dxp::PdfRgbImage StampWithName(const QImage &picture, const QString &authorisedName)
{
  const bool translucent = picture.hasAlphaChannel();
  QImage bitmap =
      picture.convertToFormat(translucent ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
  if (!authorisedName.isEmpty()) {
    QPainter painter(&bitmap);
    dxp::CanvasPainter canvas(painter);
    canvas.SetFont(kStampNameFont);
    canvas.SetBkMode(dxp::BkMode::Transparent);
    canvas.TextOut(kStampNameX, kStampNameY, authorisedName);
  }
  const QImage rgba = bitmap.convertToFormat(QImage::Format_RGBA8888);
  dxp::PdfRgbImage image;
  image.width = rgba.width();
  image.height = rgba.height();
  const size_t pixels = size_t(rgba.width()) * size_t(rgba.height());
  image.rgb.reserve(pixels * 3);
  if (translucent)
    image.alpha.reserve(pixels);
  for (int row = 0; row < rgba.height(); ++row) {
    const auto *pixel = reinterpret_cast<const char *>(rgba.constScanLine(row));
    for (int column = 0; column < rgba.width(); ++column, pixel += 4) {
      image.rgb.append(pixel, 3);
      if (translucent)
        image.alpha.push_back(pixel[3]);
    }
  }
  return image;
}

// Puts the first user image's picture, with the authorised name on it, where "eStampPosition" says;
// false, and nothing done, without a user image or with an empty one.
bool ApplyStampToForm(const TQVLDextrel &viewer, dxp::PdfForm &form)
{
  QList<TAcordFormUserImage *> images;
  viewer.GetUserImages(images);
  if (images.isEmpty())
    return false;
  const QImage picture = StampPicture(*images.first());
  if (picture.isNull())
    return false;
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
  try {
    form.StampImage(page, StampWithName(picture, authorisedName), x, y);
  } catch (const dxp::PdfPictureTooLarge &tooLarge) {
    throw PictureTooLarge(*images.first(), picture, form, tooLarge);
  }
  return true;
}

void SavePDF(dxp::PdfForm &form, const QString &path)
{
  try {
    form.Save(QFile::encodeName(path).toStdString());
  } catch (const dxp::PdfFormError &error) {
    throw PdfProblem(error);
  }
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
  if (ApplyStampToForm(viewer, form)) {
    // The stamping writes a file of its own, copied over the stamped copy; it stays in the folder.
    const QString stampingOutput = RemoveFileExtension(stamped) + QStringLiteral(".tmp");
    SavePDF(form, stampingOutput);
    CopyToTarget(stampingOutput, stamped);
  } else {
    SavePDF(form, stamped);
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
