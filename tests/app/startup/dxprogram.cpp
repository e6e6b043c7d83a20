// dxprogram: the program's own start (RunDextrel) for tests and benchmarks that run it as a separate
// process, with the sample data folder of the build. Never installed.
//
// It runs exactly as dextrel does, with these additions read from its environment:
//   DX_MESSAGE_LOG      a file that receives one line per box (caption, ": ", the text with CR and LF
//                       written as \r and \n); every dialog then counts as cancelled;
//   DX_MESSAGE_ANSWERS  the answers to questions in order (Yes, No, Cancel), with DX_MESSAGE_LOG;
//   DX_EXIT_AT_FIRST_PAINT  ends the program as soon as the frame has been painted;
//   DX_CLOSE_AFTER_MS   closes the frame as a user does that long after it was shown, once a line
//                       "closing" on standard output marks the moment;
//   DX_REPORT_HANDLERS  a file that receives, once the frame exists, the name of every replaceable
//                       handler still at its stand-in, one a line, and "window icon" when the frame
//                       does not carry the program's icon; the program then ends.
#include "app/formwindow/FormViewForm.h"
#include "app/frame/DextrelMain.h"
#include "app/startup/ProgramIcon.h"
#include "app/startup/ProgramStart.h"
#include "common/DialogSeam.h"
#include "common/Messages.h"
#include "forms/Requirements.h"
#include "platform/Folders.h"

#include <QCoreApplication>
#include <QFile>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

void LogBoxesTo(const QString &log)
{
  auto answers = std::make_shared<QStringList>(
      qEnvironmentVariable("DX_MESSAGE_ANSWERS").split(u',', Qt::SkipEmptyParts));
  SetMessageHandler([log, answers](const TMessageRequest &request) {
    QString text = request.text;
    text.replace(u'\r', QStringLiteral("\\r")).replace(u'\n', QStringLiteral("\\n"));
    QFile file(log);
    if (file.open(QIODevice::Append)) {
      const QString caption = request.caption.isEmpty() ? MessageCaption(request.kind) : request.caption;
      file.write((caption + QStringLiteral(": ") + text + u'\n').toUtf8());
    }
    if (request.buttons == TMsgDlgButtons::mbOK || answers->isEmpty())
      return UnansweredResult(request.buttons);
    const QString answer = answers->takeFirst();
    if (answer == QStringLiteral("Yes"))
      return mrYes;
    return answer == QStringLiteral("No") ? mrNo : mrCancel;
  });
  // The stand-ins count every dialog as cancelled.
  SetModalDialogHandler({});
  SetFileDialogHandler({});
  SetInputHandler({});
  SetPrintDialogHandler({});
}

// Whether a setter's handler is in place: the setter is called with an empty one, which hands back the
// one in place, and that one is put back.
template <typename TSetter> bool Installed(TSetter set)
{
  auto previous = set({});
  const bool installed = static_cast<bool>(previous);
  set(std::move(previous));
  return installed;
}

// The window carries the program's own icon, in every size the build draws it.
bool CarriesTheProgramIcon(const QWidget &window)
{
  const QIcon ours = ProgramIcon();
  const QIcon shown = window.windowIcon();
  if (ours.availableSizes().isEmpty() || shown.availableSizes() != ours.availableSizes())
    return false;
  const QList<QSize> sizes = ours.availableSizes();
  return std::all_of(sizes.begin(), sizes.end(), [&ours, &shown](const QSize &size) {
    return shown.pixmap(size).toImage() == ours.pixmap(size).toImage();
  });
}

QStringList HandlersAtTheirStandIn(const QWidget &frame)
{
  QStringList missing;
  const auto check = [&missing](const char *name, bool installed) {
    if (!installed)
      missing << QString::fromLatin1(name);
  };
  check("message boxes", Installed(SetMessageHandler));
  check("modal dialogs", Installed(SetModalDialogHandler));
  check("file dialogs", Installed(SetFileDialogHandler));
  check("input dialogs", Installed(SetInputHandler));
  check("print dialogs", Installed(SetPrintDialogHandler));
  check("required fields", Installed(SetRequirementsHandler));
  check("stamp picker", Installed(TFormViewForm::SetSelectStampFunction));
  check("pdf writer", Installed(TFormViewForm::SetPdfWriter));
  check("e-mail sender", Installed(TFormViewForm::SetEmailSender));
  check("file opener", Installed(TFormViewForm::SetFileOpener));
  const auto frameCommands = TFormViewForm::SetFrameCommands({}, {});
  TFormViewForm::SetFrameCommands(frameCommands.first, frameCommands.second);
  check("form window New", static_cast<bool>(frameCommands.first));
  check("form window Open", static_cast<bool>(frameCommands.second));
  const TDextrelMain::TCommands &commands = TDextrelMain::Commands();
  check("form selection", static_cast<bool>(commands.queryUserForForm));
  check("open form", static_cast<bool>(commands.queryForSavedFormsToOpen));
  check("about box", static_cast<bool>(commands.viewAboutBox));
  check("agency profile", static_cast<bool>(commands.viewAgencyProfile));
  check("user preferences", static_cast<bool>(commands.viewUserPreferences));
  check("window icon", CarriesTheProgramIcon(frame));
  return missing;
}

void ReportHandlersAndEnd(const QString &report, const QWidget &frame)
{
  QFile file(report);
  const bool written =
      file.open(QIODevice::WriteOnly) && file.write(HandlersAtTheirStandIn(frame).join(u'\n').toUtf8()) >= 0;
  QTimer::singleShot(0, qApp, [written] { QCoreApplication::exit(written ? 0 : 1); });
}

} // namespace

int main(int argc, char **argv)
{
  dxp::SetFolderOverride(dxp::Folder::Program, QStringLiteral(DX_BINARY_DIR "/bin/"));
  TProgramStartHooks hooks;
  const QString log = qEnvironmentVariable("DX_MESSAGE_LOG");
  if (!log.isEmpty())
    hooks.handlersInstalled = [log] { LogBoxesTo(log); };
  if (qEnvironmentVariableIsSet("DX_EXIT_AT_FIRST_PAINT"))
    hooks.frameCreated = [](TDextrelMain &frame) {
      QObject::connect(&frame, &TDextrelMain::FirstPainted, qApp, [] { QCoreApplication::exit(0); });
    };
  if (const int closeAfterMs = qEnvironmentVariableIntValue("DX_CLOSE_AFTER_MS"); closeAfterMs > 0)
    hooks.frameCreated = [closeAfterMs](TDextrelMain &frame) {
      QTimer::singleShot(closeAfterMs, &frame, [&frame] {
        std::fputs("closing\n", stdout);
        std::fflush(stdout);
        frame.close();
      });
    };
  const QString report = qEnvironmentVariable("DX_REPORT_HANDLERS");
  if (!report.isEmpty())
    hooks.frameCreated = [report](TDextrelMain &frame) { ReportHandlersAndEnd(report, frame); };
  return RunDextrel(argc, argv, hooks);
}
