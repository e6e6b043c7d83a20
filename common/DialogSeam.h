#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QDialog;
class QPrinter;

// The program's modal dialogs, its file dialogs, the one-line input query and the print dialog open
// through replaceable handlers, as message boxes do (common/Messages.h): the program installs the real
// ones at start (InstallDialogHandlers), tests install a script (TScopedDialogScript). Without a handler
// nothing is shown and every dialog counts as cancelled, with a line on standard error, so a library or
// a test never waits on a window nobody sees.
//
// A dialog's own slots must not let an exception out: it would cross the event loop. The dialogs catch
// in their handlers and report through the message boxes.

// ---- Modal dialogs: the handler shows the dialog and returns its result (QDialog::Accepted or Rejected,
// or another code the dialog's done() gave).
using TModalDialogHandler = std::function<int(QDialog &)>;
TModalDialogHandler SetModalDialogHandler(TModalDialogHandler handler);
int ShowModal(QDialog &dialog);

// ---- File dialogs. The filter is in the stored form "Text|*.ext|Text|*.*"; an empty answer is a cancel.
enum class TFileDialogKind { Open, OpenMany, Save };

struct TFileDialogRequest {
  TFileDialogKind kind = TFileDialogKind::Open;
  QString title;
  QString folder;        // where it opens; empty: the dialog's own default
  QString fileName;      // the proposed name
  QString filter;        // "ACORD forms (*.afd)|*.AFD|All files (*.*)|*.*"
  QString defaultSuffix; // "afd": added to a chosen name without an extension
  bool confirmOverwrite = true;
};

using TFileDialogHandler = std::function<QStringList(const TFileDialogRequest &)>;
TFileDialogHandler SetFileDialogHandler(TFileDialogHandler handler);
// The chosen files (full paths), or none when cancelled.
QStringList RunFileDialog(const TFileDialogRequest &request);
// The one chosen file, or empty when cancelled.
QString RunFileDialogForOne(const TFileDialogRequest &request);
// "Text|*.ext|Text|*.*" as a Qt name filter list ("Text (*.ext *.EXT);;Text (*)"); a pattern matches in
// any case of its letters.
QString QtNameFilters(const QString &storedFilter);

// ---- Input query: caption, prompt and start value; true and the new value unless cancelled.
struct TInputRequest {
  QString caption;
  QString prompt;
  QString value;
};

using TInputHandler = std::function<std::optional<QString>(const TInputRequest &)>;
TInputHandler SetInputHandler(TInputHandler handler);
bool InputQuery(const QString &caption, const QString &prompt, QString &value);

// ---- Print dialog on the shared printer: pages from minPage to maxPage may be chosen.
enum class TPrintRange { All, Pages, Selection };

struct TPrintDialogRequest {
  QPrinter *printer = nullptr;
  int minPage = 0;
  int maxPage = 0;
};

struct TPrintDialogAnswer {
  bool accepted = false;
  TPrintRange range = TPrintRange::All;
  int fromPage = 0;
  int toPage = 0;
};

using TPrintDialogHandler = std::function<TPrintDialogAnswer(const TPrintDialogRequest &)>;
TPrintDialogHandler SetPrintDialogHandler(TPrintDialogHandler handler);
TPrintDialogAnswer RunPrintDialog(const TPrintDialogRequest &request);

// Installs the real dialogs (QDialog::exec, QFileDialog, QInputDialog, QPrintDialog).
void InstallDialogHandlers();

// For tests: while it lives, every dialog of the four kinds is recorded and answered from its own queue
// in order; a queue that runs out answers cancel. The previous handlers come back when it ends.
class TScopedDialogScript {
public:
  // One scripted modal dialog: it gets the dialog, acts on it (it may show it, type, click) and returns
  // the dialog's result.
  using TDialogStep = std::function<int(QDialog &)>;

  TScopedDialogScript();
  ~TScopedDialogScript();
  TScopedDialogScript(const TScopedDialogScript &) = delete;
  TScopedDialogScript &operator=(const TScopedDialogScript &) = delete;

  void AddDialog(TDialogStep step) { fDialogs << std::move(step); }
  void AddFiles(QStringList files) { fFiles << std::move(files); } // empty: cancel
  void AddFile(const QString &file) { fFiles << (file.isEmpty() ? QStringList{} : QStringList{file}); }
  void AddInput(std::optional<QString> answer) { fInputs << std::move(answer); } // nullopt: cancel
  void AddPrint(TPrintDialogAnswer answer) { fPrints << answer; }

  // The objectName of each modal dialog shown, in order.
  const QStringList &DialogNames() const { return fDialogNames; }
  const QList<TFileDialogRequest> &FileRequests() const { return fFileRequests; }
  const QList<TInputRequest> &InputRequests() const { return fInputRequests; }
  const QList<TPrintDialogRequest> &PrintRequests() const { return fPrintRequests; }

  // Shows the dialog (offscreen in tests), runs act on it, lets pending events run and returns its
  // result; a dialog still open after act is rejected.
  static int RunShown(QDialog &dialog, const std::function<void(QDialog &)> &act);

private:
  QList<TDialogStep> fDialogs;
  QList<QStringList> fFiles;
  QList<std::optional<QString>> fInputs;
  QList<TPrintDialogAnswer> fPrints;
  QStringList fDialogNames;
  QList<TFileDialogRequest> fFileRequests;
  QList<TInputRequest> fInputRequests;
  QList<TPrintDialogRequest> fPrintRequests;
  TModalDialogHandler fPreviousDialog;
  TFileDialogHandler fPreviousFile;
  TInputHandler fPreviousInput;
  TPrintDialogHandler fPreviousPrint;
};
