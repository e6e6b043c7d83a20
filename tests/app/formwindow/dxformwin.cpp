// dxformwin: opens a saved form in the program's frame and form window, offscreen, runs steps on it as a
// user would, and ends (tests only, never installed).
//   dxformwin SAVED.afd [--client] [--program FOLDER] [--answers yes,no,cancel] [--file PATH]...
//             [--pages A B] [--input TEXT] STEP...
// Each step starts with the frame active and the form window its active child, as on a screen.
// Steps: FIELD=TEXT (click the field, select all, type the text key by key, any character), click
// OBJECTNAME, key SEQUENCE, stamp PICTURE (click the first stamp place; the stamp picker answers
// PICTURE), render FILE (a picture of the frame). File dialogs take the next --file (none left:
// cancel), the print dialog prints --pages (else all), the input box answers --input (none: cancel),
// the questions take the next answer (none left: the unanswered result). Every box prints
// "box: <text>", an e-mail "send: " and its six texts joined by "|", a file opened with its program
// "open: <file>".
// The program folder (holding Data/) defaults to the build's. Exits 1 with a one-line message when a
// step fails.
#include "FormWindowFixture.h"

#include "app/formwindow/FormViewForm.h"
#include "app/frame/DextrelMain.h"
#include "common/DialogSeam.h"
#include "common/Messages.h"
#include "forms/FormFieldEdit.h"
#include "forms/LayoutGraphics.h"
#include "forms/QVLDextrelControl.h"
#include "platform/Folders.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>

#include <cstdio>
#include <optional>

namespace {

struct TOptions {
  QString savedForm;
  bool client = false;
  QString program = QStringLiteral(DX_BINARY_DIR "/bin/");
  QStringList answers;
  QStringList files;
  std::optional<std::pair<int, int>> pages;
  std::optional<QString> input;
  QStringList steps;
};

[[noreturn]] void Fail(const QString &message)
{
  std::fprintf(stderr, "dxformwin: %s\n", qPrintable(message));
  std::fflush(stdout);
  std::_Exit(1);
}

void Print(const QString &line)
{
  std::printf("%s\n", qPrintable(line));
  std::fflush(stdout);
}

QString Escaped(QString text)
{
  return text.replace(u'\r', QStringLiteral("\\r")).replace(u'\n', QStringLiteral("\\n"));
}

TOptions ParseArguments(const QStringList &args)
{
  TOptions o;
  for (qsizetype i = 1; i < args.size(); ++i) {
    const QString &a = args[i];
    const auto next = [&]() -> QString {
      if (i + 1 >= args.size())
        Fail(QStringLiteral("%1 needs a value").arg(a));
      return args[++i];
    };
    if (a == "--client")
      o.client = true;
    else if (a == "--program")
      o.program = next() + QLatin1Char('/');
    else if (a == "--answers")
      o.answers = next().split(u',', Qt::SkipEmptyParts);
    else if (a == "--file")
      o.files << next();
    else if (a == "--pages") {
      const int first = next().toInt();
      o.pages = std::pair{first, next().toInt()};
    } else if (a == "--input")
      o.input = next();
    else if (o.savedForm.isEmpty())
      o.savedForm = a;
    else if (a == "click" || a == "key" || a == "stamp" || a == "render")
      o.steps << a + QLatin1Char(' ') + next();
    else if (a.contains(u'='))
      o.steps << a;
    else
      Fail(QStringLiteral("unknown step %1").arg(a));
  }
  if (o.savedForm.isEmpty())
    Fail(QStringLiteral("usage: dxformwin SAVED.afd [options] STEP..."));
  return o;
}

TModalResult Answer(const QString &word)
{
  if (word == "yes")
    return mrYes;
  if (word == "no")
    return mrNo;
  if (word == "cancel")
    return mrCancel;
  Fail(QStringLiteral("unknown answer %1").arg(word));
}

// Every dialog of the run answers from the options.
void InstallScript(TOptions &o, QString &stamp)
{
  SetMessageHandler([&o](const TMessageRequest &request) {
    Print(QStringLiteral("box: ") + Escaped(request.text));
    if (request.buttons == TMsgDlgButtons::mbOK)
      return mrOk;
    if (o.answers.isEmpty())
      return UnansweredResult(request.buttons);
    return Answer(o.answers.takeFirst());
  });
  SetFileDialogHandler([&o](const TFileDialogRequest &) {
    return o.files.isEmpty() ? QStringList{} : QStringList{o.files.takeFirst()};
  });
  SetPrintDialogHandler([&o](const TPrintDialogRequest &request) {
    TPrintDialogAnswer answer;
    answer.accepted = true;
    if (o.pages) {
      if (o.pages->first < request.minPage || o.pages->second > request.maxPage)
        Fail(QStringLiteral("pages %1 to %2 are outside %3 to %4")
                 .arg(o.pages->first)
                 .arg(o.pages->second)
                 .arg(request.minPage)
                 .arg(request.maxPage));
      answer.range = TPrintRange::Pages;
      answer.fromPage = o.pages->first;
      answer.toPage = o.pages->second;
    }
    return answer;
  });
  SetInputHandler([&o](const TInputRequest &request) -> std::optional<QString> {
    Print(QStringLiteral("input: ") + request.caption + QStringLiteral("|") + request.prompt);
    return o.input;
  });
  SetModalDialogHandler([](QDialog &dialog) {
    Print(QStringLiteral("dialog: ") + dialog.objectName());
    return int(QDialog::Rejected);
  });
  TFormViewForm::SetSelectStampFunction([&stamp](const QString &, const QString &, QString &chosen) {
    chosen = stamp;
    return true;
  });
  TFormViewForm::SetEmailSender([](const QString &recipients, const QString &name, const QString &subject,
                                   const QString &body, const QString &attachment, const QString &templ) {
    Print(QStringLiteral("send: ") +
          QStringList{recipients, name, subject, body, attachment, templ}.join(u'|'));
    return true;
  });
  TFormViewForm::SetFileOpener([](const QString &file) { Print(QStringLiteral("open: ") + file); });
}

void TypeIntoField(TFormViewForm &form, const QString &step)
{
  const qsizetype equals = step.indexOf(u'=');
  const QString name = step.left(equals);
  TQVLDextrelControl &viewer = *form.Viewer1();
  TFormField *field = viewer.GetFieldByName(name);
  if (!field)
    Fail(QStringLiteral("the form has no field %1").arg(name));
  viewer.SetFocusToField(field);
  QTest::mouseClick(viewer.viewport(), Qt::LeftButton, {}, viewer.GetFieldWindowCoords(*field).center());
  if (viewer.CurrentField() != field)
    Fail(QStringLiteral("the field %1 does not take the editor").arg(name));
  viewer.Editor().selectAll();
  dxtest::TypeText(viewer.Editor(), step.mid(equals + 1));
}

bool TriggerMenuItem(const QString &name)
{
  for (QWidget *widget : QApplication::allWidgets())
    if (auto *menu = qobject_cast<QMenu *>(widget))
      for (QAction *action : menu->actions())
        if (action->objectName() == name) {
          if (!action->isEnabled())
            Fail(QStringLiteral("%1 is disabled").arg(name));
          action->trigger();
          return true;
        }
  return false;
}

void Click(TDextrelMain &frame, const QString &name)
{
  for (QWidget *widget : frame.findChildren<QWidget *>(name)) {
    if (!widget->isVisible())
      continue;
    if (!widget->isEnabled())
      Fail(QStringLiteral("%1 is disabled").arg(name));
    QTest::mouseClick(widget, Qt::LeftButton);
    return;
  }
  if (!TriggerMenuItem(name))
    Fail(QStringLiteral("nothing named %1 is shown").arg(name));
}

void ClickStamp(TFormViewForm &form)
{
  TQVLDextrelControl &viewer = *form.Viewer1();
  for (int page = 1; page <= viewer.PageCount(); ++page)
    for (const auto &graphic : viewer.GetPages(page)) {
      const auto *image = dynamic_cast<const TAcordFormUserImage *>(graphic.get());
      if (!image)
        continue;
      viewer.SetPage(page);
      viewer.verticalScrollBar()->setValue(image->BoundsRect().Top);
      viewer.horizontalScrollBar()->setValue(image->BoundsRect().Left);
      const dxp::TRect &r = image->BoundsRect();
      const QPoint point =
          viewer.PreparedCanvas().LPtoDP(QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2));
      if (!viewer.viewport()->rect().contains(point))
        Fail(QStringLiteral("the stamp place is not in view"));
      QTest::mouseClick(viewer.viewport(), Qt::LeftButton, {}, point);
      return;
    }
  Fail(QStringLiteral("the form has no stamp place"));
}

// On a screen the window manager activates the frame again once a dialog over it has gone; offscreen
// nothing does, so each step starts as a user's would: the frame active, the form window its active
// child.
void ActivateFormWindow(TDextrelMain &frame, TFormViewForm &form)
{
  frame.activateWindow();
  QCoreApplication::processEvents();
  if (auto *sub = qobject_cast<QMdiSubWindow *>(form.parentWidget()))
    frame.MdiArea()->setActiveSubWindow(sub);
  QCoreApplication::processEvents();
}

void RunStep(TDextrelMain &frame, const QPointer<TFormViewForm> &window, const QString &step, QString &stamp)
{
  if (!window)
    Fail(QStringLiteral("the form window is closed before %1").arg(step));
  TFormViewForm &form = *window;
  ActivateFormWindow(frame, form);
  const QString verb = step.section(u' ', 0, 0);
  const QString argument = step.section(u' ', 1);
  if (verb == "click")
    Click(frame, argument);
  else if (verb == "key")
    QTest::keySequence(QApplication::focusWidget() ? QApplication::focusWidget() : &form,
                       QKeySequence(argument));
  else if (verb == "stamp") {
    stamp = argument;
    ClickStamp(form);
  } else if (verb == "render") {
    if (!frame.grab().save(argument))
      Fail(QStringLiteral("cannot write %1").arg(argument));
  } else
    TypeIntoField(form, step);
  QCoreApplication::processEvents();
}

} // namespace

int main(int argc, char *argv[])
{
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  TOptions options = ParseArguments(QApplication::arguments());
  dxp::SetFolderOverride(dxp::Folder::Program, options.program);
  QString stamp;
  InstallScript(options, stamp);
  try {
    TDextrelMain frame(nullptr, {QStringLiteral("/NOQSM")});
    frame.SetClientIsTarvokin(options.client);
    frame.setWindowState(Qt::WindowNoState);
    frame.resize(1000, 900);
    frame.show();
    frame.activateWindow();
    QCoreApplication::processEvents();
    if (frame.StartupError())
      Fail(QStringLiteral("the program did not start"));
    if (options.client)
      frame.DoSet1FormOnlyView(true);
    const QPointer<TFormViewForm> form = &dxtest::OpenSavedForm(frame, options.savedForm);
    QCoreApplication::processEvents();
    for (const QString &step : options.steps)
      RunStep(frame, form, step, stamp);
    std::fflush(stdout);
    std::_Exit(0);
  } catch (const std::exception &error) {
    Fail(QString::fromUtf8(error.what()));
  }
}
