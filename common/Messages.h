#pragma once

#include <QList>
#include <QString>

#include <exception>
#include <functional>

// Every message box and question of the system goes through one replaceable handler. The program
// installs the message-box handler of the user interface at start; with no handler installed, messages
// are written to standard error and questions answer No (YesNo) or Cancel (YesNoCancel), so a library
// or a test never waits on a box nobody sees.

enum class TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation };
enum class TMsgDlgButtons { mbOK, mbYesNo, mbYesNoCancel };

// The answers of a message box, with the values the system's callers compare with.
enum TModalResult { mrNone = 0, mrOk = 1, mrCancel = 2, mrYes = 6, mrNo = 7 };

// One box to show: its kind, its text exactly as it is to be read ("&" is no accelerator) and its buttons.
struct TMessageRequest {
  TMsgDlgType kind = TMsgDlgType::mtInformation;
  QString text;
  TMsgDlgButtons buttons = TMsgDlgButtons::mbOK;
  QString caption = {};   // empty: the caption of its kind
  bool defaultNo = false; // a Yes/No question whose default answer is No
};

using TMessageHandler = std::function<TModalResult(const TMessageRequest &)>;

// Installs a handler (an empty one restores the fallback) and returns the one it replaces.
TMessageHandler SetMessageHandler(TMessageHandler handler);
// How many boxes and questions are showing now: those whose handler has not answered yet (a box shown
// while another waits for its answer counts on top of it).
int OpenMessageBoxCount();
// The answer a box gives when nobody is there to answer: OK for an OK box, No for Yes/No, Cancel
// for Yes/No/Cancel.
TModalResult UnansweredResult(TMsgDlgButtons buttons);
// The caption of a box of this kind: "Information", "Warning", "Error" or "Confirm".
QString MessageCaption(TMsgDlgType kind);

// An OK box of the given kind; returns when it is closed.
void DoShowMessage(const QString &message, TMsgDlgType kind);
void InfoMessage(const QString &message);
void WarningMessage(const QString &message);
void ErrorMessage(const QString &message);
// An error box: the message, an empty line, " (" the exception's text ")" and, when extra is not
// empty, an empty line and extra (lines end with CR LF).
void ExceptionMessage(const QString &message, const QString &extra, const std::exception &error);
// The text ExceptionMessage shows.
QString ExceptionMessageText(const QString &message, const QString &extra, const std::exception &error);
// True only when Yes was chosen.
bool YesNo(const QString &message);
// A warning question with its own caption and No as the default answer; true only when Yes was chosen.
bool WarningYesNo(const QString &caption, const QString &message);
// mrYes, mrNo or mrCancel.
TModalResult YesNoCancel(const QString &message);

// For tests: while it lives, every box is recorded and answered from the script in order; when the
// script runs out a box gets UnansweredResult. The previous handler comes back when it ends.
class TScopedMessageHandler {
public:
  explicit TScopedMessageHandler(QList<TModalResult> script = {});
  ~TScopedMessageHandler();
  TScopedMessageHandler(const TScopedMessageHandler &) = delete;
  TScopedMessageHandler &operator=(const TScopedMessageHandler &) = delete;

  void AddAnswer(TModalResult answer) { fScript << answer; }
  const QList<TMessageRequest> &Requests() const { return fRequests; }
  QStringList Texts() const;
  void Reset() { fRequests.clear(); }

private:
  QList<TModalResult> fScript;
  QList<TMessageRequest> fRequests;
  TMessageHandler fPrevious;
};
