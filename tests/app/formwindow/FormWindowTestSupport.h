#pragma once

// The frame with its form windows in the test process, on a copy of the build's sample data folder, with
// every box and dialog scripted.
#include "FormWindowFixture.h"
#include "ProgramTestSupport.h"
#include "TestEnv.h"

#include "common/DialogSeam.h"
#include "common/Messages.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QPointer>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

namespace {

const QString kAutoSample = QStringLiteral("Okonkwo Auto Application.afd");
const QString kCertificateSample = QStringLiteral("Blue Heron Certificate.afd");

inline void CopyFolder(const QString &from, const QString &to)
{
  QDirIterator it(from, QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString source = it.next();
    const QString target = to + source.mid(from.size());
    QDir().mkpath(QFileInfo(target).path());
    ASSERT_TRUE(QFile::copy(source, target)) << qPrintable(target);
  }
}

class FormWindowTest : public ::testing::Test {
protected:
  FormWindowTest()
  {
    CopyFolder(dxtest::BinaryDir() + QStringLiteral("/bin/Data/"), DataFolder());
    Start(false);
  }
  ~FormWindowTest() override
  {
    fFrame.reset();
    TFormViewForm::SetSelectStampFunction({});
    TFormViewForm::SetPdfWriter({});
    TFormViewForm::SetEmailSender({});
    TFormViewForm::SetFileOpener({});
  }

  QString DataFolder() const { return fFolders.program + QStringLiteral("Data/"); }

  // A new frame, for the rating suite or for a user.
  void Start(bool client)
  {
    fFrame.reset();
    fFrame = std::make_unique<TDextrelMain>(nullptr, QStringList{QStringLiteral("/NOQSM")});
    fFrame->SetClientIsTarvokin(client);
    fFrame->setWindowState(Qt::WindowNoState);
    fFrame->resize(1000, 900);
    fFrame->show();
    Settle();
    if (client)
      fFrame->DoSet1FormOnlyView(true);
    ASSERT_FALSE(fFrame->StartupError());
  }

  // A copy of a sample saved form in a folder of its own.
  QString SampleCopy(const QString &name) const
  {
    const QString copy = dxtest::MakeTempFolder(QStringLiteral("copy")) + name;
    QFile::copy(DataFolder() + QStringLiteral("Saved Forms/") + name, copy);
    return copy;
  }

  TFormViewForm &Open(const QString &file)
  {
    TFormViewForm &form = dxtest::OpenSavedForm(*fFrame, file);
    Settle();
    return form;
  }

  // The auto application opened as a new form of that initial name.
  TFormViewForm &OpenNew(const QString &name)
  {
    TFormViewForm &form = Open(SampleCopy(kAutoSample));
    form.SetFilename(name);
    form.SetSaveStatus(TFormViewForm::TSaveStatus::ssNewNotSaved);
    form.SetModified(true);
    return form;
  }

  // Puts the editor on the field by a click and types the text over its value.
  static void Type(TFormViewForm &form, const QString &field, const QString &text)
  {
    TQVLDextrelControl &viewer = *form.Viewer1();
    TFormField *target = viewer.GetFieldByName(field);
    ASSERT_NE(target, nullptr) << qPrintable(field);
    viewer.SetFocusToField(target);
    QTest::mouseClick(viewer.viewport(), Qt::LeftButton, {}, viewer.GetFieldWindowCoords(*target).center());
    ASSERT_EQ(viewer.CurrentField(), target);
    viewer.Editor().selectAll();
    dxtest::TypeText(viewer.Editor(), text);
    Settle();
  }

  // Lets posted events run, closed windows included.
  static void Settle()
  {
    for (int i = 0; i < 3; ++i) {
      QCoreApplication::processEvents();
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
  }

  // A picture of the frame showing the saved form, in renders/ of the build tree.
  void RenderFrame(const QString &name, const QString &file)
  {
    Open(file);
    const QImage picture = fFrame->grab().toImage();
    ASSERT_TRUE(picture.save(dxtest::RenderPath(name))) << qPrintable(name);
    int dark = 0;
    for (int y = 0; y < picture.height(); y += 4)
      for (int x = 0; x < picture.width(); x += 4)
        dark += qGray(picture.pixel(x, y)) < 96 ? 1 : 0;
    EXPECT_GT(dark, 500) << "the form's lines and text are drawn";
  }

  dxtest::TProgramFolders fFolders;
  TScopedMessageHandler fMessages;
  TScopedDialogScript fDialogs;
  std::unique_ptr<TDextrelMain> fFrame;
};

} // namespace
