#include "common/Messages.h"

#include "platform/Exception.h"

#include <QStringList>

#include <atomic>
#include <cstdio>
#include <utility>

namespace {

TMessageHandler &CurrentHandler()
{
  static TMessageHandler handler;
  return handler;
}

TModalResult WriteToStandardError(const TMessageRequest &request)
{
  const QString caption = request.caption.isEmpty() ? MessageCaption(request.kind) : request.caption;
  const QByteArray line = (caption + QStringLiteral(": ") + request.text).toUtf8();
  std::fprintf(stderr, "%s\n", line.constData());
  return UnansweredResult(request.buttons);
}

std::atomic<int> &OpenBoxes()
{
  static std::atomic<int> open{0};
  return open;
}

// Counts a box as open while its handler runs.
class TOpenBox {
public:
  TOpenBox() { ++OpenBoxes(); }
  ~TOpenBox() { --OpenBoxes(); }
  TOpenBox(const TOpenBox &) = delete;
  TOpenBox &operator=(const TOpenBox &) = delete;
};

TModalResult Show(const TMessageRequest &request)
{
  const TMsgDlgButtons buttons = request.buttons;
  const TMessageHandler &handler = CurrentHandler();
  if (!handler)
    return WriteToStandardError(request);
  const TOpenBox open;
  // A box never raises: a handler failing in any way counts as a box nobody answered.
  try {
    return handler(request);
  } catch (...) {
    return UnansweredResult(buttons);
  }
}

QString ErrorText(const std::exception &error)
{
  if (const auto *own = dynamic_cast<const Exception *>(&error))
    return own->Message();
  return QString::fromUtf8(error.what());
}

} // namespace

TMessageHandler SetMessageHandler(TMessageHandler handler)
{
  return std::exchange(CurrentHandler(), std::move(handler));
}

int OpenMessageBoxCount()
{
  return OpenBoxes();
}

TModalResult UnansweredResult(TMsgDlgButtons buttons)
{
  switch (buttons) {
  case TMsgDlgButtons::mbOK:
    return mrOk;
  case TMsgDlgButtons::mbYesNo:
    return mrNo;
  case TMsgDlgButtons::mbYesNoCancel:
    return mrCancel;
  }
  return mrCancel;
}

QString MessageCaption(TMsgDlgType kind)
{
  switch (kind) {
  case TMsgDlgType::mtWarning:
    return QStringLiteral("Warning");
  case TMsgDlgType::mtError:
    return QStringLiteral("Error");
  case TMsgDlgType::mtInformation:
    return QStringLiteral("Information");
  case TMsgDlgType::mtConfirmation:
    return QStringLiteral("Confirm");
  }
  return {};
}

void DoShowMessage(const QString &message, TMsgDlgType kind)
{
  Show({kind, message, TMsgDlgButtons::mbOK});
}

void InfoMessage(const QString &message)
{
  DoShowMessage(message, TMsgDlgType::mtInformation);
}

void WarningMessage(const QString &message)
{
  DoShowMessage(message, TMsgDlgType::mtWarning);
}

void ErrorMessage(const QString &message)
{
  DoShowMessage(message, TMsgDlgType::mtError);
}

QString ExceptionMessageText(const QString &message, const QString &extra, const std::exception &error)
{
  QString text = message + QStringLiteral("\r\n\r\n (") + ErrorText(error) + u')';
  if (!extra.isEmpty())
    text += QStringLiteral("\r\n\r\n") + extra;
  return text;
}

void ExceptionMessage(const QString &message, const QString &extra, const std::exception &error)
{
  // Reading the error's text runs code of the error's own class: that must not escape the box either.
  QString text;
  try {
    text = ExceptionMessageText(message, extra, error);
  } catch (...) {
    text = message;
  }
  ErrorMessage(text);
}

bool YesNo(const QString &message)
{
  return Show({TMsgDlgType::mtConfirmation, message, TMsgDlgButtons::mbYesNo}) == mrYes;
}

bool WarningYesNo(const QString &caption, const QString &message)
{
  return Show({TMsgDlgType::mtWarning, message, TMsgDlgButtons::mbYesNo, caption, true}) == mrYes;
}

TModalResult YesNoCancel(const QString &message)
{
  return Show({TMsgDlgType::mtConfirmation, message, TMsgDlgButtons::mbYesNoCancel});
}

TScopedMessageHandler::TScopedMessageHandler(QList<TModalResult> script) : fScript(std::move(script))
{
  fPrevious = SetMessageHandler([this](const TMessageRequest &request) {
    fRequests << request;
    return fScript.isEmpty() ? UnansweredResult(request.buttons) : fScript.takeFirst();
  });
}

TScopedMessageHandler::~TScopedMessageHandler()
{
  SetMessageHandler(std::move(fPrevious));
}

QStringList TScopedMessageHandler::Texts() const
{
  QStringList texts;
  for (const TMessageRequest &request : fRequests)
    texts << request.text;
  return texts;
}
