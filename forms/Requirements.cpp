/*
 * Keeps the single requirements handler in a function-local static that SetRequirementsHandler
 * swaps. ShowRequirements builds a request and passes it to the handler, or writes it to standard
 * error when there is none. The scoped handler installs a recording, scripted lambda and restores
 * the previous handler when destroyed, so instances must end in reverse order of creation.
 */
#include "forms/Requirements.h"

#include <QTextStream>

namespace {

TRequirementsHandler &Handler()
{
  static TRequirementsHandler handler;
  return handler;
}

} // namespace

TRequirementsHandler SetRequirementsHandler(TRequirementsHandler handler)
{
  return std::exchange(Handler(), std::move(handler));
}

void ShowRequirements(const QString &message, const QStringList *items, const QString &single, bool &enforce)
{
  // Without a list, the request carries a one-item list made from single.
  const TRequirementsRequest request{message, items ? *items : QStringList{single}};
  TRequirementsAnswer answer = TRequirementsAnswer::Dismissed;
  if (Handler()) {
    answer = Handler()(request);
  } else {
    QTextStream err(stderr);
    err << "Required Fields: " << message << ' ' << request.items.join(QStringLiteral(", ")) << Qt::endl;
  }
  // Close sets enforce to true and CloseIgnoring sets it to false; Dismissed leaves it as it was.
  if (answer != TRequirementsAnswer::Dismissed)
    enforce = answer == TRequirementsAnswer::Close;
}

TScopedRequirementsHandler::TScopedRequirementsHandler(QList<TRequirementsAnswer> script)
    : fScript(std::move(script))
{
  // The lambda captures this, which is why copying is deleted.
  fPrevious = SetRequirementsHandler([this](const TRequirementsRequest &request) {
    fRequests.append(request);
    return fScript.isEmpty() ? TRequirementsAnswer::Dismissed : fScript.takeFirst();
  });
}

TScopedRequirementsHandler::~TScopedRequirementsHandler()
{
  SetRequirementsHandler(std::move(fPrevious));
}
