// Loading a saved form into a form window of the frame.
#include "app/frame/ViewForm.h"

#include "app/formwindow/FormViewForm.h"
#include "app/frame/DextrelMain.h"
#include "app/frame/QuickStart.h"
#include "common/Messages.h"
#include "dbf/DBRecords.h"
#include "forms/FormDataIO.h"
#include "forms/FormMapRecord.h"
#include "forms/QVLDextrelControl.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

namespace {

QString LoadFailedText(const QString &reason)
{
  return QStringLiteral("An error was encountered while loading the form data.  The form cannot be "
                        "displayed.%1%2(%3)")
      .arg(QStringLiteral("\r\n"), QStringLiteral("\r\n"), reason);
}

// A window that was never shown goes once the current event is done; the events it caused run once.
void ReleaseFormWindow(TFormViewForm *form)
{
  form->deleteLater();
  QCoreApplication::processEvents();
}

// Loads the window's form and data; the message of a data file that cannot be loaded, else null.
QString LoadFormWindow(TFormViewForm &form, const QString &definitionPath, QString &title, bool openingNew,
                       const QString &dataFile)
{
  TQVLDextrelControl &viewer = *form.Viewer1();
  const qsizetype folderEnd = definitionPath.lastIndexOf(u'/') + 1;
  viewer.SetDataPath(definitionPath.left(folderEnd));
  viewer.LoadForm(definitionPath.mid(folderEnd));
  form.AssignUserImageEvents();
  form.SetFilename(openingNew ? QFileInfo(dataFile).fileName() : dataFile);
  if (openingNew) {
    form.SetSaveStatus(TFormViewForm::TSaveStatus::ssNewNotSaved);
    form.SetModified(true);
  }
  if (!QFileInfo::exists(dataFile))
    return {};
  try {
    DoLoadFormDocData(viewer, dataFile, title);
  } catch (const EDextrelIOError &error) {
    return error.Message();
  }
  // A new form's data file only carried its first values, which the window now holds.
  if (openingNew)
    QFile::remove(dataFile);
  return {};
}

} // namespace

void ViewForm(TDextrelMain &owner, const QString &definitionPath, const QString &title, bool openingNew,
              const QString &dataFile)
{
  auto *form = new TFormViewForm(owner);
  QString formTitle = title;
  QString loadError;
  try {
    loadError = LoadFormWindow(*form, definitionPath, formTitle, openingNew, dataFile);
  } catch (...) {
    ReleaseFormWindow(form);
    throw;
  }
  if (!loadError.isNull()) {
    ReleaseFormWindow(form);
    ErrorMessage(LoadFailedText(loadError));
    return;
  }
  form->SetFormName(formTitle);
  form->SetCaption();
  form->ShowInFrame();
}

void DoLoadFormDocData(TQVLDextrel &viewer, const QString &dataFile, QString &title)
{
  const TQvlDextrelApp &app = *TDextrelMain::Current().AppInfo();
  TDBRecords formMap(*app.DB(), app.DataPath(), kFormMapTable);
  const std::unique_ptr<TFormDataIO> reader = TFormDataIO::CreateIOStream(dataFile, formMap);
  reader->LoadData(viewer);
  title = reader->FormTitleName();
}

bool UIFormIsFormViewForm(const QWidget *window)
{
  return qobject_cast<const TFormViewForm *>(window) != nullptr;
}

bool UIFormIsQuickStartForm(const QWidget *window)
{
  return qobject_cast<const TDextrelQuickStart *>(window) != nullptr;
}
