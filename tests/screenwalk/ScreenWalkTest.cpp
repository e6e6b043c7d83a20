// The program as a user meets it: the built dextrel, started as a user starts it, on a screen of the
// test's own (Xvfb and openbox), with a session bus (dbus-run-session around this program), a print
// server and a mail sink of its own, driven by keys and clicks through xdotool. The steps run in order on
// one program (the last one, once the program has been quit, starts it again with a saved form) and check
// what can be seen from outside: windows and their titles and sizes, the files written, the print jobs,
// the messages in the sink. Each step leaves a picture of the screen in
// renders/screenwalk/ of the build tree, whether it passed or not.
#include "MailSink.h"
#include "PrivateCups.h"
#include "TestEnv.h"
#include "X11Session.h"

#include "platform/Folders.h"
#include "platform/IniFile.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QThread>
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <functional>
#include <memory>
#include <sys/prctl.h>

namespace {

using dxtest::TX11Session;

constexpr QSize kScreen(1280, 1024);
// Generous: the program runs under the sanitizers on a machine that builds and tests beside it.
constexpr int kProgramStartMs = 90000;
constexpr int kWindowMs = 20000;
constexpr int kQuitMs = 60000;
// The whole walk stays well inside the six minutes the test is given: steps that would start later fail
// at once.
constexpr qint64 kWalkBudgetMs = 270000;

const QString kFrameTitle = QStringLiteral("Quillmere Software Dextrel");
const QString kProgramClass = QStringLiteral("dextrel");
const QString kProbeClass = QStringLiteral("screen_walk_probe");
constexpr int kMenuMs = 3000;
const QString kAutoForm = QStringLiteral("Personal Auto Application");
const QString kHomeForm = QStringLiteral("Homeowners Policy Change Request");
const QString kTypedAddress = QStringLiteral("Rue Noël 5 €");
const QString kRecipient = QStringLiteral("agent@example.com");
const QString kAgencyName = QStringLiteral("Walkabout Agency");

// Places in the frame's client area, at the size this screen gives it: the tool bar under the menu bar
// (25-pixel buttons), and in a form window maximised at 100 % and scrolled to the top, the first
// coverage check box of the personal auto application.
constexpr int kToolBarY = 35;
constexpr int kFirstButtonX = 16;
constexpr int kButtonStep = 26;
enum class TButton { NewForm, OpenForm, Save, Print, Email, Pdf, ZoomIn, ZoomOut };
const QPoint kLiabilityCheckBox(283, 766);
const QPoint kCollisionCheckBox(283, 798);
const QPoint kNewTransactionRadioButton(676, 270);
// A field whose letters are capitals whatever is typed, left empty by the walk's earlier steps.
const QPoint kApplicantCity(426, 389);
// In the message dialog: the To box and the Send button.
const QPoint kMessageTo(200, 48);
const QPoint kMessageSend(39, 14);

// In the "Open Form" dialog, at the size it comes up with on this screen: the middle of the first row of
// the folder list and of the file list, the height of their rows, and the "Form Preview" group.
const QPoint kFirstFolderRow(60, 46);
const QPoint kFirstFileRow(400, 38);
constexpr int kListRowHeight = 14;
const QRect kFormPreview(10, 325, 620, 157);
const QString kCertificateFile = QStringLiteral("Blue Heron Certificate.afd");
// A saved personal auto application that the walk puts into a folder of its own in the data folder.
const QString kUserFolder = QStringLiteral("User");
const QString kUserFile = QStringLiteral("Zoë Auto.afd");
const char *const kUserForm[] = {
    "DX 101",
    "AgencyName=HARBOR POINT INSURANCE AGENCY",
    "PolicyNumber=PA7732005",
    "EffectiveDate=05/01/2026",
    "ExpirationDate=05/01/2027",
    "Txn_New=X",
    "ApplicantName=ZOË MARCHETTI",
    "ApplicantCity=DOVER",
    "ApplicantState=NH",
    "HomePhone=603-555-0177",
    "CovLiab=X",
    "PremTotal=980",
    "Pay_Full=X",
    "ApplicantSignDate=04/20/2026",
};

// What the personal auto application asks for, in the order it asks, when a PDF is made with nothing
// but the agency filled in: the keys that answer each request, typed into the field it puts the focus on.
struct TRequiredEntry {
  const char *field;
  const char *text; // typed; without a text the key is pressed instead
  const char *key;
};
const TRequiredEntry kRequiredEntries[] = {
    {"Effective date", "01/15/2025", nullptr},
    {"Applicant name", "jane walker", nullptr},
    {"Total estimated premium", "1234", nullptr},
    {"Date the applicant signed", "02/01/2025", nullptr},
    {"Home phone, work phone or e-mail", "5551234567", nullptr},
    {"Payment plan", nullptr, "space"},
};

QString TitleWithForm(const QString &file, const QString &form)
{
  return QStringLiteral("%1 - [%2 (%3)]").arg(kFrameTitle, file, form);
}

// The frame's title with a new form of this name maximised in it, whatever number the form was given.
QRegularExpression TitleWithNewForm(const QString &form)
{
  return QRegularExpression(
      QStringLiteral(R"(^%1 - \[Untitled\d+ \(%2\)\]$)")
          .arg(QRegularExpression::escape(kFrameTitle), QRegularExpression::escape(form)));
}

// The sizes of the pictures in a window's _NET_WM_ICON: width, height and the pixels, one after another.
std::string IconSizes(const QList<quint32> &icon)
{
  QStringList sizes;
  for (qsizetype at = 0; at + 1 < icon.size(); at += 2 + qsizetype(icon[at]) * icon[at + 1])
    sizes << QStringLiteral("%1x%2").arg(icon[at]).arg(icon[at + 1]);
  return sizes.isEmpty() ? std::string("none") : sizes.join(u' ').toStdString();
}

std::filesystem::file_time_type WrittenAt(const QString &path)
{
  std::error_code error;
  return std::filesystem::last_write_time(std::filesystem::path(path.toStdString()), error);
}

// The share of pixels in which two pictures of the screen differ.
double ChangedShare(const QImage &a, const QImage &b)
{
  if (a.size() != b.size() || a.isNull())
    return 1.0;
  const QImage x = a.convertToFormat(QImage::Format_RGB32);
  const QImage y = b.convertToFormat(QImage::Format_RGB32);
  qint64 changed = 0;
  for (int row = 0; row < x.height(); ++row) {
    const auto *p = reinterpret_cast<const QRgb *>(x.constScanLine(row));
    const auto *q = reinterpret_cast<const QRgb *>(y.constScanLine(row));
    for (int column = 0; column < x.width(); ++column)
      changed += p[column] != q[column];
  }
  return double(changed) / (double(x.width()) * x.height());
}

QByteArray Cp1252(const QString &text)
{
  QByteArray bytes;
  for (const QChar c : text)
    bytes.append(c == QChar(0x20AC) ? char(0x80) : char(c.unicode()));
  return bytes;
}

QString RunTool(const QString &program, const QStringList &arguments)
{
  QProcess process;
  process.start(program, arguments);
  if (!process.waitForFinished(30000))
    return {};
  return QString::fromUtf8(process.readAllStandardOutput());
}

// The subfolders of a folder in the order the "Open Form" dialog lists them.
QStringList Subfolders(const QString &folder)
{
  QStringList names = QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
  std::sort(names.begin(), names.end(),
            [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
  return names;
}

QStringList PathParts(const QString &folder)
{
  return QDir::cleanPath(folder).split(u'/', Qt::SkipEmptyParts);
}

// The row of a folder in the "Open Form" dialog's folder list while the list shows the folder or one of
// its subfolders: the list starts with the root and each folder on the way down.
int AncestorRow(const QString &folder)
{
  return int(PathParts(folder).size());
}

// The row of a subfolder in the folder list while the list shows its parent.
int SubfolderRow(const QString &parent, const QString &name)
{
  return AncestorRow(parent) + 1 + int(Subfolders(parent).indexOf(name));
}

// The keys that take the "Open Form" dialog's folder list from one folder to another: up the list to
// the folder that holds both and Return, then down through each subfolder on the way and Return.
QStringList FolderListKeys(const QString &from, const QString &to)
{
  const QStringList here = PathParts(from);
  const QStringList there = PathParts(to);
  qsizetype shared = 0;
  while (shared < here.size() && shared < there.size() && here[shared] == there[shared])
    ++shared;
  QStringList keys;
  if (shared < here.size())
    keys << QStringList(here.size() - shared, QStringLiteral("Up")) << QStringLiteral("Return");
  QString folder = u'/' + here.mid(0, shared).join(u'/');
  for (qsizetype at = shared; at < there.size(); ++at) {
    keys << QStringList(Subfolders(folder).indexOf(there[at]) + 1, QStringLiteral("Down"))
         << QStringLiteral("Return");
    folder = QDir::cleanPath(folder + u'/' + there[at]);
  }
  return keys;
}

// Writes the walk's own saved form into its folder in the data folder of the walk's home; its path.
QString WriteUserForm(const QString &home)
{
  const QString folder = home + QStringLiteral("Data/") + kUserFolder;
  QDir().mkpath(folder);
  QByteArray bytes;
  for (const char *line : kUserForm)
    bytes += Cp1252(QString::fromUtf8(line)) + "\r\n";
  const QString path = folder + u'/' + kUserFile;
  dxtest::WriteFileBytes(path, bytes);
  return path;
}

QPoint FolderRow(int row)
{
  return kFirstFolderRow + QPoint(0, row * kListRowHeight);
}

// Everything the walk starts, started once for all its steps.
struct TWalk {
  TX11Session screen;
  TPrivateCups cups;
  std::unique_ptr<dxtest::TMailSink> sink;
  QProcess program;
  QProcessEnvironment environment;
  // Whether the walk has ended the program on purpose; a step after that starts it again.
  bool quit = false;
  QString frame;
  QString error;
  QString home;
  QString savedFolder;
  QString savedForm;
  QString pdfFile;
  QString shownPdfFile;
  // The stand-in for the desktop's opener, first on the program's path, notes its target here and
  // fails once the release file exists.
  QString openerFolder;
  QByteArray savedBytes;
  // Whether the "Required Fields" dialog came up when asked for; the steps after it answer it only then.
  bool requirementsDialogShown = false;
  int step = 0;
  QElapsedTimer clock;
};

TWalk *gWalk = nullptr;

class ScreenWalk : public ::testing::Test {
public:
  static void SetUpTestSuite();
  static void TearDownTestSuite();
  // Starts dextrel as a user starts it, with these arguments.
  static void StartProgram(TWalk &walk, const QStringList &arguments);

protected:
  void SetUp() override;
  void TearDown() override;

  TWalk &W() { return *gWalk; }
  TX11Session &Screen() { return gWalk->screen; }

  bool ProgramRunning() const { return gWalk->program.state() == QProcess::Running; }
  QString ProgramErrors() const;
  // The program, told to quit, ends within its time and without an error.
  void ExpectTheProgramEndsWell()
  {
    W().program.waitForFinished(kQuitMs);
    ASSERT_EQ(W().program.state(), QProcess::NotRunning)
        << "dextrel did not end within " << kQuitMs / 1000 << " s";
    W().quit = true;
    EXPECT_EQ(W().program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(W().program.exitCode(), 0) << ProgramErrors().toStdString();
  }

  // Keys and text go to the window that has the focus; the given window is made the active one first
  // (none: the keys go where the focus is, as into an open menu).
  void Keys(const QString &window, const QStringList &keys);
  // Opens a menu of the frame's menu bar by its Alt key and chooses an item by its letter, once the menu
  // is on the screen.
  void MenuCommand(const QString &menuKey, const QString &itemKey);
  void Type(const QString &window, const QString &text);
  // One click, or as many as asked in a row (two: a double click).
  void Click(const QString &window, QPoint at, int clicks = 1);
  // Presses the left button at one place of the window, moves the pointer with the button down through
  // the other places, and lets go at the last one.
  void Drag(const QString &window, QPoint from, const QList<QPoint> &through);
  void ClickButton(TButton button);

  QString WaitForDialog(const QString &title, int timeoutMs = kWindowMs);
  // Chooses a form of the Forms List by the keys that move to it.
  void NewForm(const QStringList &keysToForm);
  // Types a whole path into the name box of the file dialog with this title and accepts it.
  void AnswerFileDialog(const QString &title, const QString &path);
  void AnswerRequirementsIfShown();
  QString ExpectFrameTitle(const QString &title);
  QString ExpectFrameTitle(const QRegularExpression &title);
  // Saves the form with Ctrl+S and waits until its file has been written again; false when it was not.
  bool SaveAndWaitForTheFile(const QString &path);
  // Closes the active form window with File > Close and waits until the frame's title changes, answering
  // No to a question that comes first.
  struct TCloseOutcome {
    bool asked = false;
    bool closed = false;
  };
  TCloseOutcome CloseActiveForm();
  // Answers an error box with OK, after holding it against one that the probe shows with the given text
  // as the program makes its boxes: the share of pixels in which the two differ, 1 for another size.
  double AnswerErrorBoxHoldingItAgainst(const QString &box, const QString &text);
  // Options > Show Quick Start Menu: the quick-start window comes up normal and takes the front, so the
  // frame's title names no form.
  void ShowQuickStart();
  // Presses Ctrl+Tab until the frame's title matches, three times at most; the last title seen.
  QString CtrlTabUntilTitle(const QRegularExpression &title);
  // The window's picture once it has stopped changing (three seconds at most), saved under the step's
  // number and the name.
  QImage SettledPicture(const QString &window, const QString &name);
  // Starts the walk's probe on its screen; the probe ends with the walk in any case.
  void StartProbe(QProcess &probe, const QStringList &arguments);
  // Starts the program again on a saved form, shows a PDF of the changed form with an opener that fails
  // while the question whether to save the form is open, answers it No, and expects the program to end;
  // quit asks the program to end, how says how.
  void QuitAnsweredNoWhileAnOpenerFails(const QString &how, const std::function<void()> &quit);
  // After a failed step: closes whatever box or dialog it left open, so that the next step starts from
  // the frame.
  void ReturnToTheFrame();
};

QString ScreenWalk::ProgramErrors() const
{
  const QByteArray errors = dxtest::ReadFileBytes(gWalk->home + QStringLiteral("dextrel.err"));
  return QString::fromUtf8(errors.right(2000));
}

void ScreenWalk::Keys(const QString &window, const QStringList &keys)
{
  if (!window.isEmpty())
    Screen().Activate(window);
  EXPECT_TRUE(Screen().Xdotool(QStringList{QStringLiteral("key"), QStringLiteral("--clearmodifiers")} + keys))
      << "xdotool key " << keys.join(u' ').toStdString();
}

void ScreenWalk::MenuCommand(const QString &menuKey, const QString &itemKey)
{
  const QStringList before = Screen().ProgramWindows(kProgramClass);
  Keys(W().frame, {menuKey});
  // An open menu is a window of its own, without a title.
  QString menu = Screen().WaitForNewWindow(kProgramClass, before, kMenuMs);
  if (menu.isEmpty()) {
    ADD_FAILURE() << menuKey.toStdString() << " opened no menu";
    // A second press tells a key that works only every other time from one that does nothing, and lets
    // the walk go on.
    Keys(W().frame, {menuKey});
    menu = Screen().WaitForNewWindow(kProgramClass, before, kMenuMs);
    ASSERT_FALSE(menu.isEmpty()) << "a second " << menuKey.toStdString() << " opened no menu either";
    ADD_FAILURE() << "a second " << menuKey.toStdString() << " opened the menu";
  }
  Keys({}, {itemKey});
  EXPECT_TRUE(Screen().WaitUntilHidden(kProgramClass, menu, kMenuMs))
      << menuKey.toStdString() << " " << itemKey.toStdString() << " left the menu open";
}

void ScreenWalk::Type(const QString &window, const QString &text)
{
  Screen().Activate(window);
  EXPECT_TRUE(
      Screen().Xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("30"), text}))
      << "xdotool type " << text.toStdString();
}

void ScreenWalk::Click(const QString &window, QPoint at, int clicks)
{
  Screen().Activate(window);
  EXPECT_TRUE(Screen().Xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), window,
                                QString::number(at.x()), QString::number(at.y()), QStringLiteral("click"),
                                QStringLiteral("--repeat"), QString::number(clicks), QStringLiteral("1")}));
  // The pointer leaves the window again, so that no hint or hover colour stays on the pictures.
  Screen().Xdotool({QStringLiteral("mousemove"), QString::number(kScreen.width() - 1),
                    QString::number(kScreen.height() - 1)});
}

void ScreenWalk::Drag(const QString &window, QPoint from, const QList<QPoint> &through)
{
  Screen().Activate(window);
  const auto moveTo = [&window](QPoint at) {
    return QStringList{QStringLiteral("mousemove"), QStringLiteral("--window"), window,
                       QString::number(at.x()), QString::number(at.y())};
  };
  // A moment between the steps, as a hand takes, so that each move reaches the program with the button
  // down.
  const QStringList pause{QStringLiteral("sleep"), QStringLiteral("0.2")};
  QStringList steps = moveTo(from) << QStringLiteral("mousedown") << QStringLiteral("1");
  for (const QPoint at : through)
    steps << pause << moveTo(at);
  steps << pause << QStringLiteral("mouseup") << QStringLiteral("1");
  EXPECT_TRUE(Screen().Xdotool(steps)) << "xdotool " << steps.join(u' ').toStdString();
  Screen().Xdotool({QStringLiteral("mousemove"), QString::number(kScreen.width() - 1),
                    QString::number(kScreen.height() - 1)});
}

void ScreenWalk::ClickButton(TButton button)
{
  Click(W().frame, QPoint(kFirstButtonX + int(button) * kButtonStep, kToolBarY));
}

QString ScreenWalk::WaitForDialog(const QString &title, int timeoutMs)
{
  const QString dialog =
      Screen().WaitForWindow(QStringLiteral("^%1$").arg(QRegularExpression::escape(title)), timeoutMs);
  // Each dialog the walk meets is kept in a picture of its own, as the user saw it.
  if (!dialog.isEmpty())
    Screen().Screenshot(dxtest::RenderPath(QStringLiteral("screenwalk/%1-%2.png")
                                               .arg(W().step, 2, 10, QLatin1Char('0'))
                                               .arg(QString(title).replace(u' ', u'-'))));
  return dialog;
}

void ScreenWalk::NewForm(const QStringList &keysToForm)
{
  Keys(W().frame, {QStringLiteral("ctrl+n")});
  const QString list = WaitForDialog(QStringLiteral("Forms List"));
  ASSERT_FALSE(list.isEmpty()) << "Ctrl+N showed no \"Forms List\" within " << kWindowMs / 1000 << " s";
  Keys(list, keysToForm + QStringList{QStringLiteral("Return")});
  EXPECT_TRUE(Screen().WaitUntilNoWindow(QStringLiteral("^Forms List$"), kWindowMs))
      << "the \"Forms List\" stayed open after a form was chosen";
}

void ScreenWalk::AnswerFileDialog(const QString &title, const QString &path)
{
  const QString dialog = WaitForDialog(title);
  ASSERT_FALSE(dialog.isEmpty()) << "no \"" << title.toStdString() << "\" dialog within " << kWindowMs / 1000
                                 << " s";
  Keys(dialog, {QStringLiteral("ctrl+a")});
  Type(dialog, path);
  Keys(dialog, {QStringLiteral("Return")});
  EXPECT_TRUE(Screen().WaitUntilNoWindow(QStringLiteral("^%1$").arg(title), kWindowMs))
      << "the \"" << title.toStdString() << "\" dialog stayed open after " << path.toStdString();
}

void ScreenWalk::AnswerRequirementsIfShown()
{
  if (!W().requirementsDialogShown)
    return;
  const QString dialog = WaitForDialog(QStringLiteral("Required Fields"));
  ASSERT_FALSE(dialog.isEmpty()) << "the \"Required Fields\" dialog did not come up again";
  Keys(dialog, {QStringLiteral("Return")});
  ASSERT_TRUE(Screen().WaitUntilNoWindow(QStringLiteral("^Required Fields$"), kWindowMs))
      << "Close did not close the \"Required Fields\" dialog";
}

QString ScreenWalk::ExpectFrameTitle(const QString &title)
{
  const QString seen = Screen().WaitForTitle(W().frame, title, kWindowMs);
  EXPECT_EQ(seen, title);
  return seen;
}

QString ScreenWalk::ExpectFrameTitle(const QRegularExpression &title)
{
  const QString seen = Screen().WaitForTitleMatching(W().frame, title, kWindowMs);
  EXPECT_TRUE(title.match(seen).hasMatch()) << "the frame's title is \"" << seen.toStdString() << "\"";
  return seen;
}

bool ScreenWalk::SaveAndWaitForTheFile(const QString &path)
{
  const auto before = WrittenAt(path);
  Keys(W().frame, {QStringLiteral("ctrl+s")});
  for (const QDeadlineTimer deadline(kWindowMs); !deadline.hasExpired(); QThread::msleep(100))
    if (WrittenAt(path) != before)
      return true;
  return false;
}

ScreenWalk::TCloseOutcome ScreenWalk::CloseActiveForm()
{
  TCloseOutcome outcome;
  const QString before = Screen().Title(W().frame);
  MenuCommand(QStringLiteral("alt+f"), QStringLiteral("c"));
  for (const QDeadlineTimer deadline(kWindowMs); !deadline.hasExpired(); QThread::msleep(100)) {
    if (const QString question = WaitForDialog(QStringLiteral("Confirm"), 0); !question.isEmpty()) {
      outcome.asked = true;
      Keys(question, {QStringLiteral("alt+n")});
      Screen().WaitUntilHidden(kProgramClass, question, kWindowMs);
    }
    if (Screen().Title(W().frame) != before) {
      outcome.closed = true;
      break;
    }
  }
  return outcome;
}

void ScreenWalk::ShowQuickStart()
{
  MenuCommand(QStringLiteral("alt+o"), QStringLiteral("q"));
  EXPECT_EQ(Screen().WaitForTitle(W().frame, kFrameTitle, kWindowMs), kFrameTitle)
      << "the quick-start window did not come up normal";
}

QString ScreenWalk::CtrlTabUntilTitle(const QRegularExpression &title)
{
  QString seen = Screen().Title(W().frame);
  for (int i = 0; i < 3 && !title.match(seen).hasMatch(); ++i) {
    const QString before = seen;
    Keys(W().frame, {QStringLiteral("ctrl+Tab")});
    for (const QDeadlineTimer deadline(kWindowMs); seen == before && !deadline.hasExpired();) {
      QThread::msleep(100);
      seen = Screen().Title(W().frame);
    }
  }
  return seen;
}

QImage ScreenWalk::SettledPicture(const QString &window, const QString &name)
{
  const QString path = dxtest::RenderPath(
      QStringLiteral("screenwalk/%1-%2.png").arg(W().step, 2, 10, QLatin1Char('0')).arg(name));
  QImage last = Screen().WindowPicture(window, path);
  for (const QDeadlineTimer deadline(3000); !deadline.hasExpired();) {
    QThread::msleep(100);
    QImage next = Screen().WindowPicture(window, path);
    if (next == last)
      break;
    last = std::move(next);
  }
  return last;
}

void ScreenWalk::StartProbe(QProcess &probe, const QStringList &arguments)
{
  probe.setProcessEnvironment(Screen().Environment(QProcessEnvironment::systemEnvironment()));
  probe.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
  probe.setStandardOutputFile(QProcess::nullDevice());
  probe.start(QStringLiteral(DX_WALK_PROBE), arguments);
}

double ScreenWalk::AnswerErrorBoxHoldingItAgainst(const QString &box, const QString &text)
{
  const auto picture = [this](const QString &window, const char *name) {
    Screen().Activate(window);
    return Screen().WindowPicture(window, dxtest::RenderPath(QStringLiteral("screenwalk/%1-%2.png")
                                                                 .arg(W().step, 2, 10, QLatin1Char('0'))
                                                                 .arg(QLatin1String(name))));
  };
  const QImage seen = picture(box, "box");
  Keys(box, {QStringLiteral("Return")});
  EXPECT_TRUE(Screen().WaitUntilHidden(kProgramClass, box, kWindowMs)) << "OK did not close the box";

  QProcess probe;
  StartProbe(probe, {QStringLiteral("error"), text});
  const QString reference = Screen().WaitForNewWindow(kProbeClass, {}, kWindowMs);
  const QImage expected = reference.isEmpty() ? QImage() : picture(reference, "expected-box");
  probe.kill();
  probe.waitForFinished(kWindowMs);
  return ChangedShare(seen, expected);
}

void ScreenWalk::ReturnToTheFrame()
{
  for (int i = 0; i < 5 && ProgramRunning() && !W().frame.isEmpty(); ++i) {
    const QString active = Screen().ActiveWindow();
    if (active == W().frame || active.isEmpty())
      return;
    Keys({}, {QStringLiteral("Escape")});
    Screen().Activate(W().frame);
  }
}

void ScreenWalk::SetUpTestSuite()
{
  gWalk = new TWalk;
  TWalk &walk = *gWalk;
  walk.clock.start();
  walk.home = dxtest::MakeTempFolder(QStringLiteral("walk"));
  walk.savedFolder = dxtest::MakeTempFolder(QStringLiteral("saved forms"));
  walk.savedForm = walk.savedFolder + QStringLiteral("walk.afd");
  walk.pdfFile = dxtest::MakeTempFolder(QStringLiteral("pdf")) + QStringLiteral("walk.pdf");
  walk.shownPdfFile = QFileInfo(walk.pdfFile).path() + QStringLiteral("/shown.pdf");
  walk.openerFolder = dxtest::MakeTempFolder(QStringLiteral("opener"));
  QDir().mkpath(dxtest::RenderPath(QStringLiteral("screenwalk")));

  if (!walk.screen.Start(kScreen)) {
    walk.error = walk.screen.Error();
    return;
  }
  if (!walk.cups.Start()) {
    walk.error = QStringLiteral("the print server does not start: ") + walk.cups.Error();
    return;
  }
  walk.sink = std::make_unique<dxtest::TMailSink>();
  dxtest::WriteMailProfile({QStringLiteral("Transport=smtp"),
                            walk.sink->Url().prepend(QStringLiteral("SmtpUrl=")), QStringLiteral("TLS=off"),
                            QStringLiteral("From=walk@example.com")});

  // The program works on a copy of the sample data folder, named by the user's settings, and starts
  // Open Form in the folder the walk saves into.
  const QString data = walk.home + QStringLiteral("Data");
  RunTool(QStringLiteral("cp"),
          {QStringLiteral("-a"), dxtest::BinaryDir() + QStringLiteral("/bin/Data"), data});
  if (!QFile::exists(data + QStringLiteral("/FormMap.dbf"))) {
    walk.error = QStringLiteral("cannot copy the sample data folder %1/bin/Data").arg(dxtest::BinaryDir());
    return;
  }
  dxtest::WriteFileBytes(dxp::FolderPath(dxp::Folder::Maker) + QStringLiteral("QvlForms.Ini"),
                         QStringLiteral("[DataPath]\r\nUseAltDataPath=1\r\nAlternateDataPath=%1/\r\n"
                                        "[Preferences]\r\nQuickStart=0\r\nLastFolderPath=%2\r\n")
                             .arg(data, walk.savedFolder)
                             .toUtf8());

  // Started as a user starts it: every box and dialog is shown, none answered by a script.
  QProcessEnvironment environment = walk.screen.Environment(walk.cups.Environment());
  for (const char *scripted : {"DX_MESSAGE_LOG", "DX_MESSAGE_ANSWERS", "DX_EXIT_AT_FIRST_PAINT"})
    environment.remove(QString::fromLatin1(scripted));
  // The desktop's opener is the walk's own: it notes what it was asked to open, takes five seconds as a
  // slow opener does, then waits until the walk lets it go (half a minute at most), and fails as one that
  // finds no program for the file, noting that it did.
  const QString opener = walk.openerFolder + QStringLiteral("xdg-open");
  dxtest::WriteFileBytes(
      opener, QStringLiteral("#!/bin/sh\n"
                             "printf '%s' \"$1\" > '%1target.part' && mv '%1target.part' '%1target'\n"
                             "sleep 5\n"
                             "i=0\n"
                             "while [ ! -e '%1release' ] && [ $i -lt 250 ]; do\n"
                             "  sleep 0.1; i=$((i + 1))\n"
                             "done\n"
                             ": > '%1failed'\n"
                             "exit 1\n")
                  .arg(walk.openerFolder)
                  .toUtf8());
  QFile::setPermissions(opener, QFile::permissions(opener) | QFile::ExeOwner);
  environment.insert(QStringLiteral("PATH"),
                     walk.openerFolder + u':' + environment.value(QStringLiteral("PATH")));
  walk.environment = environment;
  StartProgram(walk, {});
}

void ScreenWalk::StartProgram(TWalk &walk, const QStringList &arguments)
{
  walk.program.setProcessEnvironment(walk.environment);
  // Whatever ends the walk, the program ends with it.
  walk.program.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
  // A second start writes on after the first.
  walk.program.setStandardOutputFile(walk.home + QStringLiteral("dextrel.out"), QIODevice::Append);
  walk.program.setStandardErrorFile(walk.home + QStringLiteral("dextrel.err"), QIODevice::Append);
  walk.program.start(dxtest::BinaryDir() + QStringLiteral("/bin/dextrel"), arguments);
  if (!walk.program.waitForStarted(kWindowMs))
    walk.error = QStringLiteral("dextrel does not start: ") + walk.program.errorString();
}

void ScreenWalk::TearDownTestSuite()
{
  if (!gWalk->openerFolder.isEmpty())
    dxtest::WriteFileBytes(gWalk->openerFolder + QStringLiteral("release"), {});
  if (gWalk->program.state() != QProcess::NotRunning) {
    gWalk->program.kill();
    gWalk->program.waitForFinished(kWindowMs);
  }
  delete gWalk;
  gWalk = nullptr;
}

void ScreenWalk::SetUp()
{
  ++W().step;
  ASSERT_TRUE(W().error.isEmpty()) << W().error.toStdString();
  ASSERT_LT(W().clock.elapsed(), kWalkBudgetMs) << "the walk is out of time";
  if (W().step > 1 && !W().quit) {
    ASSERT_TRUE(ProgramRunning()) << "dextrel has ended: " << ProgramErrors().toStdString();
  }
}

void ScreenWalk::TearDown()
{
  if (!W().screen.Display().isEmpty()) {
    const QString name = QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name());
    Screen().Screenshot(dxtest::RenderPath(
        QStringLiteral("screenwalk/%1-%2.png").arg(W().step, 2, 10, QLatin1Char('0')).arg(name)));
  }
  if (!HasFailure())
    return;
  std::printf("dextrel's errors so far:\n%s\n", qPrintable(ProgramErrors()));
  ReturnToTheFrame();
}

TEST_F(ScreenWalk, StartsMaximisedOnTheScreen)
{
  W().frame = Screen().WaitForWindow(QStringLiteral("^%1$").arg(kFrameTitle), kProgramStartMs);
  ASSERT_FALSE(W().frame.isEmpty()) << "no window \"" << kFrameTitle.toStdString() << "\" within "
                                    << kProgramStartMs / 1000 << " s; dextrel "
                                    << (ProgramRunning() ? "runs" : "has ended");
  const QSize size = Screen().WindowSize(W().frame);
  EXPECT_EQ(size.width(), kScreen.width()) << "the frame is not maximised";
  // The window manager's title bar takes the rest of the height.
  EXPECT_GT(size.height(), kScreen.height() - 60) << "the frame is not maximised";
}

TEST_F(ScreenWalk, TheFrameCarriesAnIconOfItsOwn)
{
  const QList<quint32> icon = Screen().NumberProperty(W().frame, QStringLiteral("_NET_WM_ICON"));
  ASSERT_FALSE(icon.isEmpty()) << "the frame has no icon";
  // What Qt gives a window that nobody gave an icon, read from a plain window of the probe.
  QProcess probe;
  StartProbe(probe, {QStringLiteral("window"), QStringLiteral("walk plain window")});
  const QString plain = Screen().WaitForWindow(QStringLiteral("^walk plain window$"), kWindowMs);
  const QList<quint32> qtIcon = Screen().NumberProperty(plain, QStringLiteral("_NET_WM_ICON"));
  probe.kill();
  probe.waitForFinished(kWindowMs);
  ASSERT_FALSE(plain.isEmpty()) << "the probe's plain window did not come up";
  ASSERT_FALSE(qtIcon.isEmpty()) << "the probe's plain window has no icon to compare with";
  EXPECT_TRUE(icon != qtIcon) << "the frame shows the picture Qt gives every window without an icon (sizes "
                              << IconSizes(icon) << "; a plain window's: " << IconSizes(qtIcon) << ")";
}

TEST_F(ScreenWalk, FileNewOpensTheChosenFormMaximised)
{
  NewForm({QStringLiteral("Down"), QStringLiteral("Up")});
  ExpectFrameTitle(TitleWithForm(QStringLiteral("Untitled1"), kAutoForm));
}

TEST_F(ScreenWalk, TypesTicksTabsPagesAndZooms)
{
  const QString frame = W().frame;
  // The first field has the focus: the agency's name, then three fields on, its street.
  Type(frame, QStringLiteral("walk agency"));
  Keys(frame, {QStringLiteral("Tab"), QStringLiteral("Tab"), QStringLiteral("Tab")});
  Type(frame, kTypedAddress);
  Click(frame, kLiabilityCheckBox);
  Keys(frame, {QStringLiteral("Tab")});
  const QImage first = Screen().Screenshot(dxtest::RenderPath(QStringLiteral("screenwalk/03a-filled.png")));

  Keys(frame, {QStringLiteral("Next")});
  const QImage down = Screen().Screenshot(dxtest::RenderPath(QStringLiteral("screenwalk/03b-page-down.png")));
  EXPECT_GT(ChangedShare(first, down), 0.05) << "Page Down did not move the form";
  Keys(frame, {QStringLiteral("Prior")});
  const QImage back = Screen().Screenshot(dxtest::RenderPath(QStringLiteral("screenwalk/03c-page-up.png")));
  EXPECT_LT(ChangedShare(first, back), 0.02) << "Page Up did not bring the first page back";

  MenuCommand(QStringLiteral("alt+v"), QStringLiteral("i"));
  const QImage zoomed = Screen().Screenshot(dxtest::RenderPath(QStringLiteral("screenwalk/03d-zoom-in.png")));
  EXPECT_GT(ChangedShare(back, zoomed), 0.05) << "View > Zoom In did not enlarge the form";
  MenuCommand(QStringLiteral("alt+v"), QStringLiteral("o"));
  const QImage unzoomed =
      Screen().Screenshot(dxtest::RenderPath(QStringLiteral("screenwalk/03e-zoom-out.png")));
  EXPECT_LT(ChangedShare(back, unzoomed), 0.02) << "View > Zoom Out did not bring the form back to its size";
}

TEST_F(ScreenWalk, SaveAsWritesTheEntriesIntoAFreshFolder)
{
  MenuCommand(QStringLiteral("alt+f"), QStringLiteral("a"));
  AnswerFileDialog(QStringLiteral("Save Form As"), W().savedForm);
  ExpectFrameTitle(TitleWithForm(W().savedForm, kAutoForm));
  W().savedBytes = dxtest::ReadFileBytes(W().savedForm);
  ASSERT_FALSE(W().savedBytes.isEmpty()) << "nothing saved as " << W().savedForm.toStdString();
  const QByteArray saved = W().savedBytes;
  EXPECT_TRUE(saved.startsWith("DX 101\r\n")) << saved.left(40).toStdString();
  EXPECT_TRUE(saved.contains("\r\nAgencyName=WALK AGENCY\r\n"));
  EXPECT_TRUE(saved.contains("\r\nAgencyAddress=" + Cp1252(kTypedAddress) + "\r\n"))
      << "the street with \"ë\" and \"€\" is not in the file as typed";
  EXPECT_TRUE(saved.contains("\r\nCovLiab=X\r\n")) << "the liability check box is not ticked in the file";
}

// A click sets a check box or a radio button, and the next click on it, which lands on the editor lying over
// the field by then, clears it again; the saved form says so after each click.
TEST_F(ScreenWalk, ClicksSetThenClearACheckBoxAndARadioButton)
{
  const struct {
    const char *field;
    QPoint at;
  } boxes[] = {{"CovColl", kCollisionCheckBox}, {"Txn_New", kNewTransactionRadioButton}};
  const struct {
    const char *state;
    QByteArray value;
  } clicks[] = {{"set", "X"}, {"cleared", ""}};
  for (const auto &box : boxes) {
    for (const auto &click : clicks) {
      SCOPED_TRACE(
          QStringLiteral("%1 %2").arg(QLatin1String(box.field), QLatin1String(click.state)).toStdString());
      Click(W().frame, box.at);
      ASSERT_TRUE(SaveAndWaitForTheFile(W().savedForm))
          << "Ctrl+S did not write " << W().savedForm.toStdString() << " again";
      W().savedBytes = dxtest::ReadFileBytes(W().savedForm);
      const QByteArray &saved = W().savedBytes;
      EXPECT_TRUE(saved.contains("\r\n" + QByteArray(box.field) + '=' + click.value + "\r\n"))
          << box.field << " is not " << click.state << " in the saved form";
      // The other buttons of the ring stay clear, and the earlier tick stays.
      EXPECT_TRUE(saved.contains("\r\nTxn_Renewal=\r\n") && saved.contains("\r\nTxn_Change=\r\n"));
      EXPECT_TRUE(saved.contains("\r\nCovLiab=X\r\n"));
    }
  }
}

// Ctrl with a letter is a command for the editor, not the letter that toggles a check box: the box
// the click ticked stays ticked after each.
TEST_F(ScreenWalk, CtrlKeysOnATickedCheckBoxLeaveItTicked)
{
  Click(W().frame, kCollisionCheckBox);
  ASSERT_TRUE(SaveAndWaitForTheFile(W().savedForm))
      << "Ctrl+S did not write " << W().savedForm.toStdString() << " again";
  ASSERT_TRUE(dxtest::ReadFileBytes(W().savedForm).contains("\r\nCovColl=X\r\n"))
      << "the click did not tick the collision check box";
  for (const char *key : {"ctrl+c", "ctrl+z", "ctrl+v", "ctrl+a"}) {
    SCOPED_TRACE(key);
    Keys(W().frame, {QString::fromLatin1(key)});
    ASSERT_TRUE(SaveAndWaitForTheFile(W().savedForm))
        << "Ctrl+S did not write " << W().savedForm.toStdString() << " again";
    const bool ticked = dxtest::ReadFileBytes(W().savedForm).contains("\r\nCovColl=X\r\n");
    EXPECT_TRUE(ticked) << key << " cleared the ticked check box";
    // The next key starts from a ticked box again.
    if (!ticked)
      Click(W().frame, kCollisionCheckBox);
  }
  // The form goes on as the step found it.
  Click(W().frame, kCollisionCheckBox);
  ASSERT_TRUE(SaveAndWaitForTheFile(W().savedForm))
      << "Ctrl+S did not write " << W().savedForm.toStdString() << " again";
  W().savedBytes = dxtest::ReadFileBytes(W().savedForm);
  EXPECT_TRUE(W().savedBytes.contains("\r\nCovColl=\r\n")) << "the last click did not clear the check box";
}

// Letters outside ASCII are capitals too in a field of capitals, and the saved form holds them in its
// code page.
TEST_F(ScreenWalk, AnUpperCaseFieldMakesTypedLettersWithAccentsCapitals)
{
  Click(W().frame, kApplicantCity);
  Type(W().frame, QStringLiteral("zoë"));
  ASSERT_TRUE(SaveAndWaitForTheFile(W().savedForm))
      << "Ctrl+S did not write " << W().savedForm.toStdString() << " again";
  W().savedBytes = dxtest::ReadFileBytes(W().savedForm);
  const QByteArray &saved = W().savedBytes;
  const qsizetype at = saved.indexOf("\r\nApplicantCity=");
  ASSERT_GE(at, 0) << "the saved form has no applicant's city";
  const QByteArray line = saved.mid(at + 2, saved.indexOf("\r\n", at + 2) - at - 2);
  EXPECT_EQ(line.toStdString(), ("ApplicantCity=" + Cp1252(QStringLiteral("ZOË"))).toStdString())
      << "\"zoë\" typed into a field of capitals is not \"ZOË\" in the saved form (cp1252)";
}

TEST_F(ScreenWalk, OpenFormReopensTheSavedForm)
{
  MenuCommand(QStringLiteral("alt+f"), QStringLiteral("c"));
  ExpectFrameTitle(kFrameTitle);
  Keys(W().frame, {QStringLiteral("ctrl+o")});
  const QString dialog = WaitForDialog(QStringLiteral("Open Form"));
  ASSERT_FALSE(dialog.isEmpty()) << "Ctrl+O showed no \"Open Form\" within " << kWindowMs / 1000 << " s";
  // From the folder list to the files, to the first file, selected, OK.
  Keys(dialog,
       {QStringLiteral("Tab"), QStringLiteral("Down"), QStringLiteral("space"), QStringLiteral("Return")});
  EXPECT_TRUE(Screen().WaitUntilNoWindow(QStringLiteral("^Open Form$"), kWindowMs));
  ExpectFrameTitle(TitleWithForm(W().savedForm, kAutoForm));
}

// A click on a saved form previews it; after a change of folder the preview describes the file the list
// highlights there, not the one clicked in the folder before. What the preview shows is held against what
// it shows once that file is clicked.
TEST_F(ScreenWalk, OpenFormPreviewsTheHighlightedFileAfterAFolderChange)
{
  const QString data = W().home + QStringLiteral("Data");
  const QString certificates = data + QStringLiteral("/Saved Forms");
  ASSERT_TRUE(QFile::exists(certificates + u'/' + kCertificateFile))
      << "no sample saved form " << kCertificateFile.toStdString();
  WriteUserForm(W().home);

  Keys(W().frame, {QStringLiteral("ctrl+o")});
  const QString dialog = WaitForDialog(QStringLiteral("Open Form"));
  ASSERT_FALSE(dialog.isEmpty()) << "Ctrl+O showed no \"Open Form\" within " << kWindowMs / 1000 << " s";
  // It opens in the folder of the form opened last; its folder list takes the keys to the sample forms.
  Keys(dialog, FolderListKeys(W().savedFolder, certificates));
  Click(dialog, kFirstFileRow);
  const QImage certificate = SettledPicture(dialog, QStringLiteral("certificate-clicked")).copy(kFormPreview);
  Click(dialog, FolderRow(AncestorRow(data)), 2);
  Click(dialog, FolderRow(SubfolderRow(data, kUserFolder)), 2);
  const QImage afterTheChange = SettledPicture(dialog, QStringLiteral("folder-changed")).copy(kFormPreview);
  Click(dialog, kFirstFileRow);
  const QImage clicked = SettledPicture(dialog, QStringLiteral("user-form-clicked")).copy(kFormPreview);
  Keys(dialog, {QStringLiteral("Escape")});
  EXPECT_TRUE(Screen().WaitUntilNoWindow(QStringLiteral("^Open Form$"), kWindowMs))
      << "Cancel did not close the \"Open Form\" dialog";

  ASSERT_GT(ChangedShare(certificate, clicked), 0.01)
      << "the previews of " << kCertificateFile.toStdString() << " and " << kUserFile.toStdString()
      << " look alike: did the clicks land on the files, does kFormPreview hold the preview?";
  EXPECT_LT(ChangedShare(afterTheChange, clicked), 0.0005)
      << "after the change of folder the preview does not describe the highlighted "
      << kUserFile.toStdString()
      << (ChangedShare(afterTheChange, certificate) < 0.0005
              ? ": it still describes the certificate clicked before"
              : "");
}

// A press on one saved form let go on another makes the second the current file: the preview describes
// it, as it does once that file is clicked.
TEST_F(ScreenWalk, OpenFormPreviewsTheFileADragEndsOn)
{
  const QString certificates = W().home + QStringLiteral("Data/Saved Forms");
  const QStringList files = QDir(certificates).entryList({QStringLiteral("*.afd")}, QDir::Files, QDir::Name);
  ASSERT_GE(files.size(), 2) << "fewer than two sample saved forms in " << certificates.toStdString();
  const QString lastFolder =
      TIniFile(dxp::FolderPath(dxp::Folder::Maker) + QStringLiteral("QvlForms.Ini"))
          .ReadString(QStringLiteral("Preferences"), QStringLiteral("LastFolderPath"), QString());

  Keys(W().frame, {QStringLiteral("ctrl+o")});
  const QString dialog = WaitForDialog(QStringLiteral("Open Form"));
  ASSERT_FALSE(dialog.isEmpty()) << "Ctrl+O showed no \"Open Form\" within " << kWindowMs / 1000 << " s";
  // It opens in the folder it ended in last; its folder list takes the keys to the sample forms, whose
  // first file it previews.
  Keys(dialog, FolderListKeys(lastFolder, certificates));
  const QImage first = SettledPicture(dialog, QStringLiteral("first-file")).copy(kFormPreview);
  const QPoint second = kFirstFileRow + QPoint(0, kListRowHeight);
  Drag(dialog, kFirstFileRow, {kFirstFileRow + QPoint(0, kListRowHeight / 2), second});
  const QImage dragged = SettledPicture(dialog, QStringLiteral("dragged-to-second")).copy(kFormPreview);
  Click(dialog, second);
  const QImage clicked = SettledPicture(dialog, QStringLiteral("second-clicked")).copy(kFormPreview);
  Keys(dialog, {QStringLiteral("Escape")});
  EXPECT_TRUE(Screen().WaitUntilNoWindow(QStringLiteral("^Open Form$"), kWindowMs))
      << "Cancel did not close the \"Open Form\" dialog";

  ASSERT_GT(ChangedShare(first, clicked), 0.01)
      << "the previews of " << files[0].toStdString() << " and " << files[1].toStdString()
      << " look alike: did the keys reach " << certificates.toStdString() << ", the click the second file?";
  EXPECT_LT(ChangedShare(dragged, clicked), 0.0005)
      << "after a press on " << files[0].toStdString() << " let go on " << files[1].toStdString()
      << " the preview does not describe " << files[1].toStdString()
      << (ChangedShare(dragged, first) < 0.0005 ? ": it still describes the file chosen before" : "");
}

TEST_F(ScreenWalk, PdfWithARequiredFieldBlankShowsTheRequiredFieldsDialog)
{
  ClickButton(TButton::Pdf);
  const QString dialog = WaitForDialog(QStringLiteral("Required Fields"));
  // Whatever happens here, no PDF may be asked for or written.
  EXPECT_TRUE(Screen().WaitForWindow(QStringLiteral("^Save As$"), 0).isEmpty())
      << "a PDF was offered with the effective date blank";
  EXPECT_FALSE(QFile::exists(W().pdfFile));
  ASSERT_FALSE(dialog.isEmpty())
      << "Create a PDF with the effective date blank showed no \"Required Fields\" "
         "dialog within "
      << kWindowMs / 1000 << " s: is its handler installed at start-up?";
  W().requirementsDialogShown = true;
  EXPECT_EQ(Screen().WindowSize(dialog), QSize(348, 296));
  Keys(dialog, {QStringLiteral("Return")});
  EXPECT_TRUE(Screen().WaitUntilNoWindow(QStringLiteral("^Required Fields$"), kWindowMs))
      << "Close did not close the \"Required Fields\" dialog";
}

// Each Create a PDF puts the focus on the next thing the form lacks; the walk types it there.
TEST_F(ScreenWalk, PdfOnceFilledIsWritten)
{
  for (const TRequiredEntry &entry : kRequiredEntries) {
    SCOPED_TRACE(entry.field);
    if (entry.text)
      Type(W().frame, QString::fromUtf8(entry.text));
    else
      Keys(W().frame, {QString::fromLatin1(entry.key)});
    ClickButton(TButton::Pdf);
    if (&entry != &std::end(kRequiredEntries)[-1])
      AnswerRequirementsIfShown();
  }
  AnswerFileDialog(QStringLiteral("Save As"), W().pdfFile);
  const QString question = WaitForDialog(QStringLiteral("Confirm"));
  ASSERT_FALSE(question.isEmpty()) << "no question whether to show the PDF";
  Keys(question, {QStringLiteral("alt+n")});
  EXPECT_TRUE(Screen().WaitUntilNoWindow(QStringLiteral("^Confirm$"), kWindowMs));
  ASSERT_TRUE(dxtest::ReadFileBytes(W().pdfFile).startsWith("%PDF-"))
      << "no PDF at " << W().pdfFile.toStdString();
  const QString text = RunTool(QStringLiteral("pdftotext"), {W().pdfFile, QStringLiteral("-")});
  EXPECT_TRUE(text.contains(QStringLiteral("JANE WALKER"))) << text.toStdString();
  EXPECT_TRUE(text.contains(kTypedAddress)) << text.toStdString();
}

// The opener takes its time and fails: meanwhile the form window answers keys, and then a box says so.
TEST_F(ScreenWalk, ShowingThePdfWithAFailingOpenerLeavesTheWindowAnsweringAndSaysSo)
{
  ClickButton(TButton::Pdf);
  AnswerFileDialog(QStringLiteral("Save As"), W().shownPdfFile);
  const QString question = WaitForDialog(QStringLiteral("Confirm"));
  ASSERT_FALSE(question.isEmpty()) << "no question whether to show the PDF";
  Keys(question, {QStringLiteral("alt+y")});
  EXPECT_TRUE(Screen().WaitUntilNoWindow(QStringLiteral("^Confirm$"), kWindowMs));
  const QString target = W().openerFolder + QStringLiteral("target");
  for (const QDeadlineTimer deadline(kWindowMs); !QFile::exists(target) && !deadline.hasExpired();)
    QThread::msleep(100);
  ASSERT_TRUE(QFile::exists(target)) << "Yes started no opener";
  EXPECT_EQ(QString::fromUtf8(dxtest::ReadFileBytes(target)), W().shownPdfFile);

  // The opener runs until the walk lets it go: the page must move before that.
  const QImage before = Screen().Screenshot(dxtest::RenderPath(
      QStringLiteral("screenwalk/%1a-opener-runs.png").arg(W().step, 2, 10, QLatin1Char('0'))));
  Keys(W().frame, {QStringLiteral("Next")});
  double moved = 0;
  for (const QDeadlineTimer deadline(kWindowMs); moved <= 0.05 && !deadline.hasExpired();)
    moved = ChangedShare(
        before, Screen().Screenshot(dxtest::RenderPath(
                    QStringLiteral("screenwalk/%1b-page-down.png").arg(W().step, 2, 10, QLatin1Char('0')))));
  EXPECT_GT(moved, 0.05) << "Page Down did not move the form while the opener ran";
  Keys(W().frame, {QStringLiteral("Prior")});
  dxtest::WriteFileBytes(W().openerFolder + QStringLiteral("release"), {});

  const QString box = WaitForDialog(QStringLiteral("Error"));
  ASSERT_FALSE(box.isEmpty()) << "no box said that the opener failed";
  const QString expected = QStringLiteral("No program opened the file %1.").arg(W().shownPdfFile);
  // The same box shows the same pixels; one letter more or less changes its width or a few dozen pixels.
  EXPECT_LT(AnswerErrorBoxHoldingItAgainst(box, expected), 0.0005)
      << "the box does not look like one saying \"" << expected.toStdString() << "\"";
  // Once: after a menu command (View > Page Up), which takes its turn on the window's thread, no second box
  // is there.
  MenuCommand(QStringLiteral("alt+v"), QStringLiteral("u"));
  EXPECT_TRUE(Screen().WaitForWindow(QStringLiteral("^Error$"), 0).isEmpty()) << "the box came a second time";
}

TEST_F(ScreenWalk, PrintSendsAJobToThePrivatePrinter)
{
  Keys(W().frame, {QStringLiteral("ctrl+p")});
  const QString dialog = WaitForDialog(QStringLiteral("Print"));
  ASSERT_FALSE(dialog.isEmpty()) << "Ctrl+P showed no \"Print\" dialog";
  Keys(dialog, {QStringLiteral("Return")});
  EXPECT_TRUE(Screen().WaitUntilNoWindow(QStringLiteral("^Print$"), kWindowMs));
  ASSERT_TRUE(W().cups.WaitForCompletedJobs(1))
      << "no print job completed; jobs known: " << W().cups.AllJobs().join(u' ').toStdString();
  EXPECT_EQ(W().cups.KeptDocuments().size(), 1);
}

TEST_F(ScreenWalk, EmailSendsThePdfToTheSink)
{
  ClickButton(TButton::Email);
  const QString dialog = WaitForDialog(QStringLiteral("Message"));
  ASSERT_FALSE(dialog.isEmpty()) << "E-mail a PDF showed no \"Message\" dialog";
  Click(dialog, kMessageTo);
  Type(dialog, kRecipient);
  Click(dialog, kMessageSend);
  ASSERT_TRUE(Screen().WaitUntilNoWindow(QStringLiteral("^Message$"), kWindowMs))
      << "the message dialog stayed open after Send";
  QJsonArray messages;
  for (const QDeadlineTimer deadline(kWindowMs); messages.isEmpty() && !deadline.hasExpired();
       QThread::msleep(100))
    messages = dxtest::ReadMaildir(W().sink->Maildir());
  ASSERT_EQ(messages.size(), 1) << "no message arrived in the sink";
  const QJsonObject message = messages[0].toObject();
  EXPECT_TRUE(message[QStringLiteral("rcpt")].toString().contains(kRecipient));
  const QJsonArray attachments = message[QStringLiteral("attachments")].toArray();
  ASSERT_EQ(attachments.size(), 1);
  EXPECT_EQ(attachments[0].toObject()[QStringLiteral("name")].toString(), kAutoForm + QStringLiteral(".pdf"));
  EXPECT_GT(attachments[0].toObject()[QStringLiteral("size")].toInt(), 1000);
}

// A new form is unsaved from the start, so its close asks whether to save it; No closes it, and the form
// left is the active one, maximised, though the question's box ran an event loop of its own meanwhile.
TEST_F(ScreenWalk, ANewFormAsksOnCloseAndNoLeavesTheOtherFormMaximised)
{
  NewForm({QStringLiteral("End")});
  ExpectFrameTitle(TitleWithNewForm(kHomeForm));
  const TCloseOutcome outcome = CloseActiveForm();
  EXPECT_TRUE(outcome.asked) << "closing a new form that was never saved did not ask whether to save it";
  ASSERT_TRUE(outcome.closed) << "File > Close, answered No, did not close the new form";
  const QString saved = TitleWithForm(W().savedForm, kAutoForm);
  EXPECT_EQ(Screen().WaitForTitle(W().frame, saved, kWindowMs), saved)
      << "the form window left open is no longer maximised (the frame's title names no form)";
}

// Whether the quick-start window was made before or after the form window closed, the form left comes
// to the front, maximised.
TEST_F(ScreenWalk, ClosingOneOfTwoFormsLeavesTheOtherMaximisedInFront)
{
  const QString saved = TitleWithForm(W().savedForm, kAutoForm);
  const QRegularExpression newForm = TitleWithNewForm(kHomeForm);
  NewForm({QStringLiteral("End")});
  ExpectFrameTitle(newForm);
  ShowQuickStart();
  ASSERT_TRUE(newForm.match(CtrlTabUntilTitle(newForm)).hasMatch())
      << "Ctrl+Tab did not bring the new form back maximised in front of the quick-start window";
  ASSERT_TRUE(CloseActiveForm().closed) << "File > Close did not close the new form";
  EXPECT_EQ(Screen().WaitForTitle(W().frame, saved, kWindowMs), saved)
      << "the form window left open is not the active one, maximised in front of the quick-start window "
         "made after the form that closed";

  ShowQuickStart();
  NewForm({QStringLiteral("End")});
  ExpectFrameTitle(newForm);
  ASSERT_TRUE(CloseActiveForm().closed) << "File > Close did not close the new form";
  EXPECT_EQ(Screen().WaitForTitle(W().frame, saved, kWindowMs), saved)
      << "the form window left open is not the active one, maximised in front of the quick-start window "
         "made before the form that closed";

  // The quick-start window, shown again, takes the front; the form, activated again, is maximised again
  // in front of it.
  ShowQuickStart();
  Keys(W().frame, {QStringLiteral("ctrl+Tab")});
  EXPECT_EQ(Screen().WaitForTitle(W().frame, saved, kWindowMs), saved)
      << "the form window activated after the quick-start window is not maximised again";
}

TEST_F(ScreenWalk, ReturnAtOnceInTheFormsListOpensTheFirstForm)
{
  Keys(W().frame, {QStringLiteral("ctrl+n")});
  const QString list = WaitForDialog(QStringLiteral("Forms List"));
  ASSERT_FALSE(list.isEmpty()) << "Ctrl+N showed no \"Forms List\" within " << kWindowMs / 1000 << " s";
  Keys(list, {QStringLiteral("Return")});
  ASSERT_TRUE(Screen().WaitUntilNoWindow(QStringLiteral("^Forms List$"), kWindowMs))
      << "Return at once chose no form: the \"Forms List\" opens with no row selected";
  const QString title = ExpectFrameTitle(TitleWithNewForm(kAutoForm));
  if (!title.contains(QStringLiteral("[Untitled")))
    return;
  ASSERT_TRUE(CloseActiveForm().closed) << "File > Close did not close the new form";
  const QString saved = TitleWithForm(W().savedForm, kAutoForm);
  EXPECT_EQ(Screen().WaitForTitle(W().frame, saved, kWindowMs), saved);
}

TEST_F(ScreenWalk, TheAgencyProfileTakesTheNameTypedFirst)
{
  MenuCommand(QStringLiteral("alt+o"), QStringLiteral("a"));
  const QString dialog = WaitForDialog(QStringLiteral("Agency Profile"));
  ASSERT_FALSE(dialog.isEmpty()) << "Options > Agency Profile showed no \"Agency Profile\" dialog";
  Type(dialog, kAgencyName);
  Keys(dialog, {QStringLiteral("Return")});
  ASSERT_TRUE(Screen().WaitUntilHidden(kProgramClass, dialog, kWindowMs))
      << "OK did not close the \"Agency Profile\" dialog";
  EXPECT_EQ(TIniFile(QStringLiteral("qvldextr.ini"))
                .ReadString(QStringLiteral("Agency Info"), QStringLiteral("Name"), QString()),
            kAgencyName)
      << "the text typed into the opened dialog is not the agency's stored name";
}

TEST_F(ScreenWalk, QuitWithAnUnsavedFormAsksAndCancelKeepsIt)
{
  const QString before = Screen().Title(W().frame);
  Keys(W().frame, {QStringLiteral("alt+F4")});
  const QString question = WaitForDialog(QStringLiteral("Confirm"));
  ASSERT_FALSE(question.isEmpty()) << "closing the frame with an unsaved form asked nothing";
  Keys(question, {QStringLiteral("Escape")});
  EXPECT_TRUE(Screen().WaitUntilNoWindow(QStringLiteral("^Confirm$"), kWindowMs));
  EXPECT_TRUE(ProgramRunning()) << "Cancel ended the program";
  EXPECT_EQ(Screen().WaitForWindow(QStringLiteral("^%1").arg(kFrameTitle), kWindowMs), W().frame);
  EXPECT_EQ(Screen().Title(W().frame), before);
}

TEST_F(ScreenWalk, QuitAnsweredNoEndsTheProgramAndKeepsTheSavedFile)
{
  Keys(W().frame, {QStringLiteral("alt+F4")});
  const QString question = WaitForDialog(QStringLiteral("Confirm"));
  ASSERT_FALSE(question.isEmpty()) << "closing the frame with an unsaved form asked nothing";
  // One question for the one unsaved form; any more are answered alike, so that the program can end.
  int questions = 0;
  for (QString next = question; !next.isEmpty(); next = WaitForDialog(QStringLiteral("Confirm"), 1000)) {
    ++questions;
    Keys(next, {QStringLiteral("alt+n")});
    if (W().program.waitForFinished(1000) || questions == 5)
      break;
    Screen().WaitUntilHidden(kProgramClass, next, kWindowMs);
  }
  EXPECT_EQ(questions, 1);
  ExpectTheProgramEndsWell();
  EXPECT_EQ(dxtest::ReadFileBytes(W().savedForm), W().savedBytes) << "No changed the saved form";
}

// Started again with a saved form, as opening the file starts it, the program shows a PDF of the form
// with an opener that fails later, while the question whether to save the changed form is open: the key
// for No answers that question, and the program ends at once, whether the opener's box comes after or not.
void ScreenWalk::QuitAnsweredNoWhileAnOpenerFails(const QString &how, const std::function<void()> &quit)
{
  ASSERT_TRUE(W().quit) << "the walk did not end the program before";
  const QString form = WriteUserForm(W().home);
  for (const char *mark : {"target", "release", "failed"})
    QFile::remove(W().openerFolder + QLatin1String(mark));
  StartProgram(W(), {form});
  ASSERT_TRUE(W().error.isEmpty()) << W().error.toStdString();
  W().quit = false;
  W().frame = Screen().WaitForWindow(QStringLiteral("^%1").arg(kFrameTitle), kProgramStartMs);
  ASSERT_FALSE(W().frame.isEmpty()) << "dextrel, started again with " << form.toStdString()
                                    << ", showed no window";
  ExpectFrameTitle(TitleWithForm(form, kAutoForm));

  Click(W().frame, kApplicantCity);
  Type(W().frame, QStringLiteral("x"));
  ClickButton(TButton::Pdf);
  const QString pdf = QFileInfo(W().pdfFile).path() + QStringLiteral("/quit.pdf");
  // A new file each time, so that no question whether to replace it comes first.
  QFile::remove(pdf);
  AnswerFileDialog(QStringLiteral("Save As"), pdf);
  const QString show = WaitForDialog(QStringLiteral("Confirm"));
  ASSERT_FALSE(show.isEmpty()) << "no question whether to show the PDF";
  Keys(show, {QStringLiteral("alt+y")});
  ASSERT_TRUE(Screen().WaitUntilHidden(kProgramClass, show, kWindowMs));
  const QString target = W().openerFolder + QStringLiteral("target");
  for (const QDeadlineTimer deadline(kWindowMs); !QFile::exists(target) && !deadline.hasExpired();)
    QThread::msleep(100);
  ASSERT_TRUE(QFile::exists(target)) << "Yes started no opener";
  EXPECT_EQ(QString::fromUtf8(dxtest::ReadFileBytes(target)), pdf);

  quit();
  const QString question = WaitForDialog(QStringLiteral("Confirm"));
  ASSERT_FALSE(question.isEmpty()) << how.toStdString() << " with a changed form asked nothing";
  // The question is in front and takes the keys before the opener fails, as it is for a user who reads
  // it: on a busy machine the window manager may not have given it the focus yet.
  ASSERT_TRUE(Screen().Activate(question)) << "the question did not come to the front";
  // The opener fails while the question is open; the program has a moment to take it in.
  dxtest::WriteFileBytes(W().openerFolder + QStringLiteral("release"), {});
  const QString failed = W().openerFolder + QStringLiteral("failed");
  for (const QDeadlineTimer deadline(kWindowMs); !QFile::exists(failed) && !deadline.hasExpired();)
    QThread::msleep(100);
  ASSERT_TRUE(QFile::exists(failed)) << "the opener did not fail";
  const bool boxOverTheQuestion = !WaitForDialog(QStringLiteral("Error"), 3000).isEmpty();

  // The key goes where the user's keys go: to the window in front.
  Keys({}, {QStringLiteral("alt+n")});
  const bool ended = W().program.waitForFinished(kWindowMs);
  // Whatever is left open is answered, so that the program ends all the same; what it was tells why.
  QStringList answered;
  for (int round = 0; round < 5 && !ended && ProgramRunning(); ++round) {
    if (const QString box = WaitForDialog(QStringLiteral("Error"), 0); !box.isEmpty()) {
      answered << QStringLiteral("an error box");
      Keys(box, {QStringLiteral("Return")});
    } else if (const QString confirm = WaitForDialog(QStringLiteral("Confirm"), 0); !confirm.isEmpty()) {
      answered << QStringLiteral("the question");
      Keys(confirm, {QStringLiteral("alt+n")});
    }
    W().program.waitForFinished(2000);
  }
  EXPECT_TRUE(ended) << "the key for No did not end the program"
                     << (boxOverTheQuestion ? ": the opener's box had come over the question" : "")
                     << "; left open after it: " << answered.join(QStringLiteral(", ")).toStdString();
  ExpectTheProgramEndsWell();
}

TEST_F(ScreenWalk, QuitAnsweredNoWhileAnOpenerFailsEndsTheProgramAtOnce)
{
  QuitAnsweredNoWhileAnOpenerFails(QStringLiteral("closing the frame"),
                                   [this] { Keys(W().frame, {QStringLiteral("alt+F4")}); });
}

// File > Exit closes the form first, then the frame: the program ends as by the frame's close.
TEST_F(ScreenWalk, FileExitAnsweredNoWhileAnOpenerFailsEndsTheProgramAtOnce)
{
  QuitAnsweredNoWhileAnOpenerFails(QStringLiteral("File > Exit"),
                                   [this] { MenuCommand(QStringLiteral("alt+f"), QStringLiteral("x")); });
}

} // namespace
