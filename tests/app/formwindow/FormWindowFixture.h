#pragma once

#include "app/formwindow/FormViewForm.h"
#include "app/frame/DextrelMain.h"
#include "dbf/DBRecords.h"
#include "forms/FormDataIO.h"
#include "forms/FormFieldEdit.h"
#include "forms/FormMapRecord.h"
#include "forms/QVLDextrelControl.h"
#include "platform/Exception.h"

#include <QString>
#include <QTest>

#include <memory>

namespace dxtest {

// Opens a saved-form file in a new form window of the frame, with the steps the command layer takes: the
// viewer on the form-definition folder, the file read through the data folder's form map, then the
// file's name, the form's title and the saved state, and the window shown in the frame.
inline TFormViewForm &OpenSavedForm(TDextrelMain &frame, const QString &file)
{
  TQvlDextrelApp &app = *frame.AppInfo();
  auto form = std::make_unique<TFormViewForm>(frame);
  form->AssignUserImageEvents();
  form->Viewer1()->SetDataPath(app.FormDefFilesDataPath());
  if (!app.DB())
    throw Exception(QStringLiteral("No table store for %1").arg(app.DataPath()));
  TDBRecords formList(*app.DB(), app.DataPath(), kFormMapTable);
  const std::unique_ptr<TFormDataIO> reader = TFormDataIO::CreateIOStream(file, formList);
  reader->LoadData(*form->Viewer1());
  form->SetFilename(file);
  form->SetFormName(reader->FormTitleName());
  form->SetSaveStatus(TFormViewForm::TSaveStatus::ssSaved);
  form->SetModified(false);
  TFormViewForm &shown = *form.release();
  shown.ShowInFrame();
  return shown;
}

// Key by key, as a keyboard types: QTest spells out only ASCII, so any other character goes as a key
// event that carries it as its text.
inline void TypeText(QWidget &target, const QString &text)
{
  for (const char32_t character : text.toUcs4()) {
    if (character < 0x80) {
      QTest::keyClick(&target, char(character));
      continue;
    }
    QTest::sendKeyEvent(QTest::Click, &target, Qt::Key_unknown, QString::fromUcs4(&character, 1),
                        Qt::NoModifier);
  }
}

} // namespace dxtest
