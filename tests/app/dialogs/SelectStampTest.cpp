// The stamp picker on a stamp folder of the test's own: listing and preview, choosing, the management
// commands, and names that must not reach outside the folder.
#include "app/dialogs/SelectStamp.h"

#include "DialogTestSupport.h"
#include "StandInOpener.h"
#include "common/DialogSeam.h"
#include "common/Messages.h"

#include <QCoreApplication>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

namespace {

using namespace dxtest;

// Bytes that no image reader accepts, written under a .bmp name to make a stamp that cannot be
// loaded.
const QByteArray kNotAPicture = "this is no picture";

class SelectStampTest : public ::testing::Test {
protected:
  // The folder the dialog lists. Each test fills it itself, and the empty-folder test relies on it
  // starting empty.
  SelectStampTest() : fFolder(MakeTempFolder(QStringLiteral("stamps"))) {}

  // A sample stamp copied under a name of the test's choosing.
  void AddStamp(const QString &sample, const QString &name) const
  {
    // QFile::copy does not overwrite, so a name already in the folder fails the assertion.
    ASSERT_TRUE(QFile::copy(SampleProgramFolder() + QStringLiteral("UserImages/") + sample, fFolder + name));
  }

  // The dialog on the folder, shown as the caller shows it.
  std::unique_ptr<TfrmSelectStamp> Shown() const
  {
    auto dialog = std::make_unique<TfrmSelectStamp>();
    dialog->SetPath(fFolder);
    dialog->setWindowTitle(QStringLiteral("Agency stamp"));
    dialog->show();
    // Runs pending events so that work queued by show has happened before the test looks at the
    // dialog.
    QCoreApplication::processEvents();
    return dialog;
  }

  // Stamp names in the order the list displays them.
  static QStringList Names(const TfrmSelectStamp &dialog)
  {
    const auto *list = dialog.findChild<QListWidget *>(QStringLiteral("lstStamps"));
    QStringList names;
    for (int i = 0; i < list->count(); ++i)
      names << list->item(i)->text();
    return names;
  }

  static QString Current(const TfrmSelectStamp &dialog)
  {
    const QListWidgetItem *item = dialog.findChild<QListWidget *>(QStringLiteral("lstStamps"))->currentItem();
    // An empty string means no item is current.
    return item ? item->text() : QString();
  }

  static void Select(TfrmSelectStamp &dialog, const QString &name)
  {
    auto *list = dialog.findChild<QListWidget *>(QStringLiteral("lstStamps"));
    // value(0) gives nullptr when no row matches, which clears the current item instead of
    // failing.
    list->setCurrentItem(list->findItems(name, Qt::MatchExactly).value(0));
  }

  // Regular files only, sorted by name, so a subfolder named like a stamp is left out.
  QStringList Files() const { return QDir(fFolder).entryList(QDir::Files, QDir::Name); }

  QString fFolder;
  TScopedMessageHandler fMessages;
  TScopedDialogScript fScript;
};

TEST_F(SelectStampTest, ListsTheFolderStampsIgnoringCaseAndPreviewsTheFirst)
{
  // Starts from the sample stamps, then adds one with an upper-case extension and a file that is
  // no stamp.
  CopyFolder(SampleProgramFolder() + QStringLiteral("UserImages/"), fFolder);
  AddStamp(QStringLiteral("Approved.bmp"), QStringLiteral("Jones.BMP"));
  WriteFileBytes(fFolder + QStringLiteral("notes.txt"), "not a stamp");
  const auto dialog = Shown();

  // The .txt file is left out and .BMP counts as a stamp; names are listed without extension, in
  // alphabetical order.
  EXPECT_EQ(Names(*dialog), (QStringList{"Agency Seal", "Approved", "Jones", "Received"}));
  // The first name is current on opening, and its picture is previewed.
  EXPECT_EQ(Current(*dialog), QStringLiteral("Agency Seal"));
  EXPECT_FALSE(dialog->findChild<QLabel *>(QStringLiteral("imgStamp"))->pixmap().isNull());
  EXPECT_FALSE(dialog->findChild<QLabel *>(QStringLiteral("lblNoStamps"))->isVisible());
  SaveRendering(*dialog, QStringLiteral("stamp-picker.png"));

  Select(*dialog, QStringLiteral("Jones"));
  // Stamp gives the full path with the file's own extension case, not a rebuilt ".bmp".
  EXPECT_EQ(dialog->Stamp(), fFolder + QStringLiteral("Jones.BMP"));
  EXPECT_TRUE(fMessages.Requests().isEmpty());
}

TEST_F(SelectStampTest, AnEmptyFolderSaysSoAndApplyAsksForAStamp)
{
  const auto dialog = Shown();
  EXPECT_TRUE(Names(*dialog).isEmpty());
  EXPECT_TRUE(dialog->findChild<QLabel *>(QStringLiteral("lblNoStamps"))->isVisible());
  // Apply with an empty list must only warn.
  dialog->findChild<QPushButton *>(QStringLiteral("btnUse"))->click();
  EXPECT_EQ(fMessages.Texts(), QStringList{"Please select a stamp to apply to the form"});
  EXPECT_TRUE(dialog->isVisible());
}

TEST_F(SelectStampTest, ApplyNoStampCancelAndEscape)
{
  AddStamp(QStringLiteral("Approved.bmp"), QStringLiteral("Approved.bmp"));
  AddStamp(QStringLiteral("Received.bmp"), QStringLiteral("Received.bmp"));
  const auto before = FolderState(fFolder);
  struct Case {
    const char *action;
    int result;
    QString stamp;
  };
  // An action that is neither Escape nor a button's object name is a stamp name: it is selected,
  // and the preview is double-clicked to use it.
  const Case cases[] = {{"Received", QDialog::Accepted, fFolder + "Received.bmp"},
                        {"btnClear", QDialog::Accepted, QString()},
                        {"btnCancel", QDialog::Rejected, QString()},
                        {"Escape", QDialog::Rejected, QString()}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.action);
    TfrmSelectStamp dialog;
    dialog.SetPath(fFolder);
    fScript.AddDialog([&c](QDialog &shown) {
      return TScopedDialogScript::RunShown(shown, [&c](QDialog &d) {
        auto &picker = static_cast<TfrmSelectStamp &>(d);
        const QString action = QString::fromLatin1(c.action);
        if (action == QLatin1String("Escape"))
          QTest::keyClick(&d, Qt::Key_Escape);
        else if (auto *button = d.findChild<QPushButton *>(action))
          button->click();
        else {
          Select(picker, action);
          QTest::mouseDClick(picker.findChild<QLabel *>(QStringLiteral("imgStamp")), Qt::LeftButton);
        }
      });
    });
    // ShowModal runs the scripted step and returns the dialog's result.
    EXPECT_EQ(ShowModal(dialog), c.result);
    if (c.result == QDialog::Accepted) {
      EXPECT_EQ(dialog.Stamp(), c.stamp);
    }
  }
  // None of the four ways to close changes the folder.
  EXPECT_EQ(FolderState(fFolder), before);
}

TEST_F(SelectStampTest, ImportCopiesTheFileAsABitmapAndSelectsIt)
{
  AddStamp(QStringLiteral("Approved.bmp"), QStringLiteral("Approved.bmp"));
  // The source has a .QXI extension and sits outside the stamp folder.
  const QString source = MakeTempFolder(QStringLiteral("mail")) + QStringLiteral("Smith.QXI");
  ASSERT_TRUE(QFile::copy(SampleProgramFolder() + QStringLiteral("UserImages/Agency Seal.bmp"), source));
  const auto dialog = Shown();
  // Queues the file that the next file request will receive.
  fScript.AddFile(source);
  dialog->ImportStamp();

  ASSERT_EQ(fScript.FileRequests().size(), 1);
  EXPECT_EQ(fScript.FileRequests()[0].folder, fFolder);
  // The file request starts in the stamp folder and offers both accepted extensions.
  EXPECT_EQ(fScript.FileRequests()[0].filter, QStringLiteral("Stamp Formats|*.BMP;*.QXI;"));
  // The base name is kept and the extension replaced: Smith.QXI becomes Smith.bmp.
  EXPECT_EQ(Files(), (QStringList{"Approved.bmp", "Smith.bmp"}));
  // Bytes are identical, so the file is copied unchanged, not converted.
  EXPECT_EQ(ReadFileBytes(fFolder + QStringLiteral("Smith.bmp")), ReadFileBytes(source));
  EXPECT_EQ(Current(*dialog), QStringLiteral("Smith"));

  dialog->ImportStamp(); // the script has no more files: cancelled
  EXPECT_EQ(Files(), (QStringList{"Approved.bmp", "Smith.bmp"}));
}

TEST_F(SelectStampTest, RenameKeepsOneCopyUnderTheNewName)
{
  struct Case {
    QString typed;
    QStringList files; // the folder afterwards, beside Approved.bmp
    QString selected;
  };
  const Case cases[] = {
      {"Jones.old", {"Jones.bmp"}, "Jones"}, {"Smith", {"Smith.bmp"}, "Smith"}, // the same file: kept
      {"Smith.old", {"Smith.bmp"}, "Smith"}, // the same file once the extension is gone
      {"smith", {"smith.bmp"}, "smith"},     // only the case of its letters changes
      {"Approved", {}, "Approved"},          // replaces the other stamp
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.typed.toStdString());
    // Each case starts over with Approved.bmp and, under the name Smith.bmp, a copy of Agency
    // Seal.
    QDir(fFolder).removeRecursively();
    QDir().mkpath(fFolder);
    AddStamp(QStringLiteral("Approved.bmp"), QStringLiteral("Approved.bmp"));
    AddStamp(QStringLiteral("Agency Seal.bmp"), QStringLiteral("Smith.bmp"));
    const QByteArray smith = ReadFileBytes(fFolder + QStringLiteral("Smith.bmp"));
    const auto dialog = Shown();
    Select(*dialog, QStringLiteral("Smith"));
    fScript.AddInput(c.typed);
    dialog->RenameStamp();

    // Both lists are sorted the same way, so they compare independently of how the folder lists
    // them.
    QStringList expected = c.files + QStringList{"Approved.bmp"};
    expected.removeDuplicates();
    expected.sort(Qt::CaseInsensitive);
    QStringList files = Files();
    files.sort(Qt::CaseInsensitive);
    EXPECT_EQ(files, expected);
    const QString kept = fFolder + c.selected + QStringLiteral(".bmp");
    // The kept file holds Smith's original bytes; in the Approved case, Approved.bmp now holds the
    // Agency Seal picture.
    EXPECT_EQ(ReadFileBytes(kept), smith);
    EXPECT_EQ(Current(*dialog), c.selected);
    EXPECT_TRUE(fMessages.Requests().isEmpty()) << fMessages.Texts().join('|').toStdString();
  }
  // The first rename prompt is checked: it offers the current name for editing.
  ASSERT_FALSE(fScript.InputRequests().isEmpty());
  EXPECT_EQ(fScript.InputRequests()[0].caption, QStringLiteral("eStamp Rename"));
  EXPECT_EQ(fScript.InputRequests()[0].prompt, QStringLiteral("Provide a name for the eStamp"));
  EXPECT_EQ(fScript.InputRequests()[0].value, QStringLiteral("Smith"));
}

TEST_F(SelectStampTest, NamesOutsideTheFolderAndFailedCopiesChangeNothing)
{
  AddStamp(QStringLiteral("Agency Seal.bmp"), QStringLiteral("Smith.bmp"));
  // A folder in the way of the copy: the copy fails, the original stays.
  QDir().mkpath(fFolder + QStringLiteral("Jones.bmp"));
  const auto before = FolderState(fFolder);
  const auto dialog = Shown();
  // Rejected names are a parent reference, each slash, a bare extension and the empty name. Jones
  // fails later, when the copy hits the folder of that name.
  for (const QString typed : {"../Smith", "a/b", "a\\b", ".bmp", "", "Jones"}) {
    SCOPED_TRACE(typed.toStdString());
    fMessages.Reset();
    Select(*dialog, QStringLiteral("Smith"));
    fScript.AddInput(typed);
    dialog->RenameStamp();
    EXPECT_EQ(FolderState(fFolder), before);
    ASSERT_EQ(fMessages.Requests().size(), 1);
    // Jones's error names the blocked target path instead of the typed name.
    if (typed == QLatin1String("Jones"))
      EXPECT_TRUE(fMessages.Texts()[0].contains(fFolder + QStringLiteral("Jones.bmp")));
    else
      EXPECT_EQ(fMessages.Texts()[0], QStringLiteral("The name %1 cannot be used for a stamp.").arg(typed));
  }
  fMessages.Reset();
  Select(*dialog, QStringLiteral("Smith"));
  // A cancelled input must leave the folder untouched and show no box.
  fScript.AddInput(std::nullopt); // cancelled
  dialog->RenameStamp();
  EXPECT_EQ(FolderState(fFolder), before);
  EXPECT_TRUE(fMessages.Requests().isEmpty());
}

TEST_F(SelectStampTest, DeleteAsksFirstAndNeedsASelection)
{
  AddStamp(QStringLiteral("Approved.bmp"), QStringLiteral("Approved.bmp"));
  AddStamp(QStringLiteral("Received.bmp"), QStringLiteral("Received.bmp"));
  const auto dialog = Shown();
  auto *list = dialog->findChild<QListWidget *>(QStringLiteral("lstStamps"));
  list->clearSelection();
  // Row -1 leaves no current item, so both commands must ask for a selection.
  list->setCurrentRow(-1);
  dialog->DeleteStamp();
  dialog->RenameStamp();
  EXPECT_EQ(fMessages.Texts(),
            (QStringList{"Please select an item to remove", "Please select an item to rename"}));

  fMessages.Reset();
  Select(*dialog, QStringLiteral("Received"));
  // Answers are used in order: No keeps the stamp, and Yes on the second request removes it.
  fMessages.AddAnswer(mrNo);
  dialog->DeleteStamp();
  fMessages.AddAnswer(mrYes);
  dialog->DeleteStamp();
  EXPECT_EQ(fMessages.Texts(), (QStringList{"Are you sure you want to remove Received?",
                                            "Are you sure you want to remove Received?"}));
  EXPECT_EQ(Files(), QStringList{"Approved.bmp"});
  // After the delete, the remaining stamp becomes current.
  EXPECT_EQ(Current(*dialog), QStringLiteral("Approved"));
}

TEST_F(SelectStampTest, AStampThatIsNoPictureIsReportedAndTheDialogStaysOpen)
{
  WriteFileBytes(fFolder + QStringLiteral("Broken.bmp"), kNotAPicture);
  const auto dialog = Shown();
  // The box appears while the dialog opens, because the first stamp is previewed then and Broken
  // is the only one.
  ASSERT_EQ(fMessages.Requests().size(), 1);
  EXPECT_EQ(fMessages.Requests()[0].kind, TMsgDlgType::mtError);
  EXPECT_TRUE(fMessages.Texts()[0].contains(fFolder + QStringLiteral("Broken.bmp")));
  EXPECT_TRUE(dialog->findChild<QLabel *>(QStringLiteral("imgStamp"))->pixmap().isNull());
  EXPECT_TRUE(dialog->isVisible());
  // A double click on an empty part of the list does nothing.
  auto *list = dialog->findChild<QListWidget *>(QStringLiteral("lstStamps"));
  QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, QPoint(5, list->viewport()->height() - 5));
  EXPECT_TRUE(dialog->isVisible());
  // A result of 0 shows the double click did not accept the dialog.
  EXPECT_EQ(dialog->result(), 0);
}

// A click previews the clicked stamp; a stamp file that cannot be read as a picture, or that is gone,
// gives one error box naming it.
TEST_F(SelectStampTest, AClickPreviewsTheClickedStampOrReportsItsFile)
{
  AddStamp(QStringLiteral("Approved.bmp"), QStringLiteral("Approved.bmp"));
  AddStamp(QStringLiteral("Received.bmp"), QStringLiteral("Received.bmp"));
  // Gone.bmp is listed at opening and removed afterwards, so it stays in the list while its file
  // is missing.
  AddStamp(QStringLiteral("Received.bmp"), QStringLiteral("Gone.bmp"));
  WriteFileBytes(fFolder + QStringLiteral("Broken.bmp"), kNotAPicture);
  const auto dialog = Shown();
  auto *list = dialog->findChild<QListWidget *>(QStringLiteral("lstStamps"));
  const auto *preview = dialog->findChild<QLabel *>(QStringLiteral("imgStamp"));
  QMap<QString, QImage> shown; // each readable stamp as the preview shows it when the list opens on it
  for (const QString name : {"Received", "Approved"}) {
    // Refreshing on a name makes that stamp current, so its preview can be captured for
    // comparison.
    dialog->RefreshStamps(name);
    shown.insert(name, preview->pixmap().toImage());
  }
  // The two previews differ, so a stale preview left from the previous click would be caught.
  ASSERT_NE(shown.value("Received"), shown.value("Approved"));
  ASSERT_EQ(Current(*dialog), QStringLiteral("Approved"));
  ASSERT_TRUE(fMessages.Requests().isEmpty());
  ASSERT_TRUE(QFile::remove(fFolder + QStringLiteral("Gone.bmp")));

  for (const QString name : {"Received", "Broken", "Approved", "Gone"}) {
    SCOPED_TRACE(name.toStdString());
    fMessages.Reset();
    const QListWidgetItem *item = list->findItems(name, Qt::MatchExactly).value(0);
    ASSERT_NE(item, nullptr);
    // Clicks the centre of the row, as a user would, rather than setting the current item.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
    EXPECT_EQ(Current(*dialog), name);
    if (shown.contains(name)) {
      EXPECT_EQ(preview->pixmap().toImage(), shown.value(name));
      EXPECT_TRUE(fMessages.Requests().isEmpty()) << fMessages.Texts().join('|').toStdString();
      continue;
    }
    // For Broken and Gone the preview is cleared and one error box names the file.
    EXPECT_TRUE(preview->pixmap().isNull());
    ASSERT_EQ(fMessages.Requests().size(), 1);
    EXPECT_EQ(fMessages.Requests()[0].kind, TMsgDlgType::mtError);
    EXPECT_TRUE(fMessages.Texts()[0].startsWith(
        QStringLiteral("The stamp file %1 cannot be shown: ").arg(fFolder + name + QStringLiteral(".bmp"))))
        << fMessages.Texts()[0].toStdString();
  }
  EXPECT_TRUE(dialog->isVisible());
}

// The help link hands the help page to the desktop's opener without waiting for it; when the opener
// opens nothing, the box naming the page comes over the picker, once.
TEST_F(SelectStampTest, TheHelpLinkDoesNotWaitAndAFailedOpenerIsReported)
{
  const TStandInOpener opener;
  // Modal, as the form window shows it.
  const auto dialog = std::make_unique<TfrmSelectStamp>();
  dialog->SetPath(fFolder);
  dialog->setWindowModality(Qt::ApplicationModal);
  dialog->show();
  QTest::mouseClick(dialog->findChild<QLabel *>(QStringLiteral("lblHelp")), Qt::LeftButton);
  // The page reaches the opener while the click has already returned, so the click did not wait
  // for it.
  ASSERT_TRUE(PumpUntil([&opener] { return opener.HasSeen(); }));
  EXPECT_TRUE(opener.Seen().startsWith(QStringLiteral("https://"))) << opener.Seen().toStdString();
  EXPECT_TRUE(fMessages.Texts().isEmpty()) << "the opener still works";
  // The opener now ends, and the box must come only after that.
  opener.LetEnd(3);
  EXPECT_TRUE(PumpUntil([this] { return !fMessages.Texts().isEmpty(); }));
  // Keeps pumping so that a second box, if any, would be counted.
  PumpAWhile();
  EXPECT_EQ(fMessages.Texts(), QStringList{"Unable to open " + opener.Seen()});
  EXPECT_TRUE(dialog->isVisible());
}

} // namespace
