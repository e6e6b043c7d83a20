/*
 * Holds one process-wide handler per dialog kind and sends every dialog request through it: the
 * Run, Show and InputQuery functions call the installed handler, or report on standard error and
 * answer cancel when none is installed. The Exec functions show the real Qt dialogs and are what
 * InstallDialogHandlers installs. Each Set function returns the handler it replaces, which is how
 * TScopedDialogScript saves the previous four and puts them back.
 */
#include "common/DialogSeam.h"

#include "common/WindowHelpers.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QInputDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QTextStream>

#include <utility>

namespace {

// One static slot per handler type; the four handler types are distinct std::function types, so
// each kind has its own slot, created on first use.
template <typename THandler> THandler &HandlerOf()
{
  static THandler handler;
  return handler;
}

void ReportUnshown(const QString &what)
{
  QTextStream(stderr) << "No dialog shown (" << what << "): counted as cancelled" << Qt::endl;
}

int ExecDialog(QDialog &dialog)
{
  const TCursorRestorer cursor;
  return dialog.exec();
}

QStringList ExecFileDialog(const TFileDialogRequest &request)
{
  QFileDialog dialog(QApplication::activeWindow(), request.title, request.folder,
                     QtNameFilters(request.filter));
  // Open takes one existing file, OpenMany several existing ones, and Save any name, with the save
  // button.
  switch (request.kind) {
  case TFileDialogKind::Open:
    dialog.setFileMode(QFileDialog::ExistingFile);
    break;
  case TFileDialogKind::OpenMany:
    dialog.setFileMode(QFileDialog::ExistingFiles);
    break;
  case TFileDialogKind::Save:
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    break;
  }
  dialog.setOption(QFileDialog::DontConfirmOverwrite, !request.confirmOverwrite);
  dialog.setDefaultSuffix(request.defaultSuffix);
  if (!request.fileName.isEmpty())
    dialog.selectFile(request.fileName);
  const TCursorRestorer cursor;
  if (dialog.exec() != QDialog::Accepted)
    return {};
  return dialog.selectedFiles();
}

std::optional<QString> ExecInputDialog(const TInputRequest &request)
{
  bool ok = false;
  const TCursorRestorer cursor;
  const QString answer = QInputDialog::getText(QApplication::activeWindow(), request.caption, request.prompt,
                                               QLineEdit::Normal, request.value, &ok);
  // Only a cancel yields nullopt; an accepted empty text comes back as an empty string.
  if (!ok)
    return std::nullopt;
  return answer;
}

TPrintDialogAnswer ExecPrintDialog(const TPrintDialogRequest &request)
{
  TPrintDialogAnswer answer;
  // Without a printer nothing is shown and the default answer, not accepted, comes back.
  if (!request.printer)
    return answer;
  QPrintDialog dialog(request.printer, QApplication::activeWindow());
  dialog.setOptions(QAbstractPrintDialog::PrintPageRange | QAbstractPrintDialog::PrintSelection);
  dialog.setMinMax(request.minPage, request.maxPage);
  const TCursorRestorer cursor;
  if (dialog.exec() != QDialog::Accepted)
    return answer;
  answer.accepted = true;
  // Only a page range fills fromPage and toPage; any range other than pages or selection counts as
  // all.
  switch (dialog.printRange()) {
  case QAbstractPrintDialog::PageRange:
    answer.range = TPrintRange::Pages;
    answer.fromPage = dialog.fromPage();
    answer.toPage = dialog.toPage();
    break;
  case QAbstractPrintDialog::Selection:
    answer.range = TPrintRange::Selection;
    break;
  default:
    answer.range = TPrintRange::All;
    break;
  }
  return answer;
}

} // namespace

TModalDialogHandler SetModalDialogHandler(TModalDialogHandler handler)
{
  return std::exchange(HandlerOf<TModalDialogHandler>(), std::move(handler));
}

int ShowModal(QDialog &dialog)
{
  // Installing an empty function removes the handler, since an empty std::function tests false
  // here.
  if (const auto &handler = HandlerOf<TModalDialogHandler>())
    return handler(dialog);
  ReportUnshown(dialog.objectName());
  return QDialog::Rejected;
}

TFileDialogHandler SetFileDialogHandler(TFileDialogHandler handler)
{
  return std::exchange(HandlerOf<TFileDialogHandler>(), std::move(handler));
}

QStringList RunFileDialog(const TFileDialogRequest &request)
{
  if (const auto &handler = HandlerOf<TFileDialogHandler>())
    return handler(request);
  ReportUnshown(request.title);
  return {};
}

QString RunFileDialogForOne(const TFileDialogRequest &request)
{
  const QStringList files = RunFileDialog(request);
  return files.isEmpty() ? QString() : files.first();
}

QString QtNameFilters(const QString &storedFilter)
{
  // Parts are taken in pairs, text then patterns; an odd trailing part is dropped.
  const QStringList parts = storedFilter.split(QLatin1Char('|'));
  QStringList filters;
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    QString text = parts[i];
    const qsizetype bracket = text.indexOf(QLatin1Char('('));
    // A parenthesised list in the text is cut off, since the patterns are appended in parentheses
    // below; a bracket at position 0 is kept.
    if (bracket > 0)
      text = text.left(bracket).trimmed();
    QStringList patterns;
    for (const QString &pattern : parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
      const QString trimmed = pattern.trimmed();
      if (trimmed == QLatin1String("*.*")) {
        patterns << QStringLiteral("*");
        continue;
      }
      // Both case forms are added, each once: '*.afd' gives '*.afd *.AFD', while a pattern without
      // letters gives one entry.
      for (const QString &variant : {trimmed.toLower(), trimmed.toUpper()})
        if (!patterns.contains(variant))
          patterns << variant;
    }
    // Example: 'Text files (*.txt)|*.Txt|All files (*.*)|*.*' gives 'Text files (*.txt *.TXT);;All
    // files (*)'; the mixed-case pattern itself is not kept.
    filters << QStringLiteral("%1 (%2)").arg(text, patterns.join(QLatin1Char(' ')));
  }
  return filters.join(QStringLiteral(";;"));
}

TInputHandler SetInputHandler(TInputHandler handler)
{
  return std::exchange(HandlerOf<TInputHandler>(), std::move(handler));
}

bool InputQuery(const QString &caption, const QString &prompt, QString &value)
{
  const auto &handler = HandlerOf<TInputHandler>();
  if (!handler) {
    ReportUnshown(caption);
    return false;
  }
  // The handler sees the current value as its start text; value is changed only when an answer
  // comes back.
  const std::optional<QString> answer = handler(TInputRequest{caption, prompt, value});
  if (!answer)
    return false;
  value = *answer;
  return true;
}

TPrintDialogHandler SetPrintDialogHandler(TPrintDialogHandler handler)
{
  return std::exchange(HandlerOf<TPrintDialogHandler>(), std::move(handler));
}

TPrintDialogAnswer RunPrintDialog(const TPrintDialogRequest &request)
{
  if (const auto &handler = HandlerOf<TPrintDialogHandler>())
    return handler(request);
  ReportUnshown(QStringLiteral("Print"));
  return {};
}

void InstallDialogHandlers()
{
  SetModalDialogHandler(ExecDialog);
  SetFileDialogHandler(ExecFileDialog);
  SetInputHandler(ExecInputDialog);
  SetPrintDialogHandler(ExecPrintDialog);
}

TScopedDialogScript::TScopedDialogScript()
{
  // The lambdas capture this and stay installed until the destructor replaces them with the saved
  // handlers.
  fPreviousDialog = SetModalDialogHandler([this](QDialog &dialog) {
    fDialogNames << dialog.objectName();
    if (fDialogs.isEmpty())
      return int(QDialog::Rejected);
    return fDialogs.takeFirst()(dialog);
  });
  fPreviousFile = SetFileDialogHandler([this](const TFileDialogRequest &request) {
    fFileRequests << request;
    return fFiles.isEmpty() ? QStringList{} : fFiles.takeFirst();
  });
  fPreviousInput = SetInputHandler([this](const TInputRequest &request) {
    fInputRequests << request;
    return fInputs.isEmpty() ? std::nullopt : fInputs.takeFirst();
  });
  fPreviousPrint = SetPrintDialogHandler([this](const TPrintDialogRequest &request) {
    fPrintRequests << request;
    return fPrints.isEmpty() ? TPrintDialogAnswer{} : fPrints.takeFirst();
  });
}

TScopedDialogScript::~TScopedDialogScript()
{
  // Each script restores what was installed when it was created, so nested scripts return to the
  // original handlers only when they end in reverse order.
  SetModalDialogHandler(std::move(fPreviousDialog));
  SetFileDialogHandler(std::move(fPreviousFile));
  SetInputHandler(std::move(fPreviousInput));
  SetPrintDialogHandler(std::move(fPreviousPrint));
}

int TScopedDialogScript::RunShown(QDialog &dialog, const std::function<void(QDialog &)> &act)
{
  // Starting from Rejected means a dialog hidden without done() reports Rejected; act can call
  // accept() to report Accepted.
  dialog.setResult(QDialog::Rejected);
  dialog.show();
  // Events run before act so the show takes effect, and again after act so events it queued are
  // handled before visibility is checked.
  QApplication::processEvents();
  act(dialog);
  QApplication::processEvents();
  if (dialog.isVisible())
    dialog.reject();
  return dialog.result();
}
