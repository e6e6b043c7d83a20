#include "common/ShellLaunch.h"

#include "common/Messages.h"
#include "common/TestSeam.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

TTestSeam<TProcessStarter> &InstalledStarter()
{
  static TTestSeam<TProcessStarter> starter;
  return starter;
}

bool StartDetached(const QString &program, const QStringList &arguments, const QString &workingFolder)
{
  return QProcess::startDetached(program, arguments, workingFolder);
}

const QString kDesktopOpener = QStringLiteral("xdg-open");

// The application object, when there is one and this is its thread: only there can an opener still
// running be handed to it.
QCoreApplication *ApplicationOfThisThread()
{
  QCoreApplication *const application = QCoreApplication::instance();
  return application && QThread::currentThread() == application->thread() ? application : nullptr;
}

// The desktop's opener for target, not started yet; its messages go where ours go.
std::unique_ptr<QProcess> NewDesktopOpener(const QString &target)
{
  auto opener = std::make_unique<QProcess>();
  opener->setProgram(kDesktopOpener);
  opener->setArguments({target});
  opener->setProcessChannelMode(QProcess::ForwardedChannels);
  opener->setStandardInputFile(QProcess::nullDevice());
  return opener;
}

// What the opener is given: a web address as it is, anything else made absolute, so that a name
// beginning with "-" is never read as one of its options.
QString OpenerTarget(const QString &document)
{
  if (IsAddress(document) && !QFileInfo::exists(document))
    return document;
  return QFileInfo(document).absoluteFilePath();
}

// Widgets live on the application's thread only.
QWidget *ActiveModalWindow()
{
  return qobject_cast<QApplication *>(ApplicationOfThisThread()) ? QApplication::activeModalWidget()
                                                                 : nullptr;
}

// The modal dialog and the message boxes open when a document was handed over. Its report may come over
// them (the user asked for the document there) but over nothing opened since.
struct TModalState {
  QPointer<QWidget> window;
  int boxes = 0;
};

TModalState CurrentModalState()
{
  return {ActiveModalWindow(), OpenMessageBoxCount()};
}

bool NothingOpenedSince(const TModalState &then)
{
  QWidget *const window = ActiveModalWindow();
  return (!window || window == then.window) && OpenMessageBoxCount() <= then.boxes;
}

// How many TOpenerReportsHeld live; reports wait while any does.
int &ReportHolders()
{
  static int holders = 0;
  return holders;
}

// Counts the application's quits: a report that began waiting before the last one is dropped.
int &QuitsSoFar()
{
  static int quits = 0;
  return quits;
}

// Nothing tells when the last of the dialogs and boxes opened since goes, so the report looks again
// after a while. It waits on the application: one still waiting when the application quits or ends is
// dropped.
constexpr int kReportRetryMs = 100;

void ReportWhenNothingOpenedSince(const TModalState &then, const std::function<void()> &report, int quits)
{
  if (quits != QuitsSoFar())
    return;
  if (!ApplicationOfThisThread() || (NothingOpenedSince(then) && ReportHolders() == 0)) {
    report();
    return;
  }
  QTimer::singleShot(kReportRetryMs, QCoreApplication::instance(),
                     [then, report, quits] { ReportWhenNothingOpenedSince(then, report, quits); });
}

// Openers left running when the application quit. A QProcess that goes kills its process and waits for
// it, so these are never deleted; the list itself is never freed, so they stay reachable.
std::vector<QProcess *> &OpenersLeftRunning()
{
  static auto *const left = new std::vector<QProcess *>;
  return *left;
}

// The openers OpenDocument started, children of this object, which belongs to the application object.
// A finished one reports a failure and goes; when the application quits, those still running are
// released unheard instead.
class TRunningOpeners : public QObject {
public:
  static TRunningOpeners &Of(QCoreApplication &application)
  {
    static QPointer<TRunningOpeners> openers;
    if (!openers)
      openers = new TRunningOpeners(application);
    return *openers;
  }

  void Start(const QString &document, std::function<void()> onFailure)
  {
    QProcess *const opener = NewDesktopOpener(document).release();
    opener->setParent(this);
    const auto ended = [opener, onFailure = std::move(onFailure),
                        handedOver = CurrentModalState()](bool failed) {
      // Heard once: a crash brings an error and a finish.
      opener->disconnect();
      opener->deleteLater();
      if (failed && onFailure)
        ReportWhenNothingOpenedSince(handedOver, onFailure, QuitsSoFar());
    };
    connect(opener, &QProcess::finished, opener, [ended](int exitCode, QProcess::ExitStatus status) {
      ended(status != QProcess::NormalExit || exitCode != 0);
    });
    connect(opener, &QProcess::errorOccurred, opener, [ended](QProcess::ProcessError error) {
      if (error == QProcess::FailedToStart)
        ended(true);
    });
    opener->start();
  }

  int RunningCount() const
  {
    const QList<QProcess *> openers = findChildren<QProcess *>(Qt::FindDirectChildrenOnly);
    return int(std::count_if(openers.cbegin(), openers.cend(), IsRunning));
  }

private:
  explicit TRunningOpeners(QCoreApplication &application) : QObject(&application)
  {
    connect(&application, &QCoreApplication::aboutToQuit, this, [this] {
      LeaveRunning();
      ++QuitsSoFar();
    });
  }
  ~TRunningOpeners() override { LeaveRunning(); }

  static bool IsRunning(const QProcess *opener) { return opener->state() != QProcess::NotRunning; }

  void LeaveRunning()
  {
    for (QProcess *opener : findChildren<QProcess *>(Qt::FindDirectChildrenOnly)) {
      if (!IsRunning(opener))
        continue;
      opener->disconnect();
      opener->setParent(nullptr);
      OpenersLeftRunning().push_back(opener);
    }
  }
};

} // namespace

TOpenerReportsHeld::TOpenerReportsHeld()
{
  ++ReportHolders();
}

TOpenerReportsHeld::~TOpenerReportsHeld()
{
  --ReportHolders();
}

void SetProcessStarter(TProcessStarter starter)
{
  InstalledStarter().Set(std::move(starter));
}

bool StartProcess(const QString &program, const QStringList &arguments, const QString &workingFolder)
{
  const TProcessStarter starter = InstalledStarter().Get();
  return starter ? starter(program, arguments, workingFolder)
                 : StartDetached(program, arguments, workingFolder);
}

bool IsProgramFile(const QString &path)
{
  const QFileInfo info(path);
  if (!info.isFile() || !info.isExecutable())
    return false;
  QFile file(info.absoluteFilePath());
  if (!file.open(QIODevice::ReadOnly))
    return false;
  const QByteArray head = file.read(4);
  return head.startsWith("\x7f"
                         "ELF") ||
         head.startsWith("#!");
}

QStringList SplitParameters(const QString &parameters)
{
  return QProcess::splitCommand(parameters);
}

bool IsAddress(const QString &target)
{
  static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]+:"));
  return scheme.match(target).hasMatch();
}

void OpenDocument(const QString &document, std::function<void()> onFailure)
{
  const QString target = OpenerTarget(document);
  if (const TProcessStarter starter = InstalledStarter().Get()) {
    if (!starter(kDesktopOpener, {target}, QString()) && onFailure)
      onFailure();
    return;
  }
  QCoreApplication *const application = ApplicationOfThisThread();
  if (!application) {
    StartDetached(kDesktopOpener, {target}, QString());
    return;
  }
  TRunningOpeners::Of(*application).Start(target, std::move(onFailure));
}

QString NoProgramOpenedMessage(const QString &document)
{
  return QStringLiteral("No program opened the file %1.").arg(document);
}

void OpenDocumentOrReport(const QString &document)
{
  const QString target = OpenerTarget(document);
  OpenDocument(target, [target] { ErrorMessage(NoProgramOpenedMessage(target)); });
}

int RunningOpenerCount()
{
  QCoreApplication *const application = QCoreApplication::instance();
  return application ? TRunningOpeners::Of(*application).RunningCount() : 0;
}
