/*
 * Drives the user preferences dialog against a settings file that each test writes first, then
 * checks both the grid it shows and the bytes left on disk. The fixture's helpers find a key's
 * row, open that row's value editor, type into it and commit with Enter. Tests that need the modal
 * dialog queue a callback with fDialogs before ShowDXUserPreferences opens it, and act on the
 * dialog from inside that callback. Preference builds a fresh TIniFile on every call, so an
 * assertion sees what reached the file, not what the grid holds.
 */
#include "app/dialogs/DXUserPreferencesDialog.h"

#include "ProfileDialogSupport.h"
#include "ProgramTestSupport.h"
#include "app/appobject/DextrelApp.h"
#include "app/dialogs/IniSettingsGrid.h"
#include "common/Messages.h"
#include "platform/IniFile.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using dxtest::Acting;
using dxtest::TFileState;

// Three sections with CRLF line ends. Only the six keys of [Preferences] are expected as grid
// rows, in this order. After an edit, the bytes up to LastFolderPath are compared to show that the
// other sections and the line ends are unchanged.
const QByteArray kSettings = "[DataPath]\r\nUseAltDataPath=0\r\n"
                             "[Preferences]\r\nQuickStart=1\r\nLastFolderPath=\r\nUseAppLogFile=0\r\n"
                             "ShortFileNameForAutoNamed=0\r\nUseBoldFields=1\r\nLogFlushInterval=25\r\n"
                             "[Internal]\r\nShowAllPrefs=0\r\n";

class UserPreferencesTest : public ::testing::Test {
protected:
  // Rewritten before every test, so an edit made by one test never carries into the next.
  void SetUp() override { dxtest::WriteFileBytes(Settings(), kSettings); }

  QString Settings() const { return fFolders.SettingsFile(); }
  QString Preference(const char *key) const
  {
    // The fallback "?" differs from every value in kSettings, including the empty LastFolderPath,
    // so a key missing from the file fails a comparison instead of passing as empty.
    return TIniFile(Settings())
        .ReadString(QStringLiteral("Preferences"), QLatin1String(key), QStringLiteral("?"));
  }

  static QTableWidget &GridOf(QDialog &dialog)
  {
    // Scripted callbacks receive a plain QDialog. The downcast takes it to be a TDXUserPrefsForm,
    // which the DialogNames check in the edit test supports.
    return static_cast<TDXUserPrefsForm &>(dialog).FrameData().Grid();
  }

  static int RowOf(const QTableWidget &grid, const QString &key)
  {
    // Column 0 holds the key text, and the first exact match wins.
    for (int row = 0; row < grid.rowCount(); ++row)
      if (grid.item(row, 0)->text() == key)
        return row;
    // A missing key fails the test but still returns row 0, so the caller carries on with the
    // first row instead of reading a null item.
    ADD_FAILURE() << key.toStdString();
    return 0;
  }

  // The cell editor that is open; closed ones linger hidden until they are deleted.
  static QLineEdit *OpenEditor(const QTableWidget &grid)
  {
    for (QLineEdit *editor : grid.viewport()->findChildren<QLineEdit *>())
      if (editor->isVisible())
        return editor;
    return nullptr;
  }

  // The editor commits and closes on Enter once the events queued by the key have run.
  static void PressEnter(QLineEdit *editor)
  {
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();
  }

  // Opens the value cell's editor and types into it; the editor stays open.
  static QLineEdit *TypeInto(QTableWidget &grid, const QString &key, const QString &text)
  {
    QTableWidgetItem *value = grid.item(RowOf(grid, key), 1);
    // Making the value cell current first means a later move of the current cell away from it
    // closes this editor, which the edit test relies on.
    grid.setCurrentItem(value);
    grid.editItem(value);
    QLineEdit *editor = OpenEditor(grid);
    EXPECT_NE(editor, nullptr);
    if (editor) {
      // Selecting everything first makes the typed text replace the old value: "25" becomes "40",
      // not "2540".
      editor->selectAll();
      QTest::keyClicks(editor, text);
    }
    return editor;
  }

  // Types a value and closes its editor with Enter.
  static void Enter(QTableWidget &grid, const QString &key, const QString &text)
  {
    if (QLineEdit *editor = TypeInto(grid, key, text))
      PressEnter(editor);
  }

  // Per-test program and settings folders; Settings() points into them.
  dxtest::TProgramFolders fFolders;
  // Captures the messages raised during a test, which tests read back through Texts.
  TScopedMessageHandler fMessages;
  // Holds the queued dialog callbacks; DialogNames lists the dialogs that were shown.
  TScopedDialogScript fDialogs;
};

TEST_F(UserPreferencesTest, ShowsOneRowPerKeyOfPreferencesInFileOrder)
{
  TDXUserPrefsForm form;
  form.show();
  QApplication::processEvents();
  EXPECT_EQ(form.windowTitle(), QStringLiteral("User Preferences"));
  const QTableWidget &grid = form.FrameData().Grid();
  EXPECT_EQ(grid.horizontalHeaderItem(0)->text(), QStringLiteral("Section"));
  EXPECT_EQ(grid.horizontalHeaderItem(1)->text(), QStringLiteral("Value"));
  // The file order of [Preferences] in kSettings. No keys from [DataPath] or [Internal] may
  // appear.
  const QStringList keys = {"QuickStart",    "LastFolderPath",  "UseAppLogFile", "ShortFileNameForAutoNamed",
                            "UseBoldFields", "LogFlushInterval"};
  ASSERT_EQ(grid.rowCount(), keys.size());
  for (int row = 0; row < keys.size(); ++row) {
    EXPECT_EQ(grid.item(row, 0)->text(), keys.at(row));
    EXPECT_EQ(grid.item(row, 1)->text(), Preference(keys.at(row).toLatin1().constData()));
    EXPECT_FALSE(grid.item(row, 0)->flags() & Qt::ItemIsEditable);
    EXPECT_TRUE(grid.item(row, 1)->flags() & Qt::ItemIsEditable);
  }
  // The key column is as wide as the longest key, ShortFileNameForAutoNamed, plus 16 pixels.
  EXPECT_EQ(grid.columnWidth(0),
            grid.fontMetrics().horizontalAdvance(QStringLiteral("ShortFileNameForAutoNamed")) + 16);
  // The dialog opens with the first value cell current, ready for editing.
  EXPECT_EQ(grid.currentRow(), 0);
  EXPECT_EQ(grid.currentColumn(), 1);
  dxtest::SaveRendering(form, QStringLiteral("user-preferences.png"));
}

TEST_F(UserPreferencesTest, AValueIsWrittenWhenItsEditorClosesAndNotBefore)
{
  fDialogs.AddDialog(Acting([this](QDialog &dialog) {
    QTableWidget &grid = GridOf(dialog);
    const TFileState before = TFileState::Of(Settings());
    QLineEdit *editor = TypeInto(grid, QStringLiteral("LogFlushInterval"), QStringLiteral("40"));
    ASSERT_NE(editor, nullptr);
    QApplication::processEvents();
    // While the editor is still open, nothing has reached the file, even after the pending events
    // have run.
    EXPECT_EQ(TFileState::Of(Settings()), before);
    PressEnter(editor);
    // Enter closes the editor, and the value is on disk by the time PressEnter returns.
    EXPECT_EQ(Preference("LogFlushInterval"), QStringLiteral("40"));

    // The key column opens no editor.
    grid.editItem(grid.item(0, 0));
    QApplication::processEvents();
    EXPECT_EQ(OpenEditor(grid), nullptr);

    // This editor is left open on purpose: moving the current cell to row 4 closes it without
    // Enter, and that move alone must commit "0".
    TypeInto(grid, QStringLiteral("QuickStart"), QStringLiteral("0"));
    grid.setCurrentCell(4, 1);
    EXPECT_EQ(Preference("QuickStart"), QStringLiteral("0"));
  }));
  ShowDXUserPreferences(nullptr);
  EXPECT_TRUE(fMessages.Texts().isEmpty());
  EXPECT_EQ(fDialogs.DialogNames(), QStringList{QStringLiteral("DXUserPrefsForm")});
  // The [DataPath] bytes and CRLF ends come through unchanged, and QuickStart keeps its place at
  // the head of its section.
  EXPECT_TRUE(
      dxtest::ReadFileBytes(Settings())
          .startsWith(
              "[DataPath]\r\nUseAltDataPath=0\r\n[Preferences]\r\nQuickStart=0\r\nLastFolderPath=\r\n"));
}

TEST_F(UserPreferencesTest, TheProgramsPreferencesReloadAfterTheDialog)
{
  // A real application object reads the preferences when it is created. QuickStart=1 in kSettings
  // makes ShowQuickStart true at the start.
  const TAppInfoPtr<TQvlDextrelApp> app = TQVLApp::Create<TQvlDextrelApp>(QString(), TAppLoadCallback());
  ASSERT_TRUE(app->GetUserPreferences().ShowQuickStart);
  fDialogs.AddDialog(Acting([](QDialog &dialog) {
    Enter(GridOf(dialog), QStringLiteral("QuickStart"), QStringLiteral("0"));
    dialog.accept();
  }));
  // Given the app, the dialog makes it reload its preferences on closing, so the edited
  // QuickStart=0 shows at once.
  ShowDXUserPreferences(app.get());
  EXPECT_FALSE(app->GetUserPreferences().ShowQuickStart);
}

TEST_F(UserPreferencesTest, WithoutAPreferencesSectionOnlyOneEmptyRowShows)
{
  // Only [DataPath] remains, so there are no preference keys to list.
  dxtest::WriteFileBytes(Settings(), "[DataPath]\r\nUseAltDataPath=0\r\n");
  fDialogs.AddDialog(Acting([](QDialog &dialog) {
    const QTableWidget &grid = GridOf(dialog);
    // The grid still keeps one row, but its key is blank and its value cell cannot be edited.
    ASSERT_EQ(grid.rowCount(), 1);
    EXPECT_EQ(grid.item(0, 0)->text(), QString());
    EXPECT_FALSE(grid.item(0, 1)->flags() & Qt::ItemIsEditable);
  }));
  ShowDXUserPreferences(nullptr);
}

TEST_F(UserPreferencesTest, AnUnwritableSettingsFileIsReportedAndTheTypedTextStays)
{
  fDialogs.AddDialog(Acting([this](QDialog &dialog) {
    QTableWidget &grid = GridOf(dialog);
    // MakeUnwritable returns the file's bytes so that PutBack can restore them. The expected
    // message below shows that the path then names a directory.
    const QByteArray before = dxtest::MakeUnwritable(Settings());
    Enter(grid, QStringLiteral("UseBoldFields"), QStringLiteral("0"));
    EXPECT_EQ(fMessages.Texts(), QStringList{QStringLiteral("Unable to write to ") + Settings() +
                                             QStringLiteral(": Is a directory")});
    // The failed write neither reverts the cell nor loses the typed "0".
    EXPECT_EQ(grid.item(RowOf(grid, QStringLiteral("UseBoldFields")), 1)->text(), QStringLiteral("0"));
    // Restored before the callback returns and the dialog closes.
    dxtest::PutBack(Settings(), before);
  }));
  ShowDXUserPreferences(nullptr);
}

TEST_F(UserPreferencesTest, EscWithNothingTypedLeavesTheSettingsFileAlone)
{
  const auto escape = [](QDialog &dialog) { QTest::keyClick(&dialog, Qt::Key_Escape); };
  // The first time the window's placement is stored; after that it stays as it was.
  fDialogs.AddDialog(Acting(escape));
  ShowDXUserPreferences(nullptr);
  const TFileState before = TFileState::Of(Settings());
  fDialogs.AddDialog(Acting(escape));
  ShowDXUserPreferences(nullptr);
  EXPECT_EQ(TFileState::Of(Settings()), before);
}

} // namespace
