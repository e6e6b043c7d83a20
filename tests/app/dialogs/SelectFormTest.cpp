// The form selection dialog on the sample form map and on small maps of the test's own: which forms
// are listed, what is handed back, the remembered sort order and widths, and a map that cannot be opened.
#include "app/dialogs/SelectForm.h"

#include "DialogTestSupport.h"
#include "common/DialogSeam.h"
#include "common/Messages.h"
#include "dbf/CBDatabase.h"
#include "forms/FormMapRecord.h"
#include "platform/Exception.h"
#include "platform/IniFile.h"

#include <QHeaderView>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <functional>

namespace {

using namespace dxtest;

// Collects one column's text from every top-level row in the list's current display order, so an
// assertion also checks the sort the dialog applied.
QStringList ColumnTexts(const QTreeWidget &list, int column)
{
  QStringList texts;
  for (int i = 0; i < list.topLevelItemCount(); ++i)
    texts << list.topLevelItem(i)->text(column);
  return texts;
}

// Makes the row whose first column matches the name exactly the current one. The ASSERT ends only
// this helper, before setCurrentItem, when the name matches no row or several.
void SelectRow(QTreeWidget &list, const QString &name)
{
  const QList<QTreeWidgetItem *> found = list.findItems(name, Qt::MatchExactly, 0);
  ASSERT_EQ(found.size(), 1) << name.toStdString();
  list.setCurrentItem(found.first());
}

// Each test gets the sample program, a handler that records message requests and hands out queued
// answers, and a script that drives each modal dialog the code under test shows.
class SelectFormTest : public ::testing::Test {
protected:
  // The name is appended directly, so DataPath must end with a separator.
  QString DefFiles() const { return fProgram.DataPath() + QStringLiteral("DefFiles/"); }

  TSampleProgram fProgram;
  TScopedMessageHandler fMessages;
  TScopedDialogScript fScript;
};

TEST_F(SelectFormTest, ListsTheSampleFormsByNameAndHandsBackTheChosenRecord)
{
  // A snapshot of the data folder, compared at the end to show that choosing a form writes nothing
  // there.
  const auto before = FolderState(fProgram.DataPath());
  fScript.AddDialog([](QDialog &shown) {
    return TScopedDialogScript::RunShown(shown, [](QDialog &d) {
      auto &list = *d.findChild<QTreeWidget *>(QStringLiteral("lstForms"));
      EXPECT_EQ(ColumnTexts(list, 0), (QStringList{"DX 101", "DX 201", "DX 310"}));
      EXPECT_EQ(list.headerItem()->text(4), QStringLiteral("Release Date"));
      // On these settings the list opens sorted on Name, ascending, which gives DX 101, DX 201, DX
      // 310.
      EXPECT_EQ(list.header()->sortIndicatorSection(), 0);
      EXPECT_EQ(list.header()->sortIndicatorOrder(), Qt::AscendingOrder);
      const int widths[] = {75, 300, 75, 75, 100};
      for (int i = 0; i < 5; ++i)
        EXPECT_EQ(list.columnWidth(i), widths[i]);
      EXPECT_TRUE(list.hasFocus());
      SelectRow(list, QStringLiteral("DX 310"));
      SaveRendering(d, QStringLiteral("form-selection.png"));
      // Return in the list accepts the current row, which closes the modal dialog and lets
      // SelectFormDialog return.
      QTest::keyClick(&list, Qt::Key_Return);
    });
  });
  TFormMapRecord record;
  // A key set beforehand must survive, since the dialog fills in the form's fields but leaves Key
  // at 77.
  record.SetKey(77);
  EXPECT_TRUE(SelectFormDialog(fProgram.app.get(), DefFiles(), record));
  // Exactly one modal dialog went through the script, named by its object name.
  EXPECT_EQ(fScript.DialogNames(), QStringList{"FormSelectionForm"});
  EXPECT_EQ(record.FormName(), QStringLiteral("DX 310"));
  EXPECT_EQ(record.LongName(), QStringLiteral("Homeowners Policy Change Request"));
  EXPECT_EQ(record.FileName(), QStringLiteral("DX310"));
  EXPECT_EQ(record.Key(), 77);
  EXPECT_EQ(FolderState(fProgram.DataPath()), before);
}

TEST_F(SelectFormTest, OnlyFormsWithBothDefinitionFilesAppearTrimmedWhileTheRecordKeepsItsBlanks)
{
  const QString data = MakeTempFolder(QStringLiteral("map"));
  const QString defs = data + QStringLiteral("Defs/");
  // Creates an empty form map table in the temporary folder so the test can add its own rows.
  CreateFormMapTable(*fProgram.app->DB(), data);
  {
    TDBRecords map(*fProgram.app->DB(), data, kFormMapTable);
    struct Row {
      const char *formName, *longName, *fileName, *edition;
    };
    // Zeta's edition carries blanks on both sides, to tell the trimmed list text apart from the
    // untrimmed record value.
    for (const Row &r : {Row{"ZZ 1", "Zeta form", "Zeta", "  2024/01 "},
                         Row{"AA 2", "Alpha form", "Alpha", "1"}, Row{"mm 3", "Mid form", "Mid", "2"}}) {
      auto row = std::make_unique<TFormMapRecord>();
      row->SetFormName(QString::fromLatin1(r.formName));
      row->SetLongName(QString::fromLatin1(r.longName));
      row->SetFileName(QString::fromLatin1(r.fileName));
      row->SetEdition(QString::fromLatin1(r.edition));
      map.Add(std::move(row));
    }
    // The table is closed before the dialog reads the same table.
    map.Close();
  }
  // Zeta's files differ from its map row in case; Alpha lacks its field definitions.
  for (const char *name : {"ZETA.CRD", "zeta.crf", "Alpha.crd", "Mid.crd", "Mid.crf"})
    WriteFileBytes(defs + QString::fromLatin1(name), "x");

  // The dialog reads the form map from the app's data path, so that path is pointed at the
  // temporary folder.
  fProgram.app->SetDataPath(data);
  TFormSelectionForm dialog(*fProgram.app, defs);
  QTreeWidget &list = dialog.List();
  // Alpha is left out because its .crf file is missing. The order shows a case-insensitive sort:
  // compared case by case, 'Z' (0x5A) comes before 'm' (0x6D), so ZZ 1 would be listed first.
  EXPECT_EQ(ColumnTexts(list, 0), (QStringList{"mm 3", "ZZ 1"}));
  // The edition column shows "2024/01", trimmed from "  2024/01 ".
  EXPECT_EQ(ColumnTexts(list, 2), (QStringList{"2", "2024/01"}));

  dialog.show();
  // Clearing both the selection and the current item leaves the OK button nothing to take.
  list.clearSelection();
  list.setCurrentItem(nullptr);
  dialog.findChild<QPushButton *>(QStringLiteral("btnOK"))->click();
  EXPECT_EQ(fMessages.Texts(), QStringList{"You need to select a form in the list or press Cancel"});
  // The warning keeps the dialog open instead of closing it.
  EXPECT_TRUE(dialog.isVisible());

  // Once a row is chosen, OK accepts, and the record handed back keeps the edition with its
  // blanks.
  SelectRow(list, QStringLiteral("ZZ 1"));
  dialog.findChild<QPushButton *>(QStringLiteral("btnOK"))->click();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  ASSERT_NE(dialog.SelectedRecord(), nullptr);
  EXPECT_EQ(dialog.SelectedRecord()->Edition(), QStringLiteral("  2024/01 "));
}

TEST_F(SelectFormTest, SortOrderAndWidthsAreRememberedAfterCancel)
{
  const auto before = FolderState(fProgram.DataPath());
  // Two rounds: Escape after the sort and a width are changed, then Key_unknown as a marker for
  // the round that checks they came back.
  for (const Qt::Key key : {Qt::Key_Escape, Qt::Key_unknown}) {
    fScript.AddDialog([key](QDialog &shown) {
      return TScopedDialogScript::RunShown(shown, [key](QDialog &d) {
        auto &list = *d.findChild<QTreeWidget *>(QStringLiteral("lstForms"));
        if (key == Qt::Key_Escape) {
          // Sorts on the fifth column, Release Date, descending, and widens Description to 400.
          list.sortByColumn(4, Qt::DescendingOrder);
          list.setColumnWidth(1, 400);
          QTest::keyClick(&d, Qt::Key_Escape);
          return;
        }
        EXPECT_EQ(list.header()->sortIndicatorSection(), 4);
        EXPECT_EQ(list.header()->sortIndicatorOrder(), Qt::DescendingOrder);
        EXPECT_EQ(list.columnWidth(1), 400);
        d.findChild<QPushButton *>(QStringLiteral("btnCancel"))->click();
      });
    });
    TFormMapRecord record;
    record.SetFormName(QStringLiteral("untouched"));
    // Either way the dialog is cancelled: the call returns false and leaves the record as it was.
    EXPECT_FALSE(SelectFormDialog(fProgram.app.get(), DefFiles(), record));
    EXPECT_EQ(record.FormName(), QStringLiteral("untouched"));
  }
  // The settings file is read as Latin-1 text, and its lines end in CR LF.
  const QString settings = QString::fromLatin1(ReadFileBytes(fProgram.folders.SettingsFile()));
  // The sort column and direction go into the [Form Selection Dialog] section; descending order is
  // stored as 1.
  EXPECT_TRUE(settings.contains(QStringLiteral("[Form Selection Dialog]\r\nlstForms SortedColumn=4\r\n")))
      << settings.toStdString();
  EXPECT_TRUE(settings.contains(QStringLiteral("lstForms SortedDirection=1\r\n")));
  EXPECT_TRUE(settings.contains(QStringLiteral("lstForms Col1Width=400\r\n")));
  // A second section, named after the dialog class, is written beside the list's section.
  EXPECT_TRUE(TIniFile(fProgram.folders.SettingsFile()).SectionExists(QStringLiteral("TFormSelectionForm")));
  EXPECT_EQ(FolderState(fProgram.DataPath()), before);
}

// The list opens, and comes back from each sort, with its first row chosen: OK or Return at once takes it.
TEST_F(SelectFormTest, TheFirstRowIsChosenOnOpeningAndAfterEachSort)
{
  // Clicks 10 pixels into the column's heading, halfway down the header, in viewport coordinates.
  const auto clickHeader = [](QTreeWidget &list, int column) {
    QHeaderView &header = *list.header();
    QTest::mouseClick(header.viewport(), Qt::LeftButton, {},
                      QPoint(header.sectionViewportPosition(column) + 10, header.height() / 2));
  };
  const struct {
    const char *what;
    std::function<void(QTreeWidget &)> act;
    QString chosen;
  } cases[] = {
      {"Return at once", [](QTreeWidget &list) { QTest::keyClick(&list, Qt::Key_Return); }, "DX 101"},
      {"OK at once",
       [](QTreeWidget &list) { list.window()->findChild<QPushButton *>(QStringLiteral("btnOK"))->click(); },
       "DX 101"},
      {"a click on the Name heading, then Return",
       [&clickHeader](QTreeWidget &list) {
         // A click on the Name heading, which is already sorted, reverses it to descending, so the
         // first row becomes DX 310.
         clickHeader(list, 0);
         ASSERT_EQ(list.header()->sortIndicatorOrder(), Qt::DescendingOrder);
         QTest::keyClick(&list, Qt::Key_Return);
       },
       "DX 310"},
      {"a row chosen, then a sort on Description, then Return",
       [&clickHeader](QTreeWidget &list) {
         // Choosing DX 101 first shows that a sort drops the choice in favour of the new first
         // row, DX 201 when sorted by Description.
         SelectRow(list, QStringLiteral("DX 101"));
         clickHeader(list, 1);
         ASSERT_EQ(list.header()->sortIndicatorSection(), 1);
         QTest::keyClick(&list, Qt::Key_Return);
       },
       "DX 201"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    fMessages.Reset();
    QFile::remove(fProgram.folders.SettingsFile()); // each case opens sorted on Name ascending
    fScript.AddDialog([&c](QDialog &shown) {
      return TScopedDialogScript::RunShown(shown, [&c](QDialog &d) {
        auto &list = *d.findChild<QTreeWidget *>(QStringLiteral("lstForms"));
        // The list must already have focus for Return to reach it.
        ASSERT_TRUE(list.hasFocus());
        c.act(list);
      });
    });
    TFormMapRecord record;
    EXPECT_TRUE(SelectFormDialog(fProgram.app.get(), DefFiles(), record));
    EXPECT_EQ(record.FormName(), c.chosen);
    // A row was always current, so the no-selection warning must never appear.
    EXPECT_TRUE(fMessages.Texts().isEmpty()) << fMessages.Texts().join(u'|').toStdString();
  }
}

TEST_F(SelectFormTest, UnwritableSettingsAreReportedAndTheDialogStillCloses)
{
  const QString settings = fProgram.folders.SettingsFile();
  QFile::remove(settings);
  QDir().mkpath(settings); // a folder in the file's place cannot be written as a file
  fScript.AddDialog([](QDialog &shown) {
    return TScopedDialogScript::RunShown(shown, [](QDialog &d) { QTest::keyClick(&d, Qt::Key_Escape); });
  });
  TFormMapRecord record;
  EXPECT_FALSE(SelectFormDialog(fProgram.app.get(), DefFiles(), record));
  // Exactly one error box. Escape still closed the dialog, since SelectFormDialog returned false.
  ASSERT_EQ(fMessages.Requests().size(), 1);
  EXPECT_EQ(fMessages.Requests()[0].kind, TMsgDlgType::mtError);
  EXPECT_TRUE(fMessages.Texts()[0].startsWith(QStringLiteral("Unable to write to ")))
      << fMessages.Texts()[0].toStdString();
}

TEST_F(SelectFormTest, AFormMapThatCannotBeOpenedReachesTheCaller)
{
  // Without its table the form map cannot be opened. The exception reaches the caller before any
  // dialog is scripted.
  QFile::remove(fProgram.DataPath() + kFormMapTable);
  TFormMapRecord record;
  try {
    SelectFormDialog(fProgram.app.get(), DefFiles(), record);
    FAIL() << "no error";
  } catch (const Exception &error) {
    EXPECT_TRUE(error.Message().contains(QStringLiteral("FormMap.dbf"))) << error.Message().toStdString();
  }
  EXPECT_TRUE(fScript.DialogNames().isEmpty());
}

} // namespace
