#include "appbase/AppLauncher.h"

#include "AppbaseTestSupport.h"
#include "StandInOpener.h"
#include "TestEnv.h"
#include "common/Messages.h"
#include "platform/Exception.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <gtest/gtest.h>

using namespace dxtest;

namespace {

struct Started {
  QString program;
  QStringList arguments;
};

// Records what would be started instead of starting it; answers with the given result.
class TScopedStarter {
public:
  // The recorder is installed on construction, and every start it sees returns result, so false
  // makes each start fail.
  explicit TScopedStarter(bool result = true)
  {
    SetProcessStarter([this, result](const QString &program, const QStringList &arguments, const QString &) {
      started.push_back({program, arguments});
      return result;
    });
  }
  // Setting an empty starter on destruction ends the recording, so later tests do not write into a
  // destroyed object.
  ~TScopedStarter() { SetProcessStarter({}); }
  std::vector<Started> started;
};

// Writes a shell script that only its owner may run, so the launcher finds an executable file at
// path.
QString WriteExecutable(const QString &path, const QByteArray &content = "#!/bin/sh\n")
{
  WriteFileBytes(path, content);
  QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  return path;
}

struct LaunchCase {
  const char *name;
  const char *exeName;
  const char *parameters;
  QString expectedProgram; // relative to the root; "xdg-open" for a document
  QStringList expectedArguments;
};

TEST(AppLauncherTest, StartsProgramsWithAnArgumentListAndDocumentsWithXdgOpen)
{
  const QString root = MakeTempFolder(QStringLiteral("root"));
  WriteExecutable(root + QStringLiteral("TOOLS/upd"));
  WriteFileBytes(root + QStringLiteral("Guide.pdf"), "%PDF");
  const LaunchCase cases[] = {
      {"marker",
       "%Relative%\\Tools\\upd",
       "-a \"two words\"",
       QStringLiteral("TOOLS/upd"),
       {QStringLiteral("-a"), QStringLiteral("two words")}},
      {"shell syntax stays text",
       "?Relative?tools/upd",
       "x; rm -rf $HOME | cat > out && `id`",
       QStringLiteral("TOOLS/upd"),
       {"x;", "rm", "-rf", "$HOME", "|", "cat", ">", "out", "&&", "`id`"}},
      {"document",
       "%Relative%\\guide.PDF",
       "ignored",
       QStringLiteral("xdg-open"),
       {QStringLiteral("Guide.pdf")}},
  };
  for (const LaunchCase &c : cases) {
    // Each case uses a fresh definition file, so the one entry added below is the only one in the
    // list.
    const QString file = MakeTempFolder(QStringLiteral("launch")) + QStringLiteral("AppLch.Def");
    const auto launcher = LoadLauncher(file, root);
    launcher->Add(QStringLiteral("Tool"), QString::fromLatin1(c.exeName), QString::fromLatin1(c.parameters),
                  false);
    const TScopedStarter starter;
    // The description lookup ignores case, so "TOOL" finds the entry added as "Tool".
    launcher->LaunchApplication(QStringLiteral("TOOL"));
    ASSERT_EQ(starter.started.size(), 1u) << c.name;
    if (c.expectedProgram == QStringLiteral("xdg-open")) {
      EXPECT_EQ(starter.started[0].program, c.expectedProgram) << c.name;
      EXPECT_EQ(starter.started[0].arguments, QStringList{root + c.expectedArguments[0]}) << c.name;
    } else {
      EXPECT_EQ(starter.started[0].program, root + c.expectedProgram) << c.name;
      EXPECT_EQ(starter.started[0].arguments, c.expectedArguments) << c.name;
    }
  }
}

TEST(AppLauncherTest, FailuresCarryTheirMessages)
{
  const QString root = MakeTempFolder(QStringLiteral("root"));
  WriteExecutable(root + QStringLiteral("tool"));
  const QString file = root + QStringLiteral("AppLch.Def");
  // Entry 1 points into a folder that does not exist and entry 2 at a real executable, so they
  // fail at different stages: finding the file and starting it.
  WriteFileBytes(file, "[Apps]\r\n1=A\r\n2=B\r\n[A]\r\nDescription=Gone\r\nExeName=%Relative%\\missing\\x\r\n"
                       "[B]\r\nDescription=Tool\r\nExeName=%Relative%\\tool\r\n");
  const auto launcher = LoadLauncher(file, root);
  struct Case {
    std::function<void()> call;
    QString message;
  };
  // The four failures are an unknown ID, an unknown description, a missing file (its resolved path
  // in the message) and a start the starter refuses.
  const Case cases[] = {
      {[&] { launcher->LaunchApplication(9); },
       QStringLiteral("Application with ID = 9 not found in list to launch!")},
      {[&] { launcher->LaunchApplication(QStringLiteral("Nope")); },
       QStringLiteral("Application, Nope, not found in list to launch!")},
      {[&] { launcher->LaunchApplication(1); },
       QStringLiteral("Application, %1MISSING/x, not found and cannot be launched!").arg(root)},
      {[&] { launcher->LaunchApplication(2); },
       QStringLiteral("Application, %1tool, could not be started!").arg(root)},
  };
  // The refusing starter only matters for entry 2, because the other cases fail before any start.
  const TScopedStarter failingStarter(false);
  for (const Case &c : cases) {
    try {
      c.call();
      ADD_FAILURE() << "no error for " << c.message.toStdString();
    } catch (const Exception &e) {
      EXPECT_EQ(e.Message(), c.message);
    }
  }
}

// The real starter: the program receives the parameters as plain arguments and no shell runs them.
TEST(AppLauncherTest, RealStartRunsNoShell)
{
  const QString root = MakeTempFolder(QStringLiteral("real"));
  const QString out = root + QStringLiteral("args.txt");
  const QString marker = root + QStringLiteral("marker");
  // The script writes each argument on its own line into a .part file and then renames it, so the
  // test never reads a half-written file.
  WriteExecutable(root + QStringLiteral("echoargs"),
                  QByteArray("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > ") + out.toUtf8() +
                      ".part && mv " + out.toUtf8() + ".part " + out.toUtf8() + "\n");
  const auto launcher = LoadLauncher(root + QStringLiteral("AppLch.Def"), root);
  launcher->Add(QStringLiteral("Echo"), QStringLiteral("%Relative%\\echoargs"),
                QStringLiteral("a;touch %1 $(touch %1) \"b c\"").arg(marker), false);
  launcher->LaunchApplication(QStringLiteral("Echo"));
  QElapsedTimer waited;
  waited.start();
  // The launch does not wait for the program, so the test polls for the output file for up to 20
  // seconds.
  while (!QFileInfo::exists(out) && waited.elapsed() < 20000)
    QThread::msleep(20);
  ASSERT_TRUE(QFileInfo::exists(out));
  // Arguments split only at spaces outside double quotes, so ";" and "$(" reach the program as
  // text and "b c" stays one argument.
  EXPECT_EQ(ReadFileBytes(out), QStringLiteral("a;touch\n%1\n$(touch\n%1)\nb c\n").arg(marker).toUtf8());
  // No marker file means neither touch command ran.
  EXPECT_FALSE(QFileInfo::exists(marker));
}

// A document in the list is handed to the desktop's opener and nothing waits for it: starting it returns
// while the opener still works. When the opener opens nothing, the box naming the file comes once.
TEST(AppLauncherTest, ADocumentGoesToTheOpenerWhoseFailureComesAsABox)
{
  const QString root = MakeTempFolder(QStringLiteral("docs"));
  WriteFileBytes(root + QStringLiteral("Guide.pdf"), "%PDF");
  const auto launcher = LoadLauncher(root + QStringLiteral("AppLch.Def"), root);
  launcher->Add(QStringLiteral("Guide"), QStringLiteral("%Relative%\\guide.PDF"), QString(), false);
  const TStandInOpener opener;
  const TScopedMessageHandler messages;
  launcher->LaunchApplication(QStringLiteral("Guide"));
  // LaunchApplication has already returned while the opener runs, and events are pumped until the
  // opener has seen the file.
  ASSERT_TRUE(PumpUntil([&opener] { return opener.HasSeen(); }));
  EXPECT_EQ(opener.Seen(), root + QStringLiteral("Guide.pdf"));
  EXPECT_TRUE(messages.Texts().isEmpty()) << "the opener still works";
  // The opener ends with code 3, which the launcher treats as nothing opened and reports in a box.
  opener.LetEnd(3);
  EXPECT_TRUE(PumpUntil([&messages] { return !messages.Texts().isEmpty(); }));
  // Pumping events a while longer shows that the box comes only once.
  PumpAWhile();
  EXPECT_EQ(messages.Texts(), QStringList{"No program opened the file " + root + "Guide.pdf."});
}

} // namespace
