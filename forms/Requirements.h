#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// The requirements dialog ("Required Fields") is opened through one replaceable handler, as message
// boxes are: the widget library installs the real dialog, tests install scripted answers. With no
// handler the message goes to standard error and the dialog counts as closed with its close box, so
// requirements stay enforced and nothing waits on a window nobody sees.

// How the dialog was closed: with Close (the "Ignore Requirements" box ticked or not), or otherwise.
enum class TRequirementsAnswer { Close, CloseIgnoring, Dismissed };

struct TRequirementsRequest {
  QString message;
  QStringList items;
};

using TRequirementsHandler = std::function<TRequirementsAnswer(const TRequirementsRequest &)>;

// Installs a handler (an empty one restores the fallback) and returns the one it replaces.
TRequirementsHandler SetRequirementsHandler(TRequirementsHandler handler);

// Shows the message with the list's lines, or without a list the single item as its one line. Close
// sets enforce to whether "Ignore Requirements" was left unticked; any other way out keeps it.
void ShowRequirements(const QString &message, const QStringList *items, const QString &single, bool &enforce);

// For tests: while it lives, every dialog is recorded and answered from the script in order; when the
// script runs out a dialog counts as dismissed. The previous handler comes back when it ends.
class TScopedRequirementsHandler {
public:
  explicit TScopedRequirementsHandler(QList<TRequirementsAnswer> script = {});
  ~TScopedRequirementsHandler();
  TScopedRequirementsHandler(const TScopedRequirementsHandler &) = delete;
  TScopedRequirementsHandler &operator=(const TScopedRequirementsHandler &) = delete;

  const QList<TRequirementsRequest> &Requests() const { return fRequests; }

private:
  QList<TRequirementsAnswer> fScript;
  QList<TRequirementsRequest> fRequests;
  TRequirementsHandler fPrevious;
};
