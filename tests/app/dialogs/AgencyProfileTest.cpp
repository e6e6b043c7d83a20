/*
 * Exercises the agency profile dialog and its information frame against an agency file and a
 * settings file written fresh for each test. Dialogs are driven through a script of queued
 * handlers, and shown messages are captured. Each handler types into named boxes and clicks named
 * buttons, and the test then checks what ShowAgencyProfile returned, the profile in memory and the
 * bytes on disk. Masked boxes for phone, fax and zip get their own cases for how typing is shown,
 * stored, refused and read back. A derived fixture copies the sample users table into a temporary
 * folder. There, adding, editing and removing contacts are checked both in the dialog's list and
 * in the table itself.
 */
#include "app/dialogs/AgencyProfile.h"

#include "ProfileDialogSupport.h"
#include "ProgramTestSupport.h"
#include "app/dialogs/AgencyInfoFrame.h"
#include "appbase/AgencyContacts.h"
#include "appbase/AgencyInformation.h"
#include "common/Messages.h"
#include "platform/IniFile.h"

#include <QApplication>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using dxtest::Acting;
using dxtest::TFileState;

// The agency file holds CRLF lines. The zip has a hyphen with four blank places after it, and the
// fax has a blank area code, so the tests can check how stored blanks come back into masked boxes.
const QByteArray kAgency =
    "[Agency Info]\r\nName=Harbor & Pine Insurance\r\nAttn=14 Quay Street\r\n"
    "Street=Suite 3\r\nCity=Portsmouth\r\nState=NH\r\nZip=03801-    \r\n"
    "Phone=(603) 555 - 0147\r\nFax=(   ) 555 - 0148\r\nEMail=desk@harborpine.example\r\n"
    "ProducerID=HP-2231\r\n";

// Finds a named child of type T. A missing child records a failure with its name, and null is
// returned.
template <typename T> T *Child(QWidget &parent, const char *name)
{
  T *child = parent.findChild<T *>(QLatin1String(name));
  EXPECT_NE(child, nullptr) << name;
  return child;
}

// Clears the box, then types from the given cursor place. In a phone box, cursor 6 is just past
// the six characters of the blank area code "(   ) ", so typing the seven digits fills only the
// number part.
void Type(QWidget &parent, const char *box, const QString &text, int cursor = 0)
{
  auto *edit = Child<QLineEdit>(parent, box);
  edit->clear();
  // The cursor is set after clear so that the mask's literals are already in place and typing
  // starts at that position.
  edit->setCursorPosition(cursor);
  QTest::keyClicks(edit, text);
}

void Click(QWidget &parent, const char *button)
{
  Child<QPushButton>(parent, button)->click();
}

class AgencyProfileTest : public ::testing::Test {
protected:
  // Runs before each test and gives it a known agency and settings file that the profile has
  // loaded.
  void SetUp() override
  {
    dxtest::WriteFileBytes(AgencyFile(), kAgency);
    // The settings file holds only the QuickStart preference, so CancelOrEsc can prove the dialog
    // never rewrites it.
    dxtest::WriteFileBytes(fFolders.SettingsFile(), "[Preferences]\r\nQuickStart=1\r\n");
    // Loaded after the files are written, so the profile in memory matches the file.
    fProfile.LoadAppSettings();
  }

  // The agency file lives in the config folder under the same name the profile storage is built
  // with.
  QString AgencyFile() const { return fFolders.config + QStringLiteral("qvldextr.ini"); }
  // Reads one key from the agency section of the file on disk. A missing key reads as empty.
  QString Stored(const char *key) const
  {
    return TIniFile(AgencyFile()).ReadString(QStringLiteral("Agency Info"), QLatin1String(key), QString());
  }

  dxtest::TProgramFolders fFolders;
  // The storage uses the same file name that AgencyFile builds its path from, so what it saves is
  // what Stored reads back.
  TAgencyInformationStorage fProfile{QStringLiteral("qvldextr.ini"), QString()};
  TScopedMessageHandler fMessages;
  // Dialogs queued on this script are handled in the order they were added, as each is shown.
  TScopedDialogScript fDialogs;
};

TEST_F(AgencyProfileTest, FromTheOptionsMenuItShowsTheStoredAgencyWithoutContacts)
{
  // The handler checks the dialog and does not press OK, so ShowAgencyProfile is expected to
  // return false.
  fDialogs.AddDialog(Acting([](QDialog &dialog) {
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Agency Profile"));
    // Null was passed for the contacts, so the contacts group stays hidden.
    EXPECT_FALSE(Child<QGroupBox>(dialog, "grpContacts")->isVisible());
    // The buttons stand 3 pixels below the notebook.
    const auto *notebook = Child<QTabWidget>(dialog, "Notebook");
    // QRect::bottom is the last row of the notebook, so bottom + 1 is the first row below it, and
    // each button's top sits 3 rows further down.
    for (const char *button : {"btnOK", "btnCancel"})
      EXPECT_EQ(Child<QPushButton>(dialog, button)->mapTo(&dialog, QPoint(0, 0)).y(),
                notebook->geometry().bottom() + 1 + 3)
          << button;
    EXPECT_EQ(notebook->tabText(0), QStringLiteral("Agency Information"));

    // Stored blank places come back as the mask's blank characters. The zip's four stored blanks
    // show as underscores, while the fax's three blanks stay blanks.
    const struct {
      const char *box;
      QString shown;
    } boxes[] = {{"txtName", "Harbor & Pine Insurance"},
                 {"editAddress1", "14 Quay Street"},
                 {"editAddress2", "Suite 3"},
                 {"txtCity", "Portsmouth"},
                 {"txtState", "NH"},
                 {"editZip", "03801-____"},
                 {"txtPhone", "(603) 555 - 0147"},
                 {"txtFax", "(   ) 555 - 0148"},
                 {"txtEmail", "desk@harborpine.example"},
                 {"editCode", "HP-2231"}};
    // Each box's display text is compared with what the stored value should look like through its
    // mask.
    for (const auto &box : boxes)
      EXPECT_EQ(Child<QLineEdit>(dialog, box.box)->displayText(), box.shown) << box.box;
    dxtest::SaveRendering(dialog, QStringLiteral("agency-profile.png"));
  }));
  // The handler never pressed OK, so the call returns false.
  EXPECT_FALSE(ShowAgencyProfile(&fProfile, nullptr));
  // Exactly one dialog was shown.
  EXPECT_EQ(fDialogs.DialogNames(), QStringList{QStringLiteral("AgencyProfileForm")});
}

TEST_F(AgencyProfileTest, MaskedBoxesStoreTheirLiteralsAndABlankInEachEmptyPlace)
{
  TAgencyInfoFrame frame;
  // Each typed string goes through the mask and then StoredMaskedText. Empty phone places are
  // stored as blanks, an empty box is stored as an empty string, and a zip of nine digits gains
  // its hyphen after the fifth while a zip of five digits drops it.
  const struct {
    const char *box;
    int cursor;
    QString typed;
    QString stored;
  } cases[] = {{"txtPhone", 0, "6175551234", "(617) 555 - 1234"},
               {"txtPhone", 6, "5551234", "(   ) 555 - 1234"},
               {"txtFax", 0, "   5550148", "(   ) 555 - 0148"},
               {"txtPhone", 0, "617555", "(617) 555 -     "},
               {"txtFax", 0, "", ""},
               {"editZip", 0, "02134", "02134"},
               {"editZip", 0, "021341234", "02134-1234"},
               {"editZip", 0, "0213412", "02134-12"},
               {"editZip", 0, "", ""}};
  // The same frame is reused, and Type clears each box before typing into it.
  for (const auto &c : cases) {
    Type(frame, c.box, c.typed, c.cursor);
    EXPECT_EQ(StoredMaskedText(*Child<QLineEdit>(frame, c.box)), c.stored)
        << c.box << " " << c.typed.toStdString();
  }
  // A phone mask stores three area digits, three and four, with parentheses, blanks and " - ":
  // 1+3+1+1+3+3+4 makes 16 characters.
  EXPECT_EQ(Child<QLineEdit>(frame, "txtPhone")->maxLength(), 16);
  // A zip is five digits, a hyphen and four more, which makes 10.
  EXPECT_EQ(Child<QLineEdit>(frame, "editZip")->maxLength(), 10);

  // After SetReadOnly(true), every line edit in the frame is read-only.
  frame.SetReadOnly(true);
  for (const QLineEdit *box : frame.findChildren<QLineEdit *>())
    EXPECT_TRUE(box->isReadOnly()) << box->objectName().toStdString();
}

TEST_F(AgencyProfileTest, OkWritesTheBoxes)
{
  fDialogs.AddDialog(Acting([](QDialog &dialog) {
    Type(dialog, "txtName", QStringLiteral("Quay Mutual"));
    Type(dialog, "txtPhone", QStringLiteral("6175551234"));
    // Typing an empty string into fax leaves it with literals only, which stores as an empty
    // value.
    Type(dialog, "txtFax", QString());
    Type(dialog, "editZip", QStringLiteral("02134"));
    Click(dialog, "btnOK");
  }));
  // Pressing OK makes ShowAgencyProfile return true.
  EXPECT_TRUE(ShowAgencyProfile(&fProfile, nullptr));
  EXPECT_EQ(fProfile.Name(), QStringLiteral("Quay Mutual"));
  EXPECT_EQ(Stored("Name"), QStringLiteral("Quay Mutual"));
  EXPECT_EQ(Stored("Phone"), QStringLiteral("(617) 555 - 1234"));
  EXPECT_EQ(Stored("Fax"), QString());
  // The raw bytes are checked as well as the value read back, which proves the stored line is five
  // digits with no hyphen or blanks after them.
  EXPECT_TRUE(dxtest::ReadFileBytes(AgencyFile()).contains("\r\nZip=02134\r\n"));
  // A box that was not typed into keeps its stored value.
  EXPECT_EQ(Stored("Attn"), QStringLiteral("14 Quay Street"));
}

// A zip code without its optional four digits is stored as the five digits alone, so that it prints
// without a dangling hyphen; with them it keeps the hyphen. Either reads back into the box.
TEST_F(AgencyProfileTest, AZipWithoutItsLastFourDigitsIsStoredWithoutTheHyphen)
{
  // Each case types a zip, stores it, rereads it in new storage, and shows it again.
  const struct {
    QString typed;
    QString stored;
    QString shownAgain;
  } cases[] = {{"03801", "03801", "03801-____"}, {"038011234", "03801-1234", "03801-1234"}};
  for (const auto &c : cases) {
    // Each case gets its own trace, because both cases use the same fixture and the same file.
    SCOPED_TRACE(c.typed.toStdString());
    fDialogs.AddDialog(Acting([&](QDialog &dialog) {
      Type(dialog, "editZip", c.typed);
      Click(dialog, "btnOK");
    }));
    // ASSERT keeps the second dialog from being queued when the first save failed.
    ASSERT_TRUE(ShowAgencyProfile(&fProfile, nullptr));
    EXPECT_EQ(Stored("Zip"), c.stored);
    EXPECT_EQ(fProfile.Zip(), c.stored);

    // New storage reads the file again, which proves the value came from disk and not from memory.
    TAgencyInformationStorage reread{QStringLiteral("qvldextr.ini"), QString()};
    reread.LoadAppSettings();
    EXPECT_EQ(reread.Zip(), c.stored);
    // The reread zip goes back into the box, and pressing OK again stores the same value
    // unchanged.
    fDialogs.AddDialog(Acting([&](QDialog &dialog) {
      EXPECT_EQ(Child<QLineEdit>(dialog, "editZip")->displayText(), c.shownAgain);
      Click(dialog, "btnOK");
    }));
    ASSERT_TRUE(ShowAgencyProfile(&reread, nullptr));
    EXPECT_EQ(Stored("Zip"), c.stored);
  }
}

// A masked box whose required places are only partly filled refuses OK with a message naming it and
// keeps what was typed; a complete or empty box is stored.
TEST_F(AgencyProfileTest, OkRefusesAPartlyFilledMaskedBox)
{
  // Each case types into one masked box and either expects OK to store it or expects a refusal
  // whose text the message must start with.
  const struct {
    const char *box;
    const char *key;
    int cursor;
    QString typed;
    QString shown;   // the box after typing
    QString refusal; // empty: OK stores the box
    QString stored;
  } cases[] = {
      {"editZip", "Zip", 0, "021", "021__-____", "Zip is not complete: five digits are required", ""},
      {"editZip", "Zip", 0, "0213412", "02134-12__", "", "02134-12"},
      {"txtPhone", "Phone", 0, "617555", "(617) 555 -     ",
       "Phone is not complete: seven digits are required", ""},
      {"txtPhone", "Phone", 6, "5551234", "(   ) 555 - 1234", "", "(   ) 555 - 1234"},
      {"txtFax", "Fax", 6, "555 01", "(   ) 555 - 01  ", "Fax is not complete: seven digits are required",
       ""},
      {"txtFax", "Fax", 0, "", "(   )     -     ", "", ""},
  };
  for (const auto &c : cases) {
    // The trace names the box and the typed text, because several cases use the same box.
    SCOPED_TRACE(c.box + (" " + c.typed.toStdString()));
    // Messages are cleared for each case so that the count of one applies to that case alone.
    fMessages.Reset();
    // The file's state before the dialog opens, so a refusal can be shown to have written nothing.
    const TFileState agency = TFileState::Of(AgencyFile());
    fDialogs.AddDialog(Acting([&](QDialog &dialog) {
      Type(dialog, "txtName", QStringLiteral("Quay Mutual"));
      // Name is typed too, which shows that a refusal also keeps the other boxes that were edited.
      Type(dialog, c.box, c.typed, c.cursor);
      auto *box = Child<QLineEdit>(dialog, c.box);
      ASSERT_EQ(box->displayText(), c.shown);
      Click(dialog, "btnOK");
      // With no refusal expected, OK must close the dialog and the handler stops.
      if (c.refusal.isEmpty()) {
        EXPECT_FALSE(dialog.isVisible());
        return;
      }
      EXPECT_TRUE(dialog.isVisible());
      // A refusal shows exactly one error message.
      ASSERT_EQ(fMessages.Requests().size(), 1);
      EXPECT_EQ(fMessages.Requests()[0].kind, TMsgDlgType::mtError);
      // Each refusal ends with the same hint that an empty box is also accepted.
      EXPECT_EQ(fMessages.Texts()[0], c.refusal + QStringLiteral(", or leave the box empty."));
      // Focus goes back to the box that was refused.
      EXPECT_EQ(dialog.focusWidget(), box);
      EXPECT_EQ(box->displayText(), c.shown);
      EXPECT_EQ(Child<QLineEdit>(dialog, "txtName")->text(), QStringLiteral("Quay Mutual"));
      // The profile in memory is not changed either.
      EXPECT_EQ(fProfile.Name(), QStringLiteral("Harbor & Pine Insurance"));
      // The file is left exactly as it was.
      EXPECT_EQ(TFileState::Of(AgencyFile()), agency);
      // Cancel closes the dialog after a refusal, so the call returns false.
      Click(dialog, "btnCancel");
    }));
    // The call returns true only in the cases that store.
    EXPECT_EQ(ShowAgencyProfile(&fProfile, nullptr), c.refusal.isEmpty());
    if (c.refusal.isEmpty()) {
      // A case that stores shows no message at all. The joined texts are printed if it does.
      EXPECT_TRUE(fMessages.Requests().isEmpty()) << fMessages.Texts().join(u'|').toStdString();
      EXPECT_EQ(Stored("Name"), QStringLiteral("Quay Mutual"));
      EXPECT_TRUE(
          dxtest::ReadFileBytes(AgencyFile())
              .contains(QStringLiteral("\r\n%1=%2\r\n").arg(QLatin1String(c.key), c.stored).toLatin1()));
      // The agency file is written again and reloaded after a store, so the next case starts from
      // the same agency.
      dxtest::WriteFileBytes(AgencyFile(), kAgency);
      fProfile.LoadAppSettings();
    }
  }
}

// Cancel and Escape are both checked after typing, and each must leave both files and the profile
// as they were.
TEST_F(AgencyProfileTest, CancelOrEscAfterTypingLeavesEverythingAsItWas)
{
  const TFileState agency = TFileState::Of(AgencyFile());
  const TFileState settings = TFileState::Of(fFolders.SettingsFile());
  // The same fixture runs both ways, and a later pass can rely on the earlier one having changed
  // nothing.
  for (const bool escape : {false, true}) {
    fDialogs.AddDialog(Acting([escape](QDialog &dialog) {
      Type(dialog, "txtName", QStringLiteral("Quay Mutual"));
      Type(dialog, "txtPhone", QStringLiteral("6175551234"));
      // Escape is sent to the dialog itself and not to a box.
      if (escape)
        QTest::keyClick(&dialog, Qt::Key_Escape);
      else
        Click(dialog, "btnCancel");
      EXPECT_FALSE(dialog.isVisible());
    }));
    // Both ways of leaving return false.
    EXPECT_FALSE(ShowAgencyProfile(&fProfile, nullptr));
    EXPECT_EQ(fProfile.Name(), QStringLiteral("Harbor & Pine Insurance"));
    EXPECT_EQ(fProfile.Phone(), QStringLiteral("(603) 555 - 0147"));
    // Neither the agency file nor the settings file changes.
    EXPECT_EQ(TFileState::Of(AgencyFile()), agency);
    EXPECT_EQ(TFileState::Of(fFolders.SettingsFile()), settings);
  }
}

TEST_F(AgencyProfileTest, AnUnwritableAgencyFileKeepsTheDialogOpenWithWhatWasTyped)
{
  // The file is made unwritable only after the dialog is open, so the failure comes from the save
  // itself.
  fDialogs.AddDialog(Acting([this](QDialog &dialog) {
    Type(dialog, "txtName", QStringLiteral("Quay Mutual"));
    // MakeUnwritable returns the file's previous bytes so that PutBack can restore them.
    const QByteArray before = dxtest::MakeUnwritable(AgencyFile());
    Click(dialog, "btnOK");
    EXPECT_TRUE(dialog.isVisible());
    // The message names the file and ends with the system's error text, and the dialog stays open.
    EXPECT_EQ(fMessages.Texts(), QStringList{QStringLiteral("Unable to write to ") + AgencyFile() +
                                             QStringLiteral(": Is a directory")});
    EXPECT_EQ(fProfile.Name(), QStringLiteral("Harbor & Pine Insurance"));
    EXPECT_EQ(Child<QLineEdit>(dialog, "txtName")->text(), QStringLiteral("Quay Mutual"));

    // With the file restored, the second OK saves and closes the dialog.
    dxtest::PutBack(AgencyFile(), before);
    Click(dialog, "btnOK");
    EXPECT_FALSE(dialog.isVisible());
  }));
  // The call returns true because the second OK succeeded.
  EXPECT_TRUE(ShowAgencyProfile(&fProfile, nullptr));
  EXPECT_EQ(Stored("Name"), QStringLiteral("Quay Mutual"));
}

// The contact part on a copy of the sample users table.
class AgencyContactsTest : public AgencyProfileTest {
protected:
  // Runs the base setup and then adds a private copy of the users table.
  void SetUp() override
  {
    AgencyProfileTest::SetUp();
    fData = dxtest::MakeTempFolder(QStringLiteral("data"));
    // The table file and its index are both copied, so changes go to the copy and the sample data
    // is left as it was.
    for (const char *file : {"Users.dbf", "Users.mdx"})
      ASSERT_TRUE(QFile::copy(dxtest::BinaryDir() + QStringLiteral("/bin/Data/") + QLatin1String(file),
                              fData + QLatin1String(file)));
    // The contacts are built over the store and the copied folder.
    fUsers = std::make_unique<TAgencyContacts>(fStore, fData);
  }

  // Clears the list in memory and loads it from the table, so the names show what was actually
  // written.
  QStringList TableNames()
  {
    fUsers->Items().Clear();
    fUsers->Load();
    QStringList names;
    for (const TKeyItem *item : fUsers->Items().Items())
      names << static_cast<const TAgencyContact *>(item)->GetFullName();
    return names;
  }

  // Reads the list box rows in display order.
  static QStringList Rows(QDialog &dialog)
  {
    QStringList rows;
    const auto *list = Child<QListWidget>(dialog, "lstUsers");
    for (int i = 0; i < list->count(); ++i)
      rows << list->item(i)->text();
    return rows;
  }

  // Selects the one row whose text matches the name exactly. A missing name or a duplicate fails
  // the test.
  static void Select(QDialog &dialog, const QString &name)
  {
    auto *list = Child<QListWidget>(dialog, "lstUsers");
    const QList<QListWidgetItem *> found = list->findItems(name, Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1) << name.toStdString();
    list->setCurrentItem(found.first());
  }

  // The contact dialog: checks what it shows, types the names and closes it.
  void ExpectContactDialog(const QString &shownFirst, const QString &first, const QString &last, bool ok)
  {
    // The handler is queued, so this must be called before the click that opens the contact
    // dialog.
    fDialogs.AddDialog(Acting([=](QDialog &contact) {
      EXPECT_EQ(contact.windowTitle(), QStringLiteral("Agency Contact"));
      // The expected background colour is given in RGB as 231, 235, 250.
      EXPECT_EQ(contact.palette().color(QPalette::Window), QColor(231, 235, 250));
      EXPECT_EQ(Child<QLineEdit>(contact, "editfname")->text(), shownFirst);
      Type(contact, "editfname", first);
      Type(contact, "editLname", last);
      Click(contact, ok ? "btnOK" : "btnCancel");
    }));
  }

  // The temporary folder that holds the copied table.
  QString fData;
  TCBDatabase fStore;
  // Built in SetUp, after the table files are copied.
  std::unique_ptr<TAgencyContacts> fUsers;
};

TEST_F(AgencyContactsTest, ContactsAreAddedEditedAndRemovedInTheirTableAtOnce)
{
  // The sample table's rows, in the order the list shows them. One contact has only a first name.
  const QStringList sample = {"Margaret Alvarez", "Tom Becker", "Priya Natarajan",
                              "Jose Oliveira",    "Dana",       "Lee Whitcombe-Hart"};
  // The whole sequence runs inside the profile dialog, with each contact dialog queued just before
  // it opens.
  fDialogs.AddDialog(Acting([&](QDialog &dialog) {
    EXPECT_TRUE(Child<QGroupBox>(dialog, "grpContacts")->isVisible());
    EXPECT_EQ(Rows(dialog), sample);
    dxtest::SaveRendering(dialog, QStringLiteral("agency-profile-contacts.png"));

    // Edit and Remove with nothing selected each show a message and open no dialog.
    Click(dialog, "btnEdit");
    Click(dialog, "btnRemove");
    EXPECT_EQ(fMessages.Texts(), (QStringList{"Select agency contact in the list to edit.",
                                              "Select contact in the list to remove."}));

    // A name longer than its 20 places is cut.
    ExpectContactDialog(QString(), "Ruth", "Okafor-Lindqvist-Beaumont", true);
    // A 25-character last name is stored as its first 20 characters.
    Click(dialog, "btnAdd");
    // Cancelling an add leaves nothing in the list.
    ExpectContactDialog(QString(), "Nobody", "Atall", false);
    Click(dialog, "btnAdd");
    Select(dialog, "Tom Becker");
    ExpectContactDialog("Tom", "Thomas", "Becker", true);
    Click(dialog, "btnEdit");
    Select(dialog, "Dana");
    // Cancelling an edit keeps the old name.
    ExpectContactDialog("Dana", "Danielle", "Moss", false);
    Click(dialog, "btnEdit");
    // Remove takes the row away without opening a dialog.
    Select(dialog, "Jose Oliveira");
    Click(dialog, "btnRemove");
    // The edited row keeps its place, and the added contact comes last.
    EXPECT_EQ(Rows(dialog), (QStringList{"Margaret Alvarez", "Thomas Becker", "Priya Natarajan", "Dana",
                                         "Lee Whitcombe-Hart", "Ruth Okafor-Lindqvist-Bea"}));
    Click(dialog, "btnCancel");
  }));
  // Cancel leaves the agency alone; the contact changes were written as they were made.
  EXPECT_FALSE(ShowAgencyProfile(&fProfile, fUsers.get()));
  // The table is closed once the dialog ends.
  EXPECT_FALSE(fUsers->IsOpen());
  // Four contact dialogs were opened: two adds and two edits.
  EXPECT_EQ(fDialogs.DialogNames().count(QStringLiteral("AgencyContactForm")), 4);
  EXPECT_EQ(TableNames(), (QStringList{"Margaret Alvarez", "Thomas Becker", "Priya Natarajan", "Dana",
                                       "Lee Whitcombe-Hart", "Ruth Okafor-Lindqvist-Bea"}));
  // The added contact sits at index 5 of the reloaded list and has key 9.
  EXPECT_EQ(fUsers->Items().GetByIndex(5)->Key(), 9);
}

// The dialog opens in the Name box with its text selected: the first keys typed replace the name, with
// or without the contacts.
TEST_F(AgencyContactsTest, TheProfileOpensInTheNameBoxSoTheFirstKeysReachIt)
{
  // The same check runs without contacts and with them, because the two layouts differ.
  for (TAgencyContacts *users : {static_cast<TAgencyContacts *>(nullptr), fUsers.get()}) {
    SCOPED_TRACE(users ? "with contacts" : "without contacts");
    fDialogs.AddDialog(Acting([](QDialog &dialog) {
      // Focus must be in this dialog's Name box before any key is typed.
      QWidget *focus = QApplication::focusWidget();
      ASSERT_NE(focus, nullptr);
      EXPECT_EQ(focus->window(), &dialog);
      EXPECT_EQ(focus->objectName(), QStringLiteral("txtName"));
      QTest::keyClicks(focus, QStringLiteral("Quay Mutual"));
      // Return in the Name box accepts the dialog, and the call is expected to return true.
      QTest::keyClick(focus, Qt::Key_Return);
    }));
    // Return saved the name, and the file shows it.
    EXPECT_TRUE(ShowAgencyProfile(&fProfile, users));
    EXPECT_EQ(Stored("Name"), QStringLiteral("Quay Mutual"));
    // The agency file and profile are restored before the next pass.
    dxtest::WriteFileBytes(AgencyFile(), kAgency);
    fProfile.LoadAppSettings();
  }
}

} // namespace

// The table is made read-only, so each add, edit and remove fails in the table.
TEST_F(AgencyContactsTest, AContactTheTableRefusesIsReportedAndTheListStaysAsTheTableIs)
{
  const QStringList sample = {"Margaret Alvarez", "Tom Becker", "Priya Natarajan",
                              "Jose Oliveira",    "Dana",       "Lee Whitcombe-Hart"};
  // Read-only is set on the contacts before the dialog opens.
  fUsers->SetReadOnly(true);
  fDialogs.AddDialog(Acting([&](QDialog &dialog) {
    // Each contact dialog is still answered OK, so the table itself refuses the change.
    ExpectContactDialog(QString(), "Ruth", "Okafor", true);
    Click(dialog, "btnAdd");
    Select(dialog, "Tom Becker");
    ExpectContactDialog("Tom", "Thomas", "Becker", true);
    Click(dialog, "btnEdit");
    Select(dialog, "Jose Oliveira");
    Click(dialog, "btnRemove");
    // After the three refused changes, the list still shows the table's rows.
    EXPECT_EQ(Rows(dialog), sample);
    EXPECT_TRUE(dialog.isVisible());
  }));
  EXPECT_FALSE(ShowAgencyProfile(&fProfile, fUsers.get()));
  // Each of the three refusals is reported as an error.
  ASSERT_EQ(fMessages.Requests().size(), 3) << fMessages.Texts().join(u'|').toStdString();
  for (const TMessageRequest &request : fMessages.Requests())
    EXPECT_EQ(request.kind, TMsgDlgType::mtError) << request.text.toStdString();
  // Key 2 keeps the name it had before the refused edit.
  EXPECT_EQ(fUsers->GetNameByKey(2), QStringLiteral("Tom Becker"));
  // The table itself is unchanged.
  EXPECT_EQ(TableNames(), sample);
}
