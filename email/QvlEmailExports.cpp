// The four exports of libqvlEmail.so. Nothing escapes them: every error ends in the error box.
#include "email/qvlEmail.h"

#include "email/BopEmailDef.h"
#include "email/FmBOPEmail.h"
#include "email/FmQVLEmail.h"

#include "common/Messages.h"
#include "common/WindowHelpers.h"
#include "platform/AsciiText.h"
#include "platform/Exception.h"
#include "platform/StoredPath.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>

#include <memory>

// C linkage keeps the names unmangled, and default visibility exports them even when the library
// is built with hidden symbols.
#define QVLEMAIL_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

struct TLibraryState {
  // QPointer becomes null on its own if the host destroys the widget, so a stale owner is never
  // handed to a dialog.
  QPointer<QWidget> applicationWindow; // the owner of the dialogs
  QPointer<QWidget> savedWindow;       // the owner before qvlEmailStart
  std::unique_ptr<TBopEmailDef> defaults;
};

TLibraryState &State()
{
  static TLibraryState state;
  return state;
}

// A plain C host has no QApplication; the one made here lives as long as the process, since Qt allows
// one per process and a later start must find it again.
void EnsureApplication()
{
  if (QApplication::instance())
    return;
  // QApplication keeps references to argc and argv, so both must outlive it; being static, they
  // do.
  static int argc = 1;
  static char name[] = "qvlEmail";
  static char *argv[] = {name, nullptr};
  static QApplication *application = new QApplication(argc, argv);
  Q_UNUSED(application);
}

QString Text(const qvl_char16 *text)
{
  // A null pointer reads as an empty string, as the header promises.
  return text ? QString::fromUtf16(text) : QString();
}

void ShowLibraryError(const QString &message)
{
  DoShowMessage(QStringLiteral("qvlEmail.DLL Error: %1").arg(message), TMsgDlgType::mtError);
}

// Returns the call's own result, or `failed` after showing the error. The noexcept here is what
// keeps C++ exceptions from crossing the C boundary.
template <typename Call> auto Guarded(Call call, decltype(call()) failed) noexcept -> decltype(call())
{
  try {
    return call();
  } catch (const Exception &error) {
    ShowLibraryError(error.Message());
  } catch (const std::exception &error) {
    ShowLibraryError(QString::fromUtf8(error.what()));
  } catch (...) {
    ShowLibraryError(QStringLiteral("unknown error"));
  }
  return failed;
}

const TBopEmailDef &Defaults()
{
  // After qvlEmailStop, or after a start whose file read failed, no defaults exist, and any send
  // fails here with this message.
  if (!State().defaults)
    throw Exception(QStringLiteral("qvlEmailStart was not called before the send."));
  return *State().defaults;
}

} // namespace

QVLEMAIL_EXPORT void qvlEmailStart(void *hostWindow) noexcept
{
  Guarded(
      [hostWindow] {
        EnsureApplication();
        InstallMessageBoxes();
        TLibraryState &state = State();
        // Only one earlier owner is remembered, so a second start without a stop loses the first
        // one.
        state.savedWindow = state.applicationWindow;
        state.applicationWindow = static_cast<QWidget *>(hostWindow);
        // Clearing the defaults before the read means a failed read leaves the library without
        // defaults, so later sends fail instead of using stale values.
        state.defaults.reset();
        const QString path = QCoreApplication::applicationDirPath() + u'/' + QLatin1String(kBopEmailDefName);
        state.defaults = std::make_unique<TBopEmailDef>(ReadBopEmailDef(dxp::ResolvePathOrSelf(path)));
        return 0;
      },
      0);
}

QVLEMAIL_EXPORT void qvlEmailStop(void) noexcept
{
  Guarded(
      [] {
        TLibraryState &state = State();
        state.applicationWindow = state.savedWindow;
        state.defaults.reset();
        return 0;
      },
      0);
}

QVLEMAIL_EXPORT bool qvlBopSendEmail(const qvl_char16 *sAttachment, const qvl_char16 *sCompanyName) noexcept
{
  return Guarded(
      [&] {
        const TBopEmailDef &defaults = Defaults();
        // A subject "S" from the file and a company name "N" give "S - N".
        const QString subject = QStringLiteral("%1 - %2").arg(defaults.Subject, Text(sCompanyName));
        QString body;
        for (const QString &line : defaults.BodyText)
          body += line + QStringLiteral("\r\n");
        const QString attachment = Text(sAttachment);
        // An attachment made only of white space is passed as an empty string, which means no
        // attachment.
        return ExecuteBOPEmail(defaults.SendTo, subject, body,
                               dxp::SysTrim(attachment).isEmpty() ? QString() : attachment,
                               State().applicationWindow);
      },
      false);
}

QVLEMAIL_EXPORT bool qvlQVLSendEmail(const qvl_char16 *sRecipients, const qvl_char16 *sName,
                                     const qvl_char16 *sSubject, const qvl_char16 *sBodyFile,
                                     const qvl_char16 *sAttachmentFile,
                                     const qvl_char16 *sTemplateFile) noexcept
{
  return Guarded(
      [&] {
        // Called only for its check that qvlEmailStart has run; the defaults themselves are not
        // used by this send.
        Defaults();
        return ExecuteQVLEmail(Text(sRecipients), Text(sName), Text(sSubject), Text(sBodyFile),
                               Text(sAttachmentFile), Text(sTemplateFile), State().applicationWindow);
      },
      false);
}
