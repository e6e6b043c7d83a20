// Saved-form data files: reading the form ID and field lines, loading them into the viewer through the
// form map (old IDs, renames, circle fields, repeated names), saving, and every failure's text.
#include "SavedFormFixtures.h"
#include "TestEnv.h"

#include "dbf/CBDBError.h"
#include "forms/FormDataIO.h"
#include "forms/FormMapRecord.h"
#include "platform/TextFile.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using sfx::MessageOf;

namespace {

// A form "F1" of two pages: a text field, a check box, two circle fields, a radio ring of two, and on
// page 2 a text field and a mirror of the first; its rename file gives two old names.
fx::Form FormF1()
{
  // Pay_A and Pay_B name each other as the next radio, which forms a ring. MAP:Name on page 2
  // receives whatever Name receives.
  fx::Form form;
  form.layout = fx::OnePage({});
  form.fields = {
      fx::TextField(1, "Name", 100, 100, 3000),           fx::OptionField(2, fftCheck, "Box", 100, 300),
      fx::OptionField(3, fftCircle, "Q1_Yes", 100, 500),  fx::OptionField(4, fftCircle, "Q1_No", 1000, 500),
      fx::OptionField(5, fftRadio, "Pay_A", 100, 700, 6), fx::OptionField(6, fftRadio, "Pay_B", 1000, 700, 5),
      fx::TextField(7, "Notes", 100, 100, 3000, 2),       fx::TextField(8, "MAP:Name", 100, 300, 3000, 2)};
  return form;
}

struct Fixture {
  // Each map row gives the current ID, an old ID, the title and the definition file name.
  std::unique_ptr<sfx::DataFolder> data = sfx::MakeDataFolder({{"DX 1", "DX 0", "Form One", "F1"},
                                                               {"DX 2", "", "Form Two", "F2"},
                                                               {"DX 3", "", "Form Three", "F3"},
                                                               {"DX 4", "", "Form Four", "F4"}});
  QString defs = dxtest::MakeTempFolder(QStringLiteral("defs"));
  QString files = dxtest::MakeTempFolder(QStringLiteral("afd"));
  TQVLDextrel viewer;

  Fixture()
  {
    fx::WriteForm(defs, QStringLiteral("F1"), FormF1());
    // Each line of the rename file maps an old name to a new one. The line without '=' is ignored
    // by the renames.
    dxtest::WriteFileBytes(defs + "F1.trn", "oldname=Name\r\nRemark=Notes\r\nNoEquals\r\n");
    // F3 lacks its field definition file; F4 is named in other letter case on disk.
    dxtest::WriteFileBytes(defs + "F3.crd", "SIDE 1\r\n");
    fx::WriteForm(defs, QStringLiteral("f4"), FormF1());
    viewer.SetDataPath(defs);
  }

  QString Write(const QByteArray &bytes, const QString &name = QStringLiteral("form.afd")) const
  {
    dxtest::WriteFileBytes(files + name, bytes);
    return files + name;
  }
  std::unique_ptr<TFormDataIO> Stream(const QString &file) const
  {
    return TFormDataIO::CreateIOStream(file, *data->formList);
  }
  TFormField &Field(const char *name) const { return *viewer.GetFieldByName(QString::fromLatin1(name)); }
};

// Comment lines beginning with '!' are skipped, and the ID line is trimmed and matched regardless
// of letter case. The old ID "dx 0" resolves to the row whose current ID is "DX 1". When only
// reading, the first line of a name wins. A line without '=' is both its own name and its own
// value.
TEST(FormDataIO, ReadGivesTheFormAndTheFirstValueOfEachName)
{
  Fixture f;
  const auto io = f.Stream(f.Write("!saved by hand\r\n  dx 0 \t\r\n!another comment\r\nName=Ann\r\n"
                                   "name=Bob\r\nBox=X\r\nLoose line\r\n"));
  io->Read();
  EXPECT_EQ(io->FormNumber(), "DX 1");
  EXPECT_EQ(io->FormTitleName(), "Form One");
  EXPECT_EQ(io->GetDataByFieldName("NAME"), "Ann");
  EXPECT_EQ(io->GetDataByFieldName("box"), "X");
  EXPECT_EQ(io->GetDataByFieldName("Loose line"), "Loose line");
  EXPECT_EQ(io->GetDataByFieldName("oldname"), "") << "renames are not applied when reading values";
  EXPECT_EQ(io->GetDataByFieldName("Missing"), "");
}

TEST(FormDataIO, LoadDataAppliesTheValueRules)
{
  // Unlike Read, LoadData lets the last line of a name win, so Pay_B, set after Pay_A, clears it
  // in the ring. "Notes " with its trailing blank matches no field.
  Fixture f;
  // Names are not trimmed; only a capital X circles; the last line of a name wins; an old name in
  // any letter case goes to its new field; check boxes hold X for any value.
  const auto io =
      f.Stream(f.Write("DX 1\r\nName=Ann\r\nNAME=Bob \r\nBox=yes\r\nQ1_Yes=x\r\nQ1_No=X\r\n"
                       "Pay_A=X\r\nPay_B=X\r\nREMARK=From the old edition\r\nNotes =ignored\r\n"));
  io->LoadData(f.viewer);
  EXPECT_EQ(f.viewer.FormName(), "F1");
  EXPECT_EQ(io->FormTitleName(), "Form One");
  EXPECT_EQ(f.Field("Name").Text(), "Bob ");
  EXPECT_EQ(f.Field("MAP:Name").Text(), "Bob ");
  EXPECT_EQ(f.Field("Box").Text(), "X");
  EXPECT_FALSE(f.Field("Q1_Yes").Circled());
  EXPECT_TRUE(f.Field("Q1_No").Circled());
  EXPECT_EQ(f.Field("Pay_A").Text(), "");
  EXPECT_EQ(f.Field("Pay_B").Text(), "X");
  EXPECT_EQ(f.Field("Notes").Text(), "From the old edition");
}

// Saving writes the current ID and every field, including empty ones as "Name=". The order follows
// the fields as defined, with the mirror last.
TEST(FormDataIO, AnOldFormIDLoadsTheCurrentFormAndSavesItsCurrentID)
{
  Fixture f;
  const QString file = f.Write("DX 0\r\nOLDNAME=Carla\r\nQ1_Yes=X\r\nPay_A=X\r\n");
  f.Stream(file)->LoadData(f.viewer);
  EXPECT_EQ(f.Field("Name").Text(), "Carla");
  const auto io = f.Stream(file);
  io->SaveData(f.viewer);
  EXPECT_EQ(dxtest::ReadFileBytes(file),
            "DX 1\r\nName=Carla\r\nBox=\r\nQ1_Yes=X\r\nQ1_No=\r\nPay_A=X\r\nPay_B=\r\n"
            "Notes=\r\nMAP:Name=Carla\r\n");
  // Saving again from what it loaded gives the same bytes.
  f.Stream(file)->LoadData(f.viewer);
  const QByteArray saved = dxtest::ReadFileBytes(file);
  f.Stream(file)->SaveData(f.viewer);
  EXPECT_EQ(dxtest::ReadFileBytes(file), saved);
}

TEST(FormDataIO, DefinitionFilesAreFoundIgnoringCase)
{
  Fixture f;
  // DX 4 maps to F4, whose files were written as "f4".
  f.Stream(f.Write("DX 4\r\nName=Dee\r\n"))->LoadData(f.viewer);
  EXPECT_EQ(f.Field("Name").Text(), "Dee");
}

// Each failing load throws before the viewer changes. F1 and the value "Kept" stay after every
// case. F2 has no definition files at all, and F3 has a layout but no field file.
TEST(FormDataIO, FailuresGiveTheirTextsAndLeaveTheViewerAlone)
{
  struct Case {
    const char *content;
    const char *message; // %1 is the definition folder
  };
  const Case cases[] = {
      {"", "Form ID was not found at expected location in form file"},
      {"!only a comment\r\n", "Form ID was not found at expected location in form file"},
      {"\r\nDX 1\r\nName=Eve\r\n", "Form ID was not found at expected location in form file"},
      // A blank ID names no form, not the first row without an old ID.
      {"   \r\nName=Eve\r\n", "Form ID was not found at expected location in form file"},
      {"DX 9\r\nName=Eve\r\n", "Form ID, DX 9, was not found in the database"},
      {"DX 2\r\nName=Eve\r\n", "Cannot find form definition file, F2, for DX 2 - Form Two in %1"},
      {"DX 3\r\nName=Eve\r\n", "Cannot find form definition file, F3, for DX 3 - Form Three in %1"},
  };
  Fixture f;
  f.Stream(f.Write("DX 1\r\nName=Kept\r\n"))->LoadData(f.viewer);
  for (const Case &c : cases) {
    const auto io = f.Stream(f.Write(c.content));
    // The folder's path is substituted for %1, because the message names where the file was looked
    // for.
    const QString expected = QString::fromUtf8(c.message).replace("%1", f.defs);
    EXPECT_EQ(MessageOf<EDextrelIOError>([&] { io->LoadData(f.viewer); }), expected) << c.content;
    EXPECT_EQ(f.viewer.FormName(), "F1");
    EXPECT_EQ(f.Field("Name").Text(), "Kept");
  }
  // Binary content is still read up to the first line break as the ID, and that ID is quoted in
  // the database error.
  const QByteArray binary("\x01ID\x00\xff\x7fZ\r\nName=Eve\r\n", 19);
  EXPECT_EQ(MessageOf<EFormIDNotFoundInDB>([&] { f.Stream(f.Write(binary))->LoadData(f.viewer); }),
            QStringLiteral("Form ID, ID") + QChar(0) + QChar(0xff) + QChar(0x7f) +
                "Z, was not found in the database");
  EXPECT_EQ(f.Field("Name").Text(), "Kept");
  const QString missing = f.files + "missing.afd";
  // The messages name the missing file and, when a folder is read as a file, the folder.
  EXPECT_TRUE(MessageOf([&] { f.Stream(missing)->LoadData(f.viewer); }).contains(missing));
  EXPECT_TRUE(MessageOf([&] { f.Stream(f.files)->Read(); }).contains(f.files));
}

// An empty name never matches a map row. Looking up by old ID or by file name, in any letter case,
// also sets the stream's form number and title, and a miss leaves the title from the last match.
TEST(FormDataIO, NoFormIDIsEverFoundForAnEmptyName)
{
  Fixture f;
  const auto io = f.Stream(f.files + "unused.afd");
  EXPECT_EQ(io->GetFormFileName(""), "");
  EXPECT_EQ(io->GetFormFileID(""), "");
  EXPECT_EQ(io->GetFormFileName("dx 0"), "F1");
  EXPECT_EQ(io->FormNumber(), "DX 1");
  EXPECT_EQ(io->GetFormFileID("f2"), "DX 2");
  EXPECT_EQ(io->FormTitleName(), "Form Two");
  EXPECT_EQ(io->GetFormFileName("DX 99"), "");
  EXPECT_EQ(io->FormTitleName(), "Form Two") << "no match leaves the title";
}

TEST(FormDataIO, AnOversizedFileIsRefusedUnread)
{
  Fixture f;
  const QString file = f.Write("DX 1\r\n");
  QFile sparse(file);
  // Resizing makes the file larger than the limit without writing its content, and the refusal
  // comes from the size alone.
  ASSERT_TRUE(sparse.resize(kMaxFormDataFileSize + 1));
  const QString message = MessageOf<EDextrelIOError>([&] { f.Stream(file)->Read(); });
  EXPECT_TRUE(message.startsWith("The form file " + file + " is too large")) << message.toStdString();
}

// A missing table and a table of meaningless bytes both raise errors that name FormMap.dbf. The
// second error is raised only when a lookup reads the table.
TEST(FormDataIO, TheFormMapsErrorsNameTheTable)
{
  const QString folder = dxtest::MakeTempFolder(QStringLiteral("nomap"));
  TCBDatabase store;
  EXPECT_TRUE(
      MessageOf<ECBDBError>([&] { TDBRecords list(store, folder, kFormMapTable); }).contains("FormMap.dbf"));
  dxtest::WriteFileBytes(folder + "FormMap.dbf", QByteArray(600, '\x7f'));
  const QString message = MessageOf<ECBDBError>([&] {
    TDBRecords list(store, folder, kFormMapTable);
    TFormDataIO::CreateIOStream(folder + "x.afd", list)->GetFormFileName("DX 1");
  });
  EXPECT_TRUE(message.contains("FormMap.dbf")) << message.toStdString();
}

TEST(FormDataIO, SaveKeepsEveryValueOnItsOwnLine)
{
  Fixture f;
  const QString file = f.Write("DX 1\r\n");
  f.Stream(file)->LoadData(f.viewer);
  // Each CR and LF in a value is saved as one blank, so CR LF becomes two. A value that looks like
  // "Box=X" stays in Notes and does not set Box.
  f.Field("Name").SetText("two\r\nlines\rand\nmore");
  f.Field("Notes").SetText("Box=X");
  f.Stream(file)->SaveData(f.viewer);
  EXPECT_TRUE(dxtest::ReadFileBytes(file).startsWith("DX 1\r\nName=two  lines and more\r\nBox=\r\n"));
  const auto io = f.Stream(file);
  io->LoadData(f.viewer);
  EXPECT_EQ(f.Field("Box").Text(), "");
  EXPECT_EQ(f.Field("Notes").Text(), "Box=X");
}

// Text that fits code page 1252 is saved one byte per character. Once any value falls outside it,
// the whole file is saved as UTF-8 with a byte-order mark, and loading reads both forms back.
TEST(FormDataIO, TextOutsideTheCodePageIsSavedAsUtf8)
{
  Fixture f;
  const QString file = f.Write("DX 1\r\n");
  f.Stream(file)->LoadData(f.viewer);
  f.Field("Name").SetText(QStringLiteral("Café €5"));
  f.Stream(file)->SaveData(f.viewer);
  EXPECT_TRUE(dxtest::ReadFileBytes(file).startsWith("DX 1\r\nName=Caf\xe9 \x80"
                                                     "5\r\n"));
  f.Field("Notes").SetText(QStringLiteral("Łódź 東京"));
  f.Stream(file)->SaveData(f.viewer);
  EXPECT_TRUE(dxtest::ReadFileBytes(file).startsWith("\xEF\xBB\xBF"
                                                     "DX 1\r\n"));
  f.Field("Notes").SetText(QString());
  f.Stream(file)->LoadData(f.viewer);
  EXPECT_EQ(f.Field("Notes").Text(), QStringLiteral("Łódź 東京"));
  EXPECT_EQ(f.Field("Name").Text(), QStringLiteral("Café €5"));
}

// A form with no map row saves an empty ID line, which then fails to load with the missing-ID
// message.
TEST(FormDataIO, AFormWithoutMapRowSavesAFileThatDoesNotLoad)
{
  Fixture f;
  fx::WriteForm(f.defs, QStringLiteral("Unmapped"), FormF1());
  f.viewer.LoadForm(QStringLiteral("Unmapped"));
  const QString file = f.files + "unmapped.afd";
  f.Stream(file)->SaveData(f.viewer);
  EXPECT_TRUE(dxtest::ReadFileBytes(file).startsWith("\r\nName=\r\n"));
  EXPECT_EQ(MessageOf<EFormIDNotFoundInDB>([&] { f.Stream(file)->LoadData(f.viewer); }),
            "Form ID was not found at expected location in form file");
}

// The target is a folder, so the temporary file cannot replace it. The save raises an error, the
// folder's content survives, and the temporary file is removed.
TEST(FormDataIO, AFailedSaveRaisesAndLeavesWhatWasThere)
{
  Fixture f;
  f.Stream(f.Write("DX 1\r\nName=Ann\r\n"))->LoadData(f.viewer);
  // The target is a folder: the renamed temporary file cannot replace it.
  const QString target = f.files + "taken.afd";
  ASSERT_TRUE(QDir().mkpath(target + "/inside"));
  EXPECT_EQ(MessageOf([&] { f.Stream(target)->SaveData(f.viewer); }),
            "Unable to write to " + target + ": Is a directory");
  EXPECT_TRUE(QDir(target + "/inside").exists());
  EXPECT_EQ(QDir(f.files).entryList(QDir::Files), QStringList{"form.afd"}) << "no temporary file is left";
}

// A line splits at its first '=', and names are not trimmed. A line without '=' is both name and
// value. In the renames, matching ignores letter case and the first matching rule wins, so "OLD"
// becomes "New" rather than "Second". "Old2=" renames to an empty name.
TEST(FormDataIO, DataLinesSplitAtTheFirstEquals)
{
  struct Case {
    const char *line;
    const char *name;
    const char *renamed;
    const char *value;
  };
  const Case cases[] = {
      {"Name=a=b", "Name", "Name", "a=b"},
      {"Name =x", "Name ", "Name ", "x"},
      {"=x", "", "", "x"},
      {"Alone", "Alone", "Alone", "Alone"},
      {"OLD=v", "OLD", "New", "v"},
      {"old2=", "old2", "", ""},
      {"", "", "", ""},
  };
  const QStringList renames = {"Old=New", "NoEquals", "OLD=Second", "Old2="};
  for (const Case &c : cases) {
    EXPECT_EQ(GetFieldName(nullptr, c.line), c.name) << c.line;
    EXPECT_EQ(GetFieldName(&renames, c.line), c.renamed) << c.line;
    EXPECT_EQ(GetFieldValue(c.line), c.value) << c.line;
  }
}

} // namespace
