#include "app/emailbind/EmailLibrary.h"

#include "email/qvlEmail.h"

#include "common/Messages.h"
#include "platform/Exception.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QMainWindow>

#include <dlfcn.h>

namespace {

using TStartEntry = decltype(&qvlEmailStart);
using TStopEntry = decltype(&qvlEmailStop);
using TBopSendEntry = decltype(&qvlBopSendEmail);
using TSendEntry = decltype(&qvlQVLSendEmail);

struct TPortalState {
  void *library = nullptr;
  TStartEntry start = nullptr;
  TStopEntry stop = nullptr;
  TBopSendEntry bopSend = nullptr;
  TSendEntry send = nullptr;
  bool started = false; // every entry was bound and the library started: it may send and is owed its stop
};

TPortalState &State()
{
  static TPortalState state;
  return state;
}

void ShowPortalError(const QString &message)
{
  InfoMessage(QStringLiteral("qvlSendEmailPortal: %1").arg(message));
}

template <typename Action> void Guarded(Action action) noexcept
{
  try {
    action();
  } catch (const std::exception &error) {
    ShowPortalError(QString::fromUtf8(error.what()));
  }
}

template <typename Entry> Entry Bind(void *library, const char *name)
{
  auto *const entry = reinterpret_cast<Entry>(::dlsym(library, name));
  if (!entry)
    throw Exception(QStringLiteral("%1 - %2").arg(QStringLiteral("Routine not valid."), QLatin1String(name)));
  return entry;
}

// Why the loader refused the file, without the path it puts in front.
QString LoadError(const QString &path)
{
  QString reason = QString::fromLocal8Bit(::dlerror());
  const QString prefix = path + QStringLiteral(": ");
  if (reason.startsWith(prefix))
    reason.remove(0, prefix.size());
  return reason;
}

// The frame window owns the program's dialogs; a host without one gives the library no owner.
QWidget *ProgramWindow()
{
  for (QWidget *window : QApplication::topLevelWidgets()) {
    if (!window->parentWidget() && qobject_cast<QMainWindow *>(window))
      return window;
  }
  return nullptr;
}

const qvl_char16 *Wire(const QString &text)
{
  return reinterpret_cast<const qvl_char16 *>(text.utf16());
}

} // namespace

QString GetQvlEmailLibraryPath()
{
  return QStringLiteral("%1/%2").arg(QCoreApplication::applicationDirPath(),
                                     QStringLiteral("libqvlEmail.so"));
}

bool SEmailIAvailable()
{
  return QFileInfo(GetQvlEmailLibraryPath()).isFile();
}

void SEmailIDLLLoad()
{
  // A send uses only the entries of its own load.
  SEmailIDLLUnload();
  Guarded([] {
    const QString path = GetQvlEmailLibraryPath();
    TPortalState &state = State();
    // RTLD_NODELETE: a Qt library must not be unmapped (types and widgets it registered with Qt outlive
    // it). So each send starts and stops the library, but a replaced file is only seen by a new process.
    state.library = ::dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (!state.library)
      throw Exception(QStringLiteral("Unable to load %1: %2").arg(path, LoadError(path)));
    state.start = Bind<TStartEntry>(state.library, "qvlEmailStart");
    state.stop = Bind<TStopEntry>(state.library, "qvlEmailStop");
    state.bopSend = Bind<TBopSendEntry>(state.library, "qvlBopSendEmail");
    state.send = Bind<TSendEntry>(state.library, "qvlQVLSendEmail");
    state.start(ProgramWindow());
    state.started = true;
  });
}

void SEmailIDLLUnload()
{
  Guarded([] {
    TPortalState &state = State();
    if (!state.library)
      return;
    if (state.started)
      state.stop();
    const int closed = ::dlclose(state.library);
    state = TPortalState{};
    if (closed != 0)
      throw Exception(QString::fromLocal8Bit(::dlerror()));
  });
}

bool SEmailIQVLSendEmail(const QString &sRecipients, const QString &sName, const QString &sSubject,
                         const QString &sBodyFile, const QString &sAttachmentFile,
                         const QString &sTemplateFile)
{
  const TPortalState &state = State();
  return state.started && state.send(Wire(sRecipients), Wire(sName), Wire(sSubject), Wire(sBodyFile),
                                     Wire(sAttachmentFile), Wire(sTemplateFile));
}

bool SEmailIBopSendEmail(const QString &sAttachment, const QString &sCompanyName)
{
  const TPortalState &state = State();
  return state.started && state.bopSend(Wire(sAttachment), Wire(sCompanyName));
}
