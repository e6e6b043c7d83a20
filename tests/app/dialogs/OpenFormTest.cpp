// The Open Form dialog on the sample saved forms and on folders of the test's own: the listing, the
// selection handed back, and the preview, also of files that cannot be read.
#include "app/dialogs/OpenForm.h"

#include "DialogTestSupport.h"
#include "common/DialogSeam.h"
#include "common/Messages.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QWindow>

#include <functional>
#include <vector>

namespace {

using namespace dxtest;

class OpenFormTest : public ::testing::Test {
protected:
  // fDialog is built from fProgram's app in the initializer list. This works because fProgram is
  // declared before fDialog, and members are built in declaration order.
  OpenFormTest() : fDialog(fProgram.app.get()) {}

  // Looked up by object name on every call; the dereference expects the dialog to own a list named
  // FileListBox.
  QListWidget &Files() const { return *fDialog.findChild<QListWidget *>(QStringLiteral("FileListBox")); }
  QString Text(const char *name) const
  {
    // A name that is no QLabel is read as a QPlainTextEdit, so memApplicant and memPolicy give
    // their whole text, lines joined by "\n".
    if (const auto *label = fDialog.findChild<QLabel *>(QString::fromLatin1(name)))
      return label->text();
    return fDialog.findChild<QPlainTextEdit *>(QString::fromLatin1(name))->toPlainText();
  }
  QStringList Listed() const
  {
    QStringList names;
    for (int i = 0; i < Files().count(); ++i)
      names << Files().item(i)->text();
    return names;
  }
  // A click on the file of that name, as the user gives it.
  void Click(const QString &name)
  {
    // value(0) yields null when no item has exactly that text, and the assertion then reports the
    // name.
    QListWidgetItem *item = Files().findItems(name, Qt::MatchExactly).value(0);
    ASSERT_NE(item, nullptr) << name.toStdString();
    // Clicks the centre of the item's rectangle, in viewport coordinates, where a real click would
    // land.
    QTest::mouseClick(Files().viewport(), Qt::LeftButton, {}, Files().visualItemRect(item).center());
  }

  // Copies the sample data into fresh folders and creates the app. It must come before fDialog,
  // which is built on its app.
  TSampleProgram fProgram;
  TScopedMessageHandler fMessages;
  TScopedDialogScript fScript;
  TOpenForm fDialog;
};

TEST_F(OpenFormTest, PreviewsTheClickedSampleFormWithoutBlankLines)
{
  // Snapshot of the data folder, to show that browsing and previewing write nothing there.
  const auto before = FolderState(fProgram.DataPath());
  fDialog.SetDirectory(fProgram.SavedForms());
  fDialog.show();
  // Only the three sample forms are listed, in name order.
  EXPECT_EQ(Listed(), (QStringList{"Blue Heron Certificate.afd", "Castellano Policy Change.afd",
                                   "Okonkwo Auto Application.afd"}));
  const QString castellano = fProgram.SavedForms() + QStringLiteral("Castellano Policy Change.afd");
  Click(QStringLiteral("Castellano Policy Change.afd"));
  EXPECT_EQ(Text("lblForm"), QStringLiteral("Homeowners Policy Change Request"));
  // The date line is the file's last modification time in MM/dd/yyyy form.
  EXPECT_EQ(Text("lblDate"), QFileInfo(castellano).lastModified().toString(QStringLiteral("MM/dd/yyyy")));
  EXPECT_EQ(Text("memApplicant"),
            QStringLiteral("RAFAEL & INES CASTELLANO\n7 Birch Hollow Road\nKittery, ME 03904"));
  EXPECT_EQ(Text("memPolicy"), QStringLiteral("CAPE ANN FIRE & MARINE\nHO3309871\n06/01/2025\n06/01/2026"));
  // Previewing a readable sample form raises no message request.
  EXPECT_TRUE(fMessages.Requests().isEmpty());
  SaveRendering(fDialog, QStringLiteral("open-form.png"));

  // Another folder without saved forms empties the preview.
  fDialog.SetDirectory(fProgram.DataPath());
  EXPECT_EQ(Text("lblForm"), QString());
  QTest::keyClick(&fDialog, Qt::Key_Escape);
  EXPECT_EQ(fDialog.result(), QDialog::Rejected);
  // Directory() gives the folder without the trailing slash that DataPath() carries.
  EXPECT_EQ(fDialog.Directory() + QLatin1Char('/'), fProgram.DataPath());
  EXPECT_EQ(FolderState(fProgram.DataPath()), before);
}

TEST_F(OpenFormTest, ListsSavedFormsInAnyCaseAndHandsBackTheSelectionInListOrder)
{
  const QString folder = MakeTempFolder(QStringLiteral("saved"));
  // The case of the extension varies, and d.txt and a file named just "afd" must not be listed,
  // leaving three files.
  for (const char *name : {"c.Afd", "a.afd", "B.AFD", "d.txt", "afd"})
    WriteFileBytes(folder + QString::fromLatin1(name), "DX 101\r\n");
  // A folder whose name ends in .afd shows up last in the folder list, never among the files.
  QDir().mkpath(folder + QStringLiteral("sub.afd"));
  fScript.AddDialog([&folder](QDialog &shown) {
    return TScopedDialogScript::RunShown(shown, [&folder](QDialog &d) {
      auto &dialog = static_cast<TOpenForm &>(d);
      auto &folders = *d.findChild<QListWidget *>(QStringLiteral("DirectoryListBox"));
      // On opening, the folder list has the focus.
      EXPECT_TRUE(folders.hasFocus());
      dialog.SetDirectory(folder);
      EXPECT_TRUE(folders.item(folders.count() - 1)->text().endsWith(QStringLiteral("sub.afd")));
      auto &files = *d.findChild<QListWidget *>(QStringLiteral("FileListBox"));
      // The sort ignores case: a, B, c, whatever case each extension has.
      ASSERT_EQ(files.count(), 3);
      EXPECT_EQ(files.item(0)->text(), QStringLiteral("a.afd"));
      EXPECT_EQ(files.item(1)->text(), QStringLiteral("B.AFD"));
      EXPECT_EQ(files.item(2)->text(), QStringLiteral("c.Afd"));
      // c is clicked first, then a and B with Ctrl, so the click order differs from the list
      // order. SelectedFiles must still come back as a, B, c.
      for (int row : {2, 0, 1})
        QTest::mouseClick(files.viewport(), Qt::LeftButton, row == 2 ? Qt::NoModifier : Qt::ControlModifier,
                          files.visualItemRect(files.item(row)).center());
      d.findChild<QPushButton *>(QStringLiteral("btnOK"))->click();
    });
  });
  EXPECT_EQ(ShowModal(fDialog), QDialog::Accepted);
  // Full paths, built from the folder and each listed name.
  EXPECT_EQ(fDialog.SelectedFiles(), (QStringList{folder + "a.afd", folder + "B.AFD", folder + "c.Afd"}));
  // After the folder change, the drive box still has an entry chosen.
  EXPECT_GE(fDialog.findChild<QComboBox *>(QStringLiteral("cboDrive"))->currentIndex(), 0);
}

// Each folder's file list comes with its first file chosen: OK, or Return in the list, at once takes it.
TEST_F(OpenFormTest, TheFirstFileIsChosenSoOkOrReturnAtOnceTakesIt)
{
  const QString other = MakeTempFolder(QStringLiteral("other"));
  // b is written before a, so a being listed and chosen first comes from the sort, not from the
  // order of creation.
  for (const char *name : {"b.afd", "a.afd"})
    WriteFileBytes(other + QString::fromLatin1(name), "DX 101\r\n");
  // Each case names itself for the trace and gives the folder to open, the action on the shown
  // dialog and the single file expected back.
  const struct {
    const char *what;
    QString folder;
    std::function<void(TOpenForm &)> act;
    QString chosen;
  } cases[] = {
      {"OK at once", fProgram.SavedForms(),
       [](TOpenForm &d) { d.findChild<QPushButton *>(QStringLiteral("btnOK"))->click(); },
       fProgram.SavedForms() + "Blue Heron Certificate.afd"},
      {"Tab into the files, Return", fProgram.SavedForms(),
       [](TOpenForm &d) {
         auto &files = *d.findChild<QListWidget *>(QStringLiteral("FileListBox"));
         ASSERT_NE(QApplication::focusWidget(), nullptr);
         // Tab from the widget that has the focus on opening must land in the file list, where
         // Return accepts the already chosen first file.
         QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
         ASSERT_TRUE(files.hasFocus());
         QTest::keyClick(&files, Qt::Key_Return);
       },
       fProgram.SavedForms() + "Blue Heron Certificate.afd"},
      {"another folder, then OK", fProgram.SavedForms(),
       [&other](TOpenForm &d) {
         // After a folder change, the new folder's first file, a.afd, is chosen at once.
         d.SetDirectory(other);
         d.findChild<QPushButton *>(QStringLiteral("btnOK"))->click();
       },
       other + "a.afd"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    fMessages.Reset();
    // A fresh dialog per case, so no selection or folder carries over from the case before.
    TOpenForm dialog(fProgram.app.get());
    dialog.SetDirectory(c.folder);
    // c is captured by reference; it lives in cases for the whole loop, and the callback runs
    // within this pass.
    fScript.AddDialog([&c](QDialog &shown) {
      return TScopedDialogScript::RunShown(shown, [&c](QDialog &d) { c.act(static_cast<TOpenForm &>(d)); });
    });
    EXPECT_EQ(ShowModal(dialog), QDialog::Accepted);
    EXPECT_EQ(dialog.SelectedFiles(), QStringList{c.chosen});
    EXPECT_TRUE(fMessages.Texts().isEmpty()) << fMessages.Texts().join(u'|').toStdString();
  }
}

// The dialog chooses the first file of each folder itself, on opening and after a folder change: the
// preview describes that file, never one of the folder left behind; a folder without saved forms has an
// empty preview.
TEST_F(OpenFormTest, ThePreviewDescribesTheFileTheDialogChooses)
{
  const QString root = MakeTempFolder(QStringLiteral("browse"));
  for (const char *folder : {"Empty", "User"})
    QDir().mkpath(root + QString::fromLatin1(folder));
  // A name with a non-ASCII letter sorts before zz.afd, so it is the file chosen on entering User,
  // and its preview shows that such a path is read.
  QFile::copy(fProgram.SavedForms() + QStringLiteral("Okonkwo Auto Application.afd"),
              root + QStringLiteral("User/Zoë Auto.afd"));
  QFile::copy(fProgram.SavedForms() + QStringLiteral("Blue Heron Certificate.afd"),
              root + QStringLiteral("User/zz.afd"));
  auto &folders = *fDialog.findChild<QListWidget *>(QStringLiteral("DirectoryListBox"));
  // Return on that folder in the folder list, as the user changes folders (QTest's double click never
  // activates an item of a list).
  const auto enter = [&folders](const QString &folder) {
    for (int i = 0; i < folders.count(); ++i) {
      // Compares as QDir, so a different spelling of the same folder, such as a trailing slash,
      // still matches the path kept in the item's UserRole.
      if (QDir(folders.item(i)->data(Qt::UserRole).toString()) != QDir(folder))
        continue;
      // Focus and current row are set first, so Return activates exactly that folder.
      folders.setFocus();
      folders.setCurrentRow(i);
      QTest::keyClick(&folders, Qt::Key_Return);
      return;
    }
    ADD_FAILURE() << "no folder " << folder.toStdString();
  };
  const auto chosen = [this] {
    const QList<QListWidgetItem *> selected = Files().selectedItems();
    // A file counts as chosen only when it is the single selected item and also the current one;
    // in any other case the result is empty.
    return selected.size() == 1 && selected[0] == Files().currentItem() ? selected[0]->text() : QString();
  };

  fDialog.SetDirectory(fProgram.SavedForms());
  fDialog.show();
  EXPECT_EQ(chosen(), QStringLiteral("Blue Heron Certificate.afd"));
  EXPECT_EQ(Text("lblForm"), QStringLiteral("Certificate of Liability Coverage")) << "on opening";
  Click(QStringLiteral("Castellano Policy Change.afd"));
  EXPECT_EQ(Text("lblForm"), QStringLiteral("Homeowners Policy Change Request"));

  // root's folder list includes User and Empty.
  fDialog.SetDirectory(root);
  enter(root + QStringLiteral("User"));
  // Directory() has no trailing slash, so root plus "User" matches it.
  EXPECT_EQ(fDialog.Directory(), root + QStringLiteral("User"));
  EXPECT_EQ(chosen(), QStringLiteral("Zoë Auto.afd"));
  EXPECT_EQ(Text("lblForm"), QStringLiteral("Personal Auto Application")) << "after a folder change";
  // The policy number from the Okonkwo form shows that the preview read Zoë Auto.afd, not the
  // zz.afd beside it.
  EXPECT_TRUE(Text("memPolicy").contains(QStringLiteral("PA7731904"))) << Text("memPolicy").toStdString();
  EXPECT_FALSE(Text("lblDate").isEmpty());

  enter(root);
  // Entering root must succeed before Empty can be found in its folder list.
  ASSERT_EQ(fDialog.Directory() + QLatin1Char('/'), root);
  enter(root + QStringLiteral("Empty"));
  EXPECT_EQ(Files().count(), 0);
  // With no files, every preview field is empty, none left over from User's file.
  for (const char *name : {"lblForm", "lblDate", "memApplicant", "memPolicy"})
    EXPECT_EQ(Text(name), QString()) << name << " in a folder without saved forms";
  EXPECT_TRUE(fMessages.Requests().isEmpty()) << fMessages.Texts().join(u'|').toStdString();
}

// Whatever moves the file list's current file, the preview describes that file once the mouse is let go:
// a click, a key, and a press on one file let go on another or outside the list. A drag reads only the
// file it ends on: one it passes that cannot be read says nothing. The mouse goes through the dialog's
// window, as the window system gives it: the list keeps the press and sees the release wherever it is.
TEST_F(OpenFormTest, ThePreviewFollowsTheCurrentFileByEveryRoad)
{
  const QString folder = MakeTempFolder(QStringLiteral("roads"));
  const QString certificate = QStringLiteral("1 certificate.afd");
  const QString policyChange = QStringLiteral("2 policy change.afd");
  // This one is listed and then removed in each case, so a drag passes over a file that cannot be
  // read.
  const QString gone = QStringLiteral("3 gone.afd");
  const QString autoApplication = QStringLiteral("4 auto.afd");
  QFile::copy(fProgram.SavedForms() + QStringLiteral("Blue Heron Certificate.afd"), folder + certificate);
  QFile::copy(fProgram.SavedForms() + QStringLiteral("Castellano Policy Change.afd"), folder + policyChange);
  QFile::copy(fProgram.SavedForms() + QStringLiteral("Okonkwo Auto Application.afd"),
              folder + autoApplication);
  // One step of the mouse over a file (the middle of its row), or with no file below the list, over the
  // preview.
  enum class TMouse { Press, Move, Release };
  // An empty file stands for a point over the date label, outside the list.
  struct TStep {
    TMouse action;
    QString file;
  };
  // Each case moves the current file either by mouse steps or by a key, with Key_unknown meaning
  // no key. current and title are what the list and the preview must show afterwards.
  const struct {
    const char *road;
    std::vector<TStep> mouse;
    Qt::Key key;
    QString current;
    QString title;
  } cases[] = {
      {"a click",
       {{TMouse::Press, policyChange}, {TMouse::Release, policyChange}},
       Qt::Key_unknown,
       policyChange,
       QStringLiteral("Homeowners Policy Change Request")},
      {"the Down key", {}, Qt::Key_Down, policyChange, QStringLiteral("Homeowners Policy Change Request")},
      {"pressed on the first file, let go on the second",
       {{TMouse::Press, certificate}, {TMouse::Move, policyChange}, {TMouse::Release, policyChange}},
       Qt::Key_unknown,
       policyChange,
       QStringLiteral("Homeowners Policy Change Request")},
      {"pressed on the second file, dragged over one that is gone to the fourth, let go outside the list",
       {{TMouse::Press, policyChange},
        {TMouse::Move, gone},
        {TMouse::Move, autoApplication},
        {TMouse::Move, {}},
        {TMouse::Release, {}}},
       Qt::Key_unknown,
       autoApplication,
       QStringLiteral("Personal Auto Application")},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.road);
    fMessages.Reset();
    TOpenForm dialog(fProgram.app.get());
    // Listed, then gone: its preview would fail.
    WriteFileBytes(folder + gone, "DX 101\r\n");
    dialog.SetDirectory(folder);
    QFile::remove(folder + gone);
    dialog.show();
    auto &files = *dialog.findChild<QListWidget *>(QStringLiteral("FileListBox"));
    ASSERT_EQ(files.count(), 4);
    // Every case starts from the first file, certificate.
    ASSERT_EQ(files.currentItem()->text(), certificate);
    QWindow *const window = dialog.windowHandle();
    ASSERT_NE(window, nullptr);
    // Dialog coordinates: a file's row centre mapped from the viewport, or the point 5,5 inside
    // lblDate when no file is named.
    const auto place = [&](const QString &file) {
      if (file.isEmpty())
        return dialog.findChild<QLabel *>(QStringLiteral("lblDate"))->mapTo(&dialog, QPoint(5, 5));
      const QRect row = files.visualItemRect(files.findItems(file, Qt::MatchExactly).value(0));
      return files.viewport()->mapTo(&dialog, row.center());
    };
    for (const TStep &step : c.mouse) {
      switch (step.action) {
      case TMouse::Press:
        QTest::mousePress(window, Qt::LeftButton, {}, place(step.file));
        break;
      case TMouse::Move:
        QTest::mouseMove(window, place(step.file));
        break;
      case TMouse::Release:
        QTest::mouseRelease(window, Qt::LeftButton, {}, place(step.file));
        break;
      }
    }
    // Only the Down key case takes this branch; the mouse cases skip it.
    if (c.key != Qt::Key_unknown) {
      // The keys reach the list when it has the focus, in the active window.
      dialog.activateWindow();
      ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
      files.setFocus();
      ASSERT_TRUE(files.hasFocus());
      QTest::keyClick(&files, c.key);
    }
    ASSERT_NE(files.currentItem(), nullptr);
    // In the last case the release falls outside the list, so the current file is the last one
    // passed over, 4 auto.afd. The gone file passed on the way must add no message.
    EXPECT_EQ(files.currentItem()->text(), c.current);
    EXPECT_EQ(dialog.findChild<QLabel *>(QStringLiteral("lblForm"))->text(), c.title)
        << "the preview does not describe the current file " << c.current.toStdString();
    EXPECT_TRUE(fMessages.Texts().isEmpty()) << fMessages.Texts().join(u'|').toStdString();
  }
}

TEST_F(OpenFormTest, EnterWithNothingSelectedSaysSoAndStaysOpen)
{
  fDialog.SetDirectory(fProgram.SavedForms());
  fDialog.show();
  Files().setFocus();
  // With no selected items, Return has nothing to accept.
  Files().clearSelection();
  QTest::keyClick(&Files(), Qt::Key_Return);
  EXPECT_EQ(fMessages.Texts(), QStringList{"No files selected"});
  EXPECT_TRUE(fDialog.isVisible());
  EXPECT_TRUE(fDialog.SelectedFiles().isEmpty());
}

// A double click is the OK action wherever it lands in the file list, also below the last file.
TEST_F(OpenFormTest, ADoubleClickAnywhereInTheFileListIsOk)
{
  const QString castellano = QStringLiteral("Castellano Policy Change.afd");
  const QStringList chosen{fProgram.SavedForms() + castellano};
  // A result of 0 means the dialog neither accepted nor rejected, so it must still be visible.
  const struct {
    const char *where;
    bool clickedFirst; // the file was clicked before
    bool onTheFile;
    int result;
    QStringList selected;
    QStringList messages;
  } cases[] = {
      {"on the file", true, true, QDialog::Accepted, chosen, {}},
      {"below the files, the file selected", true, false, QDialog::Accepted, chosen, {}},
      {"below the files, nothing selected", false, false, 0, {}, {"No files selected"}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.where);
    fMessages.Reset();
    TOpenForm dialog(fProgram.app.get());
    dialog.SetDirectory(fProgram.SavedForms());
    dialog.show();
    auto &files = *dialog.findChild<QListWidget *>(QStringLiteral("FileListBox"));
    const QRect file = files.visualItemRect(files.findItems(castellano, Qt::MatchExactly).value(0));
    // 3 pixels above the bottom of the viewport, which the next assertion checks is below the last
    // file's row.
    const QPoint below(file.center().x(), files.viewport()->height() - 3);
    ASSERT_GT(below.y(), files.visualItemRect(files.item(files.count() - 1)).bottom());
    // Without the first click, the selection is cleared instead, so the double click below finds
    // nothing selected.
    if (c.clickedFirst)
      QTest::mouseClick(files.viewport(), Qt::LeftButton, {}, file.center());
    else
      files.clearSelection();
    QTest::mouseDClick(files.viewport(), Qt::LeftButton, {}, c.onTheFile ? file.center() : below);
    EXPECT_EQ(dialog.result(), c.result);
    // The dialog is hidden exactly when it accepted.
    EXPECT_EQ(dialog.isVisible(), c.result == 0);
    EXPECT_EQ(dialog.SelectedFiles(), c.selected);
    EXPECT_EQ(fMessages.Texts(), c.messages);
  }
}

TEST_F(OpenFormTest, UnknownFormsFailedReadsAndTheCurrentFolder)
{
  const QString folder = MakeTempFolder(QStringLiteral("odd"));
  // An unknown header yields no form title, but its applicant and company lines are still shown.
  WriteFileBytes(folder + QStringLiteral("unknown.afd"),
                 "XX 999\r\nApplicant1=PAT HOLLIS\r\nCompany=NONE\r\n");
  // An empty file previews as empty, with no message.
  WriteFileBytes(folder + QStringLiteral("empty.afd"), "");
  WriteFileBytes(folder + QStringLiteral("gone.afd"), "DX 310\r\nApplicant1=GONE\r\n");
  // A file of the same name in the process's current folder is not the one previewed.
  const QString elsewhere = MakeTempFolder(QStringLiteral("current"));
  // Same name, different contents, placed in the process's current folder. The WRONG FILE
  // applicant must never show, which proves the preview uses the full path.
  WriteFileBytes(elsewhere + QStringLiteral("unknown.afd"), "DX 310\r\nApplicant1=WRONG FILE\r\n");
  const QString previous = QDir::currentPath();
  QDir::setCurrent(elsewhere);
  fDialog.SetDirectory(folder);
  fDialog.show();

  Click(QStringLiteral("unknown.afd"));
  EXPECT_EQ(Text("lblForm"), QString());
  EXPECT_EQ(Text("memApplicant"), QStringLiteral("PAT HOLLIS"));
  EXPECT_EQ(Text("memPolicy"), QStringLiteral("NONE"));
  EXPECT_FALSE(Text("lblDate").isEmpty());

  Click(QStringLiteral("empty.afd"));
  EXPECT_EQ(Text("memApplicant"), QString());
  EXPECT_TRUE(fMessages.Requests().isEmpty());

  // unknown.afd is clicked first so that the click on gone.afd changes the current file; gone.afd
  // is removed only then, so its read fails.
  Click(QStringLiteral("unknown.afd"));
  QFile::remove(folder + QStringLiteral("gone.afd"));
  Click(QStringLiteral("gone.afd"));
  // Exactly one message, naming the full path of the file that failed.
  ASSERT_EQ(fMessages.Requests().size(), 1);
  EXPECT_TRUE(fMessages.Texts()[0].contains(folder + QStringLiteral("gone.afd")));
  // A failed read clears every preview field instead of keeping unknown.afd's lines.
  for (const char *name : {"lblForm", "lblDate", "memApplicant", "memPolicy"})
    EXPECT_EQ(Text(name), QString()) << name;
  EXPECT_TRUE(fDialog.isVisible());
  // Restores the process's current folder for the tests that follow.
  QDir::setCurrent(previous);
}

} // namespace

namespace {

// A preview box shows its four lines without a scroll bar, and scrolls only for lines that do not fit:
// values long enough to wrap, and the box scrolls to show them.
TEST_F(OpenFormTest, PreviewBoxesScrollOnlyForLinesThatDoNotFit)
{
  const QString folder = MakeTempFolder(QStringLiteral("lines"));
  // Gives each box exactly four lines: two applicant and two address lines, then company, number
  // and two dates.
  WriteFileBytes(
      folder + QStringLiteral("four.afd"),
      "XX 999\r\nApplicant1=PAT HOLLIS\r\nApplicant2=JO HOLLIS\r\nApplicantAddress1=1 MAIN ST\r\n"
      "ApplicantAddress2=SPRINGFIELD\r\nCompany=NONE\r\nPolicyNumber=P1\r\nEffective=01/01/2025\r\n"
      "Expiration=01/01/2026\r\n");
  // 60 repeats of a five-character word make 300 characters on one line, long enough to wrap in
  // either box.
  const QByteArray words = QByteArray("WORD ").repeated(60);
  WriteFileBytes(folder + QStringLiteral("wrapped.afd"),
                 "XX 999\r\nApplicant1=" + words + "\r\nCompany=" + words + "\r\n");
  ASSERT_TRUE(QFile::copy(fProgram.SavedForms() + QStringLiteral("Castellano Policy Change.afd"),
                          folder + QStringLiteral("castellano.afd")));
  fDialog.SetDirectory(folder);
  fDialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&fDialog));
  // Pending events run first, so the scroll bar state reflects the layout of the new text.
  const auto scrolls = [this](const char *name) {
    QApplication::processEvents();
    return fDialog.findChild<QPlainTextEdit *>(QString::fromLatin1(name))->verticalScrollBar()->isVisible();
  };
  for (const char *file : {"four.afd", "castellano.afd"}) {
    Click(QString::fromLatin1(file));
    for (const char *name : {"memApplicant", "memPolicy"}) {
      SCOPED_TRACE(std::string(file) + " " + name);
      // At most three line breaks, so four lines, which must fit without a scroll bar.
      ASSERT_LE(Text(name).count(u'\n'), 3);
      EXPECT_FALSE(scrolls(name));
    }
  }
  // The loop ended on castellano.afd, whose policy box fills all four lines, so the box is full
  // and still has no scroll bar.
  ASSERT_EQ(Text("memPolicy").count(u'\n'), 3);
  Click(QStringLiteral("wrapped.afd"));
  for (const char *name : {"memApplicant", "memPolicy"}) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(scrolls(name));
  }
  EXPECT_TRUE(fMessages.Requests().isEmpty());
}

// A form saved under the fields' old names previews as it loads: the form's renames give each line the
// name it has now, and of two lines for one field the later counts.
TEST_F(OpenFormTest, APreviewOfAFormSavedUnderOldNamesShowsItsValues)
{
  const QString folder = MakeTempFolder(QStringLiteral("old names"));
  // InsuredName and ApplicantName both land on the applicant line; the later one, PAT HOLLIS,
  // wins, and EARLIER EDITION must not show.
  WriteFileBytes(folder + QStringLiteral("auto.afd"),
                 "DX 101\r\nInsuredName=EARLIER EDITION\r\nApplicantName=PAT HOLLIS\r\n"
                 "ApplicantAddress=1 MAIN ST\r\nInsurerName=NORTHWIND MUTUAL\r\nPolicyNumber=PA1\r\n"
                 "EffectiveDate=01/01/2025\r\nExpirationDate=01/01/2026\r\n");
  // The certificate's old names map onto three applicant lines and four policy lines.
  WriteFileBytes(folder + QStringLiteral("certificate.afd"),
                 "DX 201\r\nInsuredName=BLUE HERON MARINA\r\nInsuredAddr1=2 Dock Road\r\n"
                 "InsuredAddr2=Portland, ME 04101\r\nInsurerA=CAPE ANN FIRE & MARINE\r\nPolicyGL=GL9\r\n"
                 "EffGL=02/01/2025\r\nExpGL=02/01/2026\r\n");
  fDialog.SetDirectory(folder);
  fDialog.show();
  const struct {
    const char *file;
    QString applicant;
    QString policy;
  } files[] = {
      {"auto.afd", QStringLiteral("PAT HOLLIS\n1 MAIN ST"),
       QStringLiteral("NORTHWIND MUTUAL\nPA1\n01/01/2025\n01/01/2026")},
      {"certificate.afd", QStringLiteral("BLUE HERON MARINA\n2 Dock Road\nPortland, ME 04101"),
       QStringLiteral("CAPE ANN FIRE & MARINE\nGL9\n02/01/2025\n02/01/2026")},
  };
  for (const auto &f : files) {
    SCOPED_TRACE(f.file);
    Click(QString::fromLatin1(f.file));
    EXPECT_EQ(Text("memApplicant"), f.applicant);
    EXPECT_EQ(Text("memPolicy"), f.policy);
  }
  EXPECT_TRUE(fMessages.Requests().isEmpty());
}

} // namespace
