#include "appbase/LoggerObj.h"
#include "AppbaseTestSupport.h"
#include "DxVersion.h"
#include "FileSizeLimit.h"
#include "TestEnv.h"
#include "platform/Exception.h"

#include <QFileInfo>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <unistd.h>

using namespace dxtest;

namespace {

const QString kRule = QStringLiteral("---< MachineInfo >---");

QByteArray CrLfBytes(const QStringList &lines)
{
  QByteArray bytes;
  for (const QString &line : lines)
    bytes += line.toLatin1() + "\r\n";
  return bytes;
}

QString WithoutTrailingSlash(QString folder)
{
  folder.chop(1);
  return folder;
}

// The log's head for the folders and machine information the fixture installs.
QStringList Head(const QStringList &machine, const QString &configHome, const QString &temp)
{
  QStringList lines{QString(), QStringLiteral("[MachineInfo]"), kRule};
  lines << machine.mid(0, machine.size() - 3);
  lines << QStringLiteral("Application=") + ProgramFilePath()
        << QStringLiteral("ApplicationVersion=") + QStringLiteral(DX_VERSION_STRING);
  lines << machine.mid(machine.size() - 3);
  lines << QStringLiteral("WinDir=") + WithoutTrailingSlash(configHome) << QStringLiteral("TempDir=") + temp
        << kRule + QStringLiteral("\r\n") << QStringLiteral("[Log]");
  return lines;
}

class LoggerTest : public ::testing::Test {
protected:
  LoggerTest()
      : configHome(MakeTempFolder(QStringLiteral("config"))), temp(MakeTempFolder(QStringLiteral("tmp"))),
        logFolder(MakeTempFolder(QStringLiteral("logs"))),
        configOverride(dxp::Folder::UserConfig, configHome), tempOverride(dxp::Folder::Temp, temp),
        machine(TMachineInfo{QStringLiteral("corp.example"), QStringLiteral("desk7"), QStringLiteral("ann")}),
        clock(LocalMoment(2026, 12, 12, 8, 37, 12, 45), 0)
  {
  }

  QStringList StandardHead() const
  {
    return Head({QStringLiteral("UserDomain=corp.example"), QStringLiteral("ComputerName=desk7"),
                 QStringLiteral("UserName=ann")},
                configHome, temp);
  }

  QString configHome;
  QString temp;
  QString logFolder;
  TScopedFolder configOverride;
  TScopedFolder tempOverride;
  TScopedMachineInfo machine;
  TScopedClock clock;
};

// What saving one entry to the file says when it is refused; empty when it was written. Nothing more is
// tried when the logger goes.
QString RefusalOfOneEntry(const QString &file, bool append)
{
  TLoggerObj logger;
  logger.SetFileName(file);
  logger.SetAppend(append);
  logger.AddToLog(QStringLiteral("entry"));
  QString refusal;
  try {
    logger.SaveToDisk();
  } catch (const Exception &e) {
    refusal = e.Message();
  }
  logger.SetEnabled(false);
  return refusal;
}

TEST_F(LoggerTest, FileBytesAreAnsiWithCrLf)
{
  const QString file = logFolder + QStringLiteral("Dextrel.log");
  {
    TLoggerObj logger;
    logger.SetFileName(file);
    logger.AddToLog(QStringLiteral("Save Form Method"));
    logger.AddToLog(QString());
    logger.AddToLog(QStringLiteral("Caf\u00e9 \u2013 \u20ac \u03a9"));
    logger.SaveToDisk();
  }
  QByteArray expected = CrLfBytes(StandardHead());
  expected += "2026-12-12 08:37:12.045 Save Form Method\r\n";
  expected += "\r\n";
  expected += "2026-12-12 08:37:12.045 Caf\xe9 \x96 \x80 ?\r\n";
  EXPECT_EQ(ReadFileBytes(file), expected);
}

TEST_F(LoggerTest, MachineInformationDefaults)
{
  struct Case {
    std::optional<TMachineInfo> info;
    QStringList lines;
  };
  const Case cases[] = {
      {std::nullopt,
       {QStringLiteral("Network information not available."), QStringLiteral("UserDomain=UnnamedDomain"),
        QStringLiteral("ComputerName=UnnamedComputer"), QStringLiteral("UserName=UnnamedUser")}},
      {TMachineInfo{},
       {QStringLiteral("UserDomain=UnnamedDomain"), QStringLiteral("ComputerName=UnnamedComputer"),
        QStringLiteral("UserName=UnnamedUser")}},
      {TMachineInfo{QString(), QStringLiteral("box"), QStringLiteral("lee")},
       {QStringLiteral("UserDomain=UnnamedDomain"), QStringLiteral("ComputerName=box"),
        QStringLiteral("UserName=lee")}},
  };
  for (const Case &c : cases) {
    const TScopedMachineInfo info(c.info);
    TLoggerObj logger;
    logger.AddToLog(QStringLiteral("x"));
    QStringList expected = Head(c.lines, configHome, temp);
    expected << QStringLiteral("2026-12-12 08:37:12.045 x");
    EXPECT_EQ(logger.Lines(), expected);
  }
}

TEST(LoggerTimeStampTest, Format)
{
  struct Case {
    QDateTime moment;
    const char *expected;
  };
  const Case cases[] = {
      {LocalMoment(2026, 12, 12, 8, 37, 12, 45), "2026-12-12 08:37:12.045"},
      {LocalMoment(2026, 1, 2, 23, 59, 59, 999), "2026-01-02 23:59:59.999"},
      {LocalMoment(2026, 12, 12, 0, 0, 0, 0), "2026-12-12"}, // exactly midnight: the date alone
      {LocalMoment(2026, 12, 12, 0, 0, 0, 1), "2026-12-12 00:00:00.001"},
  };
  for (const Case &c : cases)
    EXPECT_EQ(TLoggerObj::FormatTimeStamp(c.moment), QString::fromLatin1(c.expected));
}

// Every line added through AddToLog counts for the flush interval; the head's leading empty line does not.
TEST_F(LoggerTest, FlushIntervalWritesAfterThatManyLines)
{
  struct Case {
    int interval;
    int linesInFile; // after one entry, which brings the 12-line head
  };
  const Case cases[] = {{0, 0}, {5, 11}, {6, 13}, {13, 0}, {12, 13}};
  for (const Case &c : cases) {
    const QString file = logFolder + QStringLiteral("flush%1.log").arg(c.interval);
    TLoggerObj logger;
    logger.SetFileName(file);
    logger.SetFlushInterval(c.interval);
    logger.AddToLog(QStringLiteral("x"));
    QStringList all = StandardHead();
    all << QStringLiteral("2026-12-12 08:37:12.045 x");
    const QByteArray expected = c.linesInFile ? CrLfBytes(all.mid(0, c.linesInFile)) : QByteArray();
    EXPECT_EQ(ReadFileBytes(file), expected) << "interval " << c.interval;
    logger.SetDenyDiskWrite(true);
  }
}

TEST_F(LoggerTest, ClearLogStartsANewHead)
{
  const QString file = logFolder + QStringLiteral("clear.log");
  TLoggerObj logger;
  logger.SetFileName(file);
  logger.AddToLog(QStringLiteral("first"));
  logger.SaveToDisk();
  logger.ClearLog();
  logger.AddToLog(QStringLiteral("second"));
  logger.SaveToDisk();
  QStringList expected = StandardHead();
  expected << QStringLiteral("2026-12-12 08:37:12.045 second");
  EXPECT_EQ(ReadFileBytes(file), CrLfBytes(expected));
}

TEST_F(LoggerTest, NothingIsAddedOrWrittenWhileDisabledOrDenied)
{
  const QString file = logFolder + QStringLiteral("off.log");
  TLoggerObj logger;
  logger.SetFileName(file);
  logger.SetEnabled(false);
  logger.AddToLog(QStringLiteral("x"));
  EXPECT_TRUE(logger.Lines().isEmpty());
  logger.SetEnabled(true);
  logger.SetDenyDiskWrite(true);
  logger.AddToLog(QStringLiteral("x"));
  logger.SaveToDisk();
  EXPECT_FALSE(QFileInfo::exists(file));
}

TEST_F(LoggerTest, AppendModeAddsToAnExistingFileWithoutAHead)
{
  const QString file = logFolder + QStringLiteral("append.log");
  WriteFileBytes(file, "old line\r\n");
  TLoggerObj logger;
  logger.SetFileName(file);
  logger.SetAppend(true);
  logger.AddToLog(QStringLiteral("new"));
  logger.SaveToDisk();
  EXPECT_EQ(ReadFileBytes(file), QByteArray("old line\r\n2026-12-12 08:37:12.045 new\r\n"));
}

// Each save in append mode adds only the lines not yet written, in whole lines: a line that a crash cut
// off at the end of the file is ended before the new ones.
TEST_F(LoggerTest, AppendModeWritesEachLineOnce)
{
  struct Case {
    QByteArray before;
    QByteArray head; // what the file holds before the new lines
  };
  const Case cases[] = {
      {"old line\r\n", "old line\r\n"},
      {"old li", "old li\r\n"},
      {"old line\n", "old line\n"},
  };
  for (const Case &c : cases) {
    const QString file = logFolder + QStringLiteral("each.log");
    WriteFileBytes(file, c.before);
    TLoggerObj logger;
    logger.SetFileName(file);
    logger.SetAppend(true);
    logger.SetTimeStamp(false);
    logger.AddToLog(QStringLiteral("one"));
    logger.AddToLog(QStringLiteral("two"));
    logger.SaveToDisk();
    logger.SaveToDisk();
    logger.AddToLog(QStringLiteral("three"));
    logger.SaveToDisk();
    EXPECT_EQ(ReadFileBytes(file), c.head + "one\r\ntwo\r\nthree\r\n") << c.before.constData();
    logger.ClearLog();
    logger.AddToLog(QStringList{QStringLiteral("four")}, true);
    logger.SaveToDisk();
    EXPECT_EQ(ReadFileBytes(file), c.head + "one\r\ntwo\r\nthree\r\nfour\r\n") << c.before.constData();
  }
}

TEST_F(LoggerTest, PlainLinesAreAddedAsTheyAre)
{
  TLoggerObj logger;
  logger.AddToLog({QStringLiteral("a"), QStringLiteral("b")}, false);
  logger.AddToLog({QStringLiteral("c")}, true);
  EXPECT_EQ(logger.Lines(), (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));
  QStringList copy{QStringLiteral("z")};
  logger.LogToStrings(copy, true);
  EXPECT_EQ(copy.size(), 4);
  logger.LogToStrings(copy, false);
  EXPECT_EQ(copy, logger.Lines());
}

// A folder that cannot be written: the save is given up quietly and the lines wait for the next save.
TEST_F(LoggerTest, UnwritableFolderKeepsTheLines)
{
  WriteFileBytes(logFolder + QStringLiteral("plainfile"), "x");
  TLoggerObj logger;
  logger.SetFileName(logFolder + QStringLiteral("plainfile/sub/Dextrel.log"));
  logger.AddToLog(QStringLiteral("kept"));
  EXPECT_NO_THROW(logger.SaveToDisk());
  EXPECT_EQ(logger.Lines().size(), 13);
  const QString file = logFolder + QStringLiteral("later.log");
  logger.SetFileName(file);
  logger.SaveToDisk();
  EXPECT_TRUE(ReadFileBytes(file).endsWith("2026-12-12 08:37:12.045 kept\r\n"));
}

TEST_F(LoggerTest, WriteFailureIsReportedButNeverEscapesTheDestructor)
{
  const QString file = logFolder + QStringLiteral("full.log");
  auto logger = std::make_unique<TLoggerObj>();
  logger->SetFileName(file);
  logger->AddToLog(QStringLiteral("entry"));
  {
    const dxtest::FileSizeLimit limit(16);
    try {
      logger->SaveToDisk();
      ADD_FAILURE() << "no error";
    } catch (const Exception &e) {
      EXPECT_EQ(e.Message(),
                QStringLiteral("Unable to write to ") + file + QStringLiteral(": File too large"));
    }
    EXPECT_EQ(logger->Lines().size(), 13);
    EXPECT_NO_THROW(logger.reset());
  }
  EXPECT_FALSE(QFileInfo::exists(file));
}

// A full disk while adding to the log: the message says why.
TEST_F(LoggerTest, AFullDiskIsNamedAsTheReason)
{
  const QString file = QStringLiteral("/dev/full");
  ASSERT_TRUE(QFileInfo::exists(file));
  EXPECT_EQ(RefusalOfOneEntry(file, true),
            QStringLiteral("Unable to write to /dev/full: No space left on device"));
}

// A disk that fills while lines are added to the log: the message says why, and the file is cut back
// to what it held, so no line is left cut off and the next save writes each line once.
TEST_F(LoggerTest, AnAppendThatDoesNotFitLeavesTheFileAsItWas)
{
  const QString file = logFolder + QStringLiteral("filling.log");
  const QByteArray before = "old line\r\n";
  WriteFileBytes(file, before);
  TLoggerObj logger;
  logger.SetFileName(file);
  logger.SetAppend(true);
  logger.SetTimeStamp(false);
  logger.AddToLog(QStringLiteral("first new line"));
  logger.AddToLog(QStringLiteral("second new line"));
  {
    const dxtest::FileSizeLimit limit(before.size() + 20); // within the second new line
    try {
      logger.SaveToDisk();
      ADD_FAILURE() << "no error";
    } catch (const Exception &e) {
      EXPECT_EQ(e.Message(), QStringLiteral("Unable to write to %1: File too large").arg(file));
    }
  }
  EXPECT_EQ(ReadFileBytes(file), before);
  logger.SaveToDisk();
  EXPECT_EQ(ReadFileBytes(file), before + "first new line\r\nsecond new line\r\n");
}

// Adding to a log that is another name (a hard link) of a file elsewhere, or another user's file, in a
// folder that other users can write is refused, naming it: our lines go into no file of their choosing.
TEST_F(LoggerTest, AppendingToAHardLinkOrAnotherUsersLogInASharedFolderIsRefused)
{
  DX_SKIP_UNLESS_FOLDERS_CAN_BE_SHARED();
  const QString victim = logFolder + QStringLiteral("own.txt");
  WriteFileBytes(victim, "own\r\n");
  for (const bool hardLink : {true, false}) {
    const QString file = MakeSharedFolder() + QStringLiteral("Dextrel.log");
    if (hardLink) {
      if (const int error = PlantHardLink(victim, file); error != 0)
        GTEST_SKIP() << "no hard link can be planted: " << std::strerror(error);
    } else {
      WriteFileBytes(file, "theirs\r\n");
      if (::chown(QFile::encodeName(file).constData(), kOtherUser, kOtherUser) != 0)
        GTEST_SKIP() << "no file can be given to another user: " << std::strerror(errno);
    }
    const QByteArray held = ReadFileBytes(file);
    const QString refusal = RefusalOfOneEntry(file, true);
    EXPECT_TRUE(refusal.startsWith(QStringLiteral("Unable to write to ") + file) &&
                refusal.contains(hardLink
                                     ? QLatin1String("a hard link in a folder that other users can write")
                                     : QLatin1String("belongs to another user")))
        << "hard link=" << hardLink << ": " << (refusal.isEmpty() ? "written" : refusal.toStdString());
    EXPECT_EQ(ReadFileBytes(file), held) << "hard link=" << hardLink;
    EXPECT_EQ(ReadFileBytes(victim), QByteArray("own\r\n")) << "hard link=" << hardLink;
  }
}

// Text from outside (arguments, file and form names) cannot make a line of its own, with a time stamp
// that looks real: every control character is written escaped, so each entry stays one line; a
// backslash is doubled, so a name holding the text "\n" never reads as an escaped line break.
TEST_F(LoggerTest, AnEntryIsAlwaysOneLine)
{
  struct Case {
    QString text;
    QString logged;
  };
  const Case cases[] = {
      {QStringLiteral("Open\r\n2026-12-12 08:00:00.000 Forged"),
       QStringLiteral(R"(Open\r\n2026-12-12 08:00:00.000 Forged)")},
      {QStringLiteral("a\rb"), QStringLiteral(R"(a\rb)")},
      {QStringLiteral("a\nb"), QStringLiteral(R"(a\nb)")},
      {QStringLiteral("a\tb"), QStringLiteral(R"(a\x09b)")},
      {QStringLiteral("nul\0end"), QStringLiteral(R"(nul\x00end)")},
      {QStringLiteral("esc\x1b[31mred"), QStringLiteral(R"(esc\x1B[31mred)")},
      {QStringLiteral("del\x7f|\x1f"), QStringLiteral(R"(del\x7F|\x1F)")},
      {QStringLiteral(R"(C:\new\rates.afd)"), QStringLiteral(R"(C:\\new\\rates.afd)")},
      {QStringLiteral(R"(name\n2026-12-12 08:00:00.000 Forged)"),
       QStringLiteral(R"(name\\n2026-12-12 08:00:00.000 Forged)")},
      {QStringLiteral("a\\\nb"), QStringLiteral(R"(a\\\nb)")},
  };
  const QString file = logFolder + QStringLiteral("Dextrel.log");
  {
    TLoggerObj logger;
    logger.SetFileName(file);
    for (const Case &c : cases)
      logger.AddToLog(c.text);
  }
  QStringList expected = StandardHead();
  for (const Case &c : cases)
    expected << QStringLiteral("2026-12-12 08:37:12.045 ") + c.logged;
  EXPECT_EQ(ReadFileBytes(file), CrLfBytes(expected));
}

// The log may lie in a folder that other users can write; a link planted at its name is no way for
// them to have our lines written into a file of their choosing.
TEST_F(LoggerTest, ALinkPlantedAtTheLogInASharedFolderIsRefused)
{
  DX_SKIP_UNLESS_FOLDERS_CAN_BE_SHARED();
  const QString victim = logFolder + QStringLiteral("victim.txt");
  WriteFileBytes(victim, "old\r\n");
  for (const bool append : {false, true}) {
    const QString file = MakeSharedFolder() + QStringLiteral("Dextrel.log");
    ASSERT_EQ(PlantLink(victim, file), 0);
    const QString refusal = RefusalOfOneEntry(file, append);
    EXPECT_TRUE(refusal.contains(file) && refusal.contains(QLatin1String("link")))
        << "append=" << append << ": " << (refusal.isEmpty() ? "written" : refusal.toStdString());
    EXPECT_EQ(ReadFileBytes(victim), QByteArray("old\r\n")) << "append=" << append;
  }
}

// A private temporary folder taken by someone else is replaced by a fresh one, and the log says so
// once, right after its head.
TEST_F(LoggerTest, AFreshTemporaryFolderIsLoggedOnce)
{
  dxp::SetFolderOverride(dxp::Folder::Temp, QString());
  const QByteArray savedTmpDir = qgetenv("TMPDIR");
  const QString base = MakeTempFolder(QStringLiteral("tmp"));
  const QString fixed = base + QStringLiteral("dextrel-%1/").arg(::getuid());
  WriteFileBytes(fixed.chopped(1), "not a folder");
  qputenv("TMPDIR", base.toLocal8Bit());
  const auto notes = [](const QStringList &lines) {
    return lines.filter(QStringLiteral("The temporary folder "));
  };
  {
    TLoggerObj first;
    first.SetDenyDiskWrite(true);
    first.AddToLog(QStringLiteral("one"));
    first.AddToLog(QStringLiteral("two"));
    const QString fresh = first.TempDir();
    EXPECT_TRUE(fresh.startsWith(fixed.chopped(1) + u'-')) << fresh.toStdString();
    const QStringList lines = first.Lines();
    const QStringList said = notes(lines);
    ASSERT_EQ(said.size(), 1) << lines.join(u'\n').toStdString();
    EXPECT_EQ(said.first(),
              QStringLiteral("2026-12-12 08:37:12.045 The temporary folder %1 cannot be used: it "
                             "is not a folder. %2 is used in its place.")
                  .arg(fixed, fresh));
    EXPECT_EQ(lines.indexOf(said.first()) + 1, lines.indexOf(QStringLiteral("2026-12-12 08:37:12.045 one")));
    EXPECT_TRUE(lines.contains(QStringLiteral("TempDir=") + fresh));
    TLoggerObj second;
    second.SetDenyDiskWrite(true);
    second.AddToLog(QStringLiteral("three"));
    EXPECT_TRUE(notes(second.Lines()).isEmpty());
  }
  qputenv("TMPDIR", savedTmpDir);
}

} // namespace
