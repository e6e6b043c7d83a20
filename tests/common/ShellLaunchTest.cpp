// Documents handed to the desktop's opener: never run, never waited for, a failure heard when it comes.
#include "common/ShellLaunch.h"

#include "StandInOpener.h"
#include "TestEnv.h"
#include "common/Messages.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

namespace {

// A stand-in for xdg-open, first on the path: it notes the document it was given (whole), then waits until
// the test writes its exit code into "<opener>.go", and notes its end in "<opener>.done" before it goes.
class OpenDocumentTest : public ::testing::Test {
protected:
  void SetUp() override
  {
    dxtest::WriteFileBytes(fOpener,
                           "#!/bin/sh\n"
                           "printf '%s' \"$1\" > \"$0.seen.part\" && mv \"$0.seen.part\" \"$0.seen\"\n"
                           "while [ ! -e \"$0.go\" ]; do sleep 0.02; done\n"
                           "touch \"$0.done\"\n"
                           "exit \"$(cat \"$0.go\")\"\n");
    QFile::setPermissions(fOpener, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("PATH", QFile::encodeName(fBin) + ':' + fSavedPath);
  }
  void TearDown() override { qputenv("PATH", fSavedPath); }

  // Runs the event loop until the condition holds (or a generous deadline passes).
  static bool PumpUntil(const std::function<bool()> &condition)
  {
    const QDeadlineTimer deadline(20000);
    while (!condition() && !deadline.hasExpired()) {
      QCoreApplication::processEvents();
      QThread::msleep(5);
    }
    return condition();
  }
  bool OpenerHasSeen() const { return QFileInfo::exists(fOpener + ".seen"); }
  // Hands the document to a fresh opener, failures counted from naught; whether the opener got it.
  bool HandOverAfresh()
  {
    for (const char *mark : {".seen", ".go", ".done"})
      QFile::remove(fOpener + mark);
    fFailures = 0;
    OpenDocument(fDocument, [this] { ++fFailures; });
    return PumpUntil([this] { return OpenerHasSeen(); });
  }
  // Whole or not at all, so the opener never reads half of it.
  void LetOpenerEnd(int exitCode) const
  {
    dxtest::WriteFileBytes(fOpener + ".go.part", QByteArray::number(exitCode));
    QFile::rename(fOpener + ".go.part", fOpener + ".go");
  }

  QString fBin = dxtest::MakeTempFolder("bin");
  QString fOpener = fBin + "xdg-open";
  QByteArray fSavedPath = qgetenv("PATH");
  QString fDocument = dxtest::MakeTempFolder("out") + "form.pdf";
  int fFailures = 0;
};

// The call returns while the opener still works; a failure, whenever it comes, is reported once.
TEST_F(OpenDocumentTest, TheOpenerIsNotWaitedForAndItsFailureIsHeardOnce)
{
  struct Case {
    const char *what;
    int exitCode;
    int failures;
  };
  const Case cases[] = {{"no program for the type", 3, 1}, {"opened", 0, 0}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(HandOverAfresh());
    EXPECT_EQ(RunningOpenerCount(), 1) << "the opener still waits";
    EXPECT_EQ(fFailures, 0);
    LetOpenerEnd(c.exitCode);
    ASSERT_TRUE(PumpUntil([] { return RunningOpenerCount() == 0; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(fFailures, c.failures);
    EXPECT_EQ(dxtest::ReadFileBytes(fOpener + ".seen"), QFile::encodeName(fDocument));
  }
}

TEST_F(OpenDocumentTest, AnOpenerThatCannotStartIsAFailure)
{
  qputenv("PATH", QFile::encodeName(dxtest::MakeTempFolder("empty")));
  OpenDocument(fDocument, [this] { ++fFailures; });
  EXPECT_TRUE(PumpUntil([this] { return fFailures > 0; }));
  QCoreApplication::processEvents();
  EXPECT_EQ(fFailures, 1);
}

// A document that is a program (it may have been swapped in after it was written) is shown, never run.
TEST_F(OpenDocumentTest, AnExecutableDocumentIsHandedToTheOpenerAndNeverRun)
{
  const QString marker = fDocument + ".ran";
  dxtest::WriteFileBytes(fDocument, "#!/bin/sh\ntouch \"$0.ran\"\n");
  QFile::setPermissions(fDocument, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  LetOpenerEnd(0);
  OpenDocument(fDocument, [this] { ++fFailures; });
  ASSERT_TRUE(PumpUntil([] { return RunningOpenerCount() == 0; }));
  EXPECT_EQ(dxtest::ReadFileBytes(fOpener + ".seen"), QFile::encodeName(fDocument));
  EXPECT_FALSE(QFileInfo::exists(marker));
  EXPECT_EQ(fFailures, 0);
}

// A failure heard while a dialog or a box opened after the hand-over is open waits until that has closed:
// over a question, the report would take the key meant for the question. It comes once then.
TEST_F(OpenDocumentTest, AFailureWaitsForTheDialogsAndBoxesOpenedSince)
{
  using TMeanwhile = std::function<void()>;
  const auto whileADialogIsOpen = [](const TMeanwhile &meanwhile) {
    QDialog dialog;
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.show();
    meanwhile();
    dialog.hide();
  };
  const auto whileAQuestionIsOpen = [](const TMeanwhile &meanwhile) {
    const TMessageHandler previous = SetMessageHandler([&meanwhile](const TMessageRequest &) {
      meanwhile();
      return mrNo;
    });
    YesNoCancel(QStringLiteral("Do you wish to save your changes now?"));
    SetMessageHandler(previous);
  };
  const struct {
    const char *what;
    std::function<void(const TMeanwhile &)> whileOpen;
  } cases[] = {{"a modal dialog", whileADialogIsOpen},
               {"a question of the message handler", whileAQuestionIsOpen}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(HandOverAfresh());
    c.whileOpen([this] {
      LetOpenerEnd(3);
      EXPECT_TRUE(PumpUntil([] { return RunningOpenerCount() == 0; }));
      dxtest::PumpAWhile();
      EXPECT_EQ(fFailures, 0) << "no report while it is open";
    });
    EXPECT_TRUE(PumpUntil([this] { return fFailures > 0; }));
    dxtest::PumpAWhile();
    EXPECT_EQ(fFailures, 1);
  }
}

// The dialog that was open when the document was handed over, where the user asked for it, does not
// hold the report back.
TEST_F(OpenDocumentTest, TheDialogItWasAskedForInDoesNotHoldTheFailureBack)
{
  QDialog dialog;
  dialog.setWindowModality(Qt::ApplicationModal);
  dialog.show();
  OpenDocument(fDocument, [this] { ++fFailures; });
  ASSERT_TRUE(PumpUntil([this] { return OpenerHasSeen(); }));
  LetOpenerEnd(3);
  EXPECT_TRUE(PumpUntil([this] { return fFailures > 0; }));
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_EQ(fFailures, 1);
}

// While the reports are held (the frame closing its forms), a failure waits; it comes when the hold goes,
// unless the application quit meanwhile: then the user has left and it is dropped.
TEST_F(OpenDocumentTest, AHeldFailureComesWhenLetGoUnlessTheApplicationQuitMeanwhile)
{
  for (const bool quit : {false, true}) {
    SCOPED_TRACE(quit ? "the application quit while it was held" : "let go");
    ASSERT_TRUE(HandOverAfresh());
    {
      const TOpenerReportsHeld held;
      LetOpenerEnd(3);
      EXPECT_TRUE(PumpUntil([] { return RunningOpenerCount() == 0; }));
      dxtest::PumpAWhile();
      EXPECT_EQ(fFailures, 0) << "no report while held";
      if (quit) {
        QTimer::singleShot(0, [] { QCoreApplication::quit(); });
        QCoreApplication::exec();
      }
    }
    dxtest::PumpAWhile();
    EXPECT_EQ(fFailures, quit ? 0 : 1);
  }
}

// Quitting leaves a running opener alone: it is neither waited for nor stopped, and its later failure
// shows nothing.
TEST_F(OpenDocumentTest, QuittingLeavesARunningOpenerUnheard)
{
  OpenDocument(fDocument, [this] { ++fFailures; });
  ASSERT_TRUE(PumpUntil([this] { return OpenerHasSeen(); }));
  QTimer::singleShot(0, [] { QCoreApplication::quit(); });
  QCoreApplication::exec();
  EXPECT_EQ(RunningOpenerCount(), 0);
  LetOpenerEnd(3);
  EXPECT_TRUE(PumpUntil([this] { return QFileInfo::exists(fOpener + ".done"); })) << "the opener was stopped";
  const QDeadlineTimer settle(300);
  while (!settle.hasExpired())
    QCoreApplication::processEvents();
  EXPECT_EQ(fFailures, 0);
}

} // namespace
