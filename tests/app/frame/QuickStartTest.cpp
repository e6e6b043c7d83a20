/*
 * Checks the quick-start window and the about box that the main frame builds, each test with its
 * own program folders and the fixture's message handler. The first test shows the frame with the
 * sample definition and logo in place. It checks the quick-start's logo, buttons and check box,
 * then that unticking the box writes "0" to the settings file at once, and that the quick-start's
 * sub-window does not stay maximized. The about-box tests build the frame with "/NOQSM" and check
 * the title, version line, folder tooltip and logo, and that with no logo file the logo area has
 * no height.
 */
#include "app/frame/QuickStart.h"
#include "app/dialogs/AboutBox.h"
#include "app/frame/DextrelMain.h"

#include "ProgramTestSupport.h"
#include "common/Messages.h"
#include "platform/IniFile.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMdiSubWindow>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

using dxtest::TProgramFolders;

class QuickStartTest : public ::testing::Test {
protected:
  // The program folder holds the sample "UI.Def" and the logo the build drew.
  void UseSampleLogo()
  {
    // The last test leaves this call out, to see the about box with no logo file in the program
    // folder.
    QFile::copy(dxtest::SourceDir() + QStringLiteral("/data/program/UI.Def"),
                fFolders.program + QStringLiteral("UI.Def"));
    QFile::copy(dxtest::BinaryDir() + QStringLiteral("/bin/DextrelLogo.png"),
                fFolders.program + QStringLiteral("DextrelLogo.png"));
  }

  // Pictures of the windows in the build tree, for a person to look at.
  static void SavePicture(QWidget &window, const QString &name)
  {
    // mkpath also makes any missing parent folders and succeeds when the folder already exists.
    const QString folder = dxtest::BinaryDir() + QStringLiteral("/tests/app/");
    QDir().mkpath(folder);
    EXPECT_TRUE(window.grab().save(folder + name));
  }

  TProgramFolders fFolders;
  TScopedMessageHandler fMessages;
};

TEST_F(QuickStartTest, ShowsTheLogoAndStoresTheChoiceAtOnce)
{
  UseSampleLogo();
  TDextrelMain frame(nullptr, {});
  frame.show();
  // The event loop runs twice before QuickStart() is asked for; the assertion below requires the
  // quick-start to exist by then.
  QCoreApplication::processEvents();
  QCoreApplication::processEvents();
  TDextrelQuickStart *quickStart = frame.QuickStart();
  ASSERT_NE(quickStart, nullptr);
  EXPECT_FALSE(quickStart->findChild<QLabel *>(QStringLiteral("ImageLogo"))->pixmap().isNull());
  EXPECT_TRUE(quickStart->findChild<QToolButton *>(QStringLiteral("btnNewForm"))->isEnabled());
  EXPECT_TRUE(quickStart->findChild<QToolButton *>(QStringLiteral("btnExit"))->isEnabled());
  auto *showThis = quickStart->findChild<QCheckBox *>(QStringLiteral("chkShowThis"));
  EXPECT_TRUE(showThis->isChecked());
  SavePicture(*quickStart, QStringLiteral("quickstart.png"));

  // The box starts ticked, so one click unticks it; the settings file is read while the window is
  // still open, so the click itself must write the choice.
  showThis->click();
  EXPECT_EQ(TIniFile(fFolders.SettingsFile())
                .ReadString(QStringLiteral("Preferences"), QStringLiteral("QuickStart"), QString()),
            QStringLiteral("0"));

  auto *sub = qobject_cast<QMdiSubWindow *>(quickStart->parentWidget());
  sub->showMaximized();
  QCoreApplication::processEvents();
  EXPECT_FALSE(sub->isMaximized());
}

TEST_F(QuickStartTest, AboutBoxNamesTheProgramAndItsFolder)
{
  UseSampleLogo();
  TDextrelMain frame(nullptr, {QStringLiteral("/NOQSM")});
  TAboutBox about(*frame.AppInfo(), nullptr);
  about.show();
  QCoreApplication::processEvents();
  EXPECT_EQ(about.windowTitle(), QStringLiteral("About Quillmere Software Dextrel"));
  // Only the start of the label is fixed: the version number, three blanks and "Build: "; the rest
  // is not compared.
  EXPECT_TRUE(about.findChild<QLabel *>(QStringLiteral("lblVersion"))
                  ->text()
                  .startsWith(frame.AppInfo()->VersionNumber() + QStringLiteral("   Build: ")));
  EXPECT_EQ(about.findChild<QLabel *>(QStringLiteral("lblInstall"))->toolTip(), fFolders.program);
  EXPECT_FALSE(about.findChild<QLabel *>(QStringLiteral("Image"))->pixmap().isNull());
  SavePicture(about, QStringLiteral("about.png"));
}

TEST_F(QuickStartTest, AboutBoxWithoutALogoFileHasNoLogoArea)
{
  // UseSampleLogo() is not called here, so the program folder has no logo; the box is checked
  // without being shown.
  TDextrelMain frame(nullptr, {QStringLiteral("/NOQSM")});
  TAboutBox about(*frame.AppInfo(), nullptr);
  EXPECT_EQ(about.findChild<QLabel *>(QStringLiteral("Image"))->maximumHeight(), 0);
}

} // namespace
