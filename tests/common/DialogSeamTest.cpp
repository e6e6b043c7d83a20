/*
 * Checks the seam that answers modal, file, input and print dialogs in place of a user. It covers
 * three things: converting stored "description|patterns" filters into Qt name filters, treating
 * every dialog as cancelled when no handler is set, and TScopedDialogScript. The script answers
 * each kind of dialog from its own queue, in order, and records each request it sees. Once a
 * kind's queue is used up, that kind counts as cancelled, while the other kinds keep their own
 * answers.
 */
#include "common/DialogSeam.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>

#include <gtest/gtest.h>

TEST(DialogSeamTest, StoredFiltersBecomeQtFiltersMatchingEitherCase)
{
  // Pairs in a stored filter are split on '|' and patterns on ';'. Each pattern is listed in lower
  // case, then upper case, and "*.*" becomes "*". For example, "*.bmp;*.PNG" gives "*.bmp *.BMP
  // *.png *.PNG". Pairs are joined with ";;".
  const struct {
    const char *stored;
    const char *qt;
  } cases[] = {
      {"ACORD forms (*.afd)|*.AFD|All files (*.*)|*.*", "ACORD forms (*.afd *.AFD);;All files (*)"},
      {"PDF Files|*.pdf", "PDF Files (*.pdf *.PDF)"},
      {"Pictures|*.bmp;*.PNG", "Pictures (*.bmp *.BMP *.png *.PNG)"},
      {"", ""},
  };
  for (const auto &c : cases)
    EXPECT_EQ(QtNameFilters(QString::fromUtf8(c.stored)), QString::fromUtf8(c.qt)) << c.stored;
}

TEST(DialogSeamTest, WithoutHandlersEveryDialogCountsAsCancelled)
{
  // Each setter returns the handler it replaces, and {} installs none; the saved handlers go back
  // in place at the end.
  const TModalDialogHandler dialogs = SetModalDialogHandler({});
  const TFileDialogHandler files = SetFileDialogHandler({});
  const TInputHandler inputs = SetInputHandler({});
  const TPrintDialogHandler prints = SetPrintDialogHandler({});

  QDialog dialog;
  EXPECT_EQ(ShowModal(dialog), QDialog::Rejected);
  EXPECT_TRUE(RunFileDialog({}).isEmpty());
  QString value = QStringLiteral("0");
  // With no handler the query fails and leaves the caller's value untouched.
  EXPECT_FALSE(InputQuery(QStringLiteral("Letterhead Shift"), QStringLiteral("How many?"), value));
  EXPECT_EQ(value, QStringLiteral("0"));
  EXPECT_FALSE(RunPrintDialog({}).accepted);

  // The checks above are EXPECTs, which do not stop the test, so this restore is reached even when
  // one of them fails.
  SetModalDialogHandler(dialogs);
  SetFileDialogHandler(files);
  SetInputHandler(inputs);
  SetPrintDialogHandler(prints);
}

TEST(DialogSeamTest, ScriptAnswersEachKindInOrderThenCancels)
{
  TScopedDialogScript script;
  script.AddFile(QStringLiteral("/tmp/a.afd"));
  script.AddInput(QStringLiteral("2"));
  script.AddPrint({true, TPrintRange::Pages, 2, 3});
  // RunShown shows the dialog and passes it to the lambda, which clicks Ok. The connect further
  // down turns that click into accept().
  script.AddDialog([](QDialog &dialog) {
    return TScopedDialogScript::RunShown(dialog, [](QDialog &shown) {
      shown.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
    });
  });

  TFileDialogRequest save;
  save.kind = TFileDialogKind::Save;
  save.title = QStringLiteral("Save Form");
  EXPECT_EQ(RunFileDialogForOne(save), QStringLiteral("/tmp/a.afd"));
  // The second call finds the file queue empty and gets no path, yet it is still recorded, which
  // makes two requests.
  EXPECT_TRUE(RunFileDialogForOne(save).isEmpty());
  ASSERT_EQ(script.FileRequests().size(), 2);
  EXPECT_EQ(script.FileRequests()[0].title, QStringLiteral("Save Form"));

  QString value = QStringLiteral("0");
  EXPECT_TRUE(InputQuery(QStringLiteral("Letterhead Shift"), QStringLiteral("How many?"), value));
  EXPECT_EQ(value, QStringLiteral("2"));
  EXPECT_FALSE(InputQuery(QStringLiteral("Letterhead Shift"), QStringLiteral("How many?"), value));
  EXPECT_EQ(value, QStringLiteral("2"));
  // The request holds the value as it was before the answer replaced it.
  EXPECT_EQ(script.InputRequests()[0].value, QStringLiteral("0"));

  // The answer scripted above ({true, Pages, 2, 3}) sets fromPage to 2. The request keeps the
  // caller's third field, which is read back as maxPage.
  const TPrintDialogAnswer print = RunPrintDialog({nullptr, 1, 3});
  EXPECT_TRUE(print.accepted);
  EXPECT_EQ(print.fromPage, 2);
  EXPECT_EQ(script.PrintRequests()[0].maxPage, 3);
  EXPECT_FALSE(RunPrintDialog({}).accepted);

  QDialog dialog;
  dialog.setObjectName(QStringLiteral("frmTest"));
  auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  EXPECT_EQ(ShowModal(dialog), QDialog::Accepted);
  EXPECT_FALSE(dialog.isVisible());
  // No scripted dialog is left, so this one is rejected, but its object name is still recorded.
  EXPECT_EQ(ShowModal(dialog), QDialog::Rejected);
  EXPECT_EQ(script.DialogNames(), QStringList({QStringLiteral("frmTest"), QStringLiteral("frmTest")}));
}
