// The About box's link to the program's folder.
#include "app/dialogs/AboutBox.h"

#include "DialogTestSupport.h"
#include "StandInOpener.h"
#include "common/Messages.h"

#include <QDir>
#include <QLabel>
#include <QTest>

namespace {

using namespace dxtest;

// The folder link hands the program's folder to the desktop's opener without waiting for it; when the
// opener opens nothing, the box naming the folder comes over the About box, once.
TEST(AboutBoxTest, TheFolderLinkDoesNotWaitAndAFailedOpenerIsReported)
{
  TSampleProgram program;
  const TScopedMessageHandler messages;
  const TStandInOpener opener;
  // Modal, as the frame shows it.
  TAboutBox about(*program.app, nullptr);
  about.setWindowModality(Qt::ApplicationModal);
  about.show();
  QTest::mouseClick(about.findChild<QLabel *>(QStringLiteral("lblInstall")), Qt::LeftButton);
  ASSERT_TRUE(PumpUntil([&opener] { return opener.HasSeen(); }));
  EXPECT_EQ(QDir(opener.Seen()), QDir(program.folders.program));
  EXPECT_TRUE(messages.Texts().isEmpty()) << "the opener still works";
  opener.LetEnd(3);
  EXPECT_TRUE(PumpUntil([&messages] { return !messages.Texts().isEmpty(); }));
  PumpAWhile();
  EXPECT_EQ(messages.Texts(), QStringList{"No program opened the file " + opener.Seen() + "."});
  EXPECT_TRUE(about.isVisible());
}

} // namespace
